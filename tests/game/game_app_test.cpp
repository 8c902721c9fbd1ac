// The game application without a window: the loader queue built from the resource list, the splash
// sequence holding the loader back, skill scaling, the autopilot's report, and the settings.
#include <gtest/gtest.h>

#include <limits>

#include <map>
#include <string>

#include "app/settings_store.h"
#include "game/game_app.h"
#include "game/menus.h"
#include "game/resource_list.h"
#include "graphics/graphics.h"
#include "graphics/texture.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

// Returns the first loading screen in the game's gadget list, or null if there is none. Unlike
// FindGadget further down, it does not skip killed gadgets.
LoadingScreen* FindLoadingScreen(GameApp& game)
{
    for (int i = 0; i < game.gadgets->gadgets.Count(); ++i) {
        if (auto* screen = dynamic_cast<LoadingScreen*>(game.gadgets->gadgets.Get<Gadget>(i))) {
            return screen;
        }
    }
    return nullptr;
}

// Walks the loader queue and maps each item back to its list entry through its destination
// pointer. The equal sizes, the one-way kind order and the strictly rising slots within a kind
// together prove that every entry is queued exactly once.
TEST(GameAppLoader, EveryListedResourceIsQueuedIntoItsOwnSlotInKindOrder)
{
    GameApp game;
    game.LoadResources();
    LoadingScreen* screen = FindLoadingScreen(game);
    ASSERT_NE(screen, nullptr);
    std::span<const ResourceEntry> list = GameResourceList();
    ASSERT_EQ(screen->QueueSize(), static_cast<int>(list.size()));

    // The loader item carries its kind as text, so this table translates the list's enum. A kind
    // without a name here makes at() throw, which fails the test.
    const std::map<ResourceKind, std::string> kindNames = {
        {ResourceKind::Sprite, "SPRITE"}, {ResourceKind::Font, "FONT"},  {ResourceKind::Texture, "TEX"},
        {ResourceKind::Mesh, "MESH"},     {ResourceKind::WorldMesh, "WMESH"}, {ResourceKind::WorldMeshCopy, "BCMESH"},
        {ResourceKind::Sound, "SOUND"},
    };
    // kindAt only moves forward through this order, and a kind with no items is simply passed
    // over. If a SPRITE came after a MESH, the search would start at 3, find no match and stop at
    // 7, where the assertion below fails.
    const std::vector<std::string> kindOrder = {"FONT", "WMESH", "SPRITE", "MESH", "TEX", "BCMESH", "SOUND"};
    std::size_t kindAt = 0;
    std::map<std::string, int> lastSlot;  // within a kind, slots (list positions) only go up
    for (int q = 0; q < screen->QueueSize(); ++q) {
        LoaderItem* item = screen->QueuedItem(q);
        while (kindAt < kindOrder.size() && kindOrder[kindAt] != item->kind) {
            ++kindAt;
        }
        ASSERT_LT(kindAt, kindOrder.size()) << "kind out of order at " << q << ": " << item->kind;
        // The destination points into game.resources, which runs parallel to the list, so the
        // pointer difference is the index in both. This holds only while the vector keeps the
        // storage it had when the items were queued.
        auto slot = static_cast<int>(item->destination - game.resources.data());
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, static_cast<int>(list.size()));
        const ResourceEntry& entry = list[static_cast<std::size_t>(slot)];
        EXPECT_EQ(kindNames.at(entry.kind), item->kind) << entry.name;
        if (entry.kind != ResourceKind::WorldMeshCopy) {
            EXPECT_EQ(item->name, entry.name);
        } else {
            // A copy is built from the world of the same name loaded before it.
            ASSERT_NE(item->source, nullptr);
            // The same pointer arithmetic turns the source into a list position, so its kind and
            // name can be checked against the copy's.
            auto source = static_cast<std::size_t>(item->source - game.resources.data());
            EXPECT_EQ(list[source].kind, ResourceKind::WorldMesh);
            EXPECT_STREQ(list[source].name, entry.name);
        }
        // What the entry's parameter means depends on its kind: for a texture, 0 marks it as
        // shared, and for a sound it is the number of voices.
        if (entry.kind == ResourceKind::Texture) {
            EXPECT_EQ(item->shared, entry.parameter == 0) << entry.name;
        }
        if (entry.kind == ResourceKind::Sound) {
            EXPECT_EQ(item->voices, entry.parameter) << entry.name;
        }
        // The first item of a kind has nothing to compare with. After that the comparison is
        // strict, so a slot queued twice fails as well as one out of order.
        auto previous = lastSlot.find(item->kind);
        if (previous != lastSlot.end()) {
            EXPECT_GT(slot, previous->second) << entry.name;
        }
        lastSlot[item->kind] = slot;
    }
}

// Occurrences count from 0 among entries of the same kind and name, and letter case is ignored.
// Asking for one occurrence too many, or for a name under the wrong kind, gives -1.
TEST(GameAppLoader, ResourceLookupFindsTheOccurrenceAsked)
{
    const int sprite = static_cast<int>(ResourceKind::Sprite);
    const int texture = static_cast<int>(ResourceKind::Texture);
    int firstLock = GameApp::ResourceIndex(sprite, "lock.png", 0);
    int secondLock = GameApp::ResourceIndex(sprite, "LOCK.PNG", 1);
    EXPECT_GE(firstLock, 0);
    EXPECT_EQ(secondLock, firstLock + 1);
    EXPECT_EQ(GameApp::ResourceIndex(sprite, "lock.png", 2), -1);
    EXPECT_EQ(GameApp::ResourceIndex(texture, "lock.png", 0), -1);
    // goal.png is listed twice as a texture, first as the shared one with parameter 0 and then
    // with parameter 1. Code that wants the shared one therefore has to ask for occurrence 0.
    int sharedGoal = GameApp::ResourceIndex(texture, "goal.png", 0);
    ASSERT_GE(sharedGoal, 0);
    EXPECT_EQ(GameResourceList()[static_cast<std::size_t>(sharedGoal)].parameter, 0);
    EXPECT_EQ(GameResourceList()[static_cast<std::size_t>(GameApp::ResourceIndex(texture, "goal.png", 1))].parameter, 1);
}

// Ticks until the loading screen first lets the loader step.
int TicksUntilLoading(LoadingScreen& screen, int limit)
{
    // Counting starts at 1 and the check follows the step, so a loader that is never held back
    // gives 1. The -1 for a reached limit lies below every lower bound used by the caller, so it
    // fails there.
    for (int t = 1; t <= limit; ++t) {
        screen.StepSplash();
        if (screen.LoadingAllowed()) {
            return t;
        }
    }
    return -1;
}

TEST(LoadingScreenSplash, SplashesHoldTheLoaderBackUntilTheLastOne)
{
    // The bounds are in ticks. Nine splashes must take 1800 to 1935 ticks and three must take 600
    // to 675, while no splash at all must take exactly 1.
    struct Case {
        int present;  // splashes 1..present exist
        int atLeast;
        int atMost;
    };
    // None: loading from the first tick. One to nine: about 200 ticks each plus the fades.
    for (const Case& c : {Case{0, 1, 1}, Case{9, 9 * 200, 9 * 215}, Case{3, 3 * 200, 3 * 215 + 30}}) {
        GameApp game;
        LoadingScreen screen(&game);
        // The replaced lookup answers from the file name alone, so no picture files are needed.
        // The doubled backslash is one character in the name the screen asks for.
        screen.splashExists = [&c](const std::string& file) {
            for (int k = 1; k <= c.present; ++k) {
                if (file == "textures\\splash" + std::to_string(k) + ".png") {
                    return true;
                }
            }
            return false;
        };
        // The limit is well above the largest upper bound, 1935, so running into it means that the
        // loader was never released.
        int ticks = TicksUntilLoading(screen, 5000);
        EXPECT_GE(ticks, c.atLeast) << c.present << " splashes";
        EXPECT_LE(ticks, c.atMost) << c.present << " splashes";
    }
}

// Without splash pictures (or after the last one) nothing fades to black: every frame of the loading screen
// is the whole picture.
TEST(LoadingScreenSplash, NoFadeToBlackWithoutASplashToShow)
{
    struct Case {
        int present;  // the one splash that exists, 0 for none
        int ticks;    // ticks to watch after it has gone
    };
    // Only the one numbered splash exists in each case, so with 10 or 4 the screen has to pass
    // over missing pictures before it reaches one.
    for (const Case& c : {Case{0, 300}, Case{10, 300}, Case{4, 300}}) {
        GameApp game;
        LoadingScreen screen(&game);
        screen.splashExists = [&c](const std::string& file) {
            return c.present > 0 && file == "textures\\splash" + std::to_string(c.present) + ".png";
        };
        float darkest = 0;
        int t = 0;
        // The overlay is not recorded on the way to the splash or during the 30 ticks after it,
        // because fades are expected there. The tick limits keep a screen that never advances from
        // hanging the test.
        if (c.present > 0) {
            // Through the fade to the splash and its time on screen.
            while (screen.splashIndex < c.present && t < 1000) {
                screen.StepSplash();
                ++t;
            }
            for (int k = 0; k < 30; ++k) {
                screen.StepSplash();  // the fade from black onto it
            }
            ASSERT_TRUE(screen.splashShown) << c.present;
            while (screen.splashShown && t < 2000) {
                screen.StepSplash();
                // The maximum is kept so that a single darkened tick anywhere in the watched
                // stretch shows up in the exact comparison with 0 at the end.
                darkest = std::max(darkest, screen.overlay);
                ++t;
            }
        }
        for (int k = 0; k < c.ticks; ++k) {
            screen.StepSplash();
            darkest = std::max(darkest, screen.overlay);
        }
        EXPECT_EQ(darkest, 0.0f) << "splash " << c.present;
        EXPECT_TRUE(screen.LoadingAllowed());
    }
}

// Five ticks bring the overlay to 0.5, or 0.1 a tick, while the index is still 0. At that rate it
// is full after ten, so by the eleventh tick splash 1 is showing, and 30 ticks later the overlay
// is clear again.
TEST(LoadingScreenSplash, OverlayFadesToBlackBeforeEachSplash)
{
    GameApp game;
    LoadingScreen screen(&game);
    screen.splashExists = [](const std::string&) { return true; };
    for (int t = 0; t < 5; ++t) {
        screen.StepSplash();
    }
    EXPECT_NEAR(screen.overlay, 0.5f, 1e-4f);
    EXPECT_EQ(screen.splashIndex, 0);
    for (int t = 0; t < 6; ++t) {
        screen.StepSplash();
    }
    EXPECT_EQ(screen.splashIndex, 1);
    EXPECT_TRUE(screen.splashShown);
    for (int t = 0; t < 30; ++t) {
        screen.StepSplash();
    }
    EXPECT_FLOAT_EQ(screen.overlay, 0.0f);
}

// Skill 0 halves, 1 leaves the value alone and 2 doubles it. A skill outside that range gives 0,
// not the unscaled value.
TEST(GameAppRules, SkillScaleHalvesOnEasyAndDoublesOnHard)
{
    GameApp game;
    const std::pair<int, float> cases[] = {{0, 5.0f}, {1, 10.0f}, {2, 20.0f}, {3, 0.0f}, {-1, 0.0f}};
    for (const auto& [skill, expected] : cases) {
        game.skill = skill;
        EXPECT_FLOAT_EQ(game.SkillScale(10.0f), expected) << "skill " << skill;
    }
}

// Only player index 0 is reported, and the line calls it player 1. All cases run headless, where
// quit must be set exactly when a line was written.
TEST(GameAppRules, AutopilotReportsPlayerOneOnceAndEndsAHeadlessRun)
{
    struct Case {
        bool autopilot;
        int player;
        bool finished;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {true, 0, true, {"finished 1 4321"}},
        {true, 0, false, {"unfinished 1"}},
        {true, 1, true, {}},
        {false, 0, true, {}},
    };
    for (const Case& c : cases) {
        GameApp game;
        std::vector<std::string> lines;
        game.reportLine = [&lines](const std::string& line) { lines.push_back(line); };
        game.launch.autopilot = c.autopilot;
        game.launch.headless = true;
        game.ReportRaceEnd(c.player, c.finished, 4321);
        // A second report that differs in result and time must add nothing. Without the once-only
        // rule the first two cases would gain the line "finished 1 1".
        game.ReportRaceEnd(c.player, true, 1);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(game.quit, !c.lines.empty());
    }
}

// Practice resets mirror and skill to its own values whatever was chosen before. With no factory
// the series still exists, but its board is null and its race index stays 0, where the same call
// with a factory gives 1.
TEST(GameAppRules, PracticeWithoutABoardFactoryLeavesAnEmptySeries)
{
    GameApp game;
    game.boardFactory = nullptr;
    game.mirror = true;
    game.skill = 2;
    game.StartPractice(0);
    ASSERT_NE(game.series, nullptr);
    EXPECT_TRUE(game.series->practice);
    EXPECT_EQ(game.series->raceIndex, 0);
    EXPECT_EQ(game.series->board, nullptr);
    EXPECT_FALSE(game.mirror);
    EXPECT_EQ(game.skill, 1);
    EXPECT_FALSE(game.players[0].inactive);
    EXPECT_TRUE(game.players[2].inactive);
}

TEST(GameAppRules, PracticeBuildsTheBoardOfTheRaceAfterTheIndex)
{
    GameApp game;
    int builtFor = -1;
    // The factory returns a raw pointer that the test never deletes. It runs after the race index
    // has been advanced, so StartPractice(0) asks for race 1.
    game.boardFactory = [&builtFor](GameApp& owner, RaceSeries& series) -> Gadget* {
        builtFor = series.raceIndex;
        return new Gadget(&owner);
    };
    game.StartPractice(0);
    EXPECT_EQ(builtFor, 1);
    ASSERT_NE(game.series->board, nullptr);
    EXPECT_TRUE(game.gadgets->Contains(game.series->board));
    // Ending play takes the board off at the next update.
    Gadget* board = game.series->board;
    game.EndPlay(false);
    EXPECT_EQ(game.series, nullptr);
    EXPECT_TRUE(board->killed);
}

// The argument of EndPlay decides about the title: with true it survives, so the practice menu
// added just before has its backdrop. Starting practice again must then remove it.
TEST(GameAppRules, TitleShownByAnEndingRaceStaysBehindTheNextMenu)
{
    GameApp game;
    game.boardFactory = [](GameApp& owner, RaceSeries&) -> Gadget* { return new Gadget(&owner); };
    game.StartPractice(0);
    // The board's end of a practice race: title, practice menu, then end of play.
    game.ShowTitle(false);
    TitleBackdrop* title = game.titleGadget;
    game.AddScreen(BoardScreen::PracticeMenu);
    game.EndPlay(true);
    EXPECT_FALSE(title->killed);
    EXPECT_EQ(game.titleGadget, title);
    // A later start ends play and takes the title off.
    game.StartPractice(0);
    EXPECT_TRUE(title->killed);
}

TEST(GameAppRules, BoardFlagsAndMedalsReadTheSettings)
{
    GameApp game;
    // Clearing the unlocks first makes the first check independent of what a new game starts with.
    game.raceUnlocked.fill(false);
    EXPECT_FALSE(game.Flag("DizzyRace"));
    game.SetFlag("DizzyRace");
    EXPECT_TRUE(game.Flag("DizzyRace"));
    EXPECT_TRUE(game.raceUnlocked[4]);
    game.SetFlag("SkyArena");
    EXPECT_TRUE(game.arenaUnlocked[13]);
    EXPECT_FALSE(game.Flag("dizzyrace"));  // names are exact
    // Element 0 is the lowest bit, so {1, 0, 1, 1} becomes 1 + 4 + 8 = 13, or 0b1101. Reading it
    // the other way round would give 0b1011. An index past the medal table, such as 40, gives 0.
    game.medals[3] = {1, 0, 1, 1};
    EXPECT_EQ(game.MedalsEarned(3), 0b1101);
    EXPECT_EQ(game.MedalsEarned(40), 0);
    EXPECT_EQ(game.HamsterMesh(10, 0), nullptr);
}

// Points the last of the four roots at a config folder inside the test's own directory, so the
// tests neither read nor change a player's settings. The roots are shared by the whole process, so
// they are saved first and put back afterwards.
class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = platform::GetRoots();
        platform::SetRoots({"", "", "", (dir.Path() / "config").string()});
    }
    void TearDown() override { platform::SetRoots(saved); }

    TestDir dir;
    platform::Roots saved;
};

// Runs several sessions against one settings folder: a fresh start, values written directly into
// the store, a game that loads and saves them, and a last game that reads the result. Each game is
// given its key before it loads.
TEST_F(GameSettingsTest, FreshStartHasTheDefaultsAndExtraFlagsAlwaysComeBackOn)
{
    {
        GameApp game;
        game.settings->SetKey(game.settingsKey.c_str());
        game.LoadSettings();
        EXPECT_FLOAT_EQ(game.mouseSensitivity, 0.5f);
        EXPECT_TRUE(game.rightButtonPause);
        EXPECT_TRUE(game.arenaUnlocked[7]);
        EXPECT_TRUE(game.raceUnlocked[15]);
        EXPECT_FALSE(game.raceUnlocked[4]);
        // A missing best time is a marker value and a missing hamster choice is -1. The hamster
        // array counts from 0 while the stored names count from 1, so "Hamster1" below lands in
        // hamster[0].
        EXPECT_EQ(game.bestTime[1], GameApp::kNoBestTime);
        EXPECT_EQ(game.hamster[0], -1);
        EXPECT_EQ(game.hamster[3], 9);
    }
    {
        SettingsStore store;
        // This must name the same key as game.settingsKey, or the game below would not see the
        // values written here.
        store.SetKey("Velmora\\Nibbly Pets");
        store.Open();
        std::uint8_t zero = 0;
        std::uint8_t one = 1;
        std::uint8_t two = 2;
        store.WriteBytes("NeonArena", &zero, 1);
        store.WriteBytes("DizzyRace", &one, 1);
        store.WriteBytes("TowerRace", &two, 1);  // only exactly 1 counts as on
        store.WriteInt("Hamster1", 3);
        store.WriteInt("Hamster2", 99);          // outside the hamsters: ignored
        // NaN compares false with every number, so a plain range check written the wrong way round
        // would let it through.
        const float notANumber = std::numeric_limits<float>::quiet_NaN();
        store.WriteBytes("MouseSensitivity", &notANumber, sizeof notANumber);  // damaged: the default
        store.Close();
    }
    GameApp game;
    game.settings->SetKey(game.settingsKey.c_str());
    game.LoadSettings();
    // NeonArena was stored as 0 and is on all the same, while DizzyRace follows its stored 1 and
    // TowerRace with its 2 stays off.
    EXPECT_TRUE(game.arenaUnlocked[7]);
    EXPECT_TRUE(game.raceUnlocked[4]);
    EXPECT_FALSE(game.raceUnlocked[5]);
    EXPECT_EQ(game.hamster[0], 3);
    EXPECT_EQ(game.hamster[1], -1);
    EXPECT_FLOAT_EQ(game.mouseSensitivity, 0.5f);
    game.bestTime[1] = 4567;
    game.SaveSettings();

    GameApp again;
    again.settings->SetKey(again.settingsKey.c_str());
    again.LoadSettings();
    EXPECT_EQ(again.bestTime[1], 4567);
    // The flag is read straight from the store, because LoadSettings turns it on by itself and
    // would hide what SaveSettings wrote. Starting from 0 makes a failed read fail the check too.
    again.settings->Open();
    std::uint8_t neon = 0;
    again.settings->ReadBytes("NeonArena", &neon, 1);
    again.settings->Close();
    EXPECT_EQ(neon, 1);
}

}  // namespace

namespace {

// Returns the first gadget of the type that is not killed, or null. Killed gadgets can stay in the
// list until an update, so without that check a closed menu could still be found.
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

// Starts a practice race with a plain gadget as its board and opens the pause menu over it. The
// menu pointer is null if the screen was not added, so each test asserts it before use.
class PracticeFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.boardFactory = [](GameApp& owner, RaceSeries&) -> Gadget* { return new Gadget(&owner); };
        game.StartPractice(0);
        board = game.series->board;
        // The plain gadget has no pause handling of its own, so the paused state is set by hand
        // before the menu opens.
        board->paused = true;
        game.AddScreen(BoardScreen::PracticePause);
        menu = FindGadget<PracticePauseMenu>(game);
    }

    GameApp game;
    Gadget* board = nullptr;
    PracticePauseMenu* menu = nullptr;
};

TEST_F(PracticeFlowTest, ResumeRunsTheBoardAgainWithTheFocus)
{
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(game.gadgets->focus, menu);
    menu->Activate("RESUME");
    EXPECT_TRUE(menu->killed);
    EXPECT_FALSE(board->paused);
    EXPECT_EQ(game.gadgets->focus, board);
    EXPECT_NE(game.series, nullptr);
}

// Leaving the race has to clear the series and kill the board, yet keep the title alive, since the
// practice menu is shown over it.
TEST_F(PracticeFlowTest, QuitEndsTheRaceAtThePracticeMenuOverTheTitle)
{
    ASSERT_NE(menu, nullptr);
    menu->Activate("BACK");
    EXPECT_EQ(game.series, nullptr);
    EXPECT_TRUE(board->killed);
    EXPECT_NE(FindGadget<PracticeMenu>(game), nullptr);
    ASSERT_NE(game.titleGadget, nullptr);
    EXPECT_FALSE(game.titleGadget->killed);
}

// All four pause screens are opened over the same kind of practice race, so only the menu class
// differs between cases.
TEST(PauseMenus, EachModeGetsItsOwnPauseMenuAndResumeRunsTheBoard)
{
    struct Case {
        BoardScreen screen;
        const char* kind;
    };
    const Case cases[] = {
        {BoardScreen::PracticePause, "practice"},
        {BoardScreen::SingleRacePause, "single"},
        {BoardScreen::TournamentPause, "tournament"},
        {BoardScreen::RumblePause, "rumble"},
    };
    for (const Case& c : cases) {
        GameApp game;
        game.boardFactory = [](GameApp& owner, RaceSeries&) -> Gadget* { return new Gadget(&owner); };
        game.StartPractice(0);
        Gadget* board = game.series->board;
        board->paused = true;
        game.AddScreen(c.screen);
        std::string kind = c.kind;
        Gadget* menu = nullptr;
        // The practice menu is activated by a command string and the other three by an entry
        // index, hence the two branches. Both leave the menu in one pointer for the shared checks
        // below.
        if (kind == "practice") {
            auto* found = FindGadget<PracticePauseMenu>(game);
            ASSERT_NE(found, nullptr);
            found->Activate("RESUME");
            menu = found;
        } else {
            PictureMenu* found = nullptr;
            if (kind == "single") {
                found = FindGadget<SingleRacePauseMenu>(game);
            } else if (kind == "tournament") {
                found = FindGadget<TournamentPauseMenu>(game);
            } else {
                found = FindGadget<RumblePauseMenu>(game);
            }
            ASSERT_NE(found, nullptr) << kind;
            EXPECT_EQ(found->SelectedIndex(), 0) << kind;  // resume comes first
            found->Activate(0);
            menu = found;
        }
        EXPECT_TRUE(menu->killed) << kind;
        EXPECT_FALSE(board->paused) << kind;
    }
}

// StartPractice(0) moves the index on to 1, so a restart that advanced it again would play race 2.
// The old board is only marked killed and still occupies its memory, so a different address really
// means a new board.
TEST_F(PracticeFlowTest, RestartBuildsTheSameRaceAgain)
{
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(game.series->raceIndex, 1);  // the race index is the number of the race being played
    menu->Activate("RESTART");
    ASSERT_NE(game.series, nullptr);
    EXPECT_EQ(game.series->raceIndex, 1);
    EXPECT_NE(game.series->board, board);
    EXPECT_TRUE(board->killed);
}

}  // namespace

namespace {

// Shared textures show other images by swapping device images, and every swap is undone by EndPlay.
TEST(GameAppTextures, SharedTextureShowsAnotherImageAndEndPlayPutsItBack)
{
    platform::Roots saved = platform::GetRoots();
    platform::SetRoots({QUORBIT_CONTENT_DIR, "", "", ""});
    {
        // The inner block destroys the game and its graphics before the content root is put back.
        GameApp game;
        auto graphics = std::make_unique<Graphics>(&game, false);
        graphics->Initialize(nullptr, 800, 600, false);
        const int texture = static_cast<int>(ResourceKind::Texture);
        // Each texture goes into the slot of its list entry, because the game looks pictures up by
        // name through that table.
        auto load = [&](const char* name, int occurrence) {
            int index = GameApp::ResourceIndex(texture, name, occurrence);
            EXPECT_GE(index, 0) << name;
            bool shared = GameResourceList()[static_cast<std::size_t>(index)].parameter == 0;
            Texture* loaded = graphics->LoadTexture(name, shared);
            game.resources[static_cast<std::size_t>(index)] = loaded;
            return loaded;
        };
        Texture* goal = load("goal.png", 0);
        load("goal.png", 1);
        Texture* lit = load("goal-lit.png", 0);
        Texture* mirrored = load("goal-mirrored.png", 0);
        // The images are remembered by address, so the checks can tell which texture holds which
        // image. They must differ, or a swap could not be seen.
        platform::GpuTexture* goalImage = goal->d3dTexture.get();
        platform::GpuTexture* litImage = lit->d3dTexture.get();
        ASSERT_NE(goalImage, nullptr);
        ASSERT_NE(litImage, nullptr);
        ASSERT_NE(goalImage, litImage);

        game.ShowTextureImage("goal.png", "goal-lit.png");
        EXPECT_EQ(goal->d3dTexture.get(), litImage);
        // Another image: the first swap is undone before the next.
        game.ShowTextureImage("goal.png", "goal-mirrored.png");
        // The lit texture having its own image back proves the undo. Swapping straight on from the
        // first state would have left goal.png's image in the lit texture.
        EXPECT_EQ(lit->d3dTexture.get(), litImage);
        EXPECT_NE(goal->d3dTexture.get(), goalImage);
        EXPECT_NE(mirrored->d3dTexture.get(), nullptr);
        // Its own name shows its own image again.
        game.ShowTextureImage("goal.png", "goal.png");
        EXPECT_EQ(goal->d3dTexture.get(), goalImage);
        // A swap is left active on purpose, so that EndPlay has something to undo.
        game.ShowTextureImage("goal.png", "goal-lit.png");
        game.EndPlay(false);
        EXPECT_EQ(goal->d3dTexture.get(), goalImage);
        EXPECT_EQ(lit->d3dTexture.get(), litImage);
        // The graphics object is declared after the game and so is destroyed first. Emptying the
        // table keeps the game from holding pointers to textures that are already gone.
        game.resources.assign(game.resources.size(), nullptr);  // the textures belong to this graphics
    }
    platform::SetRoots(saved);
}

// Boards find the ball shadow's picture by name although the game loads it
// beside the resource table; without it every shadow drew as a white copy of
// the floor under the ball.
TEST(GameAppTextures, TheBallShadowPictureIsFoundByName)
{
    platform::Roots saved = platform::GetRoots();
    platform::SetRoots({QUORBIT_CONTENT_DIR, "", "", ""});
    {
        GameApp game;
        auto graphics = std::make_unique<Graphics>(&game, false);
        graphics->Initialize(nullptr, 800, 600, false);
        // The shadow is kept in its own member and never enters the resource table, so FindTexture
        // has to check it separately. An unknown name still gives null.
        game.shadowTexture = graphics->LoadTexture(GameApp::kShadowTextureName, true);
        ASSERT_NE(game.shadowTexture, nullptr);
        EXPECT_EQ(game.FindTexture("shadow.png"), game.shadowTexture);
        EXPECT_EQ(game.FindTexture("no-such-picture.png"), nullptr);
        // The texture is released while its graphics still exists, and the member is cleared so
        // that the game, which outlives the graphics, keeps no stale pointer.
        graphics->ReleaseTexture(game.shadowTexture);
        game.shadowTexture = nullptr;
    }
    platform::SetRoots(saved);
}

}  // namespace
