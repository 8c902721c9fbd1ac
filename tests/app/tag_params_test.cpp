// Tag parameters: the one reader of numbers and switches carried in names.
#include <gtest/gtest.h>

#include "app/tag_params.h"

TEST(TagNumbers, WholeAndDecimalNumbersReadLikeTheFilesWriteThem) {
    struct Case {
        const char* text;
        int whole;
        double decimal;
    };
    const Case cases[] = {
        {"45.5", 45, 45.5},   {"  12", 12, 12.0},        {"-1", -1, -1.0},     {"1e2", 1, 100.0},
        {".5s", 0, 0.5},      {"abc", 0, 0.0},           {"", 0, 0.0},         {"0x10", 0, 0.0},
        {"inf", 0, 0.0},      {"+3.25xyz", 3, 3.25},     {"-", 0, 0.0},        {"99999999999", 1000000000, 99999999999.0},
        {"-99999999999", -1000000000, -99999999999.0},
        // Beyond the float range: no number (a race data camera value or a name's float would overflow).
        {"8E99", 8, 0.0},     {"-1e39", -1, 0.0},        {"3e38", 3, 3e38},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TagInt(c.text), c.whole) << c.text;
        EXPECT_DOUBLE_EQ(TagNumber(c.text), c.decimal) << c.text;
    }
}

TEST(TagParams, NamesIgnoreCaseTheLastTagWinsAndMissingTagsGiveTheDefault) {
    const TagParams params("BADBALL<chase>400</CHASE><SIZE>20</SIZE><size>31</size><ONCE>yes</ONCE><X>-2.5</X>");
    EXPECT_EQ(params.Int("CHASE", 600), 400);
    EXPECT_EQ(params.Int("SIZE", 0), 31);
    EXPECT_EQ(params.Int("HOME", 1200), 1200);
    EXPECT_FLOAT_EQ(params.Float("x", 0.0f), -2.5f);
    EXPECT_FLOAT_EQ(params.Float("Y", 7.0f), 7.0f);
    EXPECT_TRUE(params.Yes("ONCE"));
    EXPECT_FALSE(params.Yes("CHASE"));
    EXPECT_FALSE(params.Has("HOME"));
    // The written order stays readable for rules that act tag by tag.
    ASSERT_EQ(params.Tags().size(), 5u);
    EXPECT_EQ(params.Tags()[0].name, "chase");
    EXPECT_EQ(params.Tags()[3].name, "ONCE");
}

TEST(TagParams, TheSingleByteTagOfAnActionIsFoundByItsByte) {
    const TagParams params("E:ACTION<\xC7>25</\xC7>");
    EXPECT_EQ(params.Int("\xC7", 0), 25);
    EXPECT_EQ(params.Int("\xE7", 0), 0);  // 0xE7 is not a letter of A-Z: no case folding reaches it
}
