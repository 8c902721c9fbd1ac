// The game's music: every tune composed into one extended module, and the
// jukebox that names where each tune starts.
//
// Layout of the module: the tunes follow one another in the order list. A
// tune is an intro (played once) and a loop; the last row of its loop jumps
// back to the loop's first order, so a looping player repeats the loop for
// ever and a player started once stops there. A tune the game plays once (a
// short ending) is all intro: its loop is one bar of silence that ends every
// note and repeats itself. The jukebox names each tune at
// its first order and, for the tunes the game also starts without their
// intro, "<name> - No Intro" at the loop's first order. Every pattern of a
// tune sets the tune's tempo on its first row, so starting anywhere inside a
// tune plays at the right speed.
#pragma once

#include "audio/jukebox.h"
#include "platform/audio/module_writer.h"

#include <string>
#include <vector>

namespace forge {

struct TuneLayout {
    std::string name;
    int bpm = 120;        // beats per minute; four rows per beat at six ticks per row
    int root = 60;        // the key's tonic as a note number (60 is middle C)
    bool minorKey = false;
    int firstOrder = 0;   // the intro's first order
    int loopOrder = 0;    // the loop's first order
    int endOrder = 0;     // one past the loop's last order
    double introSeconds = 0.0;
    double loopSeconds = 0.0;
    std::vector<int> scale;   // the key's notes: semitones above the tonic
    bool hasNoIntroName = false;  // the jukebox also names "<name> - No Intro"
    bool ending = false;          // played once: the intro is the whole tune, the loop is silence
    std::string form;             // the loop's four-bar sections in order, e.g. "AABA"
    // 1-based instrument numbers the tune plays: kick, snare, hat, crash (its
    // drum kit), then its own lead, chords, bass and counter line.
    std::vector<int> instruments;
};

struct MusicBank {
    platform::ModuleSong song;
    std::vector<TuneLayout> tunes;
    std::vector<JukeboxEntry> jukebox;
};

// Composes every tune. Deterministic: the same song on every call.
MusicBank ComposeMusic();

// The instruments the tunes choose from (sample synthesis lives in
// music_instruments.cpp).
enum class Timbre {
    SquareLead, SawLead, PulseLead, Flute, Organ, Brass, Strings, SawPad, SoftPad,
    SineBass, SawBass, PluckBass, Pluck, Bell, Vibes, ElectricPiano, Clav, Koto,
};
// A sustained timbre loops a whole number of its cycles; a struck one plays
// once. variant (0 .. 1) shades a sustained timbre (brightness, chorus).
platform::ModuleInstrument MakeInstrument(Timbre timbre, const std::string& name, double variant = 0.5);

enum class DrumPiece { Kick, Snare, ClosedHat, Crash };
enum class DrumKit { Pop, Rock, Electro, Soft, Orchestral, Chip };
platform::ModuleInstrument MakeDrum(DrumKit kit, DrumPiece piece);

// Midi-style note number (60 = C-4) to the module's note number.
std::uint8_t ModuleNote(int midiNote);

}  // namespace forge
