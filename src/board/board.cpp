// Board: construction, start, placing, the tick, the clocks, the balls, steering, the finish and the end of
// the race, and what the balls ask of their host. Regions are in regions/generic_rules.cpp, drawing in
// board_draw.cpp.
#include "board/board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/debug_log.h"
#include "app/tag_params.h"
#include "ball/ball_kinds.h"
#include "board/autopilot.h"
#include "board/input_journal.h"
#include "board/level_contract.h"
#include "board/machinery/signs.h"
#include "board/machinery/traps.h"
#include "board/race_overlay.h"
#include "board/result_overlays.h"
#include "graphics/flag_cloth.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "platform/text_case.h"

namespace {

constexpr int kVirtualKeyEscape = 27;
// The device's view-distance factor: the near detail range of the fog and the far plane.
constexpr float kViewDistance = 1.0f;

// Packs as 0xAARRGGBB with alpha full. Each channel is clamped first, so a value above 1 cannot
// spill into its neighbour, and the added 0.5 rounds to the nearest step: {1, 0.5, 0} gives 255,
// 128 and 0, that is 0xFFFF8000.
std::uint32_t Pack(const std::array<float, 3>& c) {
    auto channel = [](float v) {
        const float clamped = std::clamp(v, 0.0f, 1.0f);
        return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
    };
    return 0xFF000000u | (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
}

}  // namespace

// Looked up with the slot index masked to 0 - 3, so the table must keep four entries.
const std::array<BoardColour, 4> Board::kPlayerColours = {{
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0.0f, 0.5f, 1.0f, 1.0f},
    {1.0f, 0.25f, 0.25f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f},
}};

// ---- construction -------------------------------------------------------------------------------------------

Board::Board(BoardGame* owner) : Gadget(owner != nullptr ? owner->GetApp() : nullptr), game(owner) {
    name = "Board";
    x = 0.0f;
    y = 0.0f;
    width = 800.0f;
    height = 600.0f;
    blinker25.period = 25;
    blinker50.period = 50;
    game->SetSoundRange(500.0f, 1500.0f);
    for (int i = 0; i < 4; ++i) {
        PlayerSlot& slot = game->Slot(i);
        slot.finished = false;
        slot.winner = false;
        // The count of lost balls runs on through a tournament: it is cleared in the first race
        // and in a single race, and kept otherwise. The dizzy count below starts over in each
        // race.
        if (game->SingleRace() || game->RaceNumber() == 1) {
            slot.breakCount = 0;
        }
        slot.dizzyCount = 0;
        // Inactive slots stay out of players, so the loops over players and playerCount see the
        // taking part alone. The slots belong to the game; the board keeps bare pointers to them.
        if (!slot.inactive) {
            players.push_back(&slot);
            slot.finishStage = 0;
            ++playerCount;
        }
    }
    // Practice counts as started from the outset, so UpdateClock skips the countdown and
    // ControlBall takes steering from the first tick.
    started = game->PracticeMode();
}

// The order matters. Lists of bare pointers are emptied before the lists that own what they point
// at: attached, polled and mouseTraps before machinery, balls and badBalls before ownedBalls. The
// machinery goes while collision still exists, because each object's colliderSlot was made from
// it.
Board::~Board() {
    StopLoops();
    delete raceText;
    raceText = nullptr;
    if (world) {
        world->Shared().attached.clear();
    }
    polled.clear();
    mouseTraps.clear();
    machinery.clear();
    overlays.clear();
    // The slots outlive the board and a restarted race's new board may already have put its own balls in
    // them (the old board is deleted after the update that built the new one): only this board's go.
    for (PlayerSlot* player : players) {
        // Compares addresses without reading the ball, and needs balls still filled, which is why
        // this loop stands before the clearing below.
        if (std::find(balls.begin(), balls.end(), player->ball) != balls.end()) {
            player->ball = nullptr;
        }
    }
    balls.clear();
    badBalls.clear();
    looseBalls.clear();
    ownedBalls.clear();
    collision.reset();
    world.reset();
}

// Copies the catalogue row into the board. The row itself is also kept by pointer and read again
// when the balls are placed, so it must outlive the board.
void Board::ApplyCatalogue(const RaceInfo& row) {
    info = &row;
    raceNumber = row.race;
    name = row.gadgetName;
    levelName = row.levelName;
    if (Graphics* graphics = game->GetGraphics()) {
        raceText = new Sprite(graphics, row.title);
    }
    colors = row.colors;
    placement.distance = row.cameraDistance;
    placement.offset = row.cameraOffset;
    // Reaching a race sets its unlock flag, except at skill 0 and in practice.
    if (row.unlockFlag != nullptr && game->Skill() != 0 && !game->PracticeMode()) {
        game->SetFlag(row.unlockFlag);
    }
    ReadRaceData(row.raceDataKey, raceData);
    // Needs raceData filled by the line above, since the target is worked out from it and from the
    // medals already earned in this race.
    raceData.targetTime = TargetTime(raceData, game->MedalsEarned(game->RaceNumber()));
    musicName = row.song;
    finalRace = row.finalRace;
}

void Board::SetTrace(const char* text) {
    if (app != nullptr) {
        app->operationText = text;
    }
}

bool Board::IsPractice() const { return game->PracticeMode(); }
bool Board::IsSingleRace() const { return game->SingleRace(); }
bool Board::IsParty() const { return game->PartyMode(); }
bool Board::RumbleMode() const { return game->RumbleMode(); }

// ---- the level ----------------------------------------------------------------------------------------------

void Board::LoadLevel(std::string_view levelFile) {
    // Loads into a local first, so the board's own world and collision are replaced in one go by
    // SetLevel.
    auto level = std::make_unique<MeshWorld>(game->GetGraphics());
    level->LoadWorld(levelFile);
    SetLevel(std::move(level));
}

void Board::SetLevel(std::unique_ptr<MeshWorld> level) {
    // Must run before objects are placed: AddObjectCollider hands each object a pointer to a child
    // of this collision mesh, and a new mesh would leave those pointers dangling. A null level
    // leaves an empty collision mesh, not a null one.
    world = std::move(level);
    collision = std::make_unique<CollisionMesh>();
    if (world) {
        collision->AddChild().BuildFromWorld(*world);
    }
}

void Board::Start() {
    Graphics* graphics = game->GetGraphics();
    // 1. Camera.
    camera.SetTarget(0.0f, -50.0f, 0.0f);
    camera.SetDirection(Vector3(0.0f, 0.0f, -1.0f), placement.distance);
    if (graphics != nullptr) {
        graphics->SetCamera(&camera);
    }
    // 2. World, lights, camera path.
    if (world) {
        world->BuildFlat();
        if (graphics != nullptr) {
            graphics->SetFogColour(Pack(world->Shared().fogColour));
            graphics->SetAmbient(Pack(world->Shared().ambientColour));
            world->InstallLights();
        }
        // The camera path is used outside party mode only. Without one hasLocus stays as it was
        // and Update never calls the follower.
        if (!game->PartyMode()) {
            if (const WorldPath* locus = world->FindPath(level_contract::kCameraLocus)) {
                follower.path = locus;
                follower.t = 0.0f;
                hasLocus = true;
            }
        }
    }
    // 3. Goal and lock-tile images.
    const bool mirror = game->MirrorMode();
    game->ShowTextureImage("goal.png", mirror ? "goal-mirrored.png" : "goal.png");
    game->ShowTextureImage("goal-round.png", mirror ? "goal-round-mirrored.png" : "goal-round.png");
    // Only the races that unlock an arena (4 - 15 of the tournament) carry an arena flag.
    if (const RaceInfo* series = FindRace(game->RaceNumber()); series != nullptr && series->arenaFlag != nullptr) {
        const bool unlocked = game->Flag(series->arenaFlag);
        game->ShowTextureImage("locktile.png", unlocked ? "locktile2.png" : "locktile.png");
    }
    // 4. Fog and planes.
    if (graphics != nullptr) {
        graphics->SetFogEnabled(true);
        // The far plane and the end of the fog are the same distance, 1900 + 2200 = 4100, so
        // geometry is wholly fogged before it is cut off. The fog begins at 1000 + 1000 = 2000.
        // ToScreen repeats the 20 and 4100, so change them together.
        graphics->SetNearFar(20.0f, 1900.0f + 2200.0f * kViewDistance);
        graphics->SetFog(1000.0f + 1000.0f * kViewDistance, 1900.0f + 2200.0f * kViewDistance);
    }
    // 5. Camera start.
    gDebugLog.Log("CamStart: %f", static_cast<double>(raceData.cameraStart));
    // A cameraStart of -1 means none is given and leaves the follower to search for its starting
    // place. Another value becomes the path parameter directly and turns that search off. This
    // comes after step 2, which sets the parameter to 0.
    follower.initialSearch = true;
    if (raceData.cameraStart != -1.0f) {
        follower.t = raceData.cameraStart;
        follower.initialSearch = false;
    }
    // 6. Music.
    if (!musicName.empty()) {
        // Practice plays a separate song whose name is the race's with a suffix, so both must
        // exist in the music for a race with practice.
        if (game->PracticeMode()) {
            game->FadeInSong(musicName + " - No Intro", 4.0f);
        } else {
            game->FadeInSong(musicName, 2.0f);
        }
    }
    // 7. The ghost of the best run.
    StartGhost();
}

// ---- placing ------------------------------------------------------------------------------------------------

void Board::PlaceBalls() {
    // Players are placed first, so their balls stand ahead of the bad balls in the list and are
    // updated before them. Bad balls and mouse traps appear when the skill is not 0, or in rumble
    // mode at whatever skill.
    game->SetListeners(playerCount);
    PlacePlayerBalls();
    CollectSafeSpots();
    if (world == nullptr) {
        return;
    }
    const bool hard = game->Skill() != 0 || RumbleMode();
    if (hard) {
        for (const NamedPoint& point : world->Shared().points) {
            if (!text::StartsWithNoCase(point.name, "BADBALL")) {
                continue;
            }
            auto bad = std::make_unique<BadBall>(this);
            // Init comes before the tags are read, because the ball's own distances serve as the
            // defaults for tags that are absent. They pass through an int, so a fraction in a
            // default is dropped.
            bad->Init();
            bad->look.stage = this;
            bad->home = point.position;
            const TagParams params(point.name);
            bad->chaseDistance = static_cast<float>(params.Int("CHASE", static_cast<int>(bad->chaseDistance)));
            bad->homeDistance = static_cast<float>(params.Int("HOME", static_cast<int>(bad->homeDistance)));
            if (params.Has("SIZE")) {
                bad->radius = static_cast<float>(params.Int("SIZE", 0));
                bad->sized = true;
            }
            bad->spinDistance = static_cast<float>(params.Int("SPINDISTANCE", static_cast<int>(bad->spinDistance)));
            // Uses the radius after a SIZE tag has changed it, so a bigger ball is set higher.
            // With SIZE 40 the centre is 40 above the point and 5 to the side on both ground axes,
            // while home stays at the point itself.
            bad->position = point.position + Vector3(5.0f, bad->radius, 5.0f);
            badBalls.push_back(bad.get());
            balls.push_back(bad.get());
            // ownedBalls holds the ball's lifetime; balls and badBalls hold bare pointers, taken
            // before the move empties bad.
            ownedBalls.push_back(std::move(bad));
        }
        CreateMouseTraps();
    }
    for (const NamedPoint& point : world->Shared().points) {
        if (text::StartsWithNoCase(point.name, "FLAG") || text::StartsWithNoCase(point.name, "SMALLFLAG")) {
            // Works on a copy, so halving the scale of a small flag leaves the world's own point
            // unchanged. The two prefixes need separate tests because SMALLFLAG does not begin
            // with FLAG.
            NamedPoint flag = point;
            if (text::StartsWithNoCase(point.name, "SMALLFLAG")) {
                for (float& s : flag.scale) {
                    s *= 0.5f;
                }
            }
            // One cloth is made at the first flag and shared by them all; UpdateClock advances it
            // once a tick.
            if (!flagCloth) {
                flagCloth = std::make_unique<FlagCloth>(game->GetGraphics());
            }
            flags.push_back(flag);
        }
    }
    CreateSigns();
    CreateFactoryObjects();
}

// Gives each player in the race one ball at a named start point, and stores it in the slot, in
// balls and, as owner, in ownedBalls.
void Board::PlacePlayerBalls() {
    int n = 0;
    for (PlayerSlot* player : players) {
        ++n;
        char pointName[32];
        // One player uses the START1 set; two or more use START2. Outside rumble mode the second
        // part counts the players present, so two players get START2-1 and START2-2. In rumble
        // mode it follows the slot: slots 0 and 2 get START2-1 and START2-3, whoever is missing
        // between them.
        const int group = std::min(playerCount, 2);
        std::snprintf(pointName, sizeof pointName, "START%d-%d", group, RumbleMode() ? player->index + 1 : n);
        Vector3 start = world ? world->FindPoint(pointName) : Vector3();
        if (playerCount == 1 && world) {
            // The random start draws from gRandom, so it moves that sequence on by one for races
            // that have it.
            if (info != nullptr && info->randomStart) {
                start = world->FindPoint(gRandom.Next(2) == 0 ? "START2-1" : "START2-2");
            }
            const Vector3 debug = world->FindPoint("START-DEBUG");
            // A point at the origin counts as absent here, so a debug start cannot be placed
            // exactly at zero. When present it wins over the random start too.
            if (!(debug == Vector3())) {
                start = debug;
            }
        }
        auto ball = std::make_unique<Ball>(this);
        ball->Init();
        ball->look.stage = this;
        ball->look.character = player->character;
        const BoardColour& colour = kPlayerColours[static_cast<std::size_t>(player->index & 3)];
        ball->SetColor(colour.r, colour.g, colour.b, colour.a);
        // Lifted by the ball's radius of 26, so its lowest point touches the start point.
        // previousPosition gets the same value, so the first tick sees no movement from elsewhere.
        ball->position = start + Vector3(0.0f, 26.0f, 0.0f);
        ball->previousPosition = ball->position;
        ball->playerIndex = player->index;
        ball->radius = 26.0f;
        ball->levelAbsorption = 0.5f;
        ball->ballAbsorption = 0.1f;
        ball->forceScale = 1.05f;
        ball->maxSpeed = 5.0f;
        ball->cameraJump = true;
        player->ball = ball.get();
        balls.push_back(ball.get());
        ownedBalls.push_back(std::move(ball));
    }
}

void Board::CollectSafeSpots() {
    if (world == nullptr) {
        return;
    }
    for (const NamedPoint& point : world->Shared().points) {
        if (text::StartsWithNoCase(point.name, level_contract::kSafeSpotPrefix) || text::StartsWithNoCase(point.name, "SAFEPOS")) {
            safeSpots.push_back(SafeSpot{point.name, point.position});
        }
    }
}

// Does nothing for an object that wants no collider, has no world of its own, or comes before the
// level's collision mesh exists. Otherwise the object's mesh becomes one more child beside the
// level's, and the object keeps the means to detach it.
void Board::AddObjectCollider(LevelObject& object) {
    if (!object.wantsCollider || object.world == nullptr || collision == nullptr) {
        return;
    }
    CollisionMesh& child = collision->AddChild();
    child.BuildFromWorld(*object.world);
    object.collider = &child;
    object.colliderSlot = DetachableCollider(*collision, &child);
}

// Finds the object that was touched by the world its touched node belongs to. Null means the level
// itself, or a touch without a node.
LevelObject* Board::ObjectOfTouch(const TouchRecord& touch) const {
    if (touch.node == nullptr) {
        return nullptr;
    }
    const MeshWorld* source = touch.node->Root();
    for (const auto& object : machinery) {
        if (object->world != nullptr && object->world.get() == source) {
            return object.get();
        }
    }
    return nullptr;
}

void Board::CreateMouseTraps() {
    for (const NamedPoint& point : world->Shared().points) {
        if (!text::EqualsNoCase(point.name, "MOUSETRAP")) {
            continue;
        }
        std::unique_ptr<MouseTrap> trap = MakeMouseTrap(machines, point);
        // The trap's world is listed as attached to the level by bare pointer; the trap owns it,
        // and the destructor empties that list first.
        if (trap->world) {
            world->Shared().attached.push_back(trap->world.get());
        }
        AddObjectCollider(*trap);
        mouseTraps.push_back(trap.get());
        machinery.push_back(std::move(trap));
    }
}

// Signs get a collider and a place among the polled objects. Unlike the traps and the factory
// objects, their worlds are not added to the attached list here.
void Board::CreateSigns() {
    for (const NamedPoint& point : world->Shared().points) {
        if (!text::StartsWithNoCase(point.name, "SIGN")) {
            continue;
        }
        std::unique_ptr<PopupSign> sign = MakePopupSign(machines, point);
        AddObjectCollider(*sign);
        polled.push_back(sign.get());
        machinery.push_back(std::move(sign));
    }
}

void Board::CreateFactoryObjects() {
    // Copy the points first: a factory may not add points, but it may load worlds that move the vector.
    const std::vector<NamedPoint> points = world->Shared().points;
    for (const NamedPoint& point : points) {
        std::unique_ptr<LevelObject> object = CreateObject(point);
        if (!object) {
            continue;
        }
        Matrix m;
        // The point's second extra value turns the other way from RotateY, so 90 becomes 270. The
        // turn comes before the move, so the object spins about its own origin and not the
        // level's.
        m.RotateY(360.0f - point.extra[1]);
        m.Translate(point.position.x, point.position.y, point.position.z);
        if (object->world) {
            world->Shared().attached.push_back(object->world.get());
        }
        object->SetTransform(m);
        AddObjectCollider(*object);
        machinery.push_back(std::move(object));
    }
}

// The plain board makes no object for a point; CreateFactoryObjects passes over a null.
std::unique_ptr<LevelObject> Board::CreateObject(const NamedPoint&) { return nullptr; }

void Board::OnSignal(std::string_view) {}

// False makes ControlBall follow the route. An answer of true must also fill in the point, which
// goes straight to HoldAt.
bool Board::AutopilotHold(const Ball&, Vector3*) const { return false; }

void Board::EnableAutopilot() {
    // Call once the level is set, since the route is looked up in it and stays owned by it.
    // Without a world or a route the autopilot gets null and steers with zero force.
    autopilot = std::make_unique<Autopilot>(world ? world->FindPath(level_contract::kRoute) : nullptr);
}

// ---- gadget operations --------------------------------------------------------------------------------------

void Board::MouseDown(int, int, int button) {
    if (button == 1 && game->RightButtonPause() && !game->RetryFlag()) {
        Pause(true);
    }
}

void Board::KeyPress(int key) {
    if (key == kVirtualKeyEscape) {
        Pause(true);
    }
}

void Board::AppActivated(bool active) {
    // The check on paused keeps a second pause screen from being stacked when the window loses
    // focus during a pause.
    if (!active && !paused) {
        Pause(true);
    }
}

void Board::Added(GadgetManager* gadgetManager) {
    Gadget::Added(gadgetManager);
    if (gadgetManager != nullptr) {
        gadgetManager->SetFocus(this, true);
    }
}

void Board::Pause(bool showMenu) {
    if (showMenu) {
        // Rumble is asked first because a rumble race can be a single race as well, as the choice
        // of screen in CheckRaceEnd shows. With showMenu false the board just stops, with no
        // screen added.
        if (RumbleMode()) {
            game->AddScreen(BoardScreen::RumblePause);
        } else if (IsSingleRace()) {
            game->AddScreen(BoardScreen::SingleRacePause);
        } else if (IsPractice()) {
            game->AddScreen(BoardScreen::PracticePause);
        } else {
            game->AddScreen(BoardScreen::TournamentPause);
        }
    }
    paused = true;
}

// ---- the tick -----------------------------------------------------------------------------------------------

void Board::Update() {
    // 1.
    ++tickCount;
    if (currentBall != nullptr) {
        gDebugLog.Log("BallPos: %.0f,%.0f,%.0f", static_cast<double>(currentBall->position.x),
                      static_cast<double>(currentBall->position.y), static_cast<double>(currentBall->position.z));
    }
    // 2. Pause query.
    const PlayerSlot* first = players.empty() ? nullptr : players.front();
    // Stages 3 and 4 are where the result is put up and waited for; pausing is refused then, and
    // after time has run out. The test looks at the first player alone.
    const bool finishing = first != nullptr && (first->finishStage == 3 || first->finishStage == 4);
    bool pausePressed = false;
    if (replaying != nullptr) {
        pausePressed = replaying->Action(tickCount, 2);
    } else if (!finishing && !timeUp) {
        pausePressed = game->ActionPressed(2);
        if (pausePressed && recording != nullptr) {
            recording->SetAction(tickCount, 2);
        }
    }
    // The conditions are asked again here because a press from a replayed journal has not passed
    // them above. The rest of the tick still runs after a pause.
    if (!finishing && !timeUp && pausePressed) {
        Pause(true);
    }
    // 3.
    if (firstUpdate) {
        firstUpdate = false;
        for (Ball* ball : balls) {
            ball->followPoint = ball->position;
            ball->look.follow.point = ball->position;
            ball->look.follow.initialised = true;
        }
    }
    // 4.
    if (playerCount == 1 && hasLocus && first != nullptr && first->ball != nullptr) {
        follower.Follow(first->ball->look.follow.point);
    }
    // 5.
    blinker25.Tick();
    blinker50.Tick();
    // 6. Banner.
    if (!started) {
        bannerSlide = std::max(0, bannerSlide - 10);
    } else {
        bannerSlide = std::max(-800, bannerSlide - 10);
    }
    // 7. Overlays.
    for (std::size_t i = 0; i < overlays.size();) {
        overlays[i]->Update();
        if (overlays[i]->dead) {
            overlays.erase(overlays.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // 8.
    if (playerCount == 1 && first != nullptr && first->ball != nullptr && first->ball->frozen) {
        return;
    }
    // 9.
    UpdateClock();
    UpdateBalls();
    UpdateExtra();
    CheckRaceEnd();
    // After the end the slots may already hold the next board's balls, and steering them from here
    // would be wrong.
    if (ended) {
        return;
    }
    for (PlayerSlot* player : players) {
        ControlBall(*player);
    }
    effects.Update();
}

void Board::AddOverlay(std::unique_ptr<RaceOverlay> overlay) {
    if (overlay) {
        overlays.push_back(std::move(overlay));
    }
}

// The flags, polled objects and fade run even during the countdown; the race clocks come after its
// early returns.
void Board::UpdateClock() {
    // 1. Flags and polled objects.
    if (flagCloth) {
        flagCloth->Advance();
    }
    for (std::size_t i = 0; i < polled.size();) {
        // False takes the object off the polled list only; machinery still owns it and it stays in
        // the level.
        if (!polled[i]->Update()) {
            polled.erase(polled.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // 2. Fade.
    fade = std::max(0.0f, fade - 0.02f);
    // 3. Extra time from earlier races.
    if (tickCount == 25) {
        for (PlayerSlot* player : players) {
            if (player->extraTime != 0) {
                AddOverlay(std::make_unique<TimeAddedOverlay>(this, player, "racetime.png"));
            }
        }
    }
    // 4. Countdown: READY and SET 300 sub-steps each, GO 500, three sub-steps a tick.
    if (!started) {
        if (blockingOverlays > 0 || tickCount <= 25) {
            return;
        }
        for (int step = 0; step < 3; ++step) {
            countdownTimer += 0.01f;
            // The whistle sounds once, about 200 sub-steps into GO, not at its beginning.
            if (countdownStage == 2 && countdownTimer >= 2.0f && whistlePending) {
                game->PlaySound("sounds\\whistle", nullptr, 1.0f);
                whistlePending = false;
            }
            const float length = countdownStage == 2 ? 5.0f : 3.0f;
            if (countdownTimer > length) {
                countdownTimer = 0.0f;
                ++countdownStage;
            }
            // Leaving GO starts the race and releases the bad balls in the same tick; the clocks
            // begin on the next one.
            if (countdownStage > 2) {
                started = true;
                for (Ball* bad : badBalls) {
                    static_cast<BadBall*>(bad)->raceStarted = true;
                }
                break;
            }
        }
        return;
    }
    // 5. Practice and single races count up.
    if (IsPractice() || IsSingleRace()) {
        // These clocks gain one per tick until the player finishes, each on its own.
        for (PlayerSlot* player : players) {
            if (!player->finished) {
                ++player->clock;
            }
        }
        return;
    }
    // 6. The tournament clock counts down.
    for (PlayerSlot* player : players) {
        if (player->finished) {
            continue;
        }
        const int skill = game->Skill();
        // The clock loses one every fifth tick at skill 0, every second at skill 1 and every tick
        // above, so 100 on the clock lasts 500 ticks at skill 0. In party mode the divider is 1,
        // so the shared counter is back at 0 before the next player's turn.
        const int divider = IsParty() ? 1 : (skill == 0 ? 5 : (skill == 1 ? 2 : 1));
        ++clockDivider;
        if (clockDivider >= divider) {
            --player->clock;
            clockDivider = 0;
        }
        // Time is up on the step below 0, not on reaching it, and not while extra time is still
        // waiting to be added.
        if (player->clock < 0 && player->extraTime <= 0) {
            player->clock = 0;
            // Sets finished but leaves finishStage alone. At stage 0 StepFinish does nothing, so
            // CheckRaceEnd does not go on to the next race by itself.
            player->finished = true;
            if (player->ball != nullptr) {
                player->ball->frozen = true;
            }
            game->StopAllSounds();
            timeUp = true;
            AddOverlay(std::make_unique<TimeUpOverlay>(this, player));
            game->StopMusic();
            game->PlaySong("Game Over");
        }
    }
}

void Board::UpdateBalls() {
    // The ghost run follows the balls' previous tick (so the sample matches what was drawn).
    RecordGhost();
    // 1. The balls of the race.
    for (std::size_t i = 0; i < balls.size();) {
        Ball* ball = balls[i];
        // The camera is put behind a player's ball before its Update, because ToScreen judges
        // positions through the camera as last placed. Balls without a player get no view of their
        // own.
        if (ball->playerIndex >= 0) {
            PlaceCamera(camera, *ball, placement, follower, true, nullptr);
        }
        ball->Update();
        if (!ball->lost) {
            ++i;
            continue;
        }
        // A lost player's ball is put back on the course, and so is everything in rumble mode.
        // Elsewhere bad balls and shards are removed for good.
        const bool keep = (ball->playerIndex != -1 && !ball->shard) || RumbleMode();
        if (keep) {
            ball->Respawn();
            if (autopilot && ball->playerIndex == 0) {
                // The ball has jumped back, and the autopilot's search runs forward from its last
                // place, so it must look along the whole route again.
                autopilot->Reset();
            }
            ++i;
            continue;
        }
        // All bare pointers to the ball go first and the owner last, because erasing it from
        // ownedBalls destroys it. The index stays, since the next ball has moved into it.
        balls.erase(balls.begin() + static_cast<std::ptrdiff_t>(i));
        badBalls.erase(std::remove(badBalls.begin(), badBalls.end(), ball), badBalls.end());
        if (currentBall == ball) {
            currentBall = nullptr;
        }
        ownedBalls.erase(std::remove_if(ownedBalls.begin(), ownedBalls.end(),
                                        [ball](const std::unique_ptr<Ball>& owned) { return owned.get() == ball; }),
                         ownedBalls.end());
    }
    // 2. Loose balls (shards): deleted once lost. A ball's update may add more; walk by index.
    for (std::size_t i = 0; i < looseBalls.size();) {
        // This pointer stays good if the list grows during Update, since growing moves the owners
        // and not the balls.
        Ball* ball = looseBalls[i].get();
        ball->Update();
        if (!ball->lost) {
            ++i;
            continue;
        }
        const bool keep = ball->playerIndex != -1 && !ball->shard;
        if (keep) {
            ball->Respawn();
            ++i;
            continue;
        }
        looseBalls.erase(looseBalls.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Called after the balls have moved and before the race end is checked, during the countdown too,
// but not while a lone player's ball is frozen.
void Board::UpdateExtra() {}

// ---- steering -----------------------------------------------------------------------------------------------

void Board::ControlBall(PlayerSlot& player) {
    if (!started || player.finished || player.ball == nullptr) {
        return;
    }
    Ball& ball = *player.ball;
    // 1. The view for steering: the race camera behind the ball, without the camera path.
    PlaceCamera(camera, ball, placement, follower, false, nullptr);
    // 2. The steering plane is perpendicular to the ball's gravity axis; the screen's right and down
    // directions of the race view are carried onto it.
    steerAxis = ball.gravityAxis;
    const float yawRadians = placement.yaw * 3.14159265f / 180.0f;
    // The race camera looks from behind the ball along its yaw: screen right and screen down (toward the
    // viewer) on the ground.
    const Vector3 forward(-std::sin(yawRadians), 0.0f, -std::cos(yawRadians));
    // Right is forward turned a quarter on the ground. At yaw 0 forward is (0, 0, -1), right (-1,
    // 0, 0) and down (0, 0, 1).
    Vector3 right(forward.z, 0.0f, -forward.x);
    Vector3 down = -forward;
    // With gravity along x the ground's x is carried onto y, so steering lies in the y-z plane.
    // Along z, the ground's z is carried onto y and steering lies in the x-y plane. Lengths are
    // kept in both cases.
    if (steerAxis == 1) {
        right = Vector3(0.0f, right.x, right.z);
        down = Vector3(0.0f, down.x, down.z);
    } else if (steerAxis == 2) {
        right = Vector3(right.x, right.z, 0.0f);
        down = Vector3(down.x, down.z, 0.0f);
    }
    // ControlVector reads these two, so they must be set for this player's ball before it is
    // called below.
    steerRight = right;
    steerDown = down;
    // 3.
    Vector3 force;
    // A journal comes before the autopilot, which drives player 0 only, and both come before the
    // controllers.
    if (replaying != nullptr) {
        force = replaying->Steer(tickCount, player.index);
    } else if (autopilot && player.index == 0) {
        Vector3 hold;
        force = AutopilotHold(ball, &hold) ? autopilot->HoldAt(hold, ball.position, ball.body.velocity)
                                           : autopilot->Steer(ball.position, ball.body.velocity);
    } else {
        force = ControlVector(player.index);
    }
    // Stored before the sign change below. A replayed force goes through that change again, so
    // storing it afterwards would turn it twice.
    if (recording != nullptr) {
        recording->SetSteer(tickCount, player.index, force);
    }
    if (steerAxis == 2) {
        force = -force;
    }
    // 4.
    ball.Steer(force.x, force.y, force.z);
    // 5.
    if (!(force == Vector3()) && ball.waiting) {
        ball.waiting = false;
    }
}

// Turns controller input into a force of fixed size; how far a stick is pushed decides which
// controller wins, not how hard the ball is driven. Relies on steerRight and steerDown from
// ControlBall.
Vector3 Board::ControlVector(int playerIndex) {
    // 1-2. The strongest input among the controllers that apply.
    float bestLength = 0.0f;
    SteerReading best;
    bool any = false;
    auto consider = [&](int controller) {
        const SteerReading reading = game->ReadSteer(controller);
        if (reading.x == 0.0f && reading.y == 0.0f) {
            return;
        }
        const float length = std::sqrt(reading.x * reading.x + reading.y * reading.y);
        // Strictly greater, so of two equal inputs the lower controller number wins.
        if (!any || length > bestLength) {
            best = reading;
            bestLength = length;
            any = true;
        }
    };
    // In party mode a player is steered by the controller of the slot alone; otherwise all four
    // are tried and whichever is pushed furthest counts.
    if (IsParty()) {
        const int index = std::clamp(playerIndex, 0, 3);
        consider(game->Slot(index).controller);
    } else {
        for (int controller = 0; controller < 4; ++controller) {
            consider(controller);
        }
    }
    // 3.
    if (!any) {
        return Vector3();
    }
    // 4. The screen offset of the input carried onto the steering plane, brought to length 1.
    const float s = best.mouse ? 1.0f : 10.0f;
    Vector3 d = steerRight * (best.x * s) + steerDown * (best.y * s);
    const float length = d.Length();
    if (length > 0.0f) {
        d = d * (1.0f / length);
    }
    // 5.
    const float scale = best.mouse ? 0.1f + 0.16f * game->MouseSensitivity() : 0.12f;
    return d * scale;
}

// ---- the finish ---------------------------------------------------------------------------------------------

void Board::StepFinish(PlayerSlot& player) {
    // Moves one stage at most per call, once a tick for a finished player. Stage 1 sets the delay,
    // stage 2 counts 150 ticks, stage 3 puts up the result on the 152nd call, stage 4 waits until
    // no overlay blocks, and stage 5 is the end that CheckRaceEnd looks for.
    switch (player.finishStage) {
    case 1:
        NoteGhostFinish(player);
        player.finishDelay = 150;
        player.finishStage = 2;
        break;
    case 2:
        --player.finishDelay;
        if (player.finishDelay <= 0) {
            player.finishStage = 3;
        }
        break;
    case 3:
        // Moved on before the overlay is added, so the result is put up and the points given once.
        player.finishStage = 4;
        if (IsSingleRace() && IsParty()) {
            // Both slots are closed whoever won, which stops their steering and their clocks.
            game->Slot(0).finished = true;
            game->Slot(1).finished = true;
            if (player.winner) {
                AddOverlay(std::make_unique<WinnerOverlay>(this, &player));
                player.partyPoints += 4;
            }
        } else if (IsTimeTrial()) {
            AddOverlay(std::make_unique<TimeTrialResultOverlay>(this, &player));
        } else if (IsPractice()) {
            // nothing is shown
        } else if (playerCount == 1) {
            AddOverlay(std::make_unique<RaceWonOverlay>(this, &player));
        } else {
            AddOverlay(std::make_unique<WinnerOverlay>(this, &player));
        }
        break;
    case 4:
        if (blockingOverlays == 0) {
            player.finishStage = 5;
        }
        break;
    default:
        break;
    }
}

void Board::CheckRaceEnd() {
    // 1.
    if (players.empty()) {
        return;
    }
    bool allDone = true;
    for (PlayerSlot* player : players) {
        if (!player->finished) {
            allDone = false;
            continue;
        }
        StepFinish(*player);
        if (player->finishStage != 5) {
            allDone = false;
        }
    }
    if (!allDone) {
        return;
    }
    // 2. The final race of a tournament.
    if (finalRace && IsTournament()) {
        paused = true;
        overlays.clear();
        game->AddScreen(BoardScreen::TournamentFinal);
        return;
    }
    // 3. Fade out, then the next screen.
    if (fade == 0.0f) {
        game->FadeOutMusic(2.0f);
    }
    // UpdateClock takes 0.02 back each tick, so the net gain is 0.015 in practice and 0.005
    // otherwise. From 0.025 on the first tick, the ordinary fade needs about 196 ticks to reach 1,
    // the practice one about 66.
    fade += IsPractice() ? 0.035f : 0.025f;
    if (fade < 1.0f) {
        return;
    }
    overlays.clear();
    for (int i = 0; i < 4; ++i) {
        PlayerSlot& slot = game->Slot(i);
        // What is left on the clock becomes the extra time of the next race, which its board
        // announces on tick 25.
        slot.extraTime = slot.clock;
    }
    paused = true;  // no second ending, whatever the game does with the board now
    ended = true;
    BoardGame* owner = game;
    if (IsSingleRace()) {
        // Both answers come from the game, so they are taken before EndPlay has a chance to change
        // them.
        const bool rumble = RumbleMode();
        const bool party = IsParty();
        owner->EndPlay(true);
        owner->ShowTitle(false);
        owner->AddScreen(rumble ? BoardScreen::ArenaChooser
                                : (party ? BoardScreen::PartyRaceChooser : BoardScreen::TimeTrialMenu));
    } else if (IsPractice()) {
        owner->ShowTitle(false);
        owner->AddScreen(BoardScreen::PracticeMenu);
        owner->EndPlay(true);
    } else {
        owner->NextRace();
    }
}

// ---- what the balls ask -------------------------------------------------------------------------------------

void Board::OnBallBroken(Ball&) {}

void Board::OnFallingOut(Ball&) {}

void Board::AddLooseBall(std::unique_ptr<Ball> ball) {
    if (ball) {
        // A shard added while the balls are being updated gets its own first update in the same
        // tick, since UpdateBalls walks the loose balls last.
        ball->look.stage = this;
        looseBalls.push_back(std::move(ball));
    }
}

void Board::ShakeNearby(const Vector3& point) {
    // Goes through the balls of the race; loose balls are not shaken.
    for (Ball* ball : balls) {
        ball->ShakeFrom(point);
    }
}

int Board::AddScore(int player, int base) {
    // The scaled score is returned even when the player number is out of range and nobody is
    // credited, so a caller can still show it.
    const int scaled = game->SkillScale(base);
    if (player >= 0 && player < 4) {
        game->Slot(player).score += static_cast<float>(scaled);
    }
    return scaled;
}

bool Board::PlayerFinished(int player) const {
    // A number outside 0 - 3, such as the -1 of a ball without a player, counts as finished.
    if (player < 0 || player >= 4) {
        return true;
    }
    return game->Slot(player).finished;
}

void Board::CountDizzy(int player) {
    if (player >= 0 && player < 4) {
        ++game->Slot(player).dizzyCount;
    }
}

void Board::CountLostBall(int player) {
    if (player >= 0 && player < 4) {
        ++game->Slot(player).breakCount;
    }
}

const EffectArt& Board::Art() {
    // Looked up at the first effect and then remembered. The flag, not the pointers, marks it as
    // done, so art that is not found is not searched for again each time.
    if (!effectArtFound) {
        effectArt.star = game->FindSprite("star.png");
        effectArt.dust = game->FindSprite("dust.png");
        effectArt.smoke = game->FindSprite("ballburner.png");
        effectArt.tarBubble = game->FindMesh("Meshes\\tarbubble");
        effectArtFound = true;
    }
    return effectArt;
}

void Board::AddStarPuff(const Vector3& position, const Vector3& velocity) {
    // Effects draw from presentationRandom and not from gRandom, which picks the random start.
    effects.Add(MakeStarPuff(Art(), presentationRandom, position, velocity));
}

void Board::AddTarBubble(const Vector3& position) {
    effects.Add(std::make_unique<TarBubble>(Art().tarBubble, presentationRandom, position));
}

void Board::PlaySound(std::string_view soundName, const Vector3& at, float volume) {
    // Callers give the bare name: "pop" becomes "sounds\pop". The position goes along, unlike the
    // whistle's null.
    std::string full = "sounds\\";
    full += soundName;
    game->PlaySound(full, &at, volume);
}


void Board::MoveCameraAnchor(Ball&, const Vector3&, const Vector3&) {}

void Board::SetCameraGravityAxis(Ball&, int) {}

void Board::SteerView(Ball&, const Vector3&) {}

void Board::StoreFollowPoint(int, const Vector3&) {}

ScreenPoint Board::ToScreen(const Vector3& position) const {
    // Through the race camera as the simulation last placed it (for the ball being updated, its own view) and
    // the race's projection, on the logical screen of that view: never through the graphics device, so a drawn
    // race and a headless one judge a ball leaving the screen alike.
    ScreenPoint point;
    // With two players each view is half the screen, so the aspect is 400 / 600 instead of 800 /
    // 600, and x runs from 0 to 400 within that view.
    point.width = playerCount == 2 ? 400.0f : 800.0f;
    point.height = 600.0f;
    const Matrix4 projection =
        MatrixPerspectiveFovLH(3.14159265358979f / 4.0f, point.width / point.height, 20.0f, 1900.0f + 2200.0f * kViewDistance);
    const ScreenViewport screen{0, 0, static_cast<int>(point.width), static_cast<int>(point.height), 0.0f, 1.0f};
    const Vector3 projected = Vec3Project(position, screen, &projection, &camera.view, nullptr);
    point.x = projected.x;
    point.y = projected.y;
    return point;
}

Graphics* Board::StageGraphics() { return game->GetGraphics(); }
Mesh* Board::StageMesh(std::string_view meshName) { return game->FindMesh(meshName); }
Sprite* Board::StageSprite(std::string_view spriteName) { return game->FindSprite(spriteName); }
Texture* Board::StageTexture(std::string_view textureName) { return game->FindTexture(textureName); }
Font* Board::MessageFont() { return game->FindFont("fonts\\myriadpro21bold"); }
Mesh* Board::HamsterMesh(int character, int frame) { return game->HamsterMesh(character, frame); }
