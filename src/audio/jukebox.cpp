// Jukebox reader and writer over the tagged text format.
#include "audio/jukebox.h"
#include "platform/text_case.h"

#include "app/tag_reader.h"
#include "platform/file_io.h"

#include <cctype>
#include <cstdio>

namespace {

// Converts a song list to and from SONG elements, each holding a NAME and a HEX position. The two
// reading functions differ only in how they open the TagReader; ReadAll then gives each SONG's
// content to ReadSong, which runs a second reader over it. Writing builds the complete text first
// and reaches the file only if every name passes the check.
bool NameIs(const std::string& name, const char* wanted)
{
    return text::EqualsNoCase(name, wanted);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

JukeboxEntry ReadSong(const std::string& content)
{
    JukeboxEntry entry;
    bool haveName = false;
    bool havePosition = false;
    TagReader reader;
    reader.OpenString(content.c_str());
    while (auto tag = reader.Next())
    {
        // The first NAME and the first HEX win and later ones are ignored, the reverse of
        // TagParams. A missing one leaves the entry's initial value.
        if (!haveName && NameIs(tag->name, "NAME"))
        {
            entry.name = tag->content;
            haveName = true;
        }
        else if (!havePosition && NameIs(tag->name, "HEX"))
        {
            entry.position = ParseJukeboxHex(tag->content);
            havePosition = true;
        }
    }
    return entry;
}

std::vector<JukeboxEntry> ReadAll(TagReader& reader)
{
    std::vector<JukeboxEntry> entries;
    while (auto tag = reader.Next())
    {
        // Other top-level elements are skipped, but a SONG with neither child still adds an entry,
        // so list positions are kept.
        if (NameIs(tag->name, "SONG"))
        {
            entries.push_back(ReadSong(tag->content));
        }
    }
    return entries;
}

}  // namespace

std::int32_t ParseJukeboxHex(const std::string& text)
{
    std::size_t at = 0;
    // isspace is undefined for negative values other than EOF, hence the unsigned cast.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
    {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    // The prefix is skipped only when a hex digit follows. "0x1F" gives 31, while "0x" alone reads
    // its 0 and stops at the x.
    if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        HexDigit(text[at + 2]) >= 0)
    {
        at += 2;
    }
    std::uint32_t value = 0;
    bool any = false;
    for (; at < text.size() && HexDigit(text[at]) >= 0; ++at)
    {
        // Only the low 32 bits survive a long number: "123456789" ends as hex 23456789.
        value = (value << 4) | static_cast<std::uint32_t>(HexDigit(text[at]));
        any = true;
    }
    if (!any)
    {
        return 0;
    }
    if (negative)
    {
        // Negating as unsigned wraps without overflow, so "-1" becomes FFFFFFFF and then -1.
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

std::vector<JukeboxEntry> ReadJukeboxText(const std::string& text)
{
    TagReader reader;
    reader.OpenString(text.c_str());
    return ReadAll(reader);
}

std::vector<JukeboxEntry> ReadJukeboxFile(const char* gameName)
{
    TagReader reader;
    reader.OpenGameFile(gameName);
    return ReadAll(reader);
}

bool FormatJukebox(const std::vector<JukeboxEntry>& entries, std::string* text)
{
    std::string out;
    for (const JukeboxEntry& entry : entries)
    {
        for (char c : entry.name)
        {
            const auto byte = static_cast<unsigned char>(c);
            // These characters would not survive a round trip: angle brackets can be taken for
            // tags, and TagReader drops the control and non-ASCII bytes. One such name refuses the
            // whole list and leaves *text untouched.
            if (c == '<' || c == '>' || byte < 32 || byte > 127)
            {
                return false;
            }
        }
        char hex[16];
        // Negative positions are written as their 32-bit pattern, which ParseJukeboxHex turns
        // back: -1 gives FFFFFFFF. Eight digits and the zero fit easily.
        std::snprintf(hex, sizeof(hex), "%X", static_cast<unsigned>(entry.position));
        out += "<SONG><NAME>" + entry.name + "</NAME><HEX>" + hex + "</HEX></SONG>\r\n";
    }
    *text = std::move(out);
    return true;
}

bool WriteJukeboxFile(const std::string& path, const std::vector<JukeboxEntry>& entries)
{
    std::string text;
    // A refused name returns before the write, so an existing file keeps its contents.
    if (!FormatJukebox(entries, &text))
    {
        return false;
    }
    return platform::WriteFileAtomic(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
