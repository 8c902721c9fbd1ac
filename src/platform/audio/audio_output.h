// The process's audio output: one SDL device (44.1 kHz, 16-bit stereo) whose
// callback renders an AudioMixer.
//
// When no device opens (no sound card, no driver, a CI machine) the output
// still exists with its mixer, rendered into nothing by a thread of its own
// at the device's pace: voices end and tunes advance as they would be heard,
// so the game behaves the same, silently. Nothing is shown to the player for
// it; DeviceError() says why.
//
// The sound-effect and music systems share one output through OpenDefault();
// tests and benchmarks use CreateSilent() and call Mixer().Render themselves.
#pragma once

#include "platform/audio/audio_mixer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace platform {

class AudioOutput
{
public:
    // The shared output, opening the default device on first use and closing
    // it when the last holder lets go.
    static std::shared_ptr<AudioOutput> OpenDefault();
    // An output with a mixer and no device: nothing renders unless the caller
    // calls Mixer().Render.
    static std::shared_ptr<AudioOutput> CreateSilent();

    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    AudioMixer& Mixer() { return *mixer_; }
    bool HasDevice() const { return device_ != 0; }
    AudioError DeviceError() const { return deviceError_; }

private:
    AudioOutput();
    void OpenDevice();
    void StartSilentRenderer();

    std::unique_ptr<AudioMixer> mixer_;
    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    AudioError deviceError_ = AudioError::NotInitialised;
    std::thread silentRenderer_;
    std::atomic<bool> stopSilentRenderer_{false};
};

}  // namespace platform
