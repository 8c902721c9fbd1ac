// The jukebox file ("jukebox.xml"): the names of the tunes in the music
// module and where each starts.
//
// Tagged text: any number of "SONG" elements at the top level (anything else
// is skipped), each holding a "NAME" (the tune's name) and a "HEX" (the start
// position in hexadecimal). Element names are matched without regard to
// letter case. A missing name is empty; a missing or unparsable position is 0.
// Every "SONG" gives one entry, in file order.
//
// A position is what the module player starts from: the order number in the
// low 16 bits and the row in the high 16 bits (so "1A" is order 26, row 0).
//
// The reader and the writer live together so the content tool writes the file
// through the same definition the game reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct JukeboxEntry
{
    std::string name;
    std::int32_t position = 0;
};

// Reads the hexadecimal number at the start of text as "%x" does: leading
// blanks, an optional sign and "0x", then hex digits; none gives 0. Digits
// past 32 bits keep the low 32 bits.
std::int32_t ParseJukeboxHex(const std::string& text);

// Entries of a jukebox text (never fails: junk yields what makes sense).
std::vector<JukeboxEntry> ReadJukeboxText(const std::string& text);
// Entries of a game file (resolved through platform::ResolveRead; a missing
// file has none).
std::vector<JukeboxEntry> ReadJukeboxFile(const char* gameName);

// The text for entries: one "<SONG><NAME>..</NAME><HEX>..</HEX></SONG>" line
// each, positions in upper-case hexadecimal. False (and text untouched) when a
// name holds '<', '>' or a byte the reader would drop (control characters,
// bytes above 127), since it could not be read back as written.
bool FormatJukebox(const std::vector<JukeboxEntry>& entries, std::string* text);
// Writes the text to a disk path through a temporary file renamed into place.
bool WriteJukeboxFile(const std::string& path, const std::vector<JukeboxEntry>& entries);
