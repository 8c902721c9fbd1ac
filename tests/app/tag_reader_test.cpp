/*
 * Checks a reader that cuts text or a file into a flat run of name and content pairs. Nested
 * elements are not parsed: they stay in the content, and a second reader over that content yields
 * them. Closing tags match without regard to case, and an element without one runs to the end of
 * the input. Input that cannot be opened behaves like input with no elements, so callers need only
 * test Next for null.
 */
#include "app/tag_reader.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "support/test_dir.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// Drains the reader until Next returns null, copying name and content because each tag is
// destroyed at the end of its turn.
Elements ReadAll(TagReader& reader)
{
    Elements out;
    while (std::unique_ptr<Tag> tag = reader.Next()) {
        out.emplace_back(tag->name, tag->content);
    }
    return out;
}

Elements ReadString(const std::string& text)
{
    TagReader reader;
    reader.OpenString(text.c_str());
    return ReadAll(reader);
}

TEST(TagReaderTest, ElementsFromText)
{
    std::string longName(1000, 'n');
    // Content ends at the first matching closing tag. In "<a><a>x</a></a>" that is the inner one,
    // so the content is "<a>x" and the leftover "</a>" is read as an element named "/a".
    struct Case {
        const char* label;
        std::string text;
        Elements expected;
    } cases[] = {
        {"closing tag in another case", "<Race>fast</RACE>", {{"Race", "fast"}}},
        {"nested element stays verbatim", "<a>x<b>y</b>z</a>", {{"a", "x<b>y</b>z"}}},
        {"line breaks and tabs dropped", "<a>one\r\n\ttwo</a>", {{"a", "onetwo"}}},
        {"unterminated element", "<a>runs on <b>to the end", {{"a", "runs on <b>to the end"}}},
        {"text between elements skipped", "<a>1</a> other words <b>2</b> tail", {{"a", "1"}, {"b", "2"}}},
        {"name with a blank", "<Level 1>x</level 1>", {{"Level 1", "x"}}},
        // The line break stays in the name but is dropped from the closing tag,
        // so such an element runs to the end of the input.
        {"name taken unchanged", "<Level\n1>x</Level\n1>", {{"Level\n1", "x</Level1>"}}},
        {"unterminated name dropped", "<a>1</a><never closed", {{"a", "1"}}},
        {"stray brackets are text", "<a>1 > 0 < 2</a>", {{"a", "1 > 0 < 2"}}},
        {"same-named element cannot nest", "<a><a>x</a></a>", {{"a", "<a>x"}, {"/a", ""}}},
        {"long names", "<" + longName + ">v</" + longName + ">", {{longName, "v"}}},
        {"empty content", "<a></a>", {{"a", ""}}},
        {"nothing", "no tags at all", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadString(c.text), c.expected) << c.label;
    }
}

TEST(TagReaderTest, SecondReaderOverContentYieldsNestedElement)
{
    Elements outer = ReadString("<tune><name>Title</name><order>3</order></tune>");
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(ReadString(outer[0].second), (Elements{{"name", "Title"}, {"order", "3"}}));
}

TEST(TagReaderTest, AfterTheEndNextStaysNull)
{
    TagReader reader;
    // The unterminated element is still delivered once; after it, repeated calls must keep
    // returning null.
    reader.OpenString("<a>open");
    ASSERT_NE(reader.Next(), nullptr);
    EXPECT_EQ(reader.Next(), nullptr);
    EXPECT_EQ(reader.Next(), nullptr);
    EXPECT_TRUE(reader.atEnd);
    // The same reader can be opened again, and null text counts as empty input.
    reader.OpenString(nullptr);
    EXPECT_EQ(reader.Next(), nullptr);
}

TEST(TagReaderTest, FileInputWithEveryByteValue)
{
    TestDir dir;
    std::string path = dir / "all.xml";
    std::string bytes = "junk<all>";
    for (int value = 0; value < 256; ++value) {
        // Angle brackets are left out because they could form tags of their own and end or split
        // the element.
        if (value != '<' && value != '>') {
            bytes.push_back(static_cast<char>(value));
        }
    }
    bytes += "</ALL><next>n</next>";
    std::ofstream(path, std::ios::binary) << bytes;

    std::string kept;
    // Content keeps bytes 32 to 127; control bytes and those from 128 up are dropped.
    for (int value = 32; value < 128; ++value) {
        if (value != '<' && value != '>') {
            kept.push_back(static_cast<char>(value));
        }
    }
    TagReader reader;
    reader.OpenFile(path.c_str());
    EXPECT_TRUE(reader.fromFile);
    EXPECT_EQ(ReadAll(reader), (Elements{{"all", kept}, {"next", "n"}}));

    // A missing file sets atEnd on opening, before any call to Next.
    reader.OpenFile((dir / "missing.xml").c_str());
    EXPECT_TRUE(reader.atEnd);
    EXPECT_EQ(reader.Next(), nullptr);
}

// An endless device or a FIFO in place of a tagged file (the race data, the tune list) reads as a missing
// file, at once: a device would be read forever and a FIFO without a writer would block in open.
TEST(TagReaderTest, FilesThatAreNotRegularReadAsEmpty)
{
    TestDir dir;
    const std::string fifo = dir / "racedata.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir / "huge.xml";
    {
        std::ofstream out(huge, std::ios::binary);
        out << "<a>1</a>";
    }
    // Grows the file to one byte over the limit. It starts with a valid element, so a null result
    // shows that the size made the reader refuse it.
    std::filesystem::resize_file(huge, platform::MaxFileBytes(platform::ContentKind::TaggedText) + 1);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/urandom"), huge}) {
        TagReader reader;
        reader.OpenFile(path.c_str());
        EXPECT_TRUE(reader.atEnd) << path;
        EXPECT_EQ(reader.Next(), nullptr) << path;
    }
}

TEST(TagReaderTest, EveryByteInNamesAndContentIsSafe)
{
    // Names and tag texts made of every byte value, unterminated at every
    // length: the reader must only ever return well-formed results.
    std::string text;
    for (int round = 0; round < 4; ++round) {
        for (int value = 1; value < 256; ++value) {
            text.push_back('<');
            text.append(static_cast<std::size_t>(value % 300), static_cast<char>(value));
            // Every third value leaves its name open, so the name runs on into the following "<"
            // and bytes until some ">" closes it.
            if (value % 3 != 0) {
                text.push_back('>');
            }
        }
    }
    Elements all = ReadString(text);
    EXPECT_FALSE(all.empty());
    for (const auto& [name, content] : all) {
        for (char c : content) {
            // Plain char may be signed, which would turn bytes from 128 up into negative numbers.
            unsigned char byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 32 && byte < 128);
        }
    }
}

}  // namespace
