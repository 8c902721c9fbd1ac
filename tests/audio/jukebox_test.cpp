// The jukebox file: positions read as "%x", element names without regard to
// case, missing parts defaulted, junk read as far as it makes sense, and the
// writer's output read back as written.
#include "audio/jukebox.h"

#include "audio/audio_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reading skips leading blanks, accepts a sign and a 0x prefix, and stops at the first character
// that is no hex digit. Text without digits gives 0.
TEST(JukeboxHex, ReadsLikePercentX)
{
    struct Row
    {
        const char* text;
        std::int32_t value;
    };
    // Values wrap to 32 bits: "FFFFFFFF" becomes -1, and "123456789" keeps its low eight digits,
    // 0x23456789.
    const Row rows[] = {
        {"1A", 26},        {"1a", 26},       {"  1A", 26},      {"0x1A", 26},     {"0X1a", 26},
        {"1A junk", 26},   {"10", 16},       {"", 0},           {"zz", 0},        {"0x", 0},
        {"-1", -1},        {"+2f", 47},      {"FFFFFFFF", -1},  {"123456789", 0x23456789},
        {"00010003", 0x10003},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(ParseJukeboxHex(row.text), row.value) << '"' << row.text << '"';
    }
}

TEST(JukeboxText, EverySongInFileOrderWithDefaultsForMissingParts)
{
    // Six of these elements are songs; JUKEBOX and the loose words are skipped. Where a song has
    // two names the first one counts, and the last song is kept although none of its closing tags
    // is there.
    const std::string text =
        "<JUKEBOX>ignored</JUKEBOX>\r\n"
        "<SONG><NAME>Main Theme</NAME><HEX>1A</HEX></SONG>\r\n"
        "words between elements\r\n"
        "<song><name>Loading</name><hex>0</hex></song>\r\n"
        "<Song><Hex>2b</Hex></sOnG>\r\n"
        "<SONG><NAME>No Position</NAME></SONG>\r\n"
        "<SONG><HEX>nonsense</HEX><NAME>Bad Hex</NAME><NAME>Second Name</NAME></SONG>\r\n"
        "<SONG><NAME>Unfinished</NAME><HEX>5";
    const auto entries = ReadJukeboxText(text);
    // Stops the test on a wrong count, since the loop below indexes expected by the entries'
    // positions.
    ASSERT_EQ(entries.size(), 6u);
    const std::pair<std::string, std::int32_t> expected[] = {
        {"Main Theme", 26}, {"Loading", 0}, {"", 43}, {"No Position", 0}, {"Bad Hex", 0}, {"Unfinished", 5},
    };
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].name, expected[i].first) << i;
        EXPECT_EQ(entries[i].position, expected[i].second) << i;
    }
}

TEST(JukeboxText, JunkGivesWhatMakesSense)
{
    EXPECT_TRUE(ReadJukeboxText("").empty());
    EXPECT_TRUE(ReadJukeboxText("no tags at all").empty());
    EXPECT_TRUE(ReadJukeboxText("<SONG").empty());  // a name never closed is dropped
    std::string binary;
    for (int i = 0; i < 256; ++i)
    {
        // Byte 0 is replaced by 1. The run contains "<=>", which opens an element named "=", and
        // that is not a song.
        binary.push_back(static_cast<char>(i == 0 ? 1 : i));
    }
    const auto entries = ReadJukeboxText("<SONG><NAME>A\tB\x80</NAME><HEX>\n1\nA</HEX></SONG>" + binary);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "AB");          // control and high bytes are dropped
    EXPECT_EQ(entries[0].position, 26);        // so are the line breaks inside the number
}

class JukeboxFile : public audio_test::AudioTest
{
};

TEST_F(JukeboxFile, WrittenEntriesReadBackThroughTheGameName)
{
    // Positions are written as upper-case hex without leading zeros, so 0x1a must appear as 1A.
    const std::vector<JukeboxEntry> entries = {{"Main Theme", 0}, {"Main Theme - No Intro", 3}, {"Goal!", 0x1a},
                                               {"Row Start", 0x00100005}};
    std::string text;
    ASSERT_TRUE(FormatJukebox(entries, &text));
    EXPECT_NE(text.find("<SONG><NAME>Goal!</NAME><HEX>1A</HEX></SONG>\r\n"), std::string::npos);

    const auto path = (dir_.Path() / "content" / "jukebox.xml").string();
    ASSERT_TRUE(WriteJukeboxFile(path, entries));
    // The file was written as jukebox.xml; the upper-case name must still find it below the
    // content root.
    const auto back = ReadJukeboxFile("JUKEBOX.XML");
    ASSERT_EQ(back.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(back[i].name, entries[i].name);
        EXPECT_EQ(back[i].position, entries[i].position);
    }
    EXPECT_TRUE(ReadJukeboxFile("missing.xml").empty());
}

TEST_F(JukeboxFile, NamesThatCannotBeReadBackAreRefused)
{
    // Brackets would be taken for tags, and the reader drops line breaks and high bytes, so none
    // of these names would come back as written.
    for (const char* name : {"a<b", "a>b", "line\nbreak", "caf\xc3\xa9"})
    {
        std::string text = "untouched";
        EXPECT_FALSE(FormatJukebox({{name, 1}}, &text)) << name;
        // A refusal must leave the caller's text alone, with no partial output.
        EXPECT_EQ(text, "untouched");
    }
    const auto path = (dir_.Path() / "content" / "refused.xml").string();
    EXPECT_FALSE(WriteJukeboxFile(path, {{"<SONG>", 1}}));
    // The refusal has to come before the file is created, so that no empty or partial file is
    // left.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
