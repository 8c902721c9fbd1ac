// Module music: players that each hold one module file and play its named
// tunes (from the jukebox) with fades, under one global music volume that
// falls silent while the application is inactive.
//
// The module file ("music\music.mo3" for the game) may be any module format
// the platform's module library recognises; the format is detected from the
// file's content, not its name. A song's position is the order number in its
// low 16 bits and the row in its high 16 bits.
//
// The system owns its players; each player owns its songs and its module in
// the mixer. With no audio device the mixer runs silent and everything
// behaves the same. Game thread only.
#pragma once

#include "app/app_services.h"
#include "audio/jukebox.h"
#include "platform/audio/audio_output.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class App;
class MusicSystem;
class SettingsStore;

struct Song
{
    std::string name;
    std::int32_t position = 0;
};

class MusicPlayer
{
public:
    explicit MusicPlayer(MusicSystem& system);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Keeps the name and loads the module (resolved as a game file name).
    // On failure logs "Music Initialization Error: %s" with the reason and
    // returns false.
    bool LoadFile(const char* file);
    // Adds every SONG of the jukebox file (a game file name), in file order.
    void ReadJukebox(const char* file);
    void AddSong(const char* name, std::int32_t position);
    // A new player of the system on the same file with a copy of every song;
    // null when the file no longer loads.
    MusicPlayer* Clone();
    // The first song named name (letter case ignored), if any: full volume,
    // started from its position, looping or once.
    void Play(const char* name, bool loop);
    // Play, then rises from silence to full volume over duration seconds
    // (counted in the App's updates at its rate).
    void FadeIn(const char* name, float duration, bool loop);
    // Falls to silence over duration seconds, then stops.
    void FadeOut(float duration);
    void Stop();
    // Once per fixed update: advances a fade.
    void Update();

    const std::vector<Song>& Songs() const { return songs_; }
    platform::AudioMixer::ModuleId Module() const { return module_; }

    std::string fileName;
    float currentVolume = 0.0f;
    float fadeStep = 0.0f;
    bool fadingOut = false;
    bool fadingIn = false;

private:
    void SetChannelVolume(float volume);
    float FadeStep(float duration) const;

    MusicSystem& system_;
    platform::AudioMixer::ModuleId module_ = 0;
    std::vector<Song> songs_;
};

class MusicSystem : public AppMusic
{
public:
    using MessageSink = std::function<void(const char* caption, const char* text)>;

    // updatesPerSecond is the App's field (read at every fade, so a changed
    // rate applies); settings may be null. output null means the audio could
    // not start at all: that is logged and shown (messageSink, default
    // platform::ShowMessageBox), and every load then fails.
    MusicSystem(SettingsStore* settings, const std::int32_t* updatesPerSecond,
                std::shared_ptr<platform::AudioOutput> output, MessageSink messageSink = nullptr);
    // The App's system: its settings store, its update rate and the shared
    // audio output (what the game's CreateMusic makes).
    explicit MusicSystem(App& app);
    // Saves "Music Volume", then deletes every player.
    ~MusicSystem() override;
    MusicSystem(const MusicSystem&) = delete;
    MusicSystem& operator=(const MusicSystem&) = delete;

    // A new player (owned here) on the file, or null when it does not load.
    MusicPlayer* Load(const char* file);
    // volume = v and the global music volume follows.
    void SetVolume(float v);
    // Global music volume = volume when active, silence when not; the
    // players' own volumes are untouched.
    void Activate(bool active) override;
    void Update() override;

    const std::vector<std::unique_ptr<MusicPlayer>>& Players() const { return players_; }
    platform::AudioMixer* Mixer() { return output_ ? &output_->Mixer() : nullptr; }
    std::int32_t UpdatesPerSecond() const { return updatesPerSecond_ ? *updatesPerSecond_ : 100; }

    // Reason texts for failure codes (platform::AudioError values).
    static const char* StartupReason(int code);
    static const char* LoadReason(int code, const char* fileName);

    float volume = 0.8f;

private:
    void SetGlobalVolume(float v);

    SettingsStore* settings_;
    const std::int32_t* updatesPerSecond_;
    std::shared_ptr<platform::AudioOutput> output_;
    std::vector<std::unique_ptr<MusicPlayer>> players_;
};
