// Module music on the platform mixer.
#include "audio/music_system.h"
#include "platform/text_case.h"

#include "app/app.h"
#include "app/debug_log.h"
#include "app/settings_store.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/paths.h"


namespace {

// Starts named tunes at their positions inside loaded music modules and fades them through the
// platform mixer. MusicSystem owns the players and hands one out only after its module has loaded;
// songs are then added and picked by name. A fade only sets flags and a step, and the volume moves
// when the system's update reaches its players. Loudness has two levels: a gain for each module
// and one global music volume, loaded from the settings at construction and stored at destruction.
// Players reach the mixer through their system, so they must not outlive it.
constexpr const char* kVolumeSetting = "Music Volume";

}  // namespace

// --- MusicPlayer ---

MusicPlayer::MusicPlayer(MusicSystem& system) : system_(system)
{
}

MusicPlayer::~MusicPlayer()
{
    // Id 0 means no module was loaded, as in a player that Load drops after a failure.
    if (module_ != 0)
    {
        if (platform::AudioMixer* mixer = system_.Mixer())
        {
            mixer->DestroyModule(module_);
        }
    }
}

// In a new player module_ stays 0 on each failing path, so the single test at the end covers a
// missing mixer, an unreadable file and rejected data. The error value only selects the text for
// the log.
bool MusicPlayer::LoadFile(const char* file)
{
    fileName = file != nullptr ? file : "";
    platform::AudioError error = platform::AudioError::None;
    platform::AudioMixer* mixer = system_.Mixer();
    if (mixer == nullptr)
    {
        error = platform::AudioError::NotInitialised;
    }
    else
    {
        const std::string path = platform::ResolveRead(fileName);
        std::optional<std::vector<std::uint8_t>> bytes;
        // An empty path means the name resolved to no file; bytes then stays unset and ends in the
        // same branch as a failed read.
        if (!path.empty())
        {
            bytes = platform::ReadFile(path, platform::ContentKind::Music);
        }
        if (!bytes)
        {
            error = platform::AudioError::FileOpen;
        }
        else
        {
            module_ = mixer->LoadModule(*bytes, &error);
        }
    }
    if (module_ == 0)
    {
        gDebugLog.Log("Music Initialization Error: %s",
                      MusicSystem::LoadReason(static_cast<int>(error), fileName.c_str()));
        return false;
    }
    return true;
}

// Appends to the songs already present, so reading a second file adds to the list. Where names
// repeat, Play takes the earliest one.
void MusicPlayer::ReadJukebox(const char* file)
{
    for (JukeboxEntry& entry : ReadJukeboxFile(file))
    {
        songs_.push_back(Song{std::move(entry.name), entry.position});
    }
}

void MusicPlayer::AddSong(const char* name, std::int32_t position)
{
    songs_.push_back(Song{name != nullptr ? name : "", position});
}

// Goes through the system's Load, so the copy is owned there like any other player and the file is
// read again. Songs are carried over, but volume and fade state are not: the copy starts with the
// default values.
MusicPlayer* MusicPlayer::Clone()
{
    MusicPlayer* copy = system_.Load(fileName.c_str());
    if (copy != nullptr)
    {
        for (const Song& song : songs_)
        {
            copy->AddSong(song.name.c_str(), song.position);
        }
    }
    return copy;
}

void MusicPlayer::SetChannelVolume(float volume)
{
    // The channel volume is a whole number 0..100.
    const int percent = static_cast<int>(volume * 100.0f);
    if (platform::AudioMixer* mixer = system_.Mixer())
    {
        mixer->SetModuleGain(module_, static_cast<float>(percent) / 100.0f);
    }
}

void MusicPlayer::Play(const char* name, bool loop)
{
    const Song* found = nullptr;
    for (const Song& song : songs_)
    {
        // A null name is compared as an empty one, so it can match a song whose name is empty.
        if (text::EqualsNoCase(song.name, name != nullptr ? name : ""))
        {
            found = &song;
            break;
        }
    }
    if (found == nullptr)
    {
        return;
    }
    // A finished fade-out leaves the module's gain at 0, so full volume has to be restored before
    // the tune starts.
    currentVolume = 1.0f;
    SetChannelVolume(1.0f);
    if (platform::AudioMixer* mixer = system_.Mixer())
    {
        // The unsigned type makes the right shift fill with zeros, so a position with its top bit
        // set does not give a negative row. For example 0x0002001A splits into order 26 and row 2.
        const auto position = static_cast<std::uint32_t>(found->position);
        mixer->PlayModule(module_, static_cast<int>(position & 0xffff), static_cast<int>(position >> 16), loop);
    }
}

float MusicPlayer::FadeStep(float duration) const
{
    return static_cast<float>(system_.UpdatesPerSecond()) / (duration * 100.0f) * 0.01f;
}

void MusicPlayer::FadeIn(const char* name, float duration, bool loop)
{
    fadingIn = true;
    fadingOut = false;
    fadeStep = FadeStep(duration);
    Play(name, loop);
    // This must follow Play, which sets the volume to full; the rise in Update would otherwise
    // begin at 1 and end at once.
    currentVolume = 0.0f;
    SetChannelVolume(0.0f);
}

// Starts from whatever currentVolume is now, so a tune that has only risen to 0.5 is silent after
// half as many updates as one at full volume. The tune keeps playing until Update reaches 0.
void MusicPlayer::FadeOut(float duration)
{
    fadingOut = true;
    fadingIn = false;
    fadeStep = FadeStep(duration);
}

void MusicPlayer::Stop()
{
    if (platform::AudioMixer* mixer = system_.Mixer())
    {
        mixer->StopModule(module_);
    }
}

// FadeIn and FadeOut each clear the other's flag, so at most one of the two branches is entered
// through them.
void MusicPlayer::Update()
{
    if (fadingIn)
    {
        currentVolume += fadeStep;
        // Repeated float steps rarely land exactly on 1, so the test is for reaching or passing it
        // and the value is then pinned: 0.998 plus 0.005 gives 1.003, stored as 1.
        if (currentVolume >= 1.0f)
        {
            currentVolume = 1.0f;
            fadingIn = false;
        }
        SetChannelVolume(currentVolume);
    }
    if (fadingOut)
    {
        currentVolume -= fadeStep;
        if (currentVolume <= 0.0f)
        {
            currentVolume = 0.0f;
            fadingOut = false;
            // The module is stopped here rather than left running at gain 0; the flag is already
            // cleared, so this happens once per fade.
            Stop();
        }
        SetChannelVolume(currentVolume);
    }
}

// --- MusicSystem ---

MusicSystem::MusicSystem(SettingsStore* settings, const std::int32_t* updatesPerSecond,
                         std::shared_ptr<platform::AudioOutput> output, MessageSink messageSink)
    : settings_(settings), updatesPerSecond_(updatesPerSecond), output_(std::move(output))
{
    // A missing output is reported but does not abort construction. Mixer() then returns null and
    // the playing methods skip their work.
    if (!output_)
    {
        const char* reason = StartupReason(static_cast<int>(platform::AudioError::Unknown));
        gDebugLog.Log("Music Initialization Error: %s", reason);
        const std::string text = std::string("The BASS music interface could not initialize because:\n\n[") + reason +
                                 "]\n\nMusic will not play during the game.";
        if (messageSink)
        {
            messageSink("Music Interface Error", text.c_str());
        }
        else
        {
            platform::ShowMessageBox("Music Interface Error", text.c_str());
        }
    }
    // Without a stored value the default in volume stays in force, and it is still sent to the
    // mixer below. Both the settings and the update rate are held as plain pointers, so they must
    // stay valid as long as this object uses them.
    if (settings_ != nullptr)
    {
        settings_->Open();
        if (settings_->Exists(kVolumeSetting))
        {
            volume = settings_->ReadFloatInRange(kVolumeSetting, volume, 0.0f, 1.0f);
        }
        settings_->Close();
    }
    SetGlobalVolume(volume);
}

MusicSystem::MusicSystem(App& app)
    : MusicSystem(app.settings.get(), &app.updatesPerSecond, platform::AudioOutput::OpenDefault())
{
}

MusicSystem::~MusicSystem()
{
    if (settings_ != nullptr)
    {
        settings_->Open();
        // Saves volume, which Activate never changes, so closing the program while it is inactive
        // does not store silence.
        settings_->WriteFloat(kVolumeSetting, volume);
        settings_->Close();
    }
    // Each player's destructor asks this object for the mixer to release its module, so the
    // players have to go while output_ still exists.
    players_.clear();
}

// A player that fails to load is destroyed on return and never enters the list. The returned
// pointer stays valid as the list grows, because the vector moves the unique_ptrs and not the
// players.
MusicPlayer* MusicSystem::Load(const char* file)
{
    auto player = std::make_unique<MusicPlayer>(*this);
    if (!player->LoadFile(file))
    {
        return nullptr;
    }
    players_.push_back(std::move(player));
    return players_.back().get();
}

// Leaves the volume field alone, which lets Activate mute the mixer and later return to the chosen
// level.
void MusicSystem::SetGlobalVolume(float v)
{
    if (platform::AudioMixer* mixer = Mixer())
    {
        // The global music volume is a whole number 0..100.
        mixer->SetMusicVolume(static_cast<float>(static_cast<int>(v * 100.0f)) / 100.0f);
    }
}

void MusicSystem::SetVolume(float v)
{
    volume = v;
    SetGlobalVolume(v);
}

void MusicSystem::Activate(bool active)
{
    SetGlobalVolume(active ? volume : 0.0f);
}

void MusicSystem::Update()
{
    for (auto& player : players_)
    {
        player->Update();
    }
}

// The cases are literal numbers matched against platform::AudioError values cast to int, so
// renumbering that enum would silently change the texts.
const char* MusicSystem::StartupReason(int code)
{
    switch (code)
    {
    case 1:
        return "There is insufficent memory.";
    case 3:
        return "There is no available device driver... the device may already be in use.";
    case 6:
        return "The specified format is not supported by the device.";
    case 14:
        return "BASS has already been initialized.";
    case 21:
        return "The device has no 3D support.";
    case 23:
        return "The device number specified is invalid.";
    default:
        return "Some other mystery problem!";
    }
}

const char* MusicSystem::LoadReason(int code, const char* fileName)
{
    switch (code)
    {
    case 1:
        return "There is insufficent memory.";
    case 2:
        return "The file could not be opened.";
    case 6:
        return "The file's format is not recognised/supported.";
    case 8:
        return "BASS_Init has not been successfully called.";
    case 21:
        return "Couldn't initialize 3D support.";
    case -1:
        return "Some other mystery problem!";
    default:
        // For an unlisted code the reason is the file name itself. The result then points into the
        // caller's string and is valid only as long as that string is.
        return fileName != nullptr ? fileName : "";
    }
}
