// The audio output: the device's callback drives the mixer; with no device the
// same commands are accepted and nothing renders.
#include "platform/audio/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::shared_ptr<platform::PcmData> Tone()
{
    auto pcm = std::make_shared<platform::PcmData>();
    pcm->channels = 1;
    pcm->sampleRate = 44100;
    pcm->samples.assign(44100, 1000);
    return pcm;
}

// Restores an environment variable when the test ends.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        if (hadValue_)
        {
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (hadValue_)
        {
            setenv(name_.c_str(), old_.c_str(), 1);
        }
        else
        {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::string old_;
    bool hadValue_ = false;
};

TEST(AudioOutput, DeviceCallbackMixesQueuedCommands)
{
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    auto output = platform::AudioOutput::OpenDefault();
    ASSERT_TRUE(output->HasDevice());
    EXPECT_EQ(output->DeviceError(), platform::AudioError::None);
    EXPECT_EQ(platform::AudioOutput::OpenDefault().get(), output.get());  // one shared device

    auto& mixer = output->Mixer();
    const auto voice = mixer.CreateVoice(Tone());
    mixer.PlayVoice(voice, true);
    // The device thread renders on its own; wait (bounded) until it has mixed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.GetVoiceStatus(voice).position == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto status = mixer.GetVoiceStatus(voice);
    EXPECT_TRUE(status.playing);
    EXPECT_GT(status.position, 0u);
    EXPECT_EQ(status.starts, 1u);
}

TEST(AudioOutput, NoDeviceRunsSilentWithTheSameCommands)
{
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no_such_driver");
    auto output = platform::AudioOutput::OpenDefault();
    EXPECT_FALSE(output->HasDevice());
    EXPECT_EQ(output->DeviceError(), platform::AudioError::NoDriver);

    // The mixer still runs at the device's pace: a short sound plays and ends.
    auto& mixer = output->Mixer();
    auto blip = std::make_shared<platform::PcmData>();
    blip->samples.assign(441, 1000);  // 10 ms
    const auto voice = mixer.CreateVoice(blip);
    ASSERT_NE(voice, 0u);
    mixer.PlayVoice(voice, false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto finished = [&] {
        const auto status = mixer.GetVoiceStatus(voice);
        return status.starts == 1 && !status.playing;
    };
    while (!finished() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto status = mixer.GetVoiceStatus(voice);
    EXPECT_EQ(status.starts, 1u);
    EXPECT_FALSE(status.playing);
    EXPECT_EQ(status.position, 0u);  // played to its end and rewound
}

}  // namespace
