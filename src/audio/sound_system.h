// Sound effects: sounds loaded from OGG or WAV files, each with several voices
// so one effect can overlap itself, volumes on the decibel scale, distance
// attenuation to the nearest of up to 16 listeners, and fading repeats.
//
// Owns every Sound (and through it every Voice) and every repeat entry. Plays
// through the platform mixer; with no audio device the mixer runs silent and
// everything behaves the same. Game thread only.
#pragma once

#include "app/app_services.h"
#include "math/vector3.h"
#include "platform/audio/audio_output.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class App;
class SettingsStore;
class SoundSystem;

// Linear volume 0..1 to hundredths of a decibel: (log10(9x + 1) - 1) * 2333,
// truncated toward zero; anything below -2000 is -10000 (silence). So 1 gives
// 0, 0.5 gives -605, 0.25 gives -1138, 0.1 gives -1682; x <= 0 is silent.
int ToDecibels(float volume);

// One playable copy of a sound's samples; duplicates share the memory.
class Voice
{
public:
    Voice(SoundSystem& system, platform::AudioMixer::VoiceId id);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // If the system is enabled: volume ToDecibels(volume x master), play
    // looping from the current position (no stop first).
    void PlayLooping(float volume);
    // Volume ToDecibels(volume x master), whether playing or not.
    void SetVolume(float volume);
    // Stops and keeps the position.
    void Stop();

    // The volume as the mixer gets it, in hundredths of a decibel (above 0 counts as 0).
    void SetDecibels(int hundredths);
    // Plays once from the current position.
    void PlayOnce();
    platform::AudioMixer::VoiceId Id() const { return id_; }

private:
    SoundSystem& system_;
    platform::AudioMixer::VoiceId id_;
};

class Sound
{
public:
    explicit Sound(SoundSystem& system);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Nothing without a mixer, with master volume 0 or without voices.
    // Otherwise takes the next voice in turn and, if the system is enabled,
    // stops it, sets ToDecibels(volume x master) and plays it once.
    void Play(float volume);
    // Play(Attenuation(x, y, z) x volume).
    void PlayAt(float x, float y, float z, float volume);
    void PlayAt(const Vector3& at, float volume) { PlayAt(at.x, at.y, at.z, volume); }

    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    Voice* GetVoice(int index) { return voices_.at(static_cast<std::size_t>(index)).get(); }
    // Index of the voice the next Play takes (wraps to 0 past the last).
    int NextVoice() const { return nextVoice_; }

    // Makes the voices: the samples as voice 1 and `duplicates` more sharing
    // them. False when the mixer refuses the samples (the sound stays silent).
    bool SetSamples(platform::PcmData pcm, int duplicates);

private:
    SoundSystem& system_;
    std::vector<std::unique_ptr<Voice>> voices_;
    int nextVoice_ = 0;
};

// A sound played again every `interval` updates, 0.2 quieter each time, until
// its volume reaches 0.
struct RepeatEntry
{
    float volume = 1.0f;
    Sound* sound = nullptr;
    std::int32_t countdown = 0;
    std::int32_t interval = 0;
};

class SoundSystem : public AppSound
{
public:
    static constexpr int kMaxListeners = 16;
    using MessageSink = std::function<void(const char* caption, const char* text)>;

    // Reads "Sound Volume" from settings when it exists (settings may be
    // null). output null means no mixer at all: everything is a no-op.
    SoundSystem(SettingsStore* settings, std::shared_ptr<platform::AudioOutput> output);
    // The App's system: its settings store and the shared audio output (what
    // the game's CreateSound makes).
    explicit SoundSystem(App& app);
    // Saves "Sound Volume", then deletes every sound and repeat entry.
    ~SoundSystem() override;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Creates a sound (owned here) from name + ".ogg" if that file exists,
    // else name + ".wav" if that exists, else without voices. The name is a
    // game file name without extension. The sound is returned in every case.
    Sound* Load(const char* name, int voices);
    // masterVolume = v; every voice of every sound gets ToDecibels(v x v).
    void SetMasterVolume(float v);
    void StopAll();
    // Once per fixed update: the repeats.
    void Update() override;
    // Adds a repeat entry (owned here); it first plays when countdown runs out.
    void AddRepeat(Sound* sound, float volume, std::int32_t countdown, std::int32_t interval);
    std::size_t RepeatCount() const { return repeats_.size(); }
    // 1 within nearDistance of the nearest listener, 0 beyond farDistance,
    // linear between; with no listeners the distance counts as 1e9.
    float Attenuation(float x, float y, float z) const;

    platform::AudioMixer* Mixer() { return output_ ? &output_->Mixer() : nullptr; }
    // Where WAV load failures are shown; platform::ShowMessageBox by default.
    void SetMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }

    float masterVolume = 1.0f;
    bool enabled = true;
    std::int32_t listenerCount = 0;
    Vector3 listeners[kMaxListeners];
    float nearDistance = 0.0f;
    float farDistance = 6000.0f;

private:
    void LoadOgg(Sound& sound, const std::string& path, int voices);
    // Failures are shown captioned with the game name (name + ".wav").
    void LoadWav(Sound& sound, const std::string& path, const std::string& gameName, int voices);

    SettingsStore* settings_;
    std::shared_ptr<platform::AudioOutput> output_;
    std::vector<std::unique_ptr<Sound>> sounds_;
    std::vector<std::unique_ptr<RepeatEntry>> repeats_;
    MessageSink messageSink_;
};
