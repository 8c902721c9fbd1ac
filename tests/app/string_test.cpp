/*
 * Checks the text class through its edits, searches and tagged output. A null string and an empty
 * one are different states, though both read as "" with length 0. Positions and counts outside the
 * text are clamped instead of failing, and each edit must leave the stored length in step with the
 * characters.
 */
#include "app/string.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTest, NullAndEmpty)
{
    String s;
    EXPECT_TRUE(s.IsNull());
    EXPECT_STREQ(s.CStr(), "");
    s.Append("abc");   // append to a null string assigns
    EXPECT_FALSE(s.IsNull());
    EXPECT_EQ(s, "abc");
    s.Set(nullptr);
    EXPECT_TRUE(s.IsNull());
    EXPECT_EQ(s.Length(), 0);
}

TEST(StringTest, EditingOperationsClampToTheText)
{
    // Lambdas without captures convert to plain function pointers. Clamping example: Erase(-3, 2)
    // starts at 0 and still removes two characters, giving "llo World"; Erase(8, 100) stops at the
    // end.
    struct Case {
        const char* label;
        void (*edit)(String&);
        const char* expected;
    } cases[] = {
        {"set n", [](String& s) { s.Set("abcdef", 3); }, "abc"},
        {"set n past zero", [](String& s) { s.Set("ab\0cd", 5); }, "ab"},
        {"append n", [](String& s) { s.Append("xyz", 2); }, "Hello Worldxy"},
        {"append repeated", [](String& s) { s.Append('-', 3); }, "Hello World---"},
        {"newline", [](String& s) { s.AppendNewline(); }, "Hello World\r\n"},
        {"erase", [](String& s) { s.Erase(5, 6); }, "Hello"},
        {"erase past end", [](String& s) { s.Erase(8, 100); }, "Hello Wo"},
        {"erase negative", [](String& s) { s.Erase(-3, 2); }, "llo World"},
        {"remove", [](String& s) { s.Remove("o"); }, "Hell World"},
        {"remove absent", [](String& s) { s.Remove("zz"); }, "Hello World"},
        {"insert", [](String& s) { s.Insert(",", 5); }, "Hello, World"},
        {"insert past end", [](String& s) { s.Insert("!", 99); }, "Hello World!"},
        {"replace first", [](String& s) { s.Replace("l", "L"); }, "HeLlo World"},
        {"truncate", [](String& s) { s.Truncate(4); }, "Hell"},
        {"truncate longer", [](String& s) { s.Truncate(40); }, "Hello World"},
        {"format", [](String& s) { s.Format("%05.1f|%-3d|%s", 3.14159, 7, "x"); }, "003.1|7  |x"},
    };
    for (const Case& c : cases) {
        String s("Hello World");
        c.edit(s);
        EXPECT_EQ(s, c.expected) << c.label;
        // Compares the length separately, since equal text would not reveal a wrong Length().
        EXPECT_EQ(s.Length(), static_cast<int>(std::string(c.expected).size())) << c.label;
    }
}

TEST(StringTest, FindAndSubstring)
{
    String s("one two two");
    EXPECT_EQ(s.Find("two"), 4);
    EXPECT_EQ(s.Find("three"), -1);
    EXPECT_EQ(s.Substring(4, 3), "two");
    // The text has 11 characters, so from 8 only 3 of the 100 asked for are left.
    EXPECT_EQ(s.Substring(8, 100), "two");
    EXPECT_EQ(s.Substring(11, 2), "");
    // A start beyond the end gives an empty string, not a null one.
    EXPECT_FALSE(s.Substring(50, 2).IsNull());
}

TEST(StringTest, AppendElementAndToLines)
{
    String s;
    s.AppendElement("Version", "1.2");
    s.AppendElement("Step", "App::Initialize(7)");
    EXPECT_EQ(s, "<Version>1.2</Version><Step>App::Initialize(7)</Step>");
    EXPECT_EQ(s.ToLines(), "Version: 1.2\r\nStep: App::Initialize(7)\r\n");
}

}  // namespace
