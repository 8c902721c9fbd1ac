// Time trials in the game: the screen's medal icons and race choice, the single race it starts, the ghost
// runs kept or dropped across races and levels (and across a restart of the program, through their files),
// and best times and medals kept with the settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/settings_store.h"
#include "game/game_app.h"
#include "game/menus.h"
#include "game/time_trials_screen.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

GhostRun FinishedRun(const char* level, int time, int samples)
{
    GhostRun run;
    run.Reset(level);
    for (int i = 0; i < samples; ++i) {
        GhostSample sample;
        sample.position = Vector3(static_cast<float>(i), 0, static_cast<float>(time));
        run.samples.push_back(sample);
    }
    run.raceTime = time;
    return run;
}

class TimeTrialsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = platform::GetRoots();
        platform::SetRoots({"", (dir.Path() / "user").string(), "", (dir.Path() / "config").string()});
    }
    void TearDown() override { platform::SetRoots(saved); }

    // A game whose races all have boards, built as plain gadgets.
    void UsePlainBoards(GameApp& game)
    {
        game.raceHasBoard = [](int) { return true; };
        game.boardFactory = [this](GameApp& owner, RaceSeries& series) -> BuiltRace {
            built.push_back(series.raceIndex);
            return BuiltRace(new Gadget(&owner));
        };
    }

    TestDir dir;
    platform::Roots saved;
    std::vector<int> built;
};

TEST_F(TimeTrialsTest, EachRaceShowsItsBestMedal)
{
    GameApp game;
    TimeTrialsScreen screen(&game);
    struct Case {
        std::array<std::uint8_t, 4> medals;  // bronze, silver, gold, ultimate
        const char* icon;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, nullptr},          {{1, 0, 0, 0}, "bronzeicon.png"}, {{1, 1, 0, 0}, "silvericon.png"},
        {{0, 0, 1, 0}, "goldicon.png"},   {{1, 1, 1, 1}, "diamondicon.png"}, {{0, 0, 0, 1}, "diamondicon.png"},
        {{2, 0, 0, 0}, nullptr},  // only exactly 1 counts as earned
    };
    for (const Case& c : cases) {
        game.medals[3] = c.medals;
        const char* icon = screen.MedalIcon(2);  // race index 2 is race number 3
        if (c.icon == nullptr) {
            EXPECT_EQ(icon, nullptr);
        } else {
            ASSERT_NE(icon, nullptr);
            EXPECT_STREQ(icon, c.icon);
        }
    }
    // Regions: race 1, back, races 2-15, the hamster.
    EXPECT_EQ(TimeTrialsScreen::RaceOfRegion(0), 0);
    EXPECT_EQ(TimeTrialsScreen::RaceOfRegion(1), -1);
    EXPECT_EQ(TimeTrialsScreen::RaceOfRegion(2), 1);
    EXPECT_EQ(TimeTrialsScreen::RaceOfRegion(15), 14);
    EXPECT_EQ(TimeTrialsScreen::RaceOfRegion(16), -1);
    for (int race = 0; race < 15; ++race) {
        EXPECT_EQ(TimeTrialsScreen::RaceOfRegion(TimeTrialsScreen::RegionOfRace(race)), race);
    }
}

TEST_F(TimeTrialsTest, ChoosingARaceStartsASingleRaceAndRacesWithoutABoardAreNotStarted)
{
    GameApp game;
    UsePlainBoards(game);
    game.raceHasBoard = [](int race) { return race != 4; };
    game.hamster[0] = 3;
    game.mirror = true;
    game.timeTrialRace = 6;
    auto* screen = new TimeTrialsScreen(&game);
    game.gadgets->Add(screen);
    EXPECT_EQ(screen->SelectedIndex(), TimeTrialsScreen::RegionOfRace(6));  // the race last played
    screen->Activate(TimeTrialsScreen::RegionOfRace(3));  // race 4 has no board
    EXPECT_FALSE(screen->killed);
    EXPECT_EQ(game.series, nullptr);
    screen->Activate(TimeTrialsScreen::RegionOfRace(1));
    EXPECT_TRUE(screen->killed);
    ASSERT_NE(game.series, nullptr);
    EXPECT_TRUE(game.series->singleRace);
    EXPECT_TRUE(game.SingleRace());
    EXPECT_EQ(game.RaceNumber(), 2);
    EXPECT_FALSE(game.mirror);
    EXPECT_EQ(game.timeTrialRace, 1);
    EXPECT_EQ(built, (std::vector<int>{2}));
    EXPECT_EQ(game.ghostRecording.levelName, FindRace(2)->levelName);

    // The single-race pause menu: restart runs the same race again, quit goes back to this screen.
    auto* pause = new SingleRacePauseMenu(&game);
    game.gadgets->Add(pause);
    pause->Activate(1);
    EXPECT_EQ(built, (std::vector<int>{2, 2}));
    EXPECT_TRUE(game.SingleRace());
    auto* again = new SingleRacePauseMenu(&game);
    game.gadgets->Add(again);
    again->Activate(3);
    EXPECT_EQ(game.series, nullptr);
    bool screenShown = false;
    for (int i = 0; i < game.gadgets->gadgets.Count(); ++i) {
        auto* gadget = game.gadgets->gadgets.Get<Gadget>(i);
        screenShown |= !gadget->killed && dynamic_cast<TimeTrialsScreen*>(gadget) != nullptr;
    }
    EXPECT_TRUE(screenShown);
}

TEST_F(TimeTrialsTest, BackOpensTheGameMenuAndClearsTheHamster)
{
    GameApp game;
    game.hamster[0] = 4;
    auto* screen = new TimeTrialsScreen(&game);
    game.gadgets->Add(screen);
    screen->Activate(menu_layout::kTimeTrialBackRegion);
    EXPECT_TRUE(screen->killed);
    EXPECT_EQ(game.hamster[0], -1);
    EXPECT_NE(dynamic_cast<GameMenu*>(game.gadgets->exclusive), nullptr);
}

// A finished run beats the best one and is kept on disk; another level drops it; coming back (also after a
// restart, which starts with no runs in memory) reads it back; an unfinished run never replaces it.
TEST_F(TimeTrialsTest, TheBestRunIsKeptPerLevelAcrossRacesAndRestarts)
{
    const std::string warmUp = FindRace(1)->levelName;
    const std::string second = FindRace(2)->levelName;
    {
        GameApp game;
        UsePlainBoards(game);
        game.StartSingleRace(0);
        EXPECT_TRUE(game.ghostBest.samples.empty());
        game.ghostRecording = FinishedRun(warmUp.c_str(), 3000, 9);
        game.StartSingleRace(0);  // restart: the finished run becomes the best
        EXPECT_EQ(game.ghostBest.raceTime, 3000);
        game.ghostRecording = FinishedRun(warmUp.c_str(), 3200, 4);
        game.StartSingleRace(0);  // slower: the best stays
        EXPECT_EQ(game.ghostBest.raceTime, 3000);
        EXPECT_EQ(game.ghostBest.samples.size(), 9u);
        game.StartSingleRace(1);  // another level: no run of its own yet
        EXPECT_TRUE(game.ghostBest.samples.empty());
        EXPECT_EQ(game.ghostRecording.levelName, second);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "user" / "ghosts" / (warmUp + ".ghost")));
    {
        GameApp game;
        UsePlainBoards(game);
        game.StartSingleRace(0);
        EXPECT_EQ(game.ghostBest.raceTime, 3000);
        EXPECT_EQ(game.ghostBest.samples.size(), 9u);
        game.ghostRecording = FinishedRun(warmUp.c_str(), 2500, 5);
        game.SaveSettings();  // the program ends right after a faster finish
    }
    GameApp game;
    UsePlainBoards(game);
    game.StartSingleRace(0);
    EXPECT_EQ(game.ghostBest.raceTime, 2500);
}

TEST_F(TimeTrialsTest, BestTimesAndMedalsAreKeptWithTheSettings)
{
    {
        GameApp game;
        game.settings->SetKey(game.settingsKey.c_str());
        game.LoadSettings();
        EXPECT_EQ(game.BestTime(1), GameApp::kNoBestTime);
        EXPECT_EQ(game.MedalsEarned(1), 0);
        game.SetBestTime(1, 3451);
        game.EarnMedal(1, 0);
        game.EarnMedal(1, 2);
        game.EarnMedal(15, 3);
        game.EarnMedal(16, 0);  // outside the races: stored but never shown
        game.SaveSettings();
    }
    GameApp game;
    game.settings->SetKey(game.settingsKey.c_str());
    game.LoadSettings();
    EXPECT_EQ(game.BestTime(1), 3451);
    EXPECT_EQ(game.BestTime(2), GameApp::kNoBestTime);
    EXPECT_EQ(game.MedalsEarned(1), 0b0101);
    EXPECT_EQ(game.MedalsEarned(15), 0b1000);
    TimeTrialsScreen screen(&game);
    EXPECT_STREQ(screen.MedalIcon(0), "goldicon.png");
    EXPECT_STREQ(screen.MedalIcon(14), "diamondicon.png");
}

}  // namespace
