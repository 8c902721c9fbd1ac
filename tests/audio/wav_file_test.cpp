// WAV reading: the header offsets, the data scan, and every broken file a
// clean failure with its number (shown as "Could not load sound (n)").
#include "audio/wav_file.h"

#include "audio/audio_fixture.h"
#include "audio/sound_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a WAV with a 44-byte header and predictable samples: sample i is i x 100 in 16 bits, or i
// x 7 wrapped to a byte in 8 bits. The index runs across channels, so in stereo the samples of one
// frame have neighbouring values. The tests break copies of the result at known offsets.
std::vector<std::uint8_t> Canonical(int channels, int sampleBytes, std::size_t frames, std::uint32_t rate = 22050)
{
    platform::PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = static_cast<int>(rate);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i)
    {
        pcm.samples.push_back(static_cast<std::int16_t>(i * 100));
    }
    auto bytes = EncodeWav(pcm);
    if (sampleBytes == 1)
    {
        // Rewrite as 8-bit: block alignment and bits at 32 and 34, one byte a sample.
        std::vector<std::uint8_t> eight(bytes.begin(), bytes.begin() + 44);
        // EncodeWav produces 16 bits, so its header is reused and the fields at 32, 34 and 40 are
        // changed; the others stay as they were.
        eight[32] = static_cast<std::uint8_t>(channels);
        eight[34] = 8;
        for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        {
            eight.push_back(static_cast<std::uint8_t>(i * 7));
        }
        // One byte a sample makes the data length equal to the sample count, half of what the
        // 16-bit header said.
        const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size());
        std::memcpy(&eight[40], &dataBytes, 4);
        return eight;
    }
    return bytes;
}

// WAV numbers are stored low byte first: 60000 is 0xEA60 and becomes 60 EA. The vector is not
// grown, so both bytes must already exist; callers patch fields inside the header.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xff);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    // The low half goes first, so 0x7ffffff0 is stored as F0 FF FF 7F.
    Put16(bytes, at, static_cast<std::uint16_t>(value & 0xffff));
    Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

TEST(WavFile, CanonicalFilesRoundTrip)
{
    struct Row
    {
        int channels;
        int sampleBytes;
    };
    for (const Row row : {Row{1, 2}, Row{2, 2}, Row{1, 1}, Row{2, 1}})
    {
        const auto bytes = Canonical(row.channels, row.sampleBytes, 50);
        const WavLoad load = ParseWav(bytes);
        ASSERT_EQ(load.error, WavError::None) << row.channels << "x" << row.sampleBytes;
        EXPECT_EQ(load.pcm.channels, row.channels);
        EXPECT_EQ(load.pcm.sampleRate, 22050);
        ASSERT_EQ(load.pcm.FrameCount(), 50u);
        if (row.sampleBytes == 2)
        {
            EXPECT_EQ(load.pcm.samples[3], 300);
        }
        else
        {
            // Sample 3 was written as 3 x 7 = 21. Unsigned 8-bit audio has its middle at 128, so
            // this comes to -107 x 256 = -27392.
            EXPECT_EQ(load.pcm.samples[3], (21 - 128) * 256);  // unsigned bytes widened
        }
    }
}

TEST(WavFile, DataIsFoundAfterOtherChunks)
{
    auto bytes = Canonical(1, 2, 10);
    // A "LIST" chunk between the format and the data.
    const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'a', 'b', 'c', 'd'};
    // Offset 36 is where the data tag normally stands. The 12 inserted bytes move it to 48, so a
    // reader with a fixed data offset would fail here.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    const WavLoad load = ParseWav(bytes);
    ASSERT_EQ(load.error, WavError::None);
    EXPECT_EQ(load.pcm.FrameCount(), 10u);
    EXPECT_EQ(load.pcm.samples[1], 100);
}

// The rows follow the order of the checks: RIFF tag, WAVE tag, data chunk, then usable format and
// samples. A file gets the error of the first check it fails, so each row must pass the ones
// before it.
TEST(WavFile, BrokenFilesFailCleanly)
{
    const auto good = Canonical(1, 2, 40);
    struct Row
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        WavError error;
    };
    std::vector<Row> rows;
    rows.push_back({"empty", {}, WavError::NoRiff});
    rows.push_back({"three bytes", {'R', 'I', 'F'}, WavError::NoRiff});
    auto noRiff = good;
    noRiff[0] = 'r';
    rows.push_back({"no RIFF", noRiff, WavError::NoRiff});
    // These ten bytes hold the RIFF tag but only half of the WAVE tag at offset 8.
    rows.push_back({"RIFF only", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A'}, WavError::NoWave});
    auto noWave = good;
    std::memcpy(&noWave[8], "AVI ", 4);
    rows.push_back({"no WAVE", noWave, WavError::NoWave});
    rows.push_back({"header cut at 20", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), WavError::NoData});
    // Here the data tag at 36 is complete and its length is missing; the row cut at 42 has half
    // the length. Both count as no data.
    rows.push_back({"header cut at 40", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), WavError::NoData});
    auto noData = good;
    std::memcpy(&noData[36], "junk", 4);
    rows.push_back({"no data tag", noData, WavError::NoData});
    rows.push_back({"data tag without length", std::vector<std::uint8_t>(good.begin(), good.begin() + 42),
                    WavError::NoData});
    auto zeroChannels = good;
    Put16(zeroChannels, 22, 0);
    rows.push_back({"zero channels", zeroChannels, WavError::BadBuffer});
    auto sixChannels = good;
    Put16(sixChannels, 22, 6);
    // The block alignment is raised to 6 x 2 = 12 to agree with the channels, so the channel count
    // is the sole reason for the refusal.
    Put16(sixChannels, 32, 12);
    rows.push_back({"six channels", sixChannels, WavError::BadBuffer});
    auto absurdSize = good;
    Put16(absurdSize, 32, 60000);
    rows.push_back({"absurd sample size", absurdSize, WavError::BadBuffer});
    auto zeroSize = good;
    Put16(zeroSize, 32, 0);
    rows.push_back({"zero sample size", zeroSize, WavError::BadBuffer});
    auto zeroRate = good;
    Put32(zeroRate, 24, 0);
    rows.push_back({"zero rate", zeroRate, WavError::BadBuffer});
    auto compressed = good;
    // Offset 20 holds the format code, where 1 means plain PCM.
    Put16(compressed, 20, 2);
    rows.push_back({"compressed format", compressed, WavError::BadBuffer});
    // The header still promises 40 x 2 = 80 bytes, but the file ends right after it. The data
    // chunk is found, so the error is about the buffer and not about missing data.
    auto emptyData = std::vector<std::uint8_t>(good.begin(), good.begin() + 44);
    rows.push_back({"data of length 0 present", emptyData, WavError::BadBuffer});
    auto halfFrame = std::vector<std::uint8_t>(good.begin(), good.begin() + 45);
    rows.push_back({"less than one sample", halfFrame, WavError::BadBuffer});

    for (const Row& row : rows)
    {
        const WavLoad load = ParseWav(row.bytes);
        EXPECT_EQ(load.error, row.error) << row.what;
        // A caller that overlooks the error still gets no partial samples.
        EXPECT_TRUE(load.pcm.samples.empty()) << row.what;
    }
}

TEST(WavFile, DataClaimingMoreThanTheFileHoldsIsCutToTheFile)
{
    auto bytes = Canonical(2, 2, 30);
    Put32(bytes, 40, 0x7ffffff0);  // claims two gigabytes
    // 30 stereo frames take 120 bytes. With 117 left, 29 frames use 116 and the odd byte is
    // dropped.
    bytes.resize(bytes.size() - 3); // and the last frame is cut short
    const WavLoad load = ParseWav(bytes);
    ASSERT_EQ(load.error, WavError::None);
    EXPECT_EQ(load.pcm.FrameCount(), 29u);  // whole frames only
}

class WavMessages : public audio_test::AudioTest
{
};

TEST_F(WavMessages, EachFailureShowsItsNumberCaptionedWithTheFileName)
{
    auto good = Canonical(1, 2, 40);
    auto noWave = good;
    std::memcpy(&noWave[8], "WAVX", 4);
    // The cut at 36 removes the data tag while both earlier tags remain, which leads to number 3.
    auto noData = std::vector<std::uint8_t>(good.begin(), good.begin() + 36);
    auto zeroChannels = good;
    Put16(zeroChannels, 22, 0);
    WriteContent("sounds/a.wav", {'J', 'U', 'N', 'K'});
    WriteContent("sounds/b.wav", noWave);
    WriteContent("sounds/c.wav", noData);
    WriteContent("sounds/d.wav", zeroChannels);
    WriteContent("sounds/good.wav", good);
    // A directory named like the file: it resolves but cannot be read.
    std::filesystem::create_directories(dir_.Path() / "content" / "sounds" / "e.wav");

    SoundSystem sounds(nullptr, output_);
    std::vector<std::string> shown;
    sounds.SetMessageSink([&](const char* caption, const char* text) {
        shown.push_back(std::string(caption) + "|" + text);
    });
    for (const char* name : {"sounds\\a", "sounds\\b", "sounds\\c", "sounds\\d", "sounds\\e"})
    {
        // Two duplicates are requested, but a failed file is reported once and not once per voice.
        EXPECT_EQ(sounds.Load(name, 2)->VoiceCount(), 0) << name;
    }
    EXPECT_EQ(sounds.Load("sounds\\good", 2)->VoiceCount(), 3);
    // Comparing the whole list also proves that the good file added no message. The unreadable
    // directory has no number, since its content never got as far as being parsed.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "sounds\\a.wav|Could not load sound (1)",
                         "sounds\\b.wav|Could not load sound (2)",
                         "sounds\\c.wav|Could not load sound (3)",
                         "sounds\\d.wav|Could not load sound (4)",
                         "sounds\\e.wav|Could not load sound",
                     }));
}

}  // namespace
