// The tournament: the clock rules over a series of races per skill, taking back, the save file's layout,
// round trip and refusal of damaged files, an interrupted save, and the screens' way through a tournament.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "game/game_app.h"
#include "game/high_score_screens.h"
#include "game/menus.h"
#include "game/race_series.h"
#include "game/tournament_screens.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

template <class T>
T* FindGadget(GameApp& game)
{
    for (int i = 0; i < game.gadgets->gadgets.Count(); ++i) {
        if (auto* found = dynamic_cast<T*>(game.gadgets->gadgets.Get<Gadget>(i)); found != nullptr && !found->killed) {
            return found;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    return platform::ReadFile(path, std::size_t{1} << 20).value_or(std::vector<std::uint8_t>{});
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A game whose user root is a fresh directory and whose races are fake boards with known times: every race
// has a 60 s limit, 30 s par and 20 s ultimate time. The times the series adjusted are kept per race.
class TournamentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = platform::GetRoots();
        platform::SetRoots({"", (dir.Path() / "user").string(), "", (dir.Path() / "config").string()});
        game = std::make_unique<GameApp>();
        game->boardFactory = [this](GameApp& owner, RaceSeries& series) -> BuiltRace {
            if (series.raceIndex > lastBuilt) {
                return {};
            }
            RaceData& data = times[static_cast<std::size_t>(series.raceIndex)];
            data = RaceData{};
            data.raceTime = 6000;
            data.parTime = 3000;
            data.weaselTime = 2000;
            BuiltRace built;
            built.board = new Gadget(&owner);
            built.times = &data;
            built.levelName = "LEVEL" + std::to_string(series.raceIndex);
            return built;
        };
    }
    void TearDown() override
    {
        game.reset();
        platform::SetRoots(saved);
    }

    // The tournament screen's go, straight to the board of the next race.
    bool Go()
    {
        while (TournamentScreen* screen = FindGadget<TournamentScreen>(*game)) {
            screen->Kill();
        }
        return game->series->NextRace(false);
    }
    // The race ends with `left` on the clock and `score` points: the board hands over to the series.
    void Finish(int left, float score)
    {
        game->players[0].clock = left;
        game->players[0].score = score;
        game->players[0].finished = true;
        game->NextRace();
    }

    TestDir dir;
    platform::Roots saved;
    std::unique_ptr<GameApp> game;
    std::array<RaceData, 16> times{};
    int lastBuilt = 15;
};

TEST_F(TournamentTest, ClockRulesPerSkillOverASeries)
{
    struct Case {
        int skill;
        int bonus;
    };
    for (const Case c : {Case{0, 1000}, Case{1, 500}, Case{2, 0}}) {
        SCOPED_TRACE(c.skill);
        game->skill = c.skill;
        game->StartTournament();
        ASSERT_NE(FindGadget<TournamentScreen>(*game), nullptr);
        EXPECT_EQ(game->series->raceIndex, 0);

        // Races 1 and 2 start on the limit plus the bonus; what is left after race 1 is not carried.
        ASSERT_TRUE(Go());
        EXPECT_EQ(game->players[0].clock, 6000 + c.bonus);
        EXPECT_EQ(game->players[0].extraTime, 0);
        EXPECT_EQ(times[1].parTime, 3000 + c.bonus);
        EXPECT_EQ(times[1].weaselTime, 2000 + c.bonus);
        EXPECT_EQ(game->players[0].levelReached, 0);
        EXPECT_STREQ(game->players[0].levelName, "LEVEL1");
        Finish(2500, 2500);
        EXPECT_EQ(game->series->raceClock[1], 2500);

        ASSERT_TRUE(Go());
        EXPECT_EQ(game->players[0].clock, 6000 + c.bonus);
        EXPECT_EQ(times[2].parTime, 3000 + c.bonus);  // the bonus starts again at race 2
        Finish(1800, 5000);

        // From race 3 the clock keeps what was left and the limit comes as extra time; par grows by the
        // bonus of every race since race 2.
        ASSERT_TRUE(Go());
        EXPECT_EQ(game->players[0].clock, 1800);
        EXPECT_EQ(game->players[0].extraTime, 6000 + c.bonus);
        EXPECT_EQ(times[3].parTime, 3000 + 2 * c.bonus);
        EXPECT_EQ(times[3].weaselTime, 2000 + 2 * c.bonus);
        EXPECT_EQ(game->series->raceClock[3], 1800);  // the clock as the race started
        Finish(900, 7000);
        ASSERT_TRUE(Go());
        EXPECT_EQ(game->players[0].clock, 900);
        EXPECT_EQ(times[4].parTime, 3000 + 3 * c.bonus);
        EXPECT_FLOAT_EQ(game->series->skillBonus, static_cast<float>(3 * c.bonus));
        EXPECT_EQ(game->series->raceScore[3], 7000);
    }
}

TEST_F(TournamentTest, TakingBackRestoresTheStartClockAndLostTournamentsCostThirtySeconds)
{
    game->skill = 1;
    game->StartTournament();
    ASSERT_FALSE(game->TakeBackRace());  // nothing played yet
    ASSERT_TRUE(Go());
    Finish(2500, 2500);
    ASSERT_TRUE(Go());
    Finish(1800, 5000);
    ASSERT_TRUE(Go());
    Finish(1200, 6000);
    ASSERT_EQ(game->series->raceIndex, 3);

    // From the tournament screen ("YES" to its question, which removes it): race 3 again, with the clock it
    // had at its start and no score.
    FindGadget<TournamentScreen>(*game)->Kill();
    ASSERT_TRUE(game->TakeBackRace());
    EXPECT_EQ(game->series->raceIndex, 2);
    EXPECT_EQ(game->players[0].clock, 1800);
    EXPECT_EQ(game->players[0].score, 0.0f);
    TournamentScreen* screen = FindGadget<TournamentScreen>(*game);
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->fade, 1.0f);  // it comes in from white

    // A lost race 3: the high scores lead back (taken back), go is refused, take back costs 30 s.
    ASSERT_TRUE(Go());
    game->players[0].clock = 0;
    game->series->TakeBack();
    EXPECT_TRUE(game->series->takenBack);
    EXPECT_EQ(game->series->raceIndex, 2);
    screen = FindGadget<TournamentScreen>(*game);
    ASSERT_NE(screen, nullptr);
    screen->Activate(TournamentScreen::kGo);
    EXPECT_FALSE(screen->starting);
    EXPECT_NE(FindGadget<ChoiceDialog>(*game), nullptr);
    screen->Kill();
    ASSERT_TRUE(game->TakeBackRace());
    EXPECT_FALSE(game->series->takenBack);
    EXPECT_EQ(game->series->raceIndex, 2);
    EXPECT_EQ(game->players[0].clock, 1800 + 3000);
}

TEST_F(TournamentTest, AbandonedRaceSavedAndContinuedResumesAtItsStartClockWithNoScore)
{
    game->StartTournament();
    game->hamster[0] = 2;
    ASSERT_TRUE(Go());
    Finish(2500, 2500);
    ASSERT_TRUE(Go());
    Finish(1800, 5000);
    ASSERT_TRUE(Go());  // race 3: starts with 1800 left and the limit as extra time
    game->players[0].clock = 4321;
    game->players[0].score = 5555;
    game->AddScreen(BoardScreen::TournamentPause);
    TournamentPauseMenu* pause = FindGadget<TournamentPauseMenu>(*game);
    ASSERT_NE(pause, nullptr);
    pause->Activate(2);
    ChoiceDialog* really = FindGadget<ChoiceDialog>(*game);
    ASSERT_NE(really, nullptr);
    really->Activate(0);  // yes
    EXPECT_TRUE(pause->killed);
    EXPECT_EQ(game->series->raceIndex, 2);
    EXPECT_EQ(game->series->board, nullptr);
    EXPECT_EQ(game->players[0].clock, 1800);
    EXPECT_EQ(game->players[0].score, 0.0f);

    TournamentScreen* screen = FindGadget<TournamentScreen>(*game);
    ASSERT_NE(screen, nullptr);
    screen->Activate(TournamentScreen::kSaveQuit);
    FindGadget<ChoiceDialog>(*game)->Activate(0);
    ASSERT_EQ(game->series, nullptr);

    game.reset();
    game = std::make_unique<GameApp>();
    ASSERT_TRUE(game->ContinueTournament());
    EXPECT_EQ(game->series->raceIndex, 2);
    EXPECT_EQ(game->players[0].clock, 1800);
    EXPECT_EQ(game->players[0].score, 0.0f);
    EXPECT_EQ(game->hamster[0], 2);
}

TEST_F(TournamentTest, ARaceWithoutABoardIsNeverStarted)
{
    lastBuilt = 1;
    game->StartTournament();
    ASSERT_TRUE(Go());
    Finish(2500, 2500);
    game->StartNextTournamentRace();
    EXPECT_EQ(game->series->raceIndex, 1);
    EXPECT_EQ(game->series->board, nullptr);
    EXPECT_NE(FindGadget<TournamentScreen>(*game), nullptr);
    EXPECT_NE(FindGadget<OkayDialog>(*game), nullptr);
}

TournamentSave SampleSave()
{
    TournamentSave save;
    save.raceIndex = 5;
    save.skillBonus = 2000;
    for (int i = 0; i < 15; ++i) {
        save.raceClock[static_cast<std::size_t>(i)] = i < 5 ? 1000 + 111 * i : 0;
        save.raceScore[static_cast<std::size_t>(i)] = i < 5 ? 3000 * (i + 1) : 0;
    }
    save.takenBack = 1;
    save.mirror = 1;
    save.skill = 2;
    save.clock = 1444;
    save.score = 15000;
    save.breakCount = 7;
    save.hamster = {3, -1, 9, 9};
    return save;
}

TEST_F(TournamentTest, SaveFileHasItsLayoutAndReadsBackByteForByte)
{
    game->StartTournament();
    game->series->Apply(SampleSave());
    const std::string path = TournamentSavePath();
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(game->series->Save(path));
    std::vector<std::uint8_t> bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 167u);
    auto intAt = [&bytes](std::size_t at) {
        std::int32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    auto floatAt = [&bytes](std::size_t at) {
        float value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    EXPECT_EQ(intAt(0), 5);
    EXPECT_EQ(floatAt(4), 2000.0f);
    EXPECT_EQ(intAt(8), 1000);        // race 1's clock
    EXPECT_EQ(intAt(8 + 4 * 4), 1444); // race 5's
    EXPECT_EQ(intAt(68), 3000);       // race 1's score
    EXPECT_EQ(intAt(128), 0);
    EXPECT_EQ(bytes[132], 0);
    EXPECT_EQ(bytes[133], 1);
    EXPECT_EQ(bytes[134], 1);
    EXPECT_EQ(intAt(135), 2);
    EXPECT_EQ(intAt(139), 1444);
    EXPECT_EQ(floatAt(143), 15000.0f);
    EXPECT_EQ(intAt(147), 7);
    EXPECT_EQ(intAt(151), 3);
    EXPECT_EQ(intAt(155), -1);
    EXPECT_EQ(intAt(163), 9);

    // Continuing after a restart restores the series, the mirror flag, the skill, player 1 and the hamsters.
    game.reset();
    game = std::make_unique<GameApp>();
    ASSERT_TRUE(game->SavedTournamentUsable());
    ASSERT_TRUE(game->ContinueTournament());
    ASSERT_NE(game->series, nullptr);
    EXPECT_EQ(game->series->raceIndex, 5);
    EXPECT_TRUE(game->mirror);
    EXPECT_EQ(game->skill, 2);
    EXPECT_EQ(game->players[0].clock, 1444);
    EXPECT_EQ(game->players[0].breakCount, 7);
    EXPECT_EQ(game->hamster[0], 3);
    EXPECT_NE(FindGadget<TournamentScreen>(*game), nullptr);
    // The screen shown saved the series again: the same bytes.
    EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(TournamentTest, ShortAndDamagedSavesAreRefusedWhole)
{
    const std::string path = TournamentSavePath();
    const std::vector<std::uint8_t> good = SampleSave().ToBytes();
    ASSERT_EQ(good.size(), TournamentSave::kBytes);
    for (std::size_t length = 0; length < good.size(); ++length) {
        WriteAll(path, std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        ASSERT_FALSE(game->SavedTournamentUsable()) << length;
        ASSERT_FALSE(game->ContinueTournament()) << length;
        ASSERT_EQ(game->series, nullptr) << length;
    }
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    WriteAll(path, longer);
    EXPECT_FALSE(game->ContinueTournament());

    // One byte flipped anywhere: the file is refused, or what it holds is a tournament the game can run.
    int refused = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0xFF;
        WriteAll(path, bad);
        std::optional<TournamentSave> read = RaceSeries::ReadSave(path);
        if (!read) {
            ++refused;
            ASSERT_FALSE(game->ContinueTournament()) << at;
            continue;
        }
        EXPECT_TRUE(read->Problem().empty()) << at;
        ASSERT_TRUE(game->ContinueTournament()) << at;
        EXPECT_GE(game->series->raceIndex, 0);
        EXPECT_LE(game->series->raceIndex, 15);
        EXPECT_GE(game->skill, 0);
        EXPECT_LE(game->skill, 2);
        EXPECT_GE(game->hamster[0], -1);
        EXPECT_LE(game->hamster[0], 10);
    }
    // Every flip of the index, the skill, the flags, the reserved fields or a sign byte is refused.
    EXPECT_GT(refused, 40);
    for (std::size_t at : {0u, 3u, 128u, 132u, 133u, 134u, 135u, 138u, 142u, 154u}) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0xFF;
        WriteAll(path, bad);
        EXPECT_FALSE(RaceSeries::ReadSave(path).has_value()) << at;
    }
}

TEST_F(TournamentTest, KillingTheGameDuringASaveLeavesTheOldOrTheNewFile)
{
    const std::string path = TournamentSavePath();
    TournamentSave first = SampleSave();
    TournamentSave second = SampleSave();
    second.raceIndex = 6;
    second.clock = 999;
    const std::vector<std::uint8_t> a = first.ToBytes();
    const std::vector<std::uint8_t> b = second.ToBytes();
    ASSERT_TRUE(platform::WriteFileAtomic(path, a));
    for (int round = 0; round < 6; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two tournaments in turn until it is killed.
            for (std::uint64_t n = 0;; ++n) {
                platform::WriteFileAtomic(path, (n % 2) == 0 ? b : a);
            }
        }
        usleep(static_cast<useconds_t>(3000 + 2500 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::vector<std::uint8_t> now = ReadAll(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_TRUE(RaceSeries::ReadSave(path).has_value());
    }
}

TEST_F(TournamentTest, MenusLeadToTheTournamentAndBackAfterSaveAndQuit)
{
    game->ShowMainMenu();
    MainMenu* main = FindGadget<MainMenu>(*game);
    ASSERT_NE(main, nullptr);
    main->Activate(0);
    GameMenu* menu = FindGadget<GameMenu>(*game);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(game->hamster[0], -1);

    // The mirror tournament is locked until a tournament is won.
    menu->Activate(1);
    EXPECT_NE(FindGadget<ChoiceDialog>(*game), nullptr);
    FindGadget<ChoiceDialog>(*game)->Activate(0);
    EXPECT_EQ(FindGadget<SkillMenu>(*game), nullptr);

    menu->Activate(0);  // no save: the skill menu at once
    SkillMenu* skills = FindGadget<SkillMenu>(*game);
    ASSERT_NE(skills, nullptr);
    skills->Activate(2);  // hard
    EXPECT_EQ(game->skill, 2);
    TournamentScreen* screen = FindGadget<TournamentScreen>(*game);
    ASSERT_NE(screen, nullptr);
    // No hamster yet: the chooser opens and must be answered first.
    screen->Update();
    HamsterChooser* chooser = FindGadget<HamsterChooser>(*game);
    ASSERT_NE(chooser, nullptr);
    chooser->Activate(4);
    EXPECT_EQ(game->hamster[0], 4);
    EXPECT_EQ(screen->SelectedIndex(), TournamentScreen::kGo);

    screen->Activate(TournamentScreen::kSaveQuit);
    ChoiceDialog* saved = FindGadget<ChoiceDialog>(*game);
    ASSERT_NE(saved, nullptr);
    saved->Activate(0);
    EXPECT_NE(FindGadget<MainMenu>(*game), nullptr);
    EXPECT_EQ(game->series, nullptr);

    // With a save the game menu asks whether to continue; yes resumes on hard.
    game->skill = 1;
    FindGadget<MainMenu>(*game)->Activate(0);
    menu = FindGadget<GameMenu>(*game);
    ASSERT_NE(menu, nullptr);
    menu->Activate(0);
    ChoiceDialog* question = FindGadget<ChoiceDialog>(*game);
    ASSERT_NE(question, nullptr);
    question->Activate(0);
    ASSERT_NE(game->series, nullptr);
    EXPECT_EQ(game->skill, 2);
    EXPECT_EQ(game->hamster[0], 4);
    EXPECT_NE(FindGadget<TournamentScreen>(*game), nullptr);
}

TEST_F(TournamentTest, WinningCountsBothBonusesUnlocksTheMirrorAndDeletesTheSave)
{
    struct Case {
        int skill;
        int breaks;
        int bonus;
    };
    for (const Case c : {Case{2, 0, 200000 + 100000}, Case{1, 10, 100000 + 40000}, Case{0, 60, 50000}}) {
        SCOPED_TRACE(c.skill);
        game->skill = c.skill;
        game->StartTournament();
        ASSERT_TRUE(std::filesystem::exists(TournamentSavePath()));
        game->players[0].score = 1000;
        game->players[0].breakCount = c.breaks;
        game->mirrorUnlocked = false;
        auto* winner = new WinnerScreen(game.get());
        game->gadgets->Add(winner);
        EXPECT_FALSE(std::filesystem::exists(TournamentSavePath()));
        EXPECT_TRUE(game->mirrorUnlocked);
        for (int i = 0; i < 20000 && !winner->killed; ++i) {
            winner->Update();
            if (winner->tick > 200533) {
                break;
            }
        }
        EXPECT_EQ(game->players[0].score, static_cast<float>(1000 + c.bonus));
        EXPECT_EQ(winner->winBonus, 0);
        EXPECT_EQ(winner->skillBonus, 0);
        winner->Kill();
        game->EndPlay(false);
    }
    EXPECT_STREQ(WinnerScreen::RankTitle(0), "HAMSTER PELLET");
    EXPECT_STREQ(WinnerScreen::RankTitle(5999), "HAMSTER PELLET");
    EXPECT_STREQ(WinnerScreen::RankTitle(6000), "PINKIE");
    EXPECT_STREQ(WinnerScreen::RankTitle(400000), "LORD OF THE CHEESE");
}

}  // namespace
