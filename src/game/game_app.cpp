// The game application; see game_app.h.
#include "game/game_app.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "app/debug_log.h"
#include "audio/music_system.h"
#include "audio/sound_system.h"
#include "board/board.h"
#include "board/input_journal.h"
#include "board/race_board.h"
#include "game/high_score_screens.h"
#include "game/menus.h"
#include "game/options_menu.h"
#include "game/time_trials_screen.h"
#include "game/tournament_screens.h"
#include "game/resource_list.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "input/controller.h"
#include "input/input_system.h"
#include "input/keyboard.h"
#include "math/random.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"
#include "world/collision_mesh.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

// Owns the game's shared state and moves the player from loading to title, menus, races and
// tournament. Initialize sets up launch modes, music and controllers and queues resources on a
// LoadingScreen; when loading ends, FinishLoad sets loaded and the next Update opens the first
// screen or race. Races run in a RaceSeries whose boards come from boardFactory and reach sounds,
// textures and records through accessors here. The resources array runs parallel to
// GameResourceList, so an index into one fits the other. EndPlay must come before a new series,
// since it undoes mirroring and borrowed images.
GameApp* gGame = nullptr;

namespace {

// Compares resource names without regard to case and with slash and backslash treated alike, so
// "Meshes/Ball" matches "meshes\ball". ResourceIndex and ShowTextureImage rely on it, since the
// list and the callers may spell a path differently.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char matters: tolower is undefined for a negative char, which bytes
        // above 0x7F can be.
        char ca = a[i] == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
        char cb = b[i] == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
        if (ca != cb) {
            return false;
        }
    }
    return true;
}

// The twenty floor textures that FinishLoad marks for point filtering.
constexpr const char* kFloorTextures[] = {
    "pinkchecker.bmp",   "bluechecker.bmp",     "bluebrick.png",      "greenchecker.bmp",
    "greenbrick.png",    "yelllowchecker.png",  "greyoutlinechecker.png", "redchecker.bmp",
    "redbrick.png",      "orangechecker.bmp",   "orangebrick.png",    "brightgreenchecker.bmp",
    "brightgreenbrick.png", "toobchecker.png",  "toobbrick.png",      "skychecker.png",
    "purplechecker.bmp", "purplebrick.png",     "brownbrick.png",     "blackchecker.png",
};

// Unlock flags of the settings, by race number.
struct UnlockName {
    const char* name;
    int race;
};
constexpr UnlockName kStoredRaceUnlocks[] = {
    {"DizzyRace", 4}, {"TowerRace", 5}, {"UpRace", 6},      {"ExpertRace", 8}, {"OddRace", 9},
    {"ToobRace", 10}, {"WobblyRace", 11}, {"SkyRace", 13}, {"MasterRace", 14},
};
// The flags that every start turns on whatever was stored, in the order they are written.
struct AlwaysOn {
    const char* name;
    bool arena;
    int number;
};
constexpr AlwaysOn kAlwaysOn[] = {
    {"DizzyArena", true, 4},   {"TowerArena", true, 5},  {"UpArena", true, 6},     {"ExpertArena", true, 8},
    {"NeonRace", false, 7},    {"GlassRace", false, 12}, {"ImpossibleRace", false, 15},
    {"NeonArena", true, 7},    {"GlassArena", true, 12}, {"ImpossibleArena", true, 15},
    {"OddArena", true, 9},     {"ToobArena", true, 10},  {"WobblyArena", true, 11}, {"SkyArena", true, 13},
    {"MasterArena", true, 14},
};

bool ReadFlag(SettingsStore& store, const char* name, bool fallback)
{
    // The fallback covers a missing entry and nothing else: a stored value of the wrong size, or
    // with a byte other than 1, reads as off even where the fallback is on.
    if (!store.Exists(name)) {
        return fallback;
    }
    std::uint8_t byte = 0;
    std::size_t size = 0;
    store.ReadBytes(name, &byte, 1, &size);
    return size == 1 && byte == 1;
}

void WriteFlag(SettingsStore& store, const char* name, bool on)
{
    // One byte of exactly 1 or 0 is the form ReadFlag accepts; changing it here alone would turn
    // stored flags off at the next start.
    std::uint8_t byte = on ? 1 : 0;
    store.WriteBytes(name, &byte, 1);
}

}  // namespace

// --- TitleBackdrop

TitleBackdrop::TitleBackdrop(GameApp* owner) : Gadget(owner), game(owner)
{
    name = "Demo";
    x = 0;
    y = 0;
    width = 800;
    height = 600;
    if (Graphics* graphics = owner->Gfx()) {
        title = std::make_unique<Sprite>(graphics, "title.png");
    }
}

TitleBackdrop::~TitleBackdrop()
{
    // The title theme is tied to this gadget's life: removing the backdrop fades music2 over one
    // second.
    if (game->music2 != nullptr) {
        game->music2->FadeOut(1.0f);
    }
}

void TitleBackdrop::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    graphics->FillRect(0, 0, 800, 600, Colour(0, 0, 0.25f));
    if (title != nullptr) {
        // Clamped addressing stops edge filtering from picking up the opposite side of the
        // picture; wrap is set again afterwards for what is drawn next.
        graphics->SetClamp();
        title->Draw(0.0f, 0.0f);
        graphics->SetWrap();
    }
}

// --- LoadingScreen

LoadingScreen::LoadingScreen(GameApp* owner) : LoaderGadget(owner, owner->Gfx()), game(owner)
{
    name = "LoadingScreen Gadget";
    x = 0;
    y = 0;
    width = 800;
    height = 600;
    if (Graphics* graphics = owner->Gfx()) {
        loader = std::make_unique<Sprite>(graphics, "Loader.png");
        loaderGrey = std::make_unique<Sprite>(graphics, "Loader(Grey).png");
        swirl = std::make_unique<Sprite>(graphics, "Loadingswirl.png");
        background = std::make_unique<Sprite>(graphics, "loaderbkg.png");
    }
    // Held as a function so that it can be swapped, but it must be in place before the first
    // StepSplash, which asks it once per picture and keeps the answers.
    splashExists = [](const std::string& file) { return !platform::ResolveRead(file).empty(); };
    if (owner->music1 != nullptr) {
        owner->music1->FadeIn("Loading", 2.0f, true);
    }
}

LoadingScreen::~LoadingScreen()
{
    if (game->music1 != nullptr) {
        game->music1->FadeOut(1.0f);
    }
    // The game's pointer is cleared so SplashDone does not reach a deleted screen; the comparison
    // protects a newer screen that has taken its place.
    if (game->loadingScreen == this) {
        game->loadingScreen = nullptr;
    }
}

namespace {

std::string SplashFile(int index)
{
    char file[64];
    std::snprintf(file, sizeof file, "textures\\splash%d.png", index);
    return file;
}

}  // namespace

// Decides whether this update may load resources. Loading waits while a splash is shown or one
// before the last is still to come, since a slow load step would hold up the sequence. Once the
// last index is reached it runs even under that picture.
bool LoadingScreen::LoadingAllowed() const
{
    if (splashIndex >= kLastSplash) {
        return true;
    }
    if (splashShown) {
        return false;
    }
    // The bound is exclusive: the last splash may be pending without holding loading back, unlike
    // in SplashAhead, which counts it.
    for (int k = splashIndex + 1; k < kLastSplash; ++k) {
        if (splashPresent[static_cast<std::size_t>(k)]) {
            return false;
        }
    }
    return true;
}

bool LoadingScreen::SplashAhead() const
{
    for (int k = splashIndex + 1; k <= kLastSplash; ++k) {
        if (splashPresent[static_cast<std::size_t>(k)]) {
            return true;
        }
    }
    return false;
}

void LoadingScreen::StepSplash()
{
    if (!splashesChecked) {
        splashesChecked = true;
        for (int k = 1; k <= kLastSplash; ++k) {
            splashPresent[static_cast<std::size_t>(k)] = splashExists && splashExists(SplashFile(k));
        }
    }
    --splashTimer;
    if (splashTimer <= 0 && splashIndex <= kLastSplash && !SplashAhead()) {
        // No splash picture is left to show: the sequence ends here instead of fading to black for one
        // that does not exist, so the loading screen stays a full, steady picture.
        splashIndex = kLastSplash + 1;
        splash.reset();
        splashShown = false;
        // A huge count parks the sequence: the branch below sees a positive timer and clears the
        // black overlay.
        splashTimer = 999999;
    }
    if (splashTimer > 0) {
        // Full black clears in about 20 updates at 0.05 each, while the fade to black at 0.1 takes
        // about 10.
        overlay = std::max(0.0f, overlay - 0.05f);
    } else {
        overlay = std::min(1.0f, overlay + 0.1f);
        // Each missing splash is skipped at once; the loop ends at a present one or after the last.
        while (overlay >= 1.0f && splashIndex <= kLastSplash) {
            ++splashIndex;
            splash.reset();
            splashShown = false;
            if (splashIndex > kLastSplash) {
                splashTimer = 999999;
                break;
            }
            // A picture is swapped in while the overlay is fully black, so the change itself is
            // not seen; the next updates then fade it in.
            if (splashPresent[static_cast<std::size_t>(splashIndex)]) {
                splashShown = true;
                if (Graphics* graphics = game->Gfx()) {
                    splash = std::make_unique<Sprite>(graphics, SplashFile(splashIndex).c_str());
                }
                // The count is in updates: at 88 a second, 200 shows a splash for about 2.3
                // seconds and 250 the last one for about 2.8.
                splashTimer = splashIndex == kLastSplash ? 250 : 200;
                break;
            }
        }
    }
    fade = std::max(0.0f, fade - 0.05f);
    swirlAngle = static_cast<float>(platform::TickCount()) / 200.0f;
}

void LoadingScreen::Update()
{
    StepSplash();
    if (LoadingAllowed()) {
        LoaderGadget::Update();
        if (progress >= 1.0f) {
            progress = 1.0f;
        }
    }
}

void LoadingScreen::Draw(Graphics* graphics)
{
    if (graphics != nullptr) {
        if (background != nullptr) {
            graphics->SetClamp();
            background->Draw(0.0f, 0.0f);
            graphics->SetWrap();
        }
        if (loaderGrey != nullptr) {
            loaderGrey->Draw(636.0f, 436.0f);
        }
        if (loader != nullptr && progress > 0) {
            // The filled picture grows from the bottom: the lower `progress` part of the image.
            float h = static_cast<float>(loader->height) * progress;
            float w = static_cast<float>(loader->width);
            // The lower edge stays at 564 while the top rises: a 128 pixel picture at progress
            // 0.25 is 32 high and starts at 532.
            float top = 564.0f - h;
            float xs[4] = {636.0f, 636.0f + w, 636.0f, 636.0f + w};
            float ys[4] = {top, top, 564.0f, 564.0f};
            Colour white(1, 1, 1, 1);
            Colour colours[4] = {white, white, white, white};
            // Texture rows 1 - progress to 1 of the sprite.
            float v0 = loader->corners[0].v;
            float v1 = loader->corners[2].v;
            float saved0 = loader->corners[0].v, saved1 = loader->corners[1].v;
            // Rows must match the height drawn or the picture would be squeezed: with v from 0 to
            // 1 and progress 0.25 the top corners get 0.75.
            loader->corners[0].v = loader->corners[1].v = v1 - (v1 - v0) * progress;
            loader->DrawQuad(xs, ys, colours);
            // The sprite keeps its corners between frames, so the full range must be restored;
            // otherwise the next frame would cut from an already cut picture.
            loader->corners[0].v = saved0;
            loader->corners[1].v = saved1;
        }
        if (progress < 1.0f && swirl != nullptr) {
            swirl->DrawRotated(700.0f, 500.0f, swirlAngle, 1.0f);
        }
        if (splash != nullptr) {
            splash->Draw(0.0f, 0.0f);
        }
        if (overlay > 0) {
            graphics->FillRect(0, 0, 800, 600, Colour(0, 0, 0, overlay));
        }
    }
    LoaderGadget::Draw(graphics);
}

// --- GameApp

GameApp::GameApp()
{
    stepText = "Startup(1)";
    gGame = this;
    for (int i = 0; i < 4; ++i) {
        players[i].index = i;
    }
    title = "Quorbit";
    stepText = "Startup(2)";
    versionText = "V3.6.n";
    versionNumber = 3.6f;
    settingsKey = "Velmora\\" + editionName;
    stepText = "Startup(3)";
    fullscreen = true;
    screenWidth = 800;
    screenHeight = 600;
    updatesPerSecond = 88;
    drawsPerSecond = 75;
    // The sentinel marks races without a time; ReadGameSettings later replaces the whole table or
    // leaves it as it is.
    bestTime.fill(kNoBestTime);
    // One slot per list entry, by the same index. LoadResources hands out the addresses of these
    // slots, so the vector must not be resized afterwards.
    resources.assign(GameResourceList().size(), nullptr);
    // Builds the board for the series' current race and returns it with its name and times. Start
    // runs before the autopilot and the journals are attached, and an empty result means that no
    // board exists for the race.
    boardFactory = [](GameApp& game, RaceSeries& race) -> BuiltRace {
        std::unique_ptr<Board> board = MakeRaceBoard(race.raceIndex, &game);
        if (board == nullptr) {
            return {};
        }
        board->Start();
        if (game.launch.autopilot) {
            board->EnableAutopilot();
            board->pressOnByItself = game.launch.headless;
        }
        if (game.recordJournal) {
            game.recordJournal->race = race.raceIndex;
            game.recordJournal->players = board->playerCount;
            board->RecordInput(game.recordJournal.get());
        }
        board->ReplayInput(game.replayJournal.get());
        BuiltRace built;
        // times points into the board, so it lives as long as the board does; release below gives
        // up ownership and leaves the deletion to whoever takes the result.
        built.times = &board->raceData;
        built.levelName = board->levelName;
        built.board = board.release();
        return built;
    };
    raceHasBoard = [](int race) { return RaceBoardBuilt(race); };
    reportLine = [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    stepText = "Startup(Constructor OK)";
}

GameApp::~GameApp()
{
    // The flag guards the file: if start-up stopped before the table was loaded, saving would
    // replace good scores with an empty one.
    if (highScoresLoaded) {
        highScores.Save(HighScorePath());
    }
    series.reset();
    // Screens and boards go before the resources they draw with.
    gadgets.reset();
    std::span<const ResourceEntry> list = GameResourceList();
    // Collision meshes point into their worlds: they go first.
    for (std::size_t pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            void*& object = resources[i];
            if (object == nullptr) {
                continue;
            }
            ResourceKind kind = list[i].kind;
            if (pass == 0 && kind == ResourceKind::WorldMeshCopy) {
                delete static_cast<CollisionMesh*>(object);
                object = nullptr;
            } else if (pass == 1) {
                switch (kind) {
                    case ResourceKind::Sprite: delete static_cast<Sprite*>(object); break;
                    case ResourceKind::Font: delete static_cast<Font*>(object); break;
                    case ResourceKind::Mesh: delete static_cast<Mesh*>(object); break;
                    case ResourceKind::WorldMesh: delete static_cast<MeshWorld*>(object); break;
                    default: break;  // textures belong to graphics, sounds to the sound system
                }
                object = nullptr;
            }
        }
    }
    if (gGame == this) {
        gGame = nullptr;
    }
}

Graphics* GameApp::Gfx() const
{
    // The graphics object can exist without a draw target, so callers have to test this result and
    // not graphics.
    return graphics != nullptr ? graphics->DrawTarget() : nullptr;
}

SoundSystem* GameApp::Sounds() const
{
    return static_cast<SoundSystem*>(sound.get());
}

void GameApp::CreateGraphics()
{
    graphics = std::make_unique<Graphics>(this, true);
}

void GameApp::CreateSound()
{
    sound = std::make_unique<SoundSystem>(*this);
}

void GameApp::CreateMusic()
{
    music = std::make_unique<MusicSystem>(*this);
}

void GameApp::CreateInput()
{
    input = std::make_unique<InputSystem>(settings.get());
}

void GameApp::Initialize(const platform::LaunchOptions* options, const char* text)
{
    stepText = "Initialize(1)";
    // The DATA folder of the user root holds the high scores and the tournament save.
    if (platform::ResolveRead("DATA").empty() && !platform::GetRoots().user.empty()) {
        std::error_code error;
        // The error code form does not throw: a folder that cannot be created leaves the start to
        // go on, without a place for scores and save.
        std::filesystem::create_directories(std::filesystem::path(platform::GetRoots().user) / "Data", error);
    }
    App::Initialize(options, text);
    // A replay races with the journal's input and seed and answers like an autopilot run; a recording keeps
    // the seed it was raced with (one is chosen when none is given).
    if (!launch.replay.empty()) {
        std::string error;
        const auto bytes = platform::ReadFile(launch.replay, std::size_t{64} << 20);
        std::optional<InputJournal> read =
            bytes ? InputJournal::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error)
                  : std::nullopt;
        if (read) {
            replayJournal = std::make_unique<InputJournal>(std::move(*read));
            launch.autopilot = true;
            // A seed given in the launch options outranks the journal's.
            if (!launch.hasSeed) {
                launch.hasSeed = true;
                launch.seed = replayJournal->seed;
            }
        } else {
            // Two failures share this line: a file that could be read shows the parser's message,
            // otherwise it says that reading failed. The program then goes on without a replay.
            ReportLine("replay " + launch.replay + ": " + (bytes ? error : std::string("cannot be read")));
        }
    }
    if (!launch.record.empty()) {
        recordJournal = std::make_unique<InputJournal>();
        // A seed already set, by option or by the replay above, is kept; the clock supplies one
        // otherwise, and the journal stores whichever is used.
        if (!launch.hasSeed) {
            launch.hasSeed = true;
            launch.seed = platform::TickCount();
        }
        recordJournal->seed = launch.seed;
    }
    if (launch.hasSeed) {
        // Seeding waits until both journals have had their say, because each may change
        // launch.seed.
        gRandom.Seed(launch.seed);
    }
    // A headless autopilot race that never reaches the goal still ends: after ten minutes of game time it
    // answers "unfinished 1".
    if (launch.headless && launch.autopilot && updateLimit == 0) {
        updateLimit = launch.tournament >= 0 ? kAutopilotTickLimit * (kRaces + 1) : kAutopilotTickLimit;
    }
    // "--players 2": races are run by two players on one split screen.
    if (launch.players == 2) {
        party = true;
    }
    // The high-score table: the defaults, replaced by the file when it can be read.
    highScores.entries.clear();
    highScores.AddDefaults();
    highScores.Load(HighScorePath());
    highScoresLoaded = true;
    stepText = "Initialize(4)";
    SetLogicalSize(800, 600);
    stepText = "Initialize(5)";
    Graphics* gfx = Gfx();
    if (graphics == nullptr) {
        stepText = "** No Graphics **";
    } else if (gfx == nullptr || gfx->Device() == nullptr) {
        stepText = "** No Graphics Device **";
    } else {
        gfx->SetCull(3);
    }
    stepText = "Initialize(6)";
    if (gfx != nullptr) {
        shadowTexture = gfx->LoadTexture(kShadowTextureName, true);
    }
    stepText = "Initialize(7)";
    auto* musicSystem = static_cast<MusicSystem*>(music.get());
    if (musicSystem != nullptr) {
        music1 = musicSystem->Load("music\\music.mo3");
    }
    stepText = "Initialize(8)";
    if (music1 != nullptr) {
        music1->ReadJukebox("jukebox.xml");
        // The clones let songs overlap while one fades into another: music1 carries the loading
        // song, music2 the title theme and music3 the songs of the boards.
        music3 = music1->Clone();
        music2 = music1->Clone();
    }
    stepText = "Initialize(12)";
    settings->Open();
    stepText = "Initialize(15)";
    auto* inputSystem = static_cast<InputSystem*>(input.get());
    // The order fixes the controller numbers used elsewhere: 0 is the keyboard and 1 the mouse,
    // which is why slot 1 gets the sensitivity below.
    constexpr std::int32_t kKinds[kControllers] = {Controller::kKeyboard, Controller::kMouse, 4, 5};
    for (int i = 0; i < kControllers; ++i) {
        controllers[i] = std::make_unique<Controller>(inputSystem);
        controllers[i]->SetKind(kKinds[i]);
        // A player steering with the keyboard reads the key set of its own slot.
        controllers[i]->keySet = i;
    }
    controllers[1]->sensitivity = mouseSensitivity;
    stepText = "Initialize(23)";
    settings->Close();
    stepText = "Initialize(25)";
    // The loading screen gets a pointer to this flag in LoadResources; a launch straight into a
    // race or screen, or a headless one, turns it on.
    skipDelay = launch.practice >= 0 || launch.tournament >= 0 || launch.timeTrial >= 1 || !launch.screen.empty() ||
                launch.headless;
    LoadResources();
    stepText = "Initialize(26)";
}

void GameApp::LoadSettings()
{
    App::LoadSettings();
    settings->Open();
    ReadGameSettings();
    settings->Close();
}

void GameApp::SaveSettings()
{
    // A time trial finished just before the program ends still leaves its ghost behind.
    KeepGhost();
    App::SaveSettings();
    settings->Open();
    WriteGameSettings();
    settings->Close();
}

void GameApp::ReadGameSettings()
{
    SettingsStore& store = *settings;
    // The options slider edits it from 0 to 1; a damaged value keeps the default.
    mouseSensitivity = store.ReadFloatInRange("MouseSensitivity", mouseSensitivity, 0.0f, 1.0f);
    mirrorUnlocked = ReadFlag(store, "MirrorTournament", false);
    for (const UnlockName& unlock : kStoredRaceUnlocks) {
        raceUnlocked[unlock.race] = ReadFlag(store, unlock.name, false);
    }
    rightButtonPause = ReadFlag(store, "RightButtonPause", true);
    for (const AlwaysOn& flag : kAlwaysOn) {
        (flag.arena ? arenaUnlocked : raceUnlocked)[flag.number] = true;
    }
    if (store.Exists("BestTime")) {
        std::array<std::int32_t, 20> times{};
        std::size_t size = 0;
        store.ReadBytes("BestTime", times.data(), sizeof times, &size);
        // The data is read into a local copy and taken over only at its exact size, 20 times 4
        // bytes; a shorter entry leaves the current times whole.
        if (size == sizeof times) {
            bestTime = times;
        }
    }
    if (store.Exists("Medals")) {
        std::array<std::array<std::uint8_t, 4>, 20> stored{};
        std::size_t size = 0;
        store.ReadBytes("Medals", stored.data(), sizeof stored, &size);
        if (size == sizeof stored) {
            medals = stored;
        }
    }
    char name[32];
    for (int i = 0; i < 4; ++i) {
        // Names count from 1 while the arrays count from 0: slot 0 is "2PController1".
        std::snprintf(name, sizeof name, "2PController%d", i + 1);
        partyController[i] = store.ReadInt(name, partyController[i]);
        std::snprintf(name, sizeof name, "Hamster%d", i + 1);
        std::int32_t choice = store.ReadInt(name, hamster[i]);
        // A choice outside the hamsters (and "none") must not index the hamster tables.
        if (choice >= -1 && choice <= 10) {
            hamster[i] = choice;
        }
    }
}

void GameApp::WriteGameSettings()
{
    SettingsStore& store = *settings;
    store.WriteBytes("MouseSensitivity", &mouseSensitivity, sizeof mouseSensitivity);
    WriteFlag(store, "MirrorTournament", mirrorUnlocked);
    for (const UnlockName& unlock : kStoredRaceUnlocks) {
        WriteFlag(store, unlock.name, raceUnlocked[unlock.race]);
    }
    WriteFlag(store, "RightButtonPause", rightButtonPause);
    for (const AlwaysOn& flag : kAlwaysOn) {
        WriteFlag(store, flag.name, (flag.arena ? arenaUnlocked : raceUnlocked)[flag.number]);
    }
    WriteFlag(store, "RightButtonPause", rightButtonPause);
    // Stored as raw bytes: a change of element type or count makes ReadGameSettings reject what
    // earlier runs saved.
    store.WriteBytes("BestTime", bestTime.data(), sizeof bestTime);
    store.WriteBytes("Medals", medals.data(), sizeof medals);
    char name[32];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "2PController%d", i + 1);
        store.WriteInt(name, partyController[i]);
    }
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "Hamster%d", i + 1);
        store.WriteInt(name, hamster[i]);
    }
}

void GameApp::LoadResources()
{
    // The screen is made with plain new because the gadget list takes it over at the end of this
    // method; loadingScreen is a second, non-owning pointer.
    auto* screen = new LoadingScreen(this);
    loadingScreen = screen;
    screen->skipDelay = &skipDelay;
    Graphics* gfx = Gfx();
    screen->factories.mesh = [gfx](const char* file) -> void* {
        auto mesh = std::make_unique<Mesh>(gfx);
        // A mesh that fails to load is logged but still returned, so its slot is filled either
        // way, unlike that of a missing world below.
        if (!mesh->Load(file, true)) {
            gDebugLog.Log("Mesh not loaded: %s", file);
        }
        return mesh.release();
    };
    screen->factories.worldMesh = [gfx](const char* file) -> void* {
        // A world of the shared list that the content does not hold is left out (and logged) so that the
        // game goes on; a level's own world is loaded by its board, where a missing one ends the program.
        std::string base(file);
        if (platform::ResolveRead(base + ".meshworld").empty() && platform::ResolveRead(base + ".ase").empty()) {
            gDebugLog.Log("World mesh not found: %s", file);
            return nullptr;
        }
        auto world = std::make_unique<MeshWorld>(gfx);
        world->LoadWorld(file);
        return world.release();
    };
    screen->factories.collisionMesh = [](void* source) -> void* {
        // A world left out by the factory above arrives as null; its collision mesh is then left
        // out too.
        if (source == nullptr) {
            return nullptr;
        }
        auto mesh = std::make_unique<CollisionMesh>();
        mesh->BuildFromWorld(*static_cast<MeshWorld*>(source));
        return mesh.release();
    };
    SoundSystem* sounds = Sounds();
    screen->factories.sound = [sounds](const char* file, int voices) -> void* {
        // With no sound system the slots stay null, and PlaySound and StartLoop pass over them
        // silently.
        return sounds != nullptr ? sounds->Load(file, voices) : nullptr;
    };

    std::span<const ResourceEntry> list = GameResourceList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ResourceEntry& entry = list[i];
        void** slot = &resources[i];
        switch (entry.kind) {
            case ResourceKind::Sprite: screen->AddSprite(reinterpret_cast<Sprite**>(slot), entry.name); break;
            case ResourceKind::Font: screen->AddFont(reinterpret_cast<Font**>(slot), entry.name); break;
            case ResourceKind::Texture:
                screen->AddTexture(reinterpret_cast<Texture**>(slot), entry.name, entry.parameter);
                break;
            case ResourceKind::Mesh: screen->AddMesh(slot, entry.name); break;
            case ResourceKind::WorldMesh: screen->AddWorldMesh(slot, entry.name); break;
            case ResourceKind::WorldMeshCopy: {
                int source = ResourceIndex(static_cast<int>(ResourceKind::WorldMesh), entry.name);
                if (source >= 0) {
                    // The address of the world's slot is passed, not its content, because the
                    // world is not loaded yet while the queue is built.
                    screen->AddCollisionMesh(slot, &resources[static_cast<std::size_t>(source)]);
                }
                break;
            }
            case ResourceKind::Sound: screen->AddSound(slot, entry.name, entry.parameter); break;
        }
    }
    screen->Seal();
    gadgets->Add(screen);
}

void GameApp::FinishLoad()
{
    stepText = "FinishLoad(1)";
    App::FinishLoad();
    // Hamster skins: set k of the four hamster meshes wears skin k.
    int set = 0;
    int inSet = 0;
    std::span<const ResourceEntry> list = GameResourceList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Takes the matching meshes in list order, four to a set: the first four wear skin 0 and
        // the fifth starts set 1. HamsterMesh counts the same order by occurrence, so reordering
        // the list changes which skin a character gets.
        std::string_view meshName = list[i].name;
        if (list[i].kind != ResourceKind::Mesh || meshName.find("Hamster-") == std::string_view::npos) {
            continue;
        }
        char skinName[32];
        std::snprintf(skinName, sizeof skinName, "hamsterskin%d.png", set);
        Texture* skin = GetTexture(skinName);
        if (auto* mesh = static_cast<Mesh*>(resources[i])) {
            for (MeshMaterial& material : mesh->Data().materials) {
                // The mesh data releases its materials' textures: it holds one reference to the skin each.
                if (material.texture != skin) {
                    // The new reference is counted before the old texture is released, and a
                    // material that already wears the skin is skipped so that it is not counted
                    // twice.
                    if (skin != nullptr) {
                        ++skin->refCount;
                    }
                    if (material.texture != nullptr && Gfx() != nullptr) {
                        Gfx()->ReleaseTexture(material.texture);
                    }
                    material.texture = skin;
                }
                material.material.diffuse = {1, 1, 1, 1};
                material.material.ambient = {1, 1, 1, 1};
                // Some light of its own keeps the hamster bright in shade; not so much that the sun stops
                // modelling its round body and head.
                material.material.emissive = {0.3f, 0.3f, 0.3f, 1};
                material.reflect = 0;
            }
        }
        if (++inSet == 4) {
            inSet = 0;
            ++set;
        }
    }
    for (const char* floor : kFloorTextures) {
        if (Texture* texture = GetTexture(floor)) {
            texture->pointFilter = true;
        }
    }
    // A one-shot signal: the next Update clears it and opens the first screen, which keeps the
    // start of play out of this call.
    loaded = true;
    if (Font* font = GetFont("fonts\\myriadpro35bold")) {
        font->spaceWidth = 10;
    }
    if (Font* font = GetFont("fonts\\myriadpro14bold")) {
        font->spaceWidth = 4;
    }
    if (Font* font = GetFont("fonts\\myriadpro21bold")) {
        font->spaceWidth = 6;
    }
}

void GameApp::SplashDone()
{
    // The loading screen may already be gone; its destructor sets this pointer to null.
    if (loadingScreen != nullptr) {
        loadingScreen->paused = false;
    }
}

void GameApp::DeviceRestored()
{
    if (Graphics* gfx = Gfx()) {
        // mirror keeps its value after a mirrored race while EndPlay turns the device's mirror
        // off, so it counts here only when a series is running.
        gfx->SetMirror(mirror && series != nullptr);
        gfx->ReapplyCull();
    }
}

void GameApp::Update()
{
    App::Update();
    for (int i = 0; i < kControllers; ++i) {
        // Releases a latch once its controller has nothing down, which lets ActionPressed report
        // the next press.
        if (controllers[i] != nullptr && !controllers[i]->IsDown(-1)) {
            actionLatch[i] = 0;
        }
    }
    WatchAutopilotRace();
    if (loaded) {
        // Cleared first so that the choice below happens once. The order of the tests sets the
        // priority: practice race, named screen, tournament, time trial, then the title with its
        // menu.
        loaded = false;
        if (launch.practice >= 1 && launch.practice <= kRaces) {
            noControl[0] = false;
            // Launch numbers start at 1 and the series expects the race before: practice 5 passes
            // 4, and NextRace then moves to race 5.
            StartPractice(launch.practice - 1);
        } else if (!launch.screen.empty()) {
            ShowScreenToLookAt(launch.screen);
        } else if (launch.tournament >= 0) {
            noControl[0] = false;
            skill = launch.tournament;
            mirror = launch.mirror;
            StartTournament();
        } else if (launch.timeTrial >= 1 && launch.timeTrial <= kRaces) {
            noControl[0] = false;
            players[0].inactive = false;
            timeTrialRace = launch.timeTrial - 1;
            StartSingleRace(launch.timeTrial - 1);
        } else {
            ShowTitle(true);
            ShowMainMenu();
        }
    }
}

void GameApp::Run()
{
    App::Run();
    if (profile) {
        std::string report = profile->Report();
        if (Graphics* gfx = Gfx(); gfx != nullptr && gfx->Device() != nullptr) {
            report += platform::FormatProfile(gfx->Device()->Profile());
        }
        std::fputs(report.c_str(), stdout);
        std::fflush(stdout);
    }
    // A run that stopped before the race ended (--frames) still answers.
    if (launch.practice >= 0 || launch.timeTrial >= 1) {
        // The call also writes a recorded journal, which is why it is made without an autopilot
        // too; autopilotReported suppresses a second result line.
        ReportRaceEnd(0, false, 0);
    }
    if (launch.tournament >= 0 && launch.autopilot && !autopilotReported) {
        ReportTournamentEnd("stopped");
    }
    FinishScreenshot();
}

void GameApp::ReportTournamentEnd(const char* how)
{
    if (autopilotReported) {
        return;
    }
    autopilotReported = true;
    char line[96];
    // Without a series the race is 0. A loss names the race and the other results give the score:
    // a win with 4200 points prints "tournament 4200", a loss in race 7 "tournament lost 7".
    const int race = series != nullptr ? series->raceIndex : 0;
    const int score = static_cast<int>(players[0].score);
    if (std::string_view(how) == "won") {
        std::snprintf(line, sizeof line, "tournament %d", score);
    } else if (std::string_view(how) == "lost") {
        std::snprintf(line, sizeof line, "tournament lost %d", race);
    } else {
        std::snprintf(line, sizeof line, "tournament stopped %d", score);
    }
    ReportLine(line);
    if (launch.headless) {
        quit = true;
    }
}

void GameApp::StartNextTournamentRace()
{
    if (series == nullptr) {
        return;
    }
    // False means that no board could be made for the next race; raceIndex then still names the
    // race before it, hence the + 1 below.
    if (series->NextRace(false)) {
        return;
    }
    // The next race has no board yet: the tournament cannot go on past it.
    const int race = series->raceIndex + 1;
    if (launch.autopilot) {
        ReportLine("race " + std::to_string(race) + " has no board");
        ReportTournamentEnd("stopped");
        if (launch.headless) {
            return;
        }
    }
    ShowTournamentScreen(true, false);
    char message[128];
    std::snprintf(message, sizeof message, "Race %d cannot be played yet: its level is still being built.", race);
    gadgets->Add(new OkayDialog(this, "NOT READY", message, 400));
}

void GameApp::WatchAutopilotRace()
{
    if (!launch.autopilot || autopilotReported || !raceStarted) {
        return;
    }
    if (launch.tournament >= 0) {
        auto* board = series != nullptr ? dynamic_cast<Board*>(series->board) : nullptr;
        // In a tournament, running out of time is the sole ending handled here; finished races are
        // reported by NextRace as the series moves on.
        if (board != nullptr && board->timeUp) {
            ReportLine("race " + std::to_string(series->raceIndex) + " unfinished");
            ReportTournamentEnd("lost");
        }
        return;
    }
    auto* board = series != nullptr ? dynamic_cast<Board*>(series->board) : nullptr;
    if (board == nullptr) {
        // The race ended without player 1 at the goal.
        ReportRaceEnd(0, false, 0);
        return;
    }
    if (players[0].finished) {
        // A player can be marked finished although time ran out, so timeUp decides whether this
        // counts as reaching the goal.
        ReportRaceEnd(0, !board->timeUp, players[0].clock);
    }
}

void GameApp::FinishScreenshot()
{
    if (launch.screenshot.empty() || graphics == nullptr) {
        return;
    }
    if (!graphics->SaveScreenshot(launch.screenshot.c_str())) {
        std::fprintf(stderr, "quorbit: no frame to write to %s\n", launch.screenshot.c_str());
    }
}

void GameApp::KeyPress(int key)
{
    // Function key codes are consecutive, so this is F12; it is used up here and not passed on to
    // App.
    if (key == platform::kVkF1 + 11) {
        if (Graphics* gfx = Gfx()) {
            gfx->SaveNumberedScreenshot();
        }
        return;
    }
    App::KeyPress(key);
}

bool GameApp::ActionPressed(int firstController)
{
    bool pressed = false;
    auto* inputSystem = static_cast<InputSystem*>(input.get());
    // Callers that ask from controller 2 upwards still get the two keyboard action keys; these
    // share latch 0 with controller 0, so one press is not counted through both.
    if (firstController == 2 && actionLatch[0] == 0 && inputSystem != nullptr) {
        if (Keyboard* keyboard = inputSystem->GetKeyboard()) {
            if (keyboard->IsHeld(keyboard->keyAction1) || keyboard->IsHeld(keyboard->keyAction2)) {
                actionLatch[0] = kLatchPressed;
                pressed = true;
            }
        }
    }
    // The loop does not stop at the first hit: latching each held controller makes the presses of
    // one moment count as a single action.
    for (int i = std::max(firstController, 0); i < kControllers; ++i) {
        if (actionLatch[i] == 0 && controllers[i] != nullptr && controllers[i]->IsDown(-1)) {
            actionLatch[i] = kLatchPressed;
            pressed = true;
        }
    }
    return pressed;
}

float GameApp::SkillScale(float value) const
{
    // Skill 0 halves, 1 keeps and 2 doubles: 300 becomes 150, 300 or 600. Other values give 0.
    switch (skill) {
        case 0: return value * 0.5f;
        case 1: return value;
        case 2: return value * 2.0f;
        default: return 0.0f;
    }
}

void GameApp::ApplyMirror(bool on)
{
    if (Graphics* gfx = Gfx()) {
        gfx->SetMirror(on);
        // Mirroring reverses the winding of triangles as seen on screen, so the culling mode has
        // to be applied again after it.
        gfx->ReapplyCull();
    }
    // The shared texture objects stay the ones the level meshes hold; only their device images change.
    ShowTextureImage("sign-bewarethetar.png", on ? "sign-bewarethetar-mirrored.png" : "sign-bewarethetar.png");
    ShowTextureImage("arrow1.png", on ? "arrow1-mirrored.png" : "arrow1.png");
}

void GameApp::SetRaceActivity()
{
    players[0].inactive = false;
    players[1].inactive = !party;
    players[2].inactive = true;
    players[3].inactive = true;
    for (std::size_t i = 0; i < players.size(); ++i) {
        // Party players steer with their chosen controller; a choice outside the four is the slot's own.
        std::int32_t choice = partyController[i];
        // Slot 2 with a stored choice of 7 falls back to controller 2, which keeps the index into
        // controllers valid.
        players[i].controller = choice >= 0 && choice < kControllers ? choice : static_cast<int>(i);
        // Slot 1 without a hamster (-1) gets character 1. The stored range allows 10, but
        // HamsterMesh knows 0 to 9, so 10 falls back as well.
        players[i].character = hamster[i] >= 0 && hamster[i] <= 9 ? hamster[i] : static_cast<int>(i);
    }
}

// Clears away a race or menu before something new starts; callers run it before making a series,
// since it deletes the current one.
void GameApp::EndPlay(bool fadeLoadingMusic)
{
    if (SoundSystem* sounds = Sounds()) {
        sounds->StopAll();
    }
    if (Graphics* gfx = Gfx()) {
        gfx->SetMirror(false);
        gfx->ReapplyCull();
        gfx->SetCull(3);
    }
    // Both may be the gadget whose update led here: the list deletes them after that update.
    // A board that ends its race may show the title (and the next menu) before it ends play: that title
    // stays behind the menu.
    if (titleGadget != nullptr && !titleShownDuringPlay) {
        titleGadget->Kill();
        titleGadget = nullptr;
    }
    // Spares the title for a single call; the next EndPlay removes it unless it was shown during
    // play again.
    titleShownDuringPlay = false;
    if (mainMenu != nullptr) {
        mainMenu->Kill();
        mainMenu = nullptr;
    }
    series.reset();
    RestoreTextureImages();
    if (fadeLoadingMusic && music1 != nullptr) {
        music1->FadeOut(1.0f);
    }
    if (music3 != nullptr) {
        music3->FadeOut(0.5f);
    }
}

void GameApp::StartPractice(int race)
{
    rumble = false;
    mirror = false;
    // EndPlay comes first because it drops the series and turns mirroring off; the new state is
    // set after it.
    EndPlay(true);
    SetRaceActivity();
    ApplyMirror(false);
    skill = 1;
    series = std::make_unique<RaceSeries>(this, party);
    // raceIndex holds the race before the one wanted, because NextRace advances by one.
    series->raceIndex = race;
    series->practice = true;
    series->NextRace(false);
}

void GameApp::StartSingleRace(int race)
{
    // Here race is counted from 0, so race 4 is looked up as number 5 in FindRace.
    if (race < 0 || race >= kRaces) {
        return;
    }
    rumble = false;
    mirror = false;
    EndPlay(true);
    // The run of the previous trial must be kept before ghostRecording is reset below, or it would
    // be lost.
    KeepGhost();
    // Once the new race's level is known, a best run of another level is dropped for that level's own.
    const RaceInfo* info = FindRace(race + 1);
    const std::string level = info != nullptr ? info->levelName : "";
    if (ghostBest.levelName != level) {
        if (!ghostBest.Load(level)) {
            // No stored run for this level: an empty ghost replaces the other level's, so it
            // cannot appear on the wrong course.
            ghostBest = GhostRun();
        }
    }
    ghostRecording.Reset(level);
    SetRaceActivity();
    ApplyMirror(false);
    skill = 1;
    series = std::make_unique<RaceSeries>(this, party);
    series->raceIndex = race;
    series->singleRace = true;
    series->NextRace(false);
}

void GameApp::KeepGhost()
{
    // KeepFaster compares the two runs and updates ghostBest itself; the file is written when it
    // reports a change and the best run is finished.
    if (GhostRun::KeepFaster(ghostBest, ghostRecording) && ghostBest.Finished()) {
        if (!ghostBest.Save()) {
            gDebugLog.Log("Ghost run not saved: %s", ghostBest.levelName.c_str());
        }
    }
}

// Takes the race number from 1 and returns the reason as text; an empty string means it can be
// played. With no raceHasBoard function the race counts as not built.
std::string GameApp::RaceUnavailableReason(int race) const
{
    const RaceInfo* info = FindRace(race);
    if (info == nullptr) {
        return "there is no race " + std::to_string(race) + " (races are numbered 1 to 15)";
    }
    if (!raceHasBoard || !raceHasBoard(race)) {
        return "race " + std::to_string(race) + " (" + info->name + ") cannot be played yet: its board is not built";
    }
    return "";
}

void GameApp::Resume()
{
    if (series != nullptr && series->board != nullptr) {
        series->board->paused = false;
        series->board->SetFocus(true);
    }
}

void GameApp::ShowTitle(bool withIntro)
{
    if (SoundSystem* sounds = Sounds()) {
        sounds->StopAll();
    }
    if (titleGadget != nullptr) {
        titleGadget->Kill();
    }
    titleGadget = new TitleBackdrop(this);
    // EndPlay reads this to tell a title put up during a race, which has to stay, from one left
    // over from the menus.
    titleShownDuringPlay = series != nullptr;
    gadgets->Add(titleGadget);
    if (music2 != nullptr) {
        if (withIntro) {
            music2->Play("Main Theme", true);
        } else {
            music2->FadeIn("Main Theme - No Intro", 2.0f, true);
        }
    }
}

void GameApp::ShowMainMenu()
{
    mainMenu = new MainMenu(this);
    gadgets->Add(mainMenu);
}

void GameApp::ReportRaceEnd(int player, bool finished, int hundredths)
{
    // Runs before the early return below, so recordings are written without an autopilot as well;
    // a later call replaces the file with the journal as it then stands.
    if (recordJournal && !launch.record.empty()) {
        const std::string text = recordJournal->Text();
        if (!platform::WriteFileAtomic(launch.record, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
            ReportLine("record " + launch.record + ": cannot be written");
        }
    }
    if (!launch.autopilot || player != 0 || autopilotReported) {
        return;
    }
    autopilotReported = true;
    char line[64];
    if (finished) {
        // The 1 names the player; 4523 hundredths prints "finished 1 4523", a time of 45.23
        // seconds.
        std::snprintf(line, sizeof line, "finished 1 %d", hundredths);
    } else {
        std::snprintf(line, sizeof line, "unfinished 1");
    }
    if (reportLine) {
        reportLine(line);
    }
    if (launch.headless) {
        quit = true;
    }
}

// --- resources

int GameApp::ResourceIndex(int kind, const char* name, int occurrence)
{
    // Searches the list in order. occurrence counts down over equal names, so 2 skips two matches
    // and returns the third; too few matches give -1, which Resource turns into null.
    std::span<const ResourceEntry> list = GameResourceList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (static_cast<int>(list[i].kind) == kind && SameName(list[i].name, name)) {
            if (occurrence-- == 0) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

void* GameApp::Resource(int index) const
{
    // Lookups pass an unchecked ResourceIndex result here, so -1 must give null.
    if (index < 0 || static_cast<std::size_t>(index) >= resources.size()) {
        return nullptr;
    }
    return resources[static_cast<std::size_t>(index)];
}

Sprite* GameApp::GetSprite(const char* file, int occurrence) const
{
    return static_cast<Sprite*>(Resource(ResourceIndex(static_cast<int>(ResourceKind::Sprite), file, occurrence)));
}

Font* GameApp::GetFont(const char* file) const
{
    return static_cast<Font*>(Resource(ResourceIndex(static_cast<int>(ResourceKind::Font), file)));
}

Texture* GameApp::GetTexture(const char* file, int occurrence) const
{
    return static_cast<Texture*>(Resource(ResourceIndex(static_cast<int>(ResourceKind::Texture), file, occurrence)));
}

Sound* GameApp::GetSound(const char* file) const
{
    return static_cast<Sound*>(Resource(ResourceIndex(static_cast<int>(ResourceKind::Sound), file)));
}

void* GameApp::GetMesh(const char* file, int occurrence) const
{
    return Resource(ResourceIndex(static_cast<int>(ResourceKind::Mesh), file, occurrence));
}

void GameApp::PlaySound(const char* file) const
{
    if (Sound* found = GetSound(file)) {
        found->Play(1.0f);
    }
}

// --- BoardGame

PlayerSlot& GameApp::Slot(int index)
{
    // Out-of-range numbers get the nearest slot: -1 gives 0 and 7 gives 3, so the reference is
    // valid.
    return players[static_cast<std::size_t>(std::clamp(index, 0, 3))];
}

bool GameApp::PracticeMode() const
{
    return series != nullptr && series->practice;
}

bool GameApp::SingleRace() const
{
    return series != nullptr && series->singleRace;
}

int GameApp::RaceNumber() const
{
    // Before the first race of a series raceIndex can be 0; this is given out as race 1.
    return series != nullptr ? std::max(1, series->raceIndex) : 1;
}

int GameApp::SkillScale(int base) const
{
    // The result is cut towards zero: 5 at skill 0 is 2.5 and comes back as 2.
    return static_cast<int>(SkillScale(static_cast<float>(base)));
}

bool GameApp::RetryFlag() const
{
    return series != nullptr && series->reservedFlag;
}

namespace {

// The named progress flags: races and arenas by race number, and the mirror tournament.
struct NamedFlag {
    const char* name;
    bool arena;
    int number;
};
constexpr NamedFlag kNamedFlags[] = {
    {"DizzyRace", false, 4},   {"TowerRace", false, 5},  {"UpRace", false, 6},        {"NeonRace", false, 7},
    {"ExpertRace", false, 8},  {"OddRace", false, 9},    {"ToobRace", false, 10},     {"WobblyRace", false, 11},
    {"GlassRace", false, 12},  {"SkyRace", false, 13},   {"MasterRace", false, 14},   {"ImpossibleRace", false, 15},
    {"DizzyArena", true, 4},   {"TowerArena", true, 5},  {"UpArena", true, 6},        {"NeonArena", true, 7},
    {"ExpertArena", true, 8},  {"OddArena", true, 9},    {"ToobArena", true, 10},     {"WobblyArena", true, 11},
    {"GlassArena", true, 12},  {"SkyArena", true, 13},   {"MasterArena", true, 14},   {"ImpossibleArena", true, 15},
};

}  // namespace

bool GameApp::Flag(std::string_view flagName) const
{
    if (flagName == "MirrorTournament") {
        return mirrorUnlocked;
    }
    for (const NamedFlag& flag : kNamedFlags) {
        if (flagName == flag.name) {
            return (flag.arena ? arenaUnlocked : raceUnlocked)[static_cast<std::size_t>(flag.number)];
        }
    }
    return false;
}

void GameApp::SetFlag(std::string_view flagName)
{
    // Changes memory alone; the flag reaches the store when SaveSettings runs. A name outside the
    // table has no effect.
    if (flagName == "MirrorTournament") {
        mirrorUnlocked = true;
        return;
    }
    for (const NamedFlag& flag : kNamedFlags) {
        if (flagName == flag.name) {
            (flag.arena ? arenaUnlocked : raceUnlocked)[static_cast<std::size_t>(flag.number)] = true;
        }
    }
}

int GameApp::MedalsEarned(int raceNumber) const
{
    if (raceNumber < 0 || raceNumber >= static_cast<int>(medals.size())) {
        return 0;
    }
    int bits = 0;
    for (int i = 0; i < 4; ++i) {
        if (medals[static_cast<std::size_t>(raceNumber)][static_cast<std::size_t>(i)] == 1) {
            // Medal i becomes bit i: medals 0 and 2 give 1 + 4 = 5.
            bits |= 1 << i;
        }
    }
    return bits;
}

void GameApp::EarnMedal(int raceNumber, int medal)
{
    if (raceNumber >= 0 && raceNumber < static_cast<int>(medals.size()) && medal >= 0 && medal < 4) {
        medals[static_cast<std::size_t>(raceNumber)][static_cast<std::size_t>(medal)] = 1;
    }
}

int GameApp::BestTime(int raceNumber) const
{
    if (raceNumber < 0 || raceNumber >= static_cast<int>(bestTime.size())) {
        return kNoBestTime;
    }
    return bestTime[static_cast<std::size_t>(raceNumber)];
}

void GameApp::SetBestTime(int raceNumber, int hundredths)
{
    if (raceNumber >= 0 && raceNumber < static_cast<int>(bestTime.size())) {
        // No comparison with the old time is made, so callers must pass a time that is better.
        bestTime[static_cast<std::size_t>(raceNumber)] = hundredths;
    }
}

std::string GameApp::ControllerName(int controller) const
{
    if (controller < 0 || controller >= kControllers || controllers[static_cast<std::size_t>(controller)] == nullptr) {
        return "";
    }
    std::string name = controllers[static_cast<std::size_t>(controller)]->Name();
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

SteerReading GameApp::ReadSteer(int controller)
{
    SteerReading reading;
    if (controller < 0 || controller >= kControllers || controllers[static_cast<std::size_t>(controller)] == nullptr) {
        return reading;
    }
    Controller& source = *controllers[static_cast<std::size_t>(controller)];
    SteerInput steer = source.GetSteer();
    reading.x = steer.x;
    reading.y = steer.y;
    reading.mouse = source.Kind() == Controller::kMouse;
    return reading;
}

Mesh* GameApp::FindMesh(std::string_view meshName)
{
    // A plain mesh of that name, else a world mesh (the machinery's shared worlds: trap, trapdoor leaves, ...).
    const std::string name(meshName);
    if (void* mesh = GetMesh(name.c_str())) {
        return static_cast<Mesh*>(mesh);
    }
    // The slot was filled from a MeshWorld pointer, so it must be cast to that type before it
    // converts to Mesh; a direct cast from void could give a wrong address.
    return static_cast<MeshWorld*>(Resource(ResourceIndex(static_cast<int>(ResourceKind::WorldMesh), name.c_str(), 0)));
}

MeshWorld* GameApp::FindWorld(std::string_view worldName)
{
    // A string_view need not end in a zero byte, so a string is made before c_str is passed on.
    const int index = ResourceIndex(static_cast<int>(ResourceKind::WorldMesh), std::string(worldName).c_str());
    return static_cast<MeshWorld*>(Resource(index));
}

CollisionMesh* GameApp::FindCollision(std::string_view worldName)
{
    const int index = ResourceIndex(static_cast<int>(ResourceKind::WorldMeshCopy), std::string(worldName).c_str());
    return static_cast<CollisionMesh*>(Resource(index));
}

Sprite* GameApp::FindSprite(std::string_view spriteName)
{
    return GetSprite(std::string(spriteName).c_str());
}

Texture* GameApp::FindTexture(std::string_view textureName)
{
    // The ball shadow's picture is the game's own, loaded at start-up beside
    // the resource table rather than in it; boards ask for it by its name.
    if (textureName == kShadowTextureName) {
        return shadowTexture;
    }
    return GetTexture(std::string(textureName).c_str());
}

Font* GameApp::FindFont(std::string_view fontName)
{
    return GetFont(std::string(fontName).c_str());
}

Mesh* GameApp::HamsterMesh(int character, int frame)
{
    static constexpr const char* kFrames[] = {"Meshes\\Hamster-Waiting", "Meshes\\Hamster-trot1",
                                              "Meshes\\Hamster-trot2", "Meshes\\Hamster-trot3"};
    if (character < 0 || character > 9 || frame < 0 || frame > 3) {
        return nullptr;
    }
    // The lookup expects these four names once per character in the list, so the character number
    // picks the occurrence: character 3 at frame 1 is the fourth "Hamster-trot1". FinishLoad gave
    // that set its skin by the same count.
    return static_cast<Mesh*>(GetMesh(kFrames[frame], character));
}

// Makes a shared texture show another picture by swapping device images, so meshes that hold the
// shared object need no change. borrowedImages remembers each swap for undoing it.
void GameApp::ShowTextureImage(std::string_view sharedName, std::string_view imageName)
{
    Texture* shared = GetTexture(std::string(sharedName).c_str(), 0);
    if (shared == nullptr) {
        return;
    }
    // Give back whatever image it borrowed before.
    for (auto it = borrowedImages.begin(); it != borrowedImages.end(); ++it) {
        if (it->first == shared) {
            // A second swap of the same pair gives both objects their own images back. Erasing
            // invalidates the iterator, so the loop has to stop here.
            std::swap(shared->d3dTexture, it->second->d3dTexture);
            borrowedImages.erase(it);
            break;
        }
    }
    // Asking for the texture's own name means just giving the picture back, as ApplyMirror(false)
    // does.
    if (SameName(sharedName, imageName)) {
        return;
    }
    // The image: the last listed texture of that name (a private copy where there is one).
    Texture* image = nullptr;
    std::string wanted(imageName);
    for (int occurrence = 0;; ++occurrence) {
        int index = ResourceIndex(static_cast<int>(ResourceKind::Texture), wanted.c_str(), occurrence);
        if (index < 0) {
            break;
        }
        if (auto* found = static_cast<Texture*>(Resource(index))) {
            image = found;
        }
    }
    if (image == nullptr || image == shared) {
        return;
    }
    for (const auto& borrowed : borrowedImages) {
        if (borrowed.second == image) {
            return;  // already shown by another shared texture
        }
    }
    // A swap, not a copy: each device image stays held by the same number of objects, so none is
    // released twice.
    std::swap(shared->d3dTexture, image->d3dTexture);
    borrowedImages.emplace_back(shared, image);
}

void GameApp::RestoreTextureImages()
{
    for (auto it = borrowedImages.rbegin(); it != borrowedImages.rend(); ++it) {
        std::swap(it->first->d3dTexture, it->second->d3dTexture);
    }
    borrowedImages.clear();
}

void GameApp::PlaySound(std::string_view soundName, const Vector3* at, float volume)
{
    Sound* found = GetSound(std::string(soundName).c_str());
    if (found == nullptr) {
        return;
    }
    if (at != nullptr) {
        found->PlayAt(*at, volume);
    } else {
        found->Play(volume);
    }
}

// Reserves a voice and returns a handle for SetLoopVolume and StopLoop, or -1 when the sound is
// missing, has no voices or has all of them held by loops.
int GameApp::StartLoop(std::string_view soundName)
{
    Sound* found = GetSound(std::string(soundName).c_str());
    if (found == nullptr || found->VoiceCount() == 0) {
        return -1;
    }
    // The lowest voice of that sound that no loop holds.
    int voice = -1;
    for (int v = 0; v < found->VoiceCount() && voice < 0; ++v) {
        // A voice is taken when a loop slot names both this sound and this number; the same number
        // under another sound does not count.
        const bool taken = std::any_of(loops.begin(), loops.end(),
                                       [&](const LoopVoice& loop) { return loop.sound == found && loop.voice == v; });
        if (!taken) {
            voice = v;
        }
    }
    if (voice < 0) {
        return -1;
    }
    // Freed slots are reused and none is erased, because the handle is the slot's index and would
    // shift for other loops.
    auto free = std::find_if(loops.begin(), loops.end(), [](const LoopVoice& loop) { return loop.voice < 0; });
    if (free == loops.end()) {
        free = loops.insert(loops.end(), LoopVoice{});
    }
    *free = LoopVoice{found, voice};
    // Starts silent; the first SetLoopVolume makes it heard, so it does not burst in at full
    // volume.
    found->GetVoice(voice)->PlayLooping(0.0f);
    return static_cast<int>(free - loops.begin());
}

void GameApp::SetLoopVolume(int loop, float volume, const Vector3* at)
{
    // Covers -1 from a failed StartLoop and a handle already stopped, so callers can pass both.
    if (loop < 0 || loop >= static_cast<int>(loops.size()) || loops[static_cast<std::size_t>(loop)].voice < 0) {
        return;
    }
    const LoopVoice& held = loops[static_cast<std::size_t>(loop)];
    float level = std::clamp(volume, 0.0f, 1.0f);
    if (at != nullptr) {
        if (SoundSystem* sounds = Sounds()) {
            // Distance scales the clamped volume: 0.8 at an attenuation of 0.5 plays at 0.4.
            level *= sounds->Attenuation(at->x, at->y, at->z);
        }
    }
    held.sound->GetVoice(held.voice)->SetVolume(level);
}

void GameApp::StopLoop(int loop)
{
    if (loop < 0 || loop >= static_cast<int>(loops.size()) || loops[static_cast<std::size_t>(loop)].voice < 0) {
        return;
    }
    LoopVoice& held = loops[static_cast<std::size_t>(loop)];
    held.sound->GetVoice(held.voice)->Stop();
    // The slot is emptied in place, which keeps the other handles valid.
    held = LoopVoice{};
}

void GameApp::StopAllSounds()
{
    if (SoundSystem* sounds = Sounds()) {
        sounds->StopAll();
    }
}

void GameApp::SetListeners(int count)
{
    if (SoundSystem* sounds = Sounds()) {
        sounds->listenerCount = std::clamp(count, 0, SoundSystem::kMaxListeners);
    }
    nextListener = 0;
}

void GameApp::SetListener(const Vector3& position)
{
    SoundSystem* sounds = Sounds();
    if (sounds == nullptr || sounds->listenerCount <= 0) {
        return;
    }
    // One listener per view, in the order the views are drawn.
    sounds->listeners[nextListener % sounds->listenerCount] = position;
    // With two listeners the calls fill 0, 1, 0, 1; a view that skips its call would shift the
    // others into the wrong slot.
    nextListener = (nextListener + 1) % sounds->listenerCount;
}

void GameApp::FadeInSong(std::string_view song, float seconds)
{
    if (music3 != nullptr) {
        music3->FadeIn(std::string(song).c_str(), seconds, true);
    }
}

void GameApp::PlaySong(std::string_view song)
{
    if (music3 != nullptr) {
        music3->Play(std::string(song).c_str(), true);
    }
}

void GameApp::StopMusic()
{
    if (music3 != nullptr) {
        music3->Stop();
    }
}

void GameApp::FadeOutMusic(float seconds)
{
    if (music3 != nullptr) {
        music3->FadeOut(seconds);
    }
}

void GameApp::AddScreen(BoardScreen screen)
{
    switch (screen) {
        case BoardScreen::PracticePause: gadgets->Add(new PracticePauseMenu(this)); break;
        case BoardScreen::SingleRacePause: gadgets->Add(new SingleRacePauseMenu(this)); break;
        case BoardScreen::TournamentPause: gadgets->Add(new TournamentPauseMenu(this)); break;
        case BoardScreen::RumblePause: gadgets->Add(new RumblePauseMenu(this)); break;
        case BoardScreen::PracticeMenu: gadgets->Add(new PracticeMenu(this)); break;
        case BoardScreen::TournamentFinal: gadgets->Add(new WinnerScreen(this)); break;
        case BoardScreen::TournamentLost: ShowHighScorePath(); break;
        case BoardScreen::TimeTrialMenu:
            // A finished time trial: a player without a hamster gets the first one.
            if (hamster[0] < 0) {
                hamster[0] = 0;
            }
            KeepGhost();
            gadgets->Add(new TimeTrialsScreen(this));
            break;
        case BoardScreen::PartyRaceChooser:
        case BoardScreen::ArenaChooser:
            // The screens of these modes come with the modes; until then the race returns to the main menu.
            ShowMainMenu();
            break;
    }
}

void GameApp::NextRace()
{
    if (series == nullptr) {
        return;
    }
    // The result is printed before series->NextRace moves raceIndex on, so the line names the race
    // just run.
    if (launch.autopilot && series->board != nullptr) {
        char line[64];
        if (players[0].finished && !players[0].inactive) {
            std::snprintf(line, sizeof line, "race %d finished %d", series->raceIndex, players[0].clock);
        } else {
            std::snprintf(line, sizeof line, "race %d unfinished", series->raceIndex);
        }
        ReportLine(line);
    }
    series->NextRace(true);
}

// --- tournament

std::string GameApp::HighScorePath()
{
    return platform::ResolveWrite("DATA\\HS.CFG");
}

void GameApp::ReportLine(const std::string& line)
{
    if (reportLine) {
        reportLine(line);
    }
}

void GameApp::StartTournament()
{
    // The callers set skill and mirror beforehand. EndPlay switches the device's mirror off but
    // keeps the mirror field, so ApplyMirror below can turn it on again.
    EndPlay(true);
    rumble = false;
    SetRaceActivity();
    ApplyMirror(mirror);
    series = std::make_unique<RaceSeries>(this, party);
    players[0].score = 0;
    players[0].clock = 0;
    players[0].extraTime = 0;
    players[0].breakCount = 0;
    series->NextRace(true);
}

bool GameApp::SavedTournamentUsable() const
{
    return RaceSeries::ReadSave(TournamentSavePath()).has_value();
}

bool GameApp::ContinueTournament()
{
    EndPlay(true);
    rumble = false;
    std::optional<TournamentSave> save = RaceSeries::ReadSave(TournamentSavePath());
    // By now EndPlay has removed the running series and main menu, so a false result leaves the
    // next screen to the caller.
    if (!save) {
        return false;
    }
    players[0].inactive = false;
    for (std::size_t i = 1; i < players.size(); ++i) {
        players[i].inactive = true;
    }
    series = std::make_unique<RaceSeries>(this, party);
    // The save is applied before player setup, mirroring and the screen, so these see the state it
    // leaves.
    series->Apply(*save);
    SetRaceActivity();
    // SetRaceActivity lets player 2 in when party is on; a continued tournament is for player 1
    // alone.
    players[1].inactive = true;
    ApplyMirror(mirror);
    ShowTournamentScreen(true, false);
    return true;
}

void GameApp::ShowTournamentScreen(bool startMusic, bool fromWhite)
{
    auto* screen = new TournamentScreen(this, startMusic);
    if (fromWhite) {
        screen->fade = 1.0f;
        screen->fadingIn = true;
    }
    gadgets->Add(screen);
}

bool GameApp::TakeBackRace()
{
    // At race index 0 there is no earlier race to go back to, unless takenBack is set.
    if (series == nullptr || (series->raceIndex <= 0 && !series->takenBack)) {
        return false;
    }
    int extra = 0;
    if (series->takenBack) {
        series->takenBack = false;
        // takenBack marks a race index that already stands at the race to replay: it is not
        // lowered again, and the player gets 3000 hundredths, 30 seconds, on top.
        extra = 3000;
    } else {
        --series->raceIndex;
    }
    ShowTournamentScreen(true, true);
    // The clock at the start of the race to be replayed: its record is the end of the race before it.
    const int index = series->raceIndex;
    // From index 5 without takenBack the index drops to 4 and the clock becomes raceClock[4]; with
    // takenBack at index 4 it is raceClock[4] + 3000. Index 0 has no earlier race and starts from
    // 0.
    players[0].clock = (index >= 1 ? series->raceClock[static_cast<std::size_t>(index)] : 0) + extra;
    players[0].score = 0;
    return true;
}

// Opens one screen directly for a launch option. The plain menus return early; the other names
// need a running tournament and go on past them, as does a name that is not known.
void GameApp::ShowScreenToLookAt(const std::string& screen)
{
    ShowTitle(true);
    if (screen == "options" || screen == "controls") {
        auto* options = new OptionsMenu(this, "MAIN");
        gadgets->Add(options);
        if (screen == "controls") {
            options->Activate(OptionsMenu::kControls);
        }
        return;
    }
    if (screen == "timetrials") {
        gadgets->Add(new TimeTrialsScreen(this));
        return;
    }
    if (screen == "highscores") {
        gadgets->Add(new HighScoreList(this, false));
        return;
    }
    if (screen == "nameentry") {
        // One point above ScoreAt(2) gives a score good enough for the table, so the name entry
        // has a place to fill.
        players[0].score = static_cast<float>(highScores.ScoreAt(2) + 1);
        hamster[0] = std::max(0, hamster[0]);
        gadgets->Add(new HighScoreEntry(this, 0));
        return;
    }
    // The hamster chooser and the winner screen belong to a tournament.
    if (screen == "hamsters") {
        hamster[0] = -1;
    }
    skill = std::max(0, launch.tournament);
    mirror = launch.mirror;
    StartTournament();
    if (screen == "timeup") {
        // Race 1 with two seconds on the clock, so that it runs out soon after the start.
        for (int i = 0; i < gadgets->gadgets.Count(); ++i) {
            if (auto* list = dynamic_cast<TournamentScreen*>(gadgets->gadgets.Get<Gadget>(i))) {
                // A TournamentScreen put up by the start would stand between here and the race;
                // Kill leaves the deletion to the list, so walking it by index stays valid.
                list->Kill();
            }
        }
        hamster[0] = std::max(0, hamster[0]);
        StartNextTournamentRace();
        // Set after the start so that it is the last word on the clock.
        players[0].clock = 200;
        return;
    }
    if (screen == "winner") {
        for (int i = 0; i < gadgets->gadgets.Count(); ++i) {
            if (auto* list = dynamic_cast<TournamentScreen*>(gadgets->gadgets.Get<Gadget>(i))) {
                list->Kill();
            }
        }
        hamster[0] = std::max(0, hamster[0]);
        players[0].score = 123456;
        players[0].breakCount = 12;
        gadgets->Add(new WinnerScreen(this));
    }
}

void GameApp::ShowHighScorePath()
{
    if (launch.autopilot && launch.tournament >= 0) {
        ReportTournamentEnd(series != nullptr && series->deleteSaveOnDestroy ? "won" : "lost");
        if (launch.headless) {
            return;
        }
    }
    const auto score = static_cast<std::int32_t>(players[0].score);
    // Rank 0 means that the score did not make the table, so the list is shown; a ranked score
    // goes to the name entry first.
    if (highScores.Rank(score) == 0) {
        gadgets->Add(new HighScoreList(this, true));
    } else {
        gadgets->Add(new HighScoreEntry(this, 0));
    }
}
