// Writer of extended tracker modules (the ".xm" layout) from a song built in
// code: synthesised 16-bit mono samples, instruments with volume envelopes,
// patterns of notes, volume and effect commands, and an order list.
//
// The content tool composes the game's music with it and the tests build
// their small modules with it; the mixer plays the result. The writer checks
// the song and writes nothing it cannot describe faithfully.
//
// Layout of a song that holds several tunes (what the jukebox expects): each
// tune occupies its own range of the order list. To make a tune loop within
// its range, put a position jump (effect kPositionJump, parameter = the order
// the loop starts at) on the last row of the last pattern of its range; an
// intro that plays once is simply the orders before that loop start. A player
// started at the tune's first order then plays the intro once and the loop
// for ever, or, played once, stops at the jump.
//
// Usage:
//   platform::ModuleSong song;
//   song.channels = 4; song.speed = 6; song.tempo = 125;
//   platform::ModuleInstrument lead; lead.samples = ...; lead.sampleRate = 44100;
//   lead.baseNote = platform::NoteNumber(4, 0);   // the samples sound as C-4
//   song.instruments.push_back(lead);             // instrument numbers start at 1
//   platform::ModulePattern intro(64, song.channels);
//   intro.At(0, 0) = {platform::NoteNumber(3, 0), 1, 48, 0, 0};
//   song.patterns.push_back(intro);               // pattern numbers start at 0
//   song.orders = {0, 1, 1, 2};
//   std::string why;
//   std::vector<std::uint8_t> bytes = platform::WriteXm(song, &why);  // empty on failure
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Note numbers as the format counts them: 1 is C-0, 12 * octave + semitone + 1
// in general, 96 is B-7. kNoteOff releases the playing note (envelope release
// and fade-out). 0 in a cell means "no note".
inline constexpr std::uint8_t kNoteOff = 97;
constexpr std::uint8_t NoteNumber(int octave, int semitone)
{
    return static_cast<std::uint8_t>(1 + octave * 12 + semitone);
}

// The effect column's commands that tunes need. Parameters as the format
// defines them (one byte; two nibbles where the command takes two values).
namespace module_effect {
inline constexpr std::uint8_t kArpeggio = 0x00;        // xy: +x, +y semitones in turn (00 with effect 0 is "none")
inline constexpr std::uint8_t kPortamentoUp = 0x01;    // xx: pitch slide up speed
inline constexpr std::uint8_t kPortamentoDown = 0x02;  // xx: pitch slide down speed
inline constexpr std::uint8_t kTonePortamento = 0x03;  // xx: glide to the cell's note
inline constexpr std::uint8_t kVibrato = 0x04;         // xy: speed x, depth y
inline constexpr std::uint8_t kPanning = 0x08;         // xx: 0 left .. 255 right
inline constexpr std::uint8_t kSampleOffset = 0x09;    // xx: start at xx * 256 samples
inline constexpr std::uint8_t kVolumeSlide = 0x0A;     // x0 up by x, 0y down by y per tick
inline constexpr std::uint8_t kPositionJump = 0x0B;    // xx: continue at order xx (loops a tune)
inline constexpr std::uint8_t kSetVolume = 0x0C;       // xx: 0..64
inline constexpr std::uint8_t kPatternBreak = 0x0D;    // xy: next order, row 10 * x + y
inline constexpr std::uint8_t kSetSpeed = 0x0F;        // 1..31 ticks per row, 32..255 tempo (BPM)
inline constexpr std::uint8_t kSetGlobalVolume = 0x10; // xx: 0..64
}  // namespace module_effect

struct ModuleCell
{
    std::uint8_t note = 0;        // 0 none, 1..96 a note, kNoteOff
    std::uint8_t instrument = 0;  // 0 none, else 1-based instrument number
    int volume = -1;              // -1 none, 0..64 sets the note's volume
    std::uint8_t effect = 0;      // a module_effect command
    std::uint8_t parameter = 0;
};

class ModulePattern
{
public:
    ModulePattern(int rows, int channels);
    int Rows() const { return rows_; }
    int Channels() const { return channels_; }
    // The cell at row, channel; both must be in range.
    ModuleCell& At(int row, int channel);
    const ModuleCell& At(int row, int channel) const;

private:
    int rows_;
    int channels_;
    std::vector<ModuleCell> cells_;
};

struct ModuleEnvelopePoint
{
    std::uint16_t tick = 0;  // ticks from the note's start; strictly increasing
    std::uint8_t value = 0;  // 0..64
};

// Volume envelope of an instrument: no points means "off" (the note holds its
// volume until a note-off, which then silences it at once).
struct ModuleEnvelope
{
    std::vector<ModuleEnvelopePoint> points;  // at most 12
    int sustainPoint = -1;                    // index held until note-off, or -1
    int loopStart = -1;                       // loop between two point indices, or -1
    int loopEnd = -1;
};

struct ModuleInstrument
{
    std::string name;                   // up to 22 characters are kept
    std::vector<std::int16_t> samples;  // mono 16-bit PCM; empty makes a silent instrument
    int sampleRate = 44100;             // the samples sound at this rate when played at baseNote
    std::uint8_t baseNote = NoteNumber(4, 0);
    std::uint32_t loopStart = 0;        // in samples
    std::uint32_t loopLength = 0;       // in samples; 0 plays once
    std::uint8_t volume = 64;           // 0..64
    std::uint8_t panning = 128;         // 0 left .. 255 right
    ModuleEnvelope volumeEnvelope;
    std::uint16_t fadeout = 0;          // volume fade speed after note-off, 0..4095
};

struct ModuleSong
{
    std::string name;        // up to 20 characters are kept
    int channels = 4;        // 1..32; every pattern must have this many channels
    int speed = 6;           // ticks per row, 1..31
    int tempo = 125;         // beats per minute, 32..255
    int restartPosition = 0; // where playback continues after the last order
    std::vector<std::uint8_t> orders;  // pattern numbers, 1..256 entries
    std::vector<ModulePattern> patterns;        // up to 256, each 1..256 rows
    std::vector<ModuleInstrument> instruments;  // up to 128
};

// The module's bytes, or an empty vector when the song breaks one of the
// limits above (then *error, when given, says which).
std::vector<std::uint8_t> WriteXm(const ModuleSong& song, std::string* error = nullptr);

}  // namespace platform
