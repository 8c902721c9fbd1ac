// The race catalogue and the race data reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "board/race_board.h"
#include "board/race_catalogue.h"
#include "board_fixture.h"
#include "platform/paths.h"

// Covers three layers that feed a race board: the fixed table behind FindRace, the reader that
// fills a RaceData from XML text, and the board that applies both to a game. The reader tests pass
// their text in directly and touch no files, while the last test goes through the platform roots
// to a real file. The XML gives times in seconds and RaceData holds hundredths, which is why the
// expected numbers look scaled.
TEST(RaceCatalogue, HoldsFifteenRacesInTournamentOrderWithTheirKeys) {
    std::set<std::string> keys, levels;
    for (int race = 1; race <= kRaceCount; ++race) {
        const RaceInfo* info = FindRace(race);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->race, race);
        keys.insert(info->raceDataKey);
        levels.insert(info->levelFile);
        // Races 4 - 15 unlock an arena.
        EXPECT_EQ(info->arenaFlag != nullptr, race >= 4) << race;
    }
    // The sets drop duplicates, so 15 entries in each means that no two races share a data key or
    // a level file.
    EXPECT_EQ(keys.size(), 15u);
    EXPECT_EQ(levels.size(), 15u);
    EXPECT_EQ(FindRace(0), nullptr);
    EXPECT_EQ(FindRace(16), nullptr);
    EXPECT_STREQ(FindRace(1)->raceDataKey, "BEGINNERRACE");
    EXPECT_STREQ(FindRace(1)->levelFile, "levels\\level1");
    EXPECT_STREQ(FindRace(2)->raceDataKey, "CASCADERACE");
    EXPECT_STREQ(FindRace(2)->gadgetName, "Board (Beginner)");
    EXPECT_STREQ(FindRace(7)->gadgetName, "Board (Dark)");
    EXPECT_EQ(FindRace(14)->cameraDistance, 1250.0f);
    // Banner and shadow differ only where the level gives both.
    EXPECT_EQ(FindRace(2)->colors.banner.r, FindRace(2)->colors.shadow.r);
    EXPECT_NE(FindRace(1)->colors.banner.r, FindRace(1)->colors.shadow.r);
}

TEST(RaceData, ReadsTheLevelsElementIgnoringCaseAndLaterValuesWin) {
    const char* text =
        "<OTHERRACE><TIME>9</TIME></OTHERRACE>"
        "<beginnerrace><TIME>45.5</TIME><par>45.5</par><GOLD>30</GOLD><SILVER>40</SILVER>"
        "<BRONZE>50</BRONZE><WEASEL>25</WEASEL><CAM>3.5</CAM><JUNK>7</JUNK><GOLD>31</GOLD></beginnerrace>"
        "<BEGINNERRACE><SILVER>41</SILVER></BEGINNERRACE>";
    RaceData data;
    ReadRaceDataText(text, "BEGINNERRACE", data);
    EXPECT_EQ(data.raceTime, 4550);
    // Par and the medal times get 9 hundredths on top, which the race time does not: the same 45.5
    // gives 4550 there and 45.5 * 100 + 9 = 4559 here.
    EXPECT_EQ(data.parTime, 4559);
    EXPECT_EQ(data.goldTime, 3109);
    // The 41 comes from a second element with the same key, so reading goes on past the first
    // match and replaces just the values found there.
    EXPECT_EQ(data.silverTime, 4109);
    EXPECT_EQ(data.bronzeTime, 5009);
    EXPECT_EQ(data.weaselTime, 2509);
    EXPECT_FLOAT_EQ(data.cameraStart, 3.5f);
}

TEST(RaceData, AMissingElementLeavesTimesAtZeroAndTheCameraSearch) {
    RaceData data;
    ReadRaceDataText("<OTHERRACE><TIME>9</TIME><CAM>2</CAM></OTHERRACE>", "BEGINNERRACE", data);
    EXPECT_EQ(data.raceTime, 0);
    // The extra 9 hundredths go only to a value that was read, so 0 still means that no time was
    // given.
    EXPECT_EQ(data.parTime, 0);
    EXPECT_EQ(data.goldTime, 0);
    EXPECT_EQ(data.cameraStart, -1.0f);
}

TEST(RaceData, TargetTimeFollowsTheMedalsEarned) {
    RaceData data;
    data.bronzeTime = 500;
    data.silverTime = 400;
    data.goldTime = 300;
    data.weaselTime = 200;
    struct Case {
        int medals;
        int target;
    };
    // The medals are bits: 1 bronze, 2 silver, 4 gold, 8 weasel. The highest one earned picks the
    // next better time, so 3 (bronze and silver) aims at gold's 300. A lone 4 counts as gold even
    // without the lower medals, and 15 has nothing better left and stays at 200.
    const Case cases[] = {{0, 500}, {1, 400}, {3, 300}, {7, 200}, {15, 200}, {4, 200}};
    for (const Case& c : cases) EXPECT_EQ(TargetTime(data, c.medals), c.target) << c.medals;
}

TEST(RaceData, PracticeUnlockNeedsNormalSkillOutsidePractice) {
    struct Case {
        int skill;
        bool practice;
        bool unlocked;
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, false, true}, {1, true, false}};
    for (const Case& c : cases) {
        FakeGame game;
        game.skill = c.skill;
        game.practice = c.practice;
        TestBoard board(&game);
        board.ApplyCatalogue(*FindRace(4));
        EXPECT_EQ(game.Flag("DizzyRace"), c.unlocked) << c.skill << " " << c.practice;
        EXPECT_STREQ(board.name, "Board (Dizzy)");
    }
}

class RaceDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("quorbit_board_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed is 0 unless the tests are shuffled, so the path can recur, and a race data file
        // left by an aborted run would spoil the missing-file check.
        std::filesystem::remove_all(dir);
        for (const char* sub : {"content", "user", "cache", "config"}) std::filesystem::create_directories(dir / sub);
        platform::SetRoots({(dir / "content").string(), (dir / "user").string(), (dir / "cache").string(),
                            (dir / "config").string()});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(RaceDataFileTest, WarmUpReadsItsTimesFromTheFileAndAMissingFileLeavesThemAtZero) {
    {
        FakeGame game;
        RaceBoard board(&game, *FindRace(1));
        EXPECT_EQ(board.raceData.raceTime, 0);
        EXPECT_EQ(board.raceData.cameraStart, -1.0f);
        EXPECT_EQ(board.levelName, "WARMUP");
        EXPECT_EQ(board.musicName, "Hamster Nation");
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next board reads it.
    std::ofstream(dir / "content" / "RaceData.XML") << "<BeginnerRace><TIME>60</TIME><BRONZE>50</BRONZE></BeginnerRace>";
    FakeGame game;
    RaceBoard board(&game, *FindRace(1));
    EXPECT_EQ(board.raceData.raceTime, 6000);
    EXPECT_EQ(board.raceData.targetTime, 5009);
}
