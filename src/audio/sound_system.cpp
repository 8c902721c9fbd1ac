// Sound effects on the platform mixer.
#include "audio/sound_system.h"

#include "app/app.h"
#include "app/settings_store.h"
#include "audio/wav_file.h"
#include "platform/audio/ogg_decoder.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Plays sound effects through a set of mixer voices per sound, so that one effect can overlap
// itself. SoundSystem loads and owns the sounds; a play request is scaled by distance and master
// volume, converted to hundredths of a decibel and given to the next voice in turn. Voices and
// sounds reach the mixer, the enabled flag and the master volume through their system, which must
// outlive them. Repeats are plain entries that the per-update call counts down and plays again,
// quieter each time.
constexpr const char* kVolumeSetting = "Sound Volume";

}  // namespace

int ToDecibels(float volume)
{
    // Written as a negated comparison so that NaN also counts as silence and never reaches the
    // logarithm.
    if (!(volume > 0.0f))
    {
        return -10000;
    }
    const double d = (std::log10(9.0 * static_cast<double>(volume) + 1.0) - 1.0) * 2333.0;
    const int truncated = static_cast<int>(d);
    // The cut-off lies between 0.04 and 0.05: 0.05 gives -1956 and is kept, while 0.04 gives -2021
    // and becomes -10000. Volumes above 1 give positive results, for example 650 for 2, which
    // SetDecibels later limits to 0.
    return truncated < -2000 ? -10000 : truncated;
}

// --- Voice ---

Voice::Voice(SoundSystem& system, platform::AudioMixer::VoiceId id) : system_(system), id_(id)
{
}

Voice::~Voice()
{
    if (platform::AudioMixer* mixer = system_.Mixer())
    {
        mixer->DestroyVoice(id_);
    }
}

void Voice::SetDecibels(int hundredths)
{
    if (platform::AudioMixer* mixer = system_.Mixer())
    {
        mixer->SetVoiceGain(id_, platform::GainFromHundredthsOfDecibel(std::min(hundredths, 0)));
    }
}

void Voice::PlayOnce()
{
    if (platform::AudioMixer* mixer = system_.Mixer())
    {
        mixer->PlayVoice(id_, false);
    }
}

// The volume is set before the start so the loop does not begin at the voice's previous gain.
// PlayOnce has no check of the enabled flag; Sound::Play makes that check for it.
void Voice::PlayLooping(float volume)
{
    if (!system_.enabled)
    {
        return;
    }
    SetVolume(volume);
    if (platform::AudioMixer* mixer = system_.Mixer())
    {
        mixer->PlayVoice(id_, true);
    }
}

// The factors are multiplied before the conversion, so 0.5 at master volume 0.5 is converted as
// 0.25 and gives -1138.
void Voice::SetVolume(float volume)
{
    SetDecibels(ToDecibels(volume * system_.masterVolume));
}

void Voice::Stop()
{
    if (platform::AudioMixer* mixer = system_.Mixer())
    {
        mixer->StopVoice(id_);
    }
}

// --- Sound ---

Sound::Sound(SoundSystem& system) : system_(system)
{
}

Sound::~Sound() = default;

bool Sound::SetSamples(platform::PcmData pcm, int duplicates)
{
    platform::AudioMixer* mixer = system_.Mixer();
    if (mixer == nullptr)
    {
        return false;
    }
    // The samples are moved into one shared read-only buffer, and the further voices are
    // duplicated from this one instead of receiving samples of their own.
    const auto first = mixer->CreateVoice(std::make_shared<const platform::PcmData>(std::move(pcm)));
    if (first == 0)
    {
        return false;
    }
    voices_.push_back(std::make_unique<Voice>(system_, first));
    for (int i = 0; i < duplicates; ++i)
    {
        const auto copy = mixer->DuplicateVoice(first);
        // A refused duplicate is skipped without failing the sound, so VoiceCount can be lower
        // than duplicates plus one.
        if (copy != 0)
        {
            voices_.push_back(std::make_unique<Voice>(system_, copy));
        }
    }
    return true;
}

void Sound::Play(float volume)
{
    if (system_.Mixer() == nullptr || system_.masterVolume == 0.0f || voices_.empty())
    {
        return;
    }
    Voice* voice = nullptr;
    // With three voices, calls take 0, 1 and 2, which leaves nextVoice_ at 3; the fourth call
    // takes voice 0 again and sets it to 1. The turn advances even while the system is disabled.
    if (nextVoice_ < VoiceCount())
    {
        voice = voices_[static_cast<std::size_t>(nextVoice_)].get();
        ++nextVoice_;
    }
    else
    {
        voice = voices_.front().get();
        nextVoice_ = 1;
    }
    if (system_.enabled)
    {
        voice->Stop();
        voice->SetDecibels(ToDecibels(volume * system_.masterVolume));
        voice->PlayOnce();
    }
}

// Beyond farDistance the factor is 0, yet the call still takes a voice, which then plays at the
// silent level.
void Sound::PlayAt(float x, float y, float z, float volume)
{
    Play(system_.Attenuation(x, y, z) * volume);
}

// --- SoundSystem ---

SoundSystem::SoundSystem(SettingsStore* settings, std::shared_ptr<platform::AudioOutput> output)
    : settings_(settings), output_(std::move(output)), messageSink_(platform::ShowMessageBox)
{
    // No voice exists yet, so the stored value needs no sending: Sound::Play and Voice::SetVolume
    // multiply masterVolume in when they run.
    if (settings_ != nullptr)
    {
        settings_->Open();
        if (settings_->Exists(kVolumeSetting))
        {
            masterVolume = settings_->ReadFloatInRange(kVolumeSetting, masterVolume, 0.0f, 1.0f);
        }
        settings_->Close();
    }
}

SoundSystem::SoundSystem(App& app) : SoundSystem(app.settings.get(), platform::AudioOutput::OpenDefault())
{
}

SoundSystem::~SoundSystem()
{
    if (settings_ != nullptr)
    {
        settings_->Open();
        settings_->WriteFloat(kVolumeSetting, masterVolume);
        settings_->Close();
    }
    // Repeat entries hold plain pointers to sounds, so they are dropped first. The sounds follow
    // while output_ is still alive, because each voice releases itself in the mixer.
    repeats_.clear();
    sounds_.clear();
}

Sound* SoundSystem::Load(const char* name, int voices)
{
    // The sound is stored before anything is tried, so callers get a usable pointer even if
    // loading fails; Play on a sound without voices returns at once.
    sounds_.push_back(std::make_unique<Sound>(*this));
    Sound* sound = sounds_.back().get();
    if (Mixer() == nullptr || name == nullptr)
    {
        return sound;
    }
    const std::string base(name);
    const std::string ogg = platform::ResolveRead(base + ".ogg");
    if (!ogg.empty())
    {
        // An OGG file that exists decides the matter: if it cannot be read or decoded, the WAV
        // file is not tried.
        LoadOgg(*sound, ogg, voices);
        return sound;
    }
    const std::string wav = platform::ResolveRead(base + ".wav");
    if (!wav.empty())
    {
        LoadWav(*sound, wav, base + ".wav", voices);
    }
    return sound;
}

void SoundSystem::LoadOgg(Sound& sound, const std::string& path, int voices)
{
    // Any failure leaves the sound silent, without a message.
    const auto bytes = platform::ReadFile(path, platform::ContentKind::Sound);
    if (!bytes)
    {
        return;
    }
    auto pcm = platform::DecodeOgg(*bytes);
    if (pcm)
    {
        // The requested number counts the duplicates added to the first voice, so 3 gives up to
        // four voices; negative numbers count as 0.
        sound.SetSamples(std::move(*pcm), std::max(voices, 0));
    }
}

void SoundSystem::LoadWav(Sound& sound, const std::string& path, const std::string& gameName, int voices)
{
    const auto bytes = platform::ReadFile(path, platform::ContentKind::Sound);
    if (!bytes)
    {
        if (messageSink_)
        {
            messageSink_(gameName.c_str(), "Could not load sound");
        }
        return;
    }
    WavLoad load = ParseWav(*bytes);
    int failure = static_cast<int>(load.error);
    // SetSamples runs, and takes the samples, only after a clean parse. If the mixer refuses them,
    // the failure is reported as BadBuffer, so the number shown covers parsing and voice creation
    // alike.
    if (load.error == WavError::None && !sound.SetSamples(std::move(load.pcm), std::max(voices, 0)))
    {
        failure = static_cast<int>(WavError::BadBuffer);
    }
    if (failure != 0 && messageSink_)
    {
        const std::string text = "Could not load sound (" + std::to_string(failure) + ")";
        messageSink_(gameName.c_str(), text.c_str());
    }
}

// The level is squared before conversion, so 0.5 is sent as 0.25, or -1138. This replaces the
// individual level of each voice until its next Play or SetVolume.
void SoundSystem::SetMasterVolume(float v)
{
    masterVolume = v;
    const int hundredths = ToDecibels(v * v);
    for (auto& sound : sounds_)
    {
        for (int i = 0; i < sound->VoiceCount(); ++i)
        {
            sound->GetVoice(i)->SetDecibels(hundredths);
        }
    }
}

// Repeat entries are not removed, so those still pending play again when they fall due.
void SoundSystem::StopAll()
{
    for (auto& sound : sounds_)
    {
        for (int i = 0; i < sound->VoiceCount(); ++i)
        {
            sound->GetVoice(i)->Stop();
        }
    }
}

// The entry keeps a plain pointer, so the sound must live as long as the entry; sounds made by
// Load do, since they are removed only in the destructor.
void SoundSystem::AddRepeat(Sound* sound, float volume, std::int32_t countdown, std::int32_t interval)
{
    if (sound == nullptr)
    {
        return;
    }
    auto entry = std::make_unique<RepeatEntry>();
    entry->volume = volume;
    entry->sound = sound;
    entry->countdown = countdown;
    entry->interval = interval;
    repeats_.push_back(std::move(entry));
}

void SoundSystem::Update()
{
    for (auto& entry : repeats_)
    {
        const std::int32_t was = entry->countdown;
        entry->countdown = was - 1;
        // Tests the value before the decrement: a countdown of 3 plays on the third update, and 1,
        // 0 or less on the next one. An interval of 0 or 1 therefore plays on every update.
        if (was <= 1)
        {
            entry->countdown = entry->interval;
            entry->sound->Play(entry->volume);
            entry->volume -= 0.2f;
        }
    }
    // Removal waits until the loop is over, since erasing inside it would invalidate the
    // iteration. Starting at 0.5 the sound plays at about 0.5, 0.3 and 0.1 and is then removed; an
    // entry added with volume 0 or less goes at the next update.
    std::erase_if(repeats_, [](const std::unique_ptr<RepeatEntry>& entry) { return entry->volume <= 0.0f; });
}

float SoundSystem::Attenuation(float x, float y, float z) const
{
    float nearest = 1e9f;
    // Keeps the index inside the listeners array whatever value listenerCount has been given.
    const int count = std::clamp(listenerCount, 0, kMaxListeners);
    for (int i = 0; i < count; ++i)
    {
        const Vector3 offset = Vector3(x, y, z) - listeners[i];
        nearest = std::min(nearest, offset.Length());
    }
    if (nearDistance > nearest)
    {
        return 1.0f;
    }
    if (farDistance < nearest)
    {
        return 0.0f;
    }
    float span = farDistance - nearDistance;
    // Only reached with a span of 0 when both limits equal the distance; dividing by 1 instead
    // then gives full volume rather than 0/0.
    if (span == 0.0f)
    {
        span = 1.0f;
    }
    // With the default limits 0 and 6000, a sound 1500 away gets 0.75. The two returns above keep
    // the result within 0 to 1.
    return 1.0f - (nearest - nearDistance) / span;
}
