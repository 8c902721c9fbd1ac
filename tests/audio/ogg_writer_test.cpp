// The OGG writer: the same bytes on every run, and what it writes decodes
// back to the same length, layout and (within the codec's loss) signal.
#include "audio/ogg_writer.h"

#include "audio/audio_fixture.h"
#include "platform/audio/ogg_decoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(OggWriter, SameSamplesSameBytes)
{
    const auto pcm = audio_test::Sine(523.25, 44100, 30000, 10000.0, 2);
    const auto first = EncodeOgg(pcm, 0.4f, 42);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(EncodeOgg(pcm, 0.4f, 42), first);
    EXPECT_NE(EncodeOgg(pcm, 0.4f, 43), first);  // the serial is the caller's
}

TEST(OggWriter, DecodesBackToTheSameSound)
{
    struct Row
    {
        int channels;
        int rate;
        std::size_t frames;
    };
    for (const Row row : {Row{1, 22050, 11025}, Row{2, 44100, 20000}, Row{1, 8000, 5}})
    {
        const auto pcm = audio_test::Sine(440.0, row.rate, row.frames, 12000.0, row.channels);
        const auto decoded = platform::DecodeOgg(EncodeOgg(pcm));
        ASSERT_TRUE(decoded.has_value()) << row.rate;
        EXPECT_EQ(decoded->channels, row.channels);
        EXPECT_EQ(decoded->sampleRate, row.rate);
        ASSERT_EQ(decoded->samples.size(), pcm.samples.size());
        if (row.frames < 1000)
        {
            continue;  // too short to compare a signal
        }
        double error = 0.0;
        double signal = 0.0;
        for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        {
            const double difference = decoded->samples[i] - pcm.samples[i];
            error += difference * difference;
            signal += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        }
        EXPECT_LT(error / signal, 0.01) << row.rate;  // better than 20 dB signal to noise
    }
}

TEST(OggWriter, UnplayableSamplesGiveNothing)
{
    platform::PcmData none;
    EXPECT_TRUE(EncodeOgg(none).empty());
    auto threeChannels = audio_test::Sine(440.0, 44100, 100, 1000.0, 3);
    EXPECT_TRUE(EncodeOgg(threeChannels).empty());
}

}  // namespace
