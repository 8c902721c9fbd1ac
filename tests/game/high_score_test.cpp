// The high-score table (defaults, ranks, additions, its file) and the name entry's rules.
#include <gtest/gtest.h>

#include <fstream>

#include "game/game_app.h"
#include "game/high_score_screens.h"
#include "game/high_score_table.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

// Checks the high-score table alone, then its file, then the two screens that use it. Ranks count
// from 1 for the best score, and rank 0 means that the score is above no entry. The name entry
// screen builds a name from key codes, puts it into the game's table with the player's score,
// saves the file and opens the score list, which leads on to the next menu. The name entry tests
// share a fixture that points the user root at a temporary folder, so the saved file lands there.
TEST(HighScoreTable, DefaultsRankAndAdditionsKeepFiveBestFirst)
{
    HighScoreTable table(5);
    table.AddDefaults();
    ASSERT_EQ(table.entries.size(), 5u);
    EXPECT_EQ(table.NameAt(1), "SIR WIGGINS");
    EXPECT_EQ(table.ScoreAt(1), 70045);
    EXPECT_EQ(table.NameAt(5), "BRAMBLE");
    EXPECT_EQ(table.ScoreAt(6), 0);
    EXPECT_EQ(table.NameAt(0), "");

    // A score must beat an entry to take its place, so a tie ranks behind it: with 16877 in fourth
    // place, 16877 ranks fifth and 16878 fourth. The last default score is 3, so 3 gets no rank.
    const std::pair<int, int> ranks[] = {{3, 0}, {4, 5}, {16877, 5}, {16878, 4}, {70045, 2}, {70046, 1}, {-5, 0}};
    for (const auto& [score, rank] : ranks) {
        EXPECT_EQ(table.Rank(score), rank) << score;
    }
    table.Add("NEW", 4);
    EXPECT_EQ(table.NameAt(5), "NEW");
    EXPECT_EQ(table.entries.size(), 5u);
    table.Add("TIE", 70045);  // equal to the first: enters second
    EXPECT_EQ(table.NameAt(2), "TIE");
    EXPECT_EQ(table.NameAt(1), "SIR WIGGINS");
    EXPECT_EQ(table.NameAt(5), "TOFFEE");  // NEW went out
    table.Add("LOW", 2);  // beyond the capacity: not entered
    EXPECT_EQ(table.Rank(2), 0);
    EXPECT_EQ(table.NameAt(5), "TOFFEE");

    HighScoreTable short_(5);
    short_.Add("ONE", 100);
    // Four places are still free, yet 50 has no rank: Rank compares with the entries present and
    // does not count free places.
    EXPECT_EQ(short_.Rank(50), 0);  // not above any entry
    EXPECT_EQ(short_.Rank(101), 1);
}

TEST(HighScoreTable, FileRoundTripsAndOddFilesReadAsTheLayoutSays)
{
    TestDir dir;
    const std::string path = dir / "HS.CFG";
    HighScoreTable table(5);
    table.AddDefaults();
    ASSERT_TRUE(table.Save(path));
    std::vector<std::uint8_t> bytes = platform::ReadFile(path, std::size_t{1} << 20).value();
    // An entry takes 260 bytes: a four-byte score, low byte first, then a 256-byte name field.
    // 70045 is 0x01119D, so the file starts with 9D 11 01.
    ASSERT_EQ(bytes.size(), 5u * 260u);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16), 70045);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 4)), "SIR WIGGINS");

    HighScoreTable read(5);
    EXPECT_EQ(read.Load(path), 5);
    EXPECT_EQ(read.ToBytes(), bytes);

    // Seven entries load as seven; the next addition trims to five.
    HighScoreTable seven(7);
    // The defaults take five of the seven places. Add then puts 2 and 1 at the end, although both
    // are below the last default, because there is still room.
    seven.AddDefaults();
    seven.Add("SIX", 2);
    seven.Add("SEVEN", 1);
    ASSERT_TRUE(seven.Save(path));
    // Load replaces the five entries already in the table and does not cut the list to the table's
    // capacity of 5.
    EXPECT_EQ(read.Load(path), 7);
    read.Add("X", 50000);
    EXPECT_EQ(read.entries.size(), 5u);

    // A trailing piece shorter than an entry is one more entry, the missing bytes zero; a name without a NUL
    // is cut to 255 characters; a negative score stays negative.
    std::vector<std::uint8_t> odd(260 + 6, 'A');
    // FE FF FF FF, low byte first, is -2 as a signed 32-bit number.
    odd[0] = 0xFE;
    odd[1] = 0xFF;
    odd[2] = 0xFF;
    odd[3] = 0xFF;
    odd[260] = 7;
    odd[261] = 0;
    odd[262] = 0;
    odd[263] = 0;
    odd[264] = 'Z';
    odd[265] = 'Y';
    {
        // The inner block closes the stream, which writes out its buffer before Load opens the
        // file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(odd.data()), static_cast<std::streamsize>(odd.size()));
    }
    ASSERT_EQ(read.Load(path), 2);
    // Load keeps the order of the file and does not sort: -2 stays ahead of 7.
    EXPECT_EQ(read.ScoreAt(1), -2);
    EXPECT_EQ(read.NameAt(1), std::string(255, 'A'));
    EXPECT_EQ(read.ScoreAt(2), 7);
    EXPECT_EQ(read.NameAt(2), "ZY");

    // A missing file leaves the table as it was.
    EXPECT_EQ(read.Load(dir / "missing.cfg"), -1);
    EXPECT_EQ(read.entries.size(), 2u);
}

class NameEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The roots outlive the fixture, so the old ones are kept for TearDown to put back.
        saved = platform::GetRoots();
        platform::SetRoots({"", (dir.Path() / "user").string(), "", ""});
        game.highScores.AddDefaults();
        // The fraction shows that the entered score is cut, not rounded: the table gets 20000,
        // where rounding would give 20001.
        game.players[0].score = 20000.7f;
        entry = new HighScoreEntry(&game, 0);
        // KeyChar drops a character without a glyph, so the capitals and the space are marked as
        // drawable by hand.
        for (int c = 'A'; c <= 'Z'; ++c) {
            entry->glyphs[static_cast<std::size_t>(c)] = true;
        }
        entry->glyphs[' '] = true;
        game.gadgets->Add(entry);
    }
    void TearDown() override { platform::SetRoots(saved); }

    void Type(const std::string& text)
    {
        for (char c : text) {
            entry->KeyChar(static_cast<unsigned char>(c));
        }
    }
    HighScoreList* List()
    {
        for (int i = 0; i < game.gadgets->gadgets.Count(); ++i) {
            if (auto* list = dynamic_cast<HighScoreList*>(game.gadgets->gadgets.Get<Gadget>(i))) {
                return list;
            }
        }
        return nullptr;
    }

    TestDir dir;
    platform::Roots saved;
    GameApp game;
    HighScoreEntry* entry = nullptr;
};

TEST_F(NameEntryTest, TypingKeepsTwelveDrawableCharactersAndBackspaceRemoves)
{
    Type("AB#c D");  // '#' and 'c' have no glyph
    EXPECT_EQ(entry->typed, "AB D");
    entry->KeyChar(8);
    entry->KeyChar(8);
    EXPECT_EQ(entry->typed, "AB");
    // Two letters are already there, so C to L fill the twelve places and M to P are dropped.
    Type("CDEFGHIJKLMNOP");
    EXPECT_EQ(entry->typed, "ABCDEFGHIJKL");
    entry->KeyChar(8);
    entry->KeyChar(8);
    entry->KeyChar(8);
    Type("XYZW");
    EXPECT_EQ(entry->typed, "ABCDEFGHIXYZ");
}

TEST_F(NameEntryTest, EnterAddsTheScoreSavesAndLeadsBackToTheTournament)
{
    Type("HAMMY");
    entry->KeyChar(13);
    EXPECT_TRUE(entry->killed);
    EXPECT_EQ(game.highScores.NameAt(4), "HAMMY");
    EXPECT_EQ(game.highScores.ScoreAt(4), 20000);
    // Reading the file into a second table shows that Enter saved it, not just changed the table
    // in memory.
    HighScoreTable saved5(5);
    EXPECT_EQ(saved5.Load(GameApp::HighScorePath()), 5);
    EXPECT_EQ(saved5.NameAt(4), "HAMMY");
    HighScoreList* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items.size(), 1u);
    EXPECT_EQ(list->items[0].id, "BACK2TOURNAMENT");
}

TEST_F(NameEntryTest, EscapeAndTheOkPictureFollowTheirRules)
{
    Type("NOBODY");
    entry->KeyChar(27);
    EXPECT_TRUE(entry->killed);
    // Had 20000 been entered, another 20000 would now tie with it and rank fifth.
    EXPECT_EQ(game.highScores.Rank(20000), 4);  // untouched
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->items[0].id, "BACK2TOURNAMENT");

    // The new screen has its own glyph marks, so Q is marked again. A click on the OK picture then
    // enters the name as Enter does.
    auto* again = new HighScoreEntry(&game, 0);
    game.gadgets->Add(again);
    again->glyphs['Q'] = true;
    again->KeyChar('Q');
    again->MouseDown(100, 100, 0);  // outside the OK picture
    EXPECT_FALSE(again->killed);
    again->MouseDown(400, 430, 0);
    EXPECT_TRUE(again->killed);
    EXPECT_EQ(game.highScores.NameAt(4), "Q");
}

TEST(HighScoreList, FromTheMainMenuItGoesBack)
{
    GameApp game;
    // With false the list offers BACK, which opens the main menu, where the list after a name
    // entry offers BACK2TOURNAMENT.
    auto* list = new HighScoreList(&game, false);
    game.gadgets->Add(list);
    ASSERT_EQ(list->items[0].id, "BACK");
    EXPECT_FLOAT_EQ(list->items[0].rect.x, 654);
    list->Activate("BACK");
    EXPECT_TRUE(list->killed);
    ASSERT_NE(game.mainMenu, nullptr);
}

}  // namespace
