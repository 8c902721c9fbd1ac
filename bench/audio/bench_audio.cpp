// bench_audio: CPU time to mix one second of output (44.1 kHz stereo, in the
// device's 1024-frame blocks) with 32 sound-effect voices and three modules
// playing at once.
//
// The voices are looping PCM at mixed rates (mono 22.05 kHz, mono 44.1 kHz,
// stereo 48 kHz, so every one is resampled or not as in the game); the
// modules are built in code: eight channels, four synthesised instruments, a
// note on every channel every other row.
//
// Usage: bench_audio [seconds to mix, default 20] [out.wav: the first second, to listen to].
// Prints CPU milliseconds per second of output, the share of one core that is,
// and the same figure for the voices alone and the modules alone.
#include "audio/wav_file.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/module_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

namespace {

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One period-matched looped waveform: 0 sine, 1 square, 2 saw, 3 noise burst.
platform::ModuleInstrument Instrument(int kind)
{
    platform::ModuleInstrument instrument;
    const int rate = 44100;
    const double frequency = 261.63;  // C-4
    const int length = kind == 3 ? 6000 : 16861;  // 100 cycles of C-4 for the tones
    std::uint32_t noise = 12345;
    for (int i = 0; i < length; ++i)
    {
        const double phase = std::fmod(frequency * i / rate, 1.0);
        double value = 0.0;
        switch (kind)
        {
        case 0:
            value = std::sin(2.0 * M_PI * phase);
            break;
        case 1:
            value = phase < 0.5 ? 0.6 : -0.6;
            break;
        case 2:
            value = 2.0 * phase - 1.0;
            break;
        default:
            noise = noise * 1664525u + 1013904223u;
            value = (static_cast<double>(noise >> 16) / 32768.0 - 1.0) * std::exp(-i / 1200.0);
            break;
        }
        instrument.samples.push_back(static_cast<std::int16_t>(value * 14000.0));
    }
    instrument.sampleRate = rate;
    instrument.baseNote = platform::NoteNumber(4, 0);
    if (kind != 3)
    {
        instrument.loopStart = 0;
        instrument.loopLength = static_cast<std::uint32_t>(length);
    }
    instrument.volumeEnvelope.points = {{0, 64}, {8, 40}, {40, 20}, {120, 0}};
    instrument.fadeout = 800;
    return instrument;
}

std::vector<std::uint8_t> BuildModule(int seed)
{
    platform::ModuleSong song;
    song.channels = 8;
    song.speed = 6;
    song.tempo = 120 + seed * 8;
    for (int kind = 0; kind < 4; ++kind)
    {
        song.instruments.push_back(Instrument(kind));
    }
    const int scale[] = {0, 2, 4, 5, 7, 9, 11};
    for (int p = 0; p < 4; ++p)
    {
        platform::ModulePattern pattern(64, song.channels);
        for (int row = 0; row < 64; row += 2)
        {
            for (int channel = 0; channel < song.channels; ++channel)
            {
                const int step = (row / 2 + channel * 3 + p * 5 + seed) % 7;
                platform::ModuleCell& cell = pattern.At(row, channel);
                cell.note = platform::NoteNumber(3 + channel % 3, scale[step]);
                cell.instrument = static_cast<std::uint8_t>(1 + channel % 4);
                cell.volume = 32 + (row % 8) * 4;
            }
        }
        if (p == 3)
        {
            pattern.At(63, 0).effect = platform::module_effect::kPositionJump;
            pattern.At(63, 0).parameter = 0;
        }
        song.patterns.push_back(pattern);
    }
    song.orders = {0, 1, 2, 3};
    return platform::WriteXm(song);
}

std::shared_ptr<platform::PcmData> Tone(int channels, int rate, double frequency)
{
    auto pcm = std::make_shared<platform::PcmData>();
    pcm->channels = channels;
    pcm->sampleRate = rate;
    for (int i = 0; i < rate / 2; ++i)
    {
        const auto value = static_cast<std::int16_t>(1500.0 * std::sin(2.0 * M_PI * frequency * i / rate));
        for (int c = 0; c < channels; ++c)
        {
            pcm->samples.push_back(value);
        }
    }
    return pcm;
}

struct MixResult
{
    double msPerSecond = 0.0;
    std::size_t voicesPlaying = 0;
    std::vector<std::int16_t> firstSecond;
};

// Mixes `seconds` of output in device-sized blocks with the voices, the
// modules or both, and returns the CPU time per second of output.
MixResult Mix(int seconds, bool withVoices, bool withModules)
{
    platform::AudioMixer mixer;
    const std::shared_ptr<platform::PcmData> tones[] = {Tone(1, 22050, 330.0), Tone(1, 44100, 440.0),
                                                        Tone(2, 48000, 550.0)};
    std::vector<platform::AudioMixer::VoiceId> voices;
    for (int i = 0; withVoices && i < 32; ++i)
    {
        const auto voice = mixer.CreateVoice(tones[i % 3]);
        mixer.SetVoiceGain(voice, 0.05f + 0.005f * static_cast<float>(i));
        mixer.PlayVoice(voice, true);
        voices.push_back(voice);
    }
    for (int m = 0; withModules && m < 3; ++m)
    {
        const auto bytes = BuildModule(m);
        platform::AudioError error = platform::AudioError::None;
        const auto module = mixer.LoadModule(bytes, &error);
        if (module == 0)
        {
            std::fprintf(stderr, "module %d did not load (%d)\n", m, static_cast<int>(error));
            std::exit(1);
        }
        mixer.SetModuleGain(module, 0.3f);
        mixer.PlayModule(module, m % 4, 0, true);
    }

    constexpr std::size_t kBlock = 1024;
    std::vector<std::int16_t> block(kBlock * 2);
    MixResult result;
    const std::size_t totalFrames = static_cast<std::size_t>(seconds) * platform::AudioMixer::kOutputRate;
    const double start = CpuSeconds();
    for (std::size_t done = 0; done < totalFrames; done += kBlock)
    {
        mixer.Render(block);
        if (done < static_cast<std::size_t>(platform::AudioMixer::kOutputRate))
        {
            result.firstSecond.insert(result.firstSecond.end(), block.begin(), block.end());
        }
    }
    result.msPerSecond = (CpuSeconds() - start) * 1000.0 / seconds;
    for (const auto voice : voices)
    {
        result.voicesPlaying += mixer.GetVoiceStatus(voice).playing ? 1 : 0;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const MixResult both = Mix(seconds, true, true);
    const MixResult voicesOnly = Mix(seconds, true, false);
    const MixResult modulesOnly = Mix(seconds, false, true);

    std::printf("mixed %d s of 44.1 kHz stereo: 32 voices (%zu still playing) + 3 modules (8 channels each)\n",
                seconds, both.voicesPlaying);
    std::printf("CPU time per second of output: %.2f ms (%.2f%% of one core)\n", both.msPerSecond,
                both.msPerSecond / 10.0);
    std::printf("  of which 32 voices alone: %.2f ms, 3 modules alone: %.2f ms\n", voicesOnly.msPerSecond,
                modulesOnly.msPerSecond);

    if (argc > 2)
    {
        platform::PcmData pcm;
        pcm.channels = 2;
        pcm.sampleRate = platform::AudioMixer::kOutputRate;
        pcm.samples = both.firstSecond;
        const auto wav = EncodeWav(pcm);
        std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                      static_cast<std::streamsize>(wav.size()));
    }
    return 0;
}
