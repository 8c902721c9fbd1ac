// SDL audio device feeding the mixer from SDL's audio thread.
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// SDL gives length in bytes, so it is divided by two to count 16-bit samples: 1024 stereo frames
// arrive as 4096 bytes and reach Render as 2048 samples.
void RenderCallback(void* userdata, Uint8* stream, int length)
{
    auto* mixer = static_cast<AudioMixer*>(userdata);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    mixer->Render(std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

// Held across the whole of OpenDefault, so two first callers cannot each open a device. The
// pointer beside it is weak, so this cache does not keep the output alive.
std::mutex gSharedLock;
std::weak_ptr<AudioOutput> gShared;

}  // namespace

AudioOutput::AudioOutput() : mixer_(std::make_unique<AudioMixer>())
{
}

AudioOutput::~AudioOutput()
{
    // The silent thread renders through mixer_, so it must be joined before the members go. The
    // join can wait out the rest of one sleep.
    if (silentRenderer_.joinable())
    {
        stopSilentRenderer_.store(true);
        silentRenderer_.join();
    }
    if (device_ != 0)
    {
        // Waits for a running callback to return, so the mixer outlives it.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOutput::StartSilentRenderer()
{
    silentRenderer_ = std::thread([this] {
        constexpr std::size_t kFrames = 1024;
        // Integer division gives 23219 microseconds for 1024 frames at 44100 Hz.
        const auto period = std::chrono::microseconds(kFrames * 1000000 / AudioMixer::kOutputRate);
        std::vector<std::int16_t> scratch(kFrames * AudioMixer::kOutputChannels);
        auto due = std::chrono::steady_clock::now();
        while (!stopSilentRenderer_.load())
        {
            mixer_->Render(scratch);
            // Advancing from the previous deadline instead of the current time keeps sleep and
            // render delays from adding up.
            due += period;
            std::this_thread::sleep_until(due);
        }
    });
}

void AudioOutput::OpenDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        deviceError_ = AudioError::NoDriver;
        StartSilentRenderer();
        return;
    }
    // Set before the device is tried, so the destructor still balances the subsystem start when
    // the open below fails.
    subsystemStarted_ = true;
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof(want));
    want.freq = AudioMixer::kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = AudioMixer::kOutputChannels;
    want.samples = 1024;
    want.callback = RenderCallback;
    want.userdata = mixer_.get();
    SDL_AudioSpec have;
    // No format changes allowed: SDL converts whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0)
    {
        deviceError_ = AudioError::NoDriver;
        StartSilentRenderer();
        return;
    }
    deviceError_ = AudioError::None;
    // SDL opens devices paused; callbacks start pulling from the mixer after this call.
    SDL_PauseAudioDevice(device_, 0);
}

std::shared_ptr<AudioOutput> AudioOutput::OpenDefault()
{
    std::lock_guard<std::mutex> lock(gSharedLock);
    std::shared_ptr<AudioOutput> output = gShared.lock();
    if (!output)
    {
        output.reset(new AudioOutput());
        output->OpenDevice();
        gShared = output;
    }
    return output;
}

std::shared_ptr<AudioOutput> AudioOutput::CreateSilent()
{
    return std::shared_ptr<AudioOutput>(new AudioOutput());
}

}  // namespace platform
