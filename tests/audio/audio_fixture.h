// Shared fixture of the audio tests: a content root in a fresh directory,
// settings under it, a mixer with no device that the test renders itself,
// and files written into the content root.
#pragma once

#include "app/settings_store.h"
#include "audio/wav_file.h"
#include "platform/audio/audio_output.h"
#include "platform/paths.h"
#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audio_test {

// Tests derive from this and pull sound out of the mixer with Render, so results do not depend on
// a device or on timing.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the replacement below, because TearDown restores these process-wide roots.
        saved_ = platform::GetRoots();
        const auto root = dir_.Path();
        platform::SetRoots({(root / "content").string(), (root / "user").string(), (root / "cache").string(),
                            (root / "config").string()});
        std::filesystem::create_directories(root / "content" / "sounds");
        std::filesystem::create_directories(root / "content" / "music");
        output_ = platform::AudioOutput::CreateSilent();
    }
    void TearDown() override { platform::SetRoots(saved_); }

    // Valid only after SetUp has created the output.
    platform::AudioMixer& Mixer() { return output_->Mixer(); }

    // Writes bytes to a file below the content root ("sounds/x.wav").
    void WriteContent(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        const auto path = dir_.Path() / "content" / relative;
        // Creates missing parent directories, so a test may use paths deeper than the two made in
        // SetUp.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    void WriteContentText(const std::string& relative, const std::string& text)
    {
        WriteContent(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    std::vector<std::int16_t> Render(std::size_t frames)
    {
        // Two interleaved samples per frame, left and right: Render(100) returns 200 values.
        std::vector<std::int16_t> out(frames * 2);
        Mixer().Render(out);
        return out;
    }

    std::string TempPath(const std::string& leaf) const { return dir_ / leaf; }

    TestDir dir_;
    platform::Roots saved_;
    std::shared_ptr<platform::AudioOutput> output_;
};

// Mono 16-bit samples: a sine of the given frequency at the given amplitude.
inline platform::PcmData Sine(double frequency, int rate, std::size_t frames, double amplitude = 12000.0,
                              int channels = 1)
{
    platform::PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    for (std::size_t i = 0; i < frames; ++i)
    {
        // The amplitude must stay within 32767, or the rounded value no longer fits 16 bits.
        const auto value = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
        {
            // Every channel gets the same value, so samples holds frames times channels entries.
            pcm.samples.push_back(value);
        }
    }
    return pcm;
}

// A flat level makes gains easy to check: at half volume, 1000 should come out near 500.
inline platform::PcmData Constant(std::int16_t value, std::size_t frames, int rate = 44100)
{
    platform::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = rate;
    pcm.samples.assign(frames, value);
    return pcm;
}

// Takes all samples together, whatever their channel: 1000 on one side and silence on the other
// give about 707, not 1000.
inline double Rms(const std::vector<std::int16_t>& samples)
{
    double sum = 0.0;
    for (std::int16_t s : samples)
    {
        sum += static_cast<double>(s) * s;
    }
    // An empty buffer counts as silence, which also avoids dividing by zero.
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace audio_test
