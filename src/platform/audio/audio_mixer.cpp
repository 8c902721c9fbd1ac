// Software mixer: queued commands, linear-interpolating voice resampler and
// module rendering, all summed in float and clamped to 16 bits.
#include "platform/audio/audio_mixer.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <sstream>

namespace platform {

namespace {

// Mixes sampled voices and tracker modules into interleaved 16-bit stereo, split between a
// controlling thread and the audio thread. Control calls look up a slot and queue a command
// through Submit; Render swaps the queue out, applies the commands in order, mixes in chunks of
// this many frames and publishes the status that the getters read. Applied commands travel back
// through retired_, so slots are freed on the controlling side. The lock guards just the two
// exchange queues; the id maps are unguarded, so control calls belong on one thread.
constexpr std::size_t kMixChunkFrames = 512;

}  // namespace

// Converts hundredths of a decibel of attenuation into a linear factor. The divisor 2000 is 20 for
// amplitude decibels times 100 for the unit: -600, or -6 dB, gives 10^-0.3, about 0.501. Positive
// values are held at full volume, and -10000 or less is exact silence.
float GainFromHundredthsOfDecibel(int hundredths)
{
    if (hundredths <= -10000)
    {
        return 0.0f;
    }
    if (hundredths >= 0)
    {
        return 1.0f;
    }
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

// One voice. The game thread creates it and keeps it alive; the mix fields are
// touched by the audio thread only; the status fields are written by the
// audio thread and read by anyone.
struct AudioMixer::VoiceSlot
{
    VoiceId id = 0;
    std::shared_ptr<const PcmData> pcm;

    // Audio thread.
    bool playing = false;
    bool looping = false;
    float gain = 1.0f;
    // Passing the end wraps a looping voice and resets a finished one to 0; stopping leaves it
    // alone, so a later play resumes there.
    std::uint64_t position = 0;  // 32.32 fixed point, in source frames
    std::uint64_t step = 0;      // 32.32 source frames per output frame
    // Counts changes from stopped to playing, which lets a reader notice a restart that happened
    // between two looks at the status.
    std::uint32_t starts = 0;

    // Published after every mixed block.
    std::atomic<bool> statusPlaying{false};
    std::atomic<bool> statusLooping{false};
    std::atomic<float> statusGain{1.0f};
    std::atomic<std::uint64_t> statusPosition{0};
    std::atomic<std::uint32_t> statusStarts{0};

    // Called at the end of Render. The release store of starts comes last and pairs with the
    // acquire load in GetVoiceStatus, which reads it first: a reader that sees a new count also
    // sees the other fields at least as new as that block.
    void Publish()
    {
        statusPlaying.store(playing, std::memory_order_relaxed);
        statusLooping.store(looping, std::memory_order_relaxed);
        statusGain.store(gain, std::memory_order_relaxed);
        // Drops the fraction, so readers get whole source frames.
        statusPosition.store(position >> 32, std::memory_order_relaxed);
        statusStarts.store(starts, std::memory_order_release);
    }
};

// A loaded tune and its playback state. Once AddModule is queued, the openmpt object is used on
// the audio thread alone, which is why order and row are copied into atomics instead of being
// asked for by the getter.
struct AudioMixer::ModuleSlot
{
    ModuleId id = 0;
    std::unique_ptr<openmpt::module> module;

    // Audio thread.
    bool playing = false;
    float gain = 1.0f;

    std::atomic<bool> statusPlaying{false};
    std::atomic<float> statusGain{1.0f};
    std::atomic<int> statusOrder{0};
    std::atomic<int> statusRow{0};

    void Publish()
    {
        statusPlaying.store(playing, std::memory_order_relaxed);
        statusGain.store(gain, std::memory_order_relaxed);
        statusOrder.store(module->get_current_order(), std::memory_order_relaxed);
        // Stored last with release, the counterpart of the acquire load that GetModuleStatus does
        // first.
        statusRow.store(module->get_current_row(), std::memory_order_release);
    }
};

// One queued request. The shared pointers keep the slot alive while the command is in a queue,
// even if its id has already been dropped from the map. Which of the other fields count depends on
// type.
struct AudioMixer::Command
{
    enum class Type
    {
        AddVoice,
        RemoveVoice,
        PlayVoice,
        StopVoice,
        VoiceGain,
        VoicePosition,
        AddModule,
        RemoveModule,
        PlayModule,
        StopModule,
        ModuleGain,
        MusicVolume,
    };
    Type type = Type::AddVoice;
    std::shared_ptr<VoiceSlot> voice;
    std::shared_ptr<ModuleSlot> module;
    float value = 0.0f;
    // Whole source frames; Apply converts to 32.32.
    std::uint64_t position = 0;
    int order = 0;
    int row = 0;
    bool flag = false;
};

// Reserves room up front so that the audio thread seldom has to allocate when it adds voices or
// modules. The two sample buffers hold exactly one chunk, the most that Render passes on at a
// time.
AudioMixer::AudioMixer()
{
    pending_.reserve(64);
    working_.reserve(64);
    mixVoices_.reserve(256);
    mixModules_.reserve(8);
    mixBuffer_.assign(kMixChunkFrames * kOutputChannels, 0.0f);
    moduleBuffer_.assign(kMixChunkFrames * kOutputChannels, 0.0f);
}

AudioMixer::~AudioMixer() = default;

void AudioMixer::Submit(Command command)
{
    std::vector<Command> released;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        pending_.push_back(std::move(command));
        // Collects what the audio thread has handed back, so ordinary control traffic keeps the
        // retired list short.
        released.swap(retired_);
    }
    // Memory the audio thread has finished with is freed here, outside the lock.
}

// Frees retired commands without queuing a new one, for times when no control call would do it.
void AudioMixer::DrainRetired()
{
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the mutex is
    // released before the memory is freed and the audio thread does not wait for it.
    std::vector<Command> released;
    std::lock_guard<std::mutex> lock(queueLock_);
    released.swap(retired_);
}

// Returns 0 for data that cannot be played. The new voice is stopped, at full gain and at frame 0.
// AddVoice is queued before the id is returned, so later commands for that voice are applied after
// it.
AudioMixer::VoiceId AudioMixer::CreateVoice(std::shared_ptr<const PcmData> pcm)
{
    if (!pcm || !pcm->IsPlayable())
    {
        return 0;
    }
    auto slot = std::make_shared<VoiceSlot>();
    slot->id = nextVoiceId_++;
    // Must be computed before pcm is moved away on the next line. A source at half the output rate
    // gets 0x80000000, which is half a source frame per output frame.
    slot->step = (static_cast<std::uint64_t>(pcm->sampleRate) << 32) / kOutputRate;
    slot->pcm = std::move(pcm);
    voices_[slot->id] = slot;
    Command command;
    command.type = Command::Type::AddVoice;
    command.voice = slot;
    Submit(std::move(command));
    return slot->id;
}

// Shares the sample data but not the state: gain, position and looping start from their defaults.
AudioMixer::VoiceId AudioMixer::DuplicateVoice(VoiceId source)
{
    auto found = voices_.find(source);
    if (found == voices_.end())
    {
        return 0;
    }
    return CreateVoice(found->second->pcm);
}

// The id is invalid at once, while the slot lives on until the audio thread has taken its raw
// pointer out of mixVoices_ and the retired command is destroyed.
void AudioMixer::DestroyVoice(VoiceId voice)
{
    auto found = voices_.find(voice);
    if (found == voices_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::RemoveVoice;
    // Moves the reference before the erase, which invalidates the iterator.
    command.voice = std::move(found->second);
    voices_.erase(found);
    Submit(std::move(command));
}

// Does not rewind; use SetVoicePosition for that. Like the other control calls it ignores unknown
// ids, and the status changes after the next Render.
void AudioMixer::PlayVoice(VoiceId voice, bool looping)
{
    auto found = voices_.find(voice);
    if (found == voices_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::PlayVoice;
    command.voice = found->second;
    command.flag = looping;
    Submit(std::move(command));
}

void AudioMixer::StopVoice(VoiceId voice)
{
    auto found = voices_.find(voice);
    if (found == voices_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::StopVoice;
    command.voice = found->second;
    Submit(std::move(command));
}

void AudioMixer::SetVoiceGain(VoiceId voice, float gain)
{
    auto found = voices_.find(voice);
    if (found == voices_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::VoiceGain;
    command.voice = found->second;
    command.value = std::clamp(gain, 0.0f, 1.0f);
    Submit(std::move(command));
}

// The frame is checked against the length when the command is applied; out of range means the
// start.
void AudioMixer::SetVoicePosition(VoiceId voice, std::uint64_t frame)
{
    auto found = voices_.find(voice);
    if (found == voices_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::VoicePosition;
    command.voice = found->second;
    command.position = frame;
    Submit(std::move(command));
}

VoiceStatus AudioMixer::GetVoiceStatus(VoiceId voice) const
{
    VoiceStatus status;
    auto found = voices_.find(voice);
    if (found == voices_.end())
    {
        // An unknown id gets the default status, without exists being set.
        return status;
    }
    const VoiceSlot& slot = *found->second;
    status.exists = true;
    status.starts = slot.statusStarts.load(std::memory_order_acquire);
    status.playing = slot.statusPlaying.load(std::memory_order_relaxed);
    status.looping = slot.statusLooping.load(std::memory_order_relaxed);
    status.gain = slot.statusGain.load(std::memory_order_relaxed);
    status.position = slot.statusPosition.load(std::memory_order_relaxed);
    return status;
}

std::size_t AudioMixer::VoiceCount() const
{
    return voices_.size();
}

// Parses the tune on the calling thread and registers it after that has succeeded, so a failure
// leaves no slot or command behind. Returns 0 on failure. Both output pointers may be null, and
// errorText is left untouched on success.
AudioMixer::ModuleId AudioMixer::LoadModule(std::span<const std::uint8_t> bytes, AudioError* error,
                                            std::string* errorText)
{
    auto fail = [&](AudioError code, const std::string& text) -> ModuleId {
        if (error)
        {
            *error = code;
        }
        if (errorText)
        {
            *errorText = text;
        }
        return 0;
    };
    if (bytes.empty())
    {
        return fail(AudioError::Format, "empty file");
    }
    auto slot = std::make_shared<ModuleSlot>();
    try
    {
        // The library's load diagnostics are collected here rather than
        // written to the process's standard error.
        std::ostringstream loadLog;
        slot->module = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), loadLog);
        // Just an initial value: PlayModule sets the repeat count again for its own looping flag.
        slot->module->set_repeat_count(-1);
        // A tune played once ends exactly at its end (or its first jump
        // back), so the reported position is the tune's own.
        slot->module->ctl_set_text("play.at_end", "stop");
    }
    catch (const std::bad_alloc&)
    {
        return fail(AudioError::OutOfMemory, "out of memory");
    }
    catch (const openmpt::exception& failure)
    {
        return fail(AudioError::Format, failure.what());
    }
    catch (const std::exception& failure)
    {
        return fail(AudioError::Unknown, failure.what());
    }
    slot->id = nextModuleId_++;
    modules_[slot->id] = slot;
    Command command;
    command.type = Command::Type::AddModule;
    command.module = slot;
    Submit(std::move(command));
    if (error)
    {
        *error = AudioError::None;
    }
    return slot->id;
}

// Works like DestroyVoice: the reference travels with the command, and the tune is freed after it
// has been retired.
void AudioMixer::DestroyModule(ModuleId module)
{
    auto found = modules_.find(module);
    if (found == modules_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::RemoveModule;
    command.module = std::move(found->second);
    modules_.erase(found);
    Submit(std::move(command));
}

// Order and row are not checked here, because asking the tune would touch an object the audio
// thread is using. Apply checks them, and an invalid position shows up as a module that is not
// playing.
void AudioMixer::PlayModule(ModuleId module, int order, int row, bool looping)
{
    auto found = modules_.find(module);
    if (found == modules_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::PlayModule;
    command.module = found->second;
    command.order = order;
    command.row = row;
    command.flag = looping;
    Submit(std::move(command));
}

void AudioMixer::StopModule(ModuleId module)
{
    auto found = modules_.find(module);
    if (found == modules_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::StopModule;
    command.module = found->second;
    Submit(std::move(command));
}

void AudioMixer::SetModuleGain(ModuleId module, float gain)
{
    auto found = modules_.find(module);
    if (found == modules_.end())
    {
        return;
    }
    Command command;
    command.type = Command::Type::ModuleGain;
    command.module = found->second;
    command.value = std::clamp(gain, 0.0f, 1.0f);
    Submit(std::move(command));
}

ModuleStatus AudioMixer::GetModuleStatus(ModuleId module) const
{
    ModuleStatus status;
    auto found = modules_.find(module);
    if (found == modules_.end())
    {
        return status;
    }
    const ModuleSlot& slot = *found->second;
    status.exists = true;
    status.row = slot.statusRow.load(std::memory_order_acquire);
    status.order = slot.statusOrder.load(std::memory_order_relaxed);
    status.playing = slot.statusPlaying.load(std::memory_order_relaxed);
    status.gain = slot.statusGain.load(std::memory_order_relaxed);
    return status;
}

// Keeps a copy for MusicVolume and sends another to the audio thread, so the getter needs no lock
// and returns the new value before it is heard.
void AudioMixer::SetMusicVolume(float volume)
{
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Command command;
    command.type = Command::Type::MusicVolume;
    command.value = musicVolume_;
    Submit(std::move(command));
}

float AudioMixer::MusicVolume() const
{
    return musicVolume_;
}

// Runs on the audio thread between blocks, so a change takes effect at the start of a Render call.
// Commands for one slot must keep their queue order: Remove has to be the last, since it takes
// away the pointer being mixed.
void AudioMixer::Apply(Command& command)
{
    VoiceSlot* voice = command.voice.get();
    ModuleSlot* module = command.module.get();
    switch (command.type)
    {
    case Command::Type::AddVoice:
        mixVoices_.push_back(voice);
        break;
    case Command::Type::RemoveVoice:
        mixVoices_.erase(std::remove(mixVoices_.begin(), mixVoices_.end(), voice), mixVoices_.end());
        break;
    case Command::Type::PlayVoice:
        // Playing a voice that already runs changes its looping flag but does not count as a
        // start.
        if (!voice->playing)
        {
            ++voice->starts;
        }
        voice->playing = true;
        voice->looping = command.flag;
        break;
    case Command::Type::StopVoice:
        voice->playing = false;
        break;
    case Command::Type::VoiceGain:
        voice->gain = command.value;
        break;
    case Command::Type::VoicePosition:
    {
        const std::uint64_t frames = voice->pcm->FrameCount();
        // Checking before the shift keeps the position below the end. In a voice of 1000 frames,
        // 999 is accepted and 1000 becomes 0.
        voice->position = (command.position < frames ? command.position : 0) << 32;
        break;
    }
    case Command::Type::AddModule:
        mixModules_.push_back(module);
        break;
    case Command::Type::RemoveModule:
        mixModules_.erase(std::remove(mixModules_.begin(), mixModules_.end(), module), mixModules_.end());
        break;
    case Command::Type::PlayModule:
        try
        {
            // A position outside the order list or its pattern plays nothing.
            openmpt::module& tune = *module->module;
            // The order is tested first because the later operands use it to look up the pattern.
            const bool inRange = command.order >= 0 && command.order < tune.get_num_orders() && command.row >= 0 &&
                                 command.row < tune.get_pattern_num_rows(tune.get_order_pattern(command.order));
            // Cleared before anything else, so a request with a bad position also stops what was
            // playing.
            module->playing = false;
            if (inRange)
            {
                // -1 repeats without end, 0 plays once.
                tune.set_repeat_count(command.flag ? -1 : 0);
                tune.set_position_order_row(command.order, command.row);
                module->playing = true;
            }
        }
        catch (const std::exception&)
        {
            module->playing = false;
        }
        break;
    case Command::Type::StopModule:
        module->playing = false;
        break;
    case Command::Type::ModuleGain:
        module->gain = command.value;
        break;
    case Command::Type::MusicVolume:
        mixMusicVolume_ = command.value;
        break;
    }
}

// Adds one voice to the mix by linear interpolation between neighbouring source frames. The caller
// clears the buffer, and the voice must not be empty, since a looping one is wrapped by a modulo
// with its length.
void AudioMixer::MixVoice(VoiceSlot& voice, float* mix, std::size_t frames)
{
    const PcmData& pcm = *voice.pcm;
    const std::int16_t* samples = pcm.samples.data();
    const std::uint64_t frameCount = pcm.FrameCount();
    const std::uint64_t end = frameCount << 32;
    const float scale = voice.gain / 32768.0f;
    const bool stereo = pcm.channels == 2;
    for (std::size_t i = 0; i < frames; ++i)
    {
        if (voice.position >= end)
        {
            if (!voice.looping)
            {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            // The remainder keeps the overshoot, so loops stay in time: in a voice of 100 frames,
            // position 100.25 continues at 0.25.
            voice.position %= end;
        }
        const std::uint64_t index = voice.position >> 32;
        // The low 32 bits divided by 2^32. With samples 100 and 200 and a fraction of 0.25 the
        // result is 125.
        const float fraction = static_cast<float>(voice.position & 0xffffffffu) * (1.0f / 4294967296.0f);
        std::uint64_t next = index + 1;
        if (next >= frameCount)
        {
            // The last frame blends into the first when looping, which avoids a click at the seam;
            // otherwise it is held, so nothing past the data is read.
            next = voice.looping ? 0 : index;
        }
        float left;
        float right;
        if (stereo)
        {
            const float l0 = samples[index * 2];
            const float r0 = samples[index * 2 + 1];
            left = l0 + (samples[next * 2] - l0) * fraction;
            right = r0 + (samples[next * 2 + 1] - r0) * fraction;
        }
        else
        {
            const float s0 = samples[index];
            left = s0 + (samples[next] - s0) * fraction;
            right = left;
        }
        mix[i * 2] += left * scale;
        mix[i * 2 + 1] += right * scale;
        voice.position += voice.step;
    }
    // Catches a voice that runs out exactly with the chunk, so that it is published as stopped now
    // and not one block late.
    if (!voice.looping && voice.position >= end)
    {
        voice.playing = false;
        voice.position = 0;
    }
}

// Adds one tune to the mix. frames must not exceed kMixChunkFrames, the capacity of moduleBuffer_.
void AudioMixer::MixModule(ModuleSlot& module, float* mix, std::size_t frames)
{
    const float gain = module.gain * mixMusicVolume_;
    std::size_t done = 0;
    // The library may deliver fewer frames than requested, so it is asked again until the chunk is
    // full. Each read starts at the front of moduleBuffer_, and done shifts the target instead.
    while (done < frames)
    {
        std::size_t got = 0;
        try
        {
            got = module.module->read_interleaved_stereo(kOutputRate, frames - done, moduleBuffer_.data());
        }
        catch (const std::exception&)
        {
            got = 0;
        }
        // Zero frames means the tune has ended or failed; the rest of the chunk keeps what is
        // already mixed.
        if (got == 0)
        {
            module.playing = false;
            return;
        }
        // A muted tune is still read above, so it keeps its place and ends on time.
        if (gain > 0.0f)
        {
            float* target = mix + done * 2;
            for (std::size_t i = 0; i < got * 2; ++i)
            {
                target[i] += moduleBuffer_[i] * gain;
            }
        }
        done += got;
    }
}

// Fills one output block on the audio thread. Commands are applied and status is published even
// when out is empty.
void AudioMixer::Render(std::span<std::int16_t> out)
{
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        // working_ was emptied by the previous call, so the swap gives the controlling side an
        // empty queue with its capacity kept, and the lock is held for a moment only.
        working_.swap(pending_);
    }
    for (Command& command : working_)
    {
        Apply(command);
    }
    // Hands the commands back instead of destroying them here, since dropping the last reference
    // to a slot would free its memory on the audio thread.
    if (!working_.empty())
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        for (Command& command : working_)
        {
            retired_.push_back(std::move(command));
        }
        working_.clear();
    }

    const std::size_t totalFrames = out.size() / kOutputChannels;
    std::size_t done = 0;
    while (done < totalFrames)
    {
        const std::size_t frames = std::min(kMixChunkFrames, totalFrames - done);
        float* mix = mixBuffer_.data();
        std::fill(mix, mix + frames * kOutputChannels, 0.0f);
        for (VoiceSlot* voice : mixVoices_)
        {
            if (voice->playing && voice->gain > 0.0f)
            {
                MixVoice(*voice, mix, frames);
            }
            else if (voice->playing)
            {
                // A silent voice still advances, so it ends when it would have been heard ending.
                const std::uint64_t end = voice->pcm->FrameCount() << 32;
                // Advances by the whole chunk at once. At half speed, 512 output frames move the
                // voice 256 source frames.
                voice->position += voice->step * frames;
                if (voice->position >= end)
                {
                    if (voice->looping)
                    {
                        voice->position %= end;
                    }
                    else
                    {
                        voice->playing = false;
                        voice->position = 0;
                    }
                }
            }
        }
        for (ModuleSlot* module : mixModules_)
        {
            if (module->playing)
            {
                MixModule(*module, mix, frames);
            }
        }
        std::int16_t* target = out.data() + done * kOutputChannels;
        for (std::size_t i = 0; i < frames * kOutputChannels; ++i)
        {
            // Sums above full scale are clipped here and not per voice. The upper limit matters
            // even for a single source: 1.0 would scale to 32768, one more than 16 bits can hold.
            const float value = std::clamp(mix[i] * 32768.0f, -32768.0f, 32767.0f);
            target[i] = static_cast<std::int16_t>(std::lrint(value));
        }
        done += frames;
    }
    // An odd trailing sample (not a whole frame) is written silent.
    for (std::size_t i = totalFrames * kOutputChannels; i < out.size(); ++i)
    {
        out[i] = 0;
    }

    // Published once after the last chunk, so positions describe the end of the block.
    for (VoiceSlot* voice : mixVoices_)
    {
        voice->Publish();
    }
    for (ModuleSlot* module : mixModules_)
    {
        module->Publish();
    }
}

}  // namespace platform
