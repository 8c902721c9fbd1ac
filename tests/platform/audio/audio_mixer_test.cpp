// The mixer rendered into buffers with no device: voices, resampling, gain,
// shared sample memory, modules started at order positions.
#include "platform/audio/audio_mixer.h"
#include "platform/audio/module_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

using platform::AudioMixer;
using platform::PcmData;

// Builds a buffer whose frames all hold the same value, so the expected output can be read off
// directly: resampling a constant gives the constant back. Stereo samples are interleaved left
// then right, and right is ignored for other channel counts. Arguments are not checked, which lets
// the refusal test ask for a rate or length of zero.
std::shared_ptr<PcmData> Constant(int channels, int rate, std::size_t frames, std::int16_t left,
                                  std::int16_t right = 0)
{
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = channels;
    pcm->sampleRate = rate;
    for (std::size_t i = 0; i < frames; ++i)
    {
        pcm->samples.push_back(left);
        if (channels == 2)
        {
            pcm->samples.push_back(right);
        }
    }
    return pcm;
}

// Returns interleaved stereo, two values per frame, so frame n has its left side at out[n * 2] and
// its right side at out[n * 2 + 1]. Rendering also advances whatever is playing, so successive
// calls hear successive stretches of sound.
std::vector<std::int16_t> Render(AudioMixer& mixer, std::size_t frames)
{
    std::vector<std::int16_t> out(frames * 2);
    mixer.Render(out);
    return out;
}

// Takes both sides together. The result is exactly 0.0 when all samples are zero, which is why
// silence can be tested with EXPECT_EQ; the empty case avoids dividing by zero.
double Rms(const std::vector<std::int16_t>& samples)
{
    double sum = 0.0;
    for (std::int16_t s : samples)
    {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

TEST(AudioGain, HundredthsOfDecibelBecomeLinearFactors)
{
    struct Row
    {
        int hundredths;
        float gain;
    };
    // The factor is 10^(h / 2000): -605 gives 10^-0.3025, about 0.4983. At -10000 the formula
    // would give 0.00001, which the tolerance of 1e-4 does not tell apart from zero.
    const Row rows[] = {{0, 1.0f}, {-605, 0.4983f}, {-2000, 0.1f}, {-6000, 0.001f}, {-10000, 0.0f}, {-20000, 0.0f}};
    for (const Row& row : rows)
    {
        EXPECT_NEAR(platform::GainFromHundredthsOfDecibel(row.hundredths), row.gain, 1e-4f) << row.hundredths;
    }
}

TEST(AudioMixerVoice, PlaysOnceThenStopsAndRewinds)
{
    AudioMixer mixer;
    const auto voice = mixer.CreateVoice(Constant(1, 44100, 100, 16384));
    ASSERT_NE(voice, 0u);
    mixer.PlayVoice(voice, false);
    // Rendering 150 frames of a 100-frame voice puts the end inside the block, so frame 99 is the
    // last one heard and the remainder must be filled with silence.
    const auto out = Render(mixer, 150);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[1], 16384);          // a mono voice feeds both sides
    EXPECT_EQ(out[99 * 2], 16384);
    EXPECT_EQ(out[100 * 2], 0);        // nothing after its end
    const auto status = mixer.GetVoiceStatus(voice);
    EXPECT_FALSE(status.playing);
    EXPECT_EQ(status.position, 0u);
    EXPECT_EQ(status.starts, 1u);
}

TEST(AudioMixerVoice, LoopsStopsWherItIsAndResumesFromThere)
{
    AudioMixer mixer;
    const auto voice = mixer.CreateVoice(Constant(1, 44100, 100, 1000));
    mixer.PlayVoice(voice, true);
    // 250 frames over a 100-frame loop are two full passes and 50 frames of a third, hence
    // position 50.
    Render(mixer, 250);
    auto status = mixer.GetVoiceStatus(voice);
    EXPECT_TRUE(status.playing);
    EXPECT_TRUE(status.looping);
    EXPECT_EQ(status.position, 50u);

    mixer.StopVoice(voice);
    const auto silent = Render(mixer, 10);
    EXPECT_EQ(Rms(silent), 0.0);
    EXPECT_EQ(mixer.GetVoiceStatus(voice).position, 50u);

    // Playing again does not rewind a stopped voice, and passing false drops the earlier looping.
    // Source frames 50 to 99 therefore land on output frames 0 to 49.
    mixer.PlayVoice(voice, false);
    const auto rest = Render(mixer, 60);
    EXPECT_EQ(rest[49 * 2], 1000);  // the 50 frames left, then the end
    EXPECT_EQ(rest[50 * 2], 0);
    EXPECT_FALSE(mixer.GetVoiceStatus(voice).playing);
}

TEST(AudioMixerVoice, GainScalesAndClampsTheSum)
{
    AudioMixer mixer;
    const auto half = mixer.CreateVoice(Constant(1, 44100, 64, 20000));
    mixer.SetVoiceGain(half, 0.5f);
    mixer.PlayVoice(half, false);
    EXPECT_EQ(Render(mixer, 1)[0], 10000);

    AudioMixer loud;
    const auto a = loud.CreateVoice(Constant(1, 44100, 64, 30000));
    const auto b = loud.DuplicateVoice(a);
    loud.PlayVoice(a, false);
    loud.PlayVoice(b, false);
    // The sum is 30000 + 30000 = 60000; kept in 16 bits without the clamp it would come out as
    // -5536, a loud click.
    EXPECT_EQ(Render(loud, 1)[0], 32767);  // clipped, not wrapped round
}

TEST(AudioMixerVoice, ResamplesAnyRateAndKeepsStereoSides)
{
    AudioMixer mixer;
    const auto voice = mixer.CreateVoice(Constant(2, 22050, 1000, 1200, -800));
    mixer.PlayVoice(voice, false);
    const auto out = Render(mixer, 2100);
    EXPECT_EQ(out[0], 1200);
    EXPECT_EQ(out[1], -800);
    // Each output frame advances the source by 22050 / 44100 = 0.5 frame, so output frame 1998
    // falls on source frame 999, the last one.
    EXPECT_EQ(out[1998 * 2], 1200);   // 1000 frames at half the rate last 2000 output frames
    EXPECT_EQ(out[2000 * 2], 0);

    // Linear interpolation between two source frames.
    auto ramp = std::make_shared<PcmData>();
    ramp->channels = 1;
    ramp->sampleRate = 22050;
    ramp->samples = {0, 1000, 2000, 3000};
    AudioMixer second;
    const auto rampVoice = second.CreateVoice(ramp);
    second.PlayVoice(rampVoice, false);
    // Output frame n reads source position n / 2, so frames 1 and 3 fall midway between samples:
    // 500 lies between 0 and 1000, 1500 between 1000 and 2000. The even indices below are the left
    // side.
    const auto between = Render(second, 4);
    EXPECT_EQ(between[0], 0);
    EXPECT_EQ(between[2], 500);
    EXPECT_EQ(between[4], 1000);
    EXPECT_EQ(between[6], 1500);
}

TEST(AudioMixerVoice, DuplicatesShareSampleMemoryUntilTheLastIsGone)
{
    AudioMixer mixer;
    auto pcm = Constant(1, 44100, 100, 500);
    const auto first = mixer.CreateVoice(pcm);
    const auto second = mixer.DuplicateVoice(first);
    const auto third = mixer.DuplicateVoice(second);
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    EXPECT_EQ(pcm.use_count(), 4);  // the test and three voices: one copy of the samples

    // Each duplicate has its own position.
    mixer.PlayVoice(second, false);
    Render(mixer, 30);
    EXPECT_EQ(mixer.GetVoiceStatus(second).position, 30u);
    EXPECT_EQ(mixer.GetVoiceStatus(first).position, 0u);

    // The voice the others were copied from goes first, so the duplicates must not depend on it.
    mixer.DestroyVoice(first);
    mixer.DestroyVoice(second);
    mixer.DestroyVoice(third);
    // The reference count is read after a rendered block and one further call on the mixer; until
    // then the mixer may still hold the destroyed voices' samples.
    Render(mixer, 1);
    mixer.CreateVoice(Constant(1, 44100, 1, 0));  // the next call hands the released memory back
    EXPECT_EQ(pcm.use_count(), 1);
    EXPECT_FALSE(mixer.GetVoiceStatus(first).exists);
}

TEST(AudioMixerVoice, RefusesUnplayableSamples)
{
    AudioMixer mixer;
    auto noChannels = Constant(1, 44100, 10, 1);
    noChannels->channels = 0;
    // Nine samples divide evenly into three frames of three channels, so the channel count is the
    // sole reason to refuse this buffer.
    auto threeChannels = Constant(1, 44100, 9, 1);
    threeChannels->channels = 3;
    auto noRate = Constant(1, 0, 10, 1);
    auto empty = Constant(1, 44100, 0, 1);
    EXPECT_EQ(mixer.CreateVoice(noChannels), 0u);
    EXPECT_EQ(mixer.CreateVoice(threeChannels), 0u);
    EXPECT_EQ(mixer.CreateVoice(noRate), 0u);
    EXPECT_EQ(mixer.CreateVoice(empty), 0u);
    EXPECT_EQ(mixer.CreateVoice(nullptr), 0u);
    EXPECT_EQ(mixer.DuplicateVoice(12345), 0u);
    mixer.PlayVoice(12345, true);  // an unknown id is ignored
    EXPECT_EQ(Rms(Render(mixer, 16)), 0.0);
}

// Orders visited while rendering `seconds` in blocks of 1024 frames.
std::vector<int> OrdersWhileRendering(AudioMixer& mixer, AudioMixer::ModuleId module, double seconds,
                                      bool* stillPlaying)
{
    std::vector<int> orders;
    // The fraction of a block is dropped: 4 seconds at 44100 frames per second make 172 blocks.
    const int blocks = static_cast<int>(seconds * AudioMixer::kOutputRate / 1024);
    for (int i = 0; i < blocks; ++i)
    {
        Render(mixer, 1024);
        const auto status = mixer.GetModuleStatus(module);
        // The order is sampled once per block, about 23 ms, and repeats are collapsed, so an entry
        // marks a change of order. An order that passes entirely within one block would not be
        // recorded.
        if (status.playing && (orders.empty() || orders.back() != status.order))
        {
            orders.push_back(status.order);
        }
    }
    *stillPlaying = mixer.GetModuleStatus(module).playing;
    return orders;
}

TEST(AudioMixerModule, LoopingTuneStaysWithinItsOwnRange)
{
    AudioMixer mixer;
    const auto bytes = audio_test::TwoTuneModule();
    ASSERT_FALSE(bytes.empty());
    // Starts at a value other than the expected one, so None below shows that LoadModule wrote it.
    platform::AudioError error = platform::AudioError::Unknown;
    const auto module = mixer.LoadModule(bytes, &error);
    ASSERT_NE(module, 0u);
    EXPECT_EQ(error, platform::AudioError::None);

    mixer.PlayModule(module, audio_test::kTuneBOrder, 0, true);
    bool playing = false;
    const auto orders = OrdersWhileRendering(mixer, module, 4.0, &playing);
    EXPECT_TRUE(playing);
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders.front(), audio_test::kTuneBOrder);
    // After the intro only the loop's orders, at least twice round.
    const std::vector<int> after(orders.begin() + 1, orders.end());
    for (int order : after)
    {
        EXPECT_TRUE(order == 3 || order == 4) << order;
    }
    // Since repeats are collapsed, three visits mean the loop was entered once and returned to
    // twice.
    EXPECT_GE(std::count(after.begin(), after.end(), audio_test::kTuneBLoopOrder), 3);
}

TEST(AudioMixerModule, TunePlayedOnceEndsAtItsJumpBack)
{
    AudioMixer mixer;
    const auto module = mixer.LoadModule(audio_test::TwoTuneModule(), nullptr);
    ASSERT_NE(module, 0u);
    mixer.PlayModule(module, audio_test::kTuneBOrder, 0, false);
    bool playing = true;
    const auto orders = OrdersWhileRendering(mixer, module, 3.0, &playing);
    EXPECT_FALSE(playing);
    // With looping off, the jump back ends the tune instead of being followed, so each order
    // appears once.
    EXPECT_EQ(orders, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Rms(Render(mixer, 1024)), 0.0);

    // The same module can start again, at another tune.
    mixer.PlayModule(module, audio_test::kTuneAOrder, 0, true);
    Render(mixer, 1024);
    EXPECT_TRUE(mixer.GetModuleStatus(module).playing);
    EXPECT_EQ(mixer.GetModuleStatus(module).order, audio_test::kTuneAOrder);
}

TEST(AudioMixerModule, SamplesSoundAtTheirBaseNote)
{
    AudioMixer mixer;
    const auto module = mixer.LoadModule(audio_test::TwoTuneModule(), nullptr);
    mixer.PlayModule(module, audio_test::kTuneAOrder, 0, true);
    // 4410 frames are a tenth of a second.
    Render(mixer, 4410);  // past the note's attack
    const auto out = Render(mixer, 44100 / 4);
    int crossings = 0;
    for (std::size_t i = 2; i < out.size(); i += 2)
    {
        // Compares neighbouring left samples; zero counts as positive, so touching zero from above
        // is no crossing.
        if ((out[i - 2] < 0) != (out[i] < 0))
        {
            ++crossings;
        }
    }
    // A cycle crosses zero twice and the stretch is a quarter second, so 220 crossings give 440
    // Hz. One crossing more or less shifts the result by 2 Hz, well inside the 2 percent tolerance
    // of about 8.8 Hz.
    const double frequency = crossings / 2.0 * 4.0;
    EXPECT_NEAR(frequency, 441.0, 441.0 * 0.02);
}

TEST(AudioMixerModule, GainAndMusicVolumeScaleTheTune)
{
    // Each measurement uses a fresh mixer, so all of them cover the same opening 0.2 seconds and
    // no gain carries over.
    auto rmsAt = [](float gain, float musicVolume) {
        AudioMixer mixer;
        const auto module = mixer.LoadModule(audio_test::TwoTuneModule(), nullptr);
        mixer.SetModuleGain(module, gain);
        mixer.SetMusicVolume(musicVolume);
        mixer.PlayModule(module, audio_test::kTuneAOrder, 0, true);
        return Rms(Render(mixer, 8820));
    };
    const double full = rmsAt(1.0f, 1.0f);
    // A clearly audible reference keeps the divisions below meaningful and rounding to 16 bits
    // negligible.
    ASSERT_GT(full, 1000.0);
    EXPECT_NEAR(rmsAt(0.5f, 1.0f) / full, 0.5, 0.01);
    EXPECT_NEAR(rmsAt(1.0f, 0.25f) / full, 0.25, 0.01);
    EXPECT_EQ(rmsAt(0.0f, 1.0f), 0.0);
    EXPECT_EQ(rmsAt(1.0f, 0.0f), 0.0);
}

TEST(AudioMixerModule, StopSilencesAndDestroyForgets)
{
    AudioMixer mixer;
    const auto module = mixer.LoadModule(audio_test::TwoTuneModule(), nullptr);
    mixer.PlayModule(module, audio_test::kTuneAOrder, 0, true);
    // Sound is confirmed first, otherwise the silence after stopping would prove nothing.
    EXPECT_GT(Rms(Render(mixer, 2048)), 0.0);
    mixer.StopModule(module);
    EXPECT_EQ(Rms(Render(mixer, 2048)), 0.0);
    EXPECT_FALSE(mixer.GetModuleStatus(module).playing);
    mixer.DestroyModule(module);
    Render(mixer, 16);
    EXPECT_FALSE(mixer.GetModuleStatus(module).exists);
}

TEST(AudioMixerModule, CorruptOrEmptyInputFailsAsFormatError)
{
    auto good = audio_test::TwoTuneModule();
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 100);
    std::vector<std::uint8_t> junk(4000, 0x5a);
    std::vector<std::uint8_t> noSignature = good;
    // Changes a single byte and leaves the remainder intact, so the refusal must come from the
    // signature.
    noSignature[0] = 'X';
    const std::vector<std::uint8_t> cases[] = {{}, truncated, junk, noSignature};
    for (const auto& bytes : cases)
    {
        AudioMixer mixer;
        // Starts at None so that Format has to come from the failed load.
        platform::AudioError error = platform::AudioError::None;
        std::string text;
        EXPECT_EQ(mixer.LoadModule(bytes, &error, &text), 0u) << bytes.size();
        EXPECT_EQ(error, platform::AudioError::Format) << bytes.size();
        EXPECT_FALSE(text.empty());
    }
}

}  // namespace
