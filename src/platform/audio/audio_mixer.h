// The software mixer behind every sound effect and every module tune.
//
// Owns static PCM voices (mono or stereo 16-bit at any rate, resampled to
// 44.1 kHz stereo, per-voice linear gain, played once or looping) and module
// players (one tracker module each, started at an order position, looping or
// once, with its own gain under one global music volume).
//
// Threads: every operation except Render is called from the game thread and
// only queues a command; Render (the audio device's callback, or a test or
// benchmark rendering into a buffer with no device) applies the queued
// commands and mixes. The game thread never waits for mixing; the audio
// thread never frees sample or module memory (it hands it back to the game
// thread, which releases it on its next call). Status queries report the
// state as of the last mixed block.
#pragma once

#include "platform/audio/pcm_data.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Why the audio device or a module could not be used. The values are the
// failure codes the music code maps onto its reason texts.
enum class AudioError : int
{
    None = 0,
    OutOfMemory = 1,       // an allocation failed
    FileOpen = 2,          // the file does not exist or cannot be read
    NoDriver = 3,          // no audio driver, or the device is busy
    Format = 6,            // not a module any loader recognises, or corrupt
    NotInitialised = 8,    // the audio subsystem was never started
    Unknown = -1,
};

// A volume in hundredths of a decibel (0 full, -10000 and
// below silent) to a linear amplitude factor.
float GainFromHundredthsOfDecibel(int hundredths);

struct VoiceStatus
{
    bool exists = false;       // the voice id is known to the mixer
    bool playing = false;
    bool looping = false;
    float gain = 1.0f;
    std::uint64_t position = 0; // in source frames
    std::uint32_t starts = 0;   // how often a play command found the voice stopped and started it
};

struct ModuleStatus
{
    bool exists = false;
    bool playing = false;
    float gain = 1.0f;
    int order = 0;  // current order position
    int row = 0;
};

class AudioMixer
{
public:
    using VoiceId = std::uint32_t;   // 0 is never a valid id
    using ModuleId = std::uint32_t;  // 0 is never a valid id

    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // --- voices (game thread) ---
    // A stopped voice at position 0 with gain 1 over the given samples; 0 when
    // the samples are not playable.
    VoiceId CreateVoice(std::shared_ptr<const PcmData> pcm);
    // A new voice sharing the sample memory of source (its own position,
    // gain and state); 0 when source is unknown.
    VoiceId DuplicateVoice(VoiceId source);
    void DestroyVoice(VoiceId voice);
    // Plays from the current position. A voice already playing keeps its
    // position and takes the new looping mode. A voice that plays to its end
    // without looping stops and rewinds to the start.
    void PlayVoice(VoiceId voice, bool looping);
    // Stops and keeps the position.
    void StopVoice(VoiceId voice);
    void SetVoiceGain(VoiceId voice, float gain);
    void SetVoicePosition(VoiceId voice, std::uint64_t frame);
    VoiceStatus GetVoiceStatus(VoiceId voice) const;
    std::size_t VoiceCount() const;

    // --- modules (game thread) ---
    // Parses a module from memory (any format the module library detects by
    // content). Returns 0 and sets *error on failure; errorText, when given,
    // receives the library's own message.
    ModuleId LoadModule(std::span<const std::uint8_t> bytes, AudioError* error,
                        std::string* errorText = nullptr);
    void DestroyModule(ModuleId module);
    // Starts from the order position and row (resetting the module's
    // channels); looping repeats the tune for ever through its own jumps,
    // otherwise playback ends at the tune's end or its first jump back. A
    // position outside the order list (or past its pattern's rows) stops the
    // module instead.
    void PlayModule(ModuleId module, int order, int row, bool looping);
    void StopModule(ModuleId module);
    void SetModuleGain(ModuleId module, float gain);
    ModuleStatus GetModuleStatus(ModuleId module) const;
    // Linear factor applied to every module on top of its own gain.
    void SetMusicVolume(float volume);
    float MusicVolume() const;

    // --- mixing (audio thread, or the only thread when there is no device) ---
    // Applies the queued commands and writes frames of interleaved 16-bit
    // stereo at kOutputRate into out (out.size() / 2 frames).
    void Render(std::span<std::int16_t> out);

private:
    struct VoiceSlot;
    struct ModuleSlot;
    struct Command;

    void Submit(Command command);
    void DrainRetired();
    void Apply(Command& command);
    void MixVoice(VoiceSlot& voice, float* mix, std::size_t frames);
    void MixModule(ModuleSlot& module, float* mix, std::size_t frames);

    // Game-thread view: every live voice and module by id.
    std::unordered_map<VoiceId, std::shared_ptr<VoiceSlot>> voices_;
    std::unordered_map<ModuleId, std::shared_ptr<ModuleSlot>> modules_;
    VoiceId nextVoiceId_ = 1;
    ModuleId nextModuleId_ = 1;
    float musicVolume_ = 1.0f;

    // Shared between the threads, under queueLock_.
    mutable std::mutex queueLock_;
    std::vector<Command> pending_;
    std::vector<Command> retired_;

    // Audio-thread state.
    std::vector<Command> working_;
    std::vector<VoiceSlot*> mixVoices_;
    std::vector<ModuleSlot*> mixModules_;
    float mixMusicVolume_ = 1.0f;
    std::vector<float> mixBuffer_;
    std::vector<float> moduleBuffer_;
};

}  // namespace platform
