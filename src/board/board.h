// Board: the gadget that runs one race on one level.
//
// A board owns the level's mesh world and collision world, the balls of the players and of the level, the
// level objects, the race clock and start countdown, every player's finish sequence, the camera, the HUD,
// the effects and the race overlays. A race is a RaceBoard (race_board.h) built from its catalogue row; a level
// with behaviour of its own derives from it in its file under levels/. The board reaches the game only through
// BoardGame, the balls reach it through BallHost and BallStage, which it implements, and level objects through
// their MachineContext. Nothing here asks which race it is: what differs between races is catalogue data.
//
// Durations are update ticks (88 a second); clocks are hundredths. Update never draws, and drawing changes
// nothing the simulation reads: the views look through their own camera without advancing the follow points
// or the snap counter, their jitter comes from gPresentationRandom, and whether a ball has left the screen is
// judged from the simulation's camera. A drawn race and a headless one with the same seed and input are the
// same tick for tick.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/gadget.h"
#include "app/text_buffer.h"
#include "ball/ball.h"
#include "ball/ball_host.h"
#include "ball/ball_stage.h"
#include "board/board_game.h"
#include "board/camera.h"
#include "board/effect_list.h"
#include "board/effects.h"
#include "math/random.h"
#include "board/machinery/machine.h"
#include "board/race_catalogue.h"
#include "world/collision_mesh.h"
#include "world/mesh_world.h"

class Autopilot;
class InputJournal;
class FlagCloth;
class MouseTrap;
class RaceOverlay;

class Board : public Gadget, public BallHost, public BallStage {
public:
    static constexpr int kTicksPerSecond = 88;
    static constexpr int kBannerStart = 800;

    explicit Board(BoardGame* game);

    // --- gadget operations
    ~Board() override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    // Button 1 (the right one) pauses when the setting allows it.
    void MouseDown(int x, int y, int button) override;
    // Escape pauses.
    void KeyPress(int key) override;
    void AppActivated(bool active) override;
    void Added(GadgetManager* manager) override;

    // --- board operations, in their fixed order
    virtual void Start();
    virtual void UpdateClock();
    virtual void UpdateBalls();
    virtual void UpdateExtra();
    virtual void CheckRaceEnd();
    virtual void StepFinish(PlayerSlot& player);
    virtual void DrawWorld(Graphics* graphics);
    virtual void DrawBalls(Graphics* graphics);
    virtual void DrawWorldLate(Graphics* graphics);
    virtual void DrawPlayerHud(Graphics* graphics);
    virtual void DrawTopHud(Graphics* graphics);
    // BallHost's report of a touched region; the generic rules (regions/generic_rules.cpp).
    void OnRegion(Ball& ball, const TouchRecord& touch) override;
    void OnBallBroken(Ball& ball) override;
    virtual void ControlBall(PlayerSlot& player);
    virtual void PlaceBalls();
    // A level object for a named point (null: none). PlaceBalls places and registers what it returns, and
    // builds its collision tree from its world unless the object clears wantsCollider.
    virtual std::unique_ptr<LevelObject> CreateObject(const NamedPoint& point);
    virtual void OnSignal(std::string_view text);
    virtual Vector3 ControlVector(int playerIndex);
    // Where the autopilot must wait with this ball, when it must (a level's machinery that is not passable
    // yet): true with the point to hold at. The base board never holds.
    virtual bool AutopilotHold(const Ball& ball, Vector3* holdPoint) const;

    // --- other operations
    // Shows the pause menu of the mode (when showMenu) and pauses the board.
    void Pause(bool showMenu);
    void ShakeNearby(const Vector3& point) override;
    // Races 4 - 15: sets the race's arena flag once, with its sound, tile and floating text.
    void UnlockArena();
    // Loads the level world and its collision tree (levels do this before the base Start).
    void LoadLevel(std::string_view levelFile);
    // Hands the board a level built in code (tests, tools); the collision tree is built from it.
    void SetLevel(std::unique_ptr<MeshWorld> world);
    // The autopilot steers player 1 along the level's route path ("ROUTE").
    void EnableAutopilot();
    // Keeps every tick's steering and action presses in the journal (not owned; null stops recording).
    void RecordInput(InputJournal* journal) { recording = journal; }
    // Takes every tick's steering and action presses from the journal instead of the controllers and the
    // autopilot (not owned; null stops replaying).
    void ReplayInput(const InputJournal* journal) { replaying = journal; }
    // Fills name, title, level name, colours, camera, final-race and start flags, race data, song and practice
    // unlock from the catalogue row.
    void ApplyCatalogue(const RaceInfo& row);
    // The machine whose collider holds the touched node, or null.
    LevelObject* ObjectOfTouch(const TouchRecord& touch) const;
    // The goal region's rule for one ball.
    void ReachGoal(Ball& ball);

    // --- mode questions
    bool IsPractice() const;
    bool IsSingleRace() const;
    bool IsParty() const;
    bool IsTimeTrial() const { return IsSingleRace() && !IsParty(); }
    bool IsTournament() const { return !IsPractice() && !IsSingleRace(); }

    // --- BallHost
    const CollisionMesh* LevelCollision() const override { return collision.get(); }
    const std::vector<Ball*>& Balls() const override { return balls; }
    const std::vector<SafeSpot>& SafeSpots() const override { return safeSpots; }
    bool RumbleMode() const override;
    int PlayerCount() const override { return playerCount; }
    void OnFallingOut(Ball& ball) override;
    void AddLooseBall(std::unique_ptr<Ball> ball) override;
    int AddScore(int player, int base) override;
    bool PlayerFinished(int player) const override;
    void CountDizzy(int player) override;
    void CountLostBall(int player) override;
    void AddStarPuff(const Vector3& position, const Vector3& velocity) override;
    void AddTarBubble(const Vector3& position) override;
    void PlaySound(std::string_view name, const Vector3& at, float volume) override;
    void SetLoopVolumes(Ball& ball, float rollVolume, float sizzleLevel) override;
    void MoveCameraAnchor(Ball& ball, const Vector3& lookAhead, const Vector3& position) override;
    void SetCameraGravityAxis(Ball& ball, int axis) override;
    void SteerView(Ball& ball, const Vector3& steer) override;
    void StoreFollowPoint(int player, const Vector3& point) override;
    ScreenPoint ToScreen(const Vector3& position) const override;

    // --- BallStage
    Graphics* StageGraphics() override;
    Mesh* StageMesh(std::string_view name) override;
    Sprite* StageSprite(std::string_view name) override;
    Texture* StageTexture(std::string_view name) override;
    Font* MessageFont() override;
    Mesh* HamsterMesh(int character, int frame) override;
    MeshWorld* LevelWorld() override { return world.get(); }
    int BoardTicks() const override { return tickCount; }

    // Split screen (two views side by side): the divider between them, the clock at the bottom where it
    // covers neither view's way ahead (the upper part of each view, where the course runs on), and for
    // the first seconds of a race a line in each view naming the controller that steers it.
    static constexpr int kControllerLabelTicks = 88 * 4;
    struct SplitHud {
        float dividerX, dividerWidth;     // the divider, the full height of the screen
        float clockCentre, clockTop;      // DrawClock's place; the clock spans 180 x 115 below clockTop
        float labelY;                     // the controller lines' top, one centred in each view
    };
    static constexpr SplitHud kSplitHud{399.0f, 2.0f, 400.0f, 485.0f, 400.0f};
    // The controller line of each player's view ("PLAYER 1: KEYBOARD"), while they are shown; empty after.
    std::vector<std::string> ControllerLabels() const;
    bool ShowsMessages() const override { return IsTournament(); }
    int SplitViews() const override { return playerCount == 2 ? 2 : 1; }
    // Mirror images show on a level with a shiny floor when the player's setting allows and the device has
    // a stencil buffer to mark the floor with.
    bool Reflections() const override;
    float FloorHeight() const override { return floorHeight; }

    // --- level and world
    BoardGame* game;
    std::unique_ptr<MeshWorld> world;
    // The collision world: a group whose first child mirrors the level, the others the objects' colliders.
    std::unique_ptr<CollisionMesh> collision;
    std::string levelName;
    Sprite* raceText = nullptr;  // owned
    std::string musicName;
    BoardColors colors;
    RaceData raceData;
    bool firstGoal = false;
    bool finalRace = false;
    bool shinyFloor = false;    // the level's floor shows the balls' mirror images (a level sets it)
    float floorHeight = 0.0f;   // the height balls of the level keep to when a level asks for one
    int raceNumber = 0;  // the catalogue row (0: a board built in code)
    const RaceInfo* info = nullptr;  // the catalogue row, or null

    // --- players and balls
    std::vector<PlayerSlot*> players;
    int playerCount = 0;
    std::vector<Ball*> balls;                          // players' balls first, then the bad balls
    std::vector<std::unique_ptr<Ball>> ownedBalls;     // the owners of everything in balls
    std::vector<Ball*> badBalls;
    std::vector<std::unique_ptr<Ball>> looseBalls;
    Ball* currentBall = nullptr;

    // --- level objects
    MachineContext machines{*this};  // what the level objects see of the board
    std::vector<std::unique_ptr<LevelObject>> machinery;
    std::vector<SafeSpot> safeSpots;
    std::vector<MouseTrap*> mouseTraps;
    std::vector<NamedPoint> flags;
    std::unique_ptr<FlagCloth> flagCloth;  // made for the first flag point
    std::vector<LevelObject*> polled;
    EffectList effects;
    // The presentation's own generator (how effects look and fade); the simulation never reads it, so
    // what is shown cannot change what happens.
    Random presentationRandom;
    // The pictures and mesh the effects draw with, found on first use.
    const EffectArt& Art();

    // --- race state
    int tickCount = 0;
    bool started = false;
    int countdownStage = 0;
    float countdownTimer = 0.0f;
    bool whistlePending = true;
    int clockDivider = 0;
    bool timeUp = false;
    float fade = 1.0f;
    int bannerSlide = kBannerStart;
    float hudAlpha = 1.0f;
    int blockingOverlays = 0;
    std::vector<std::unique_ptr<RaceOverlay>> overlays;
    Blinker blinker25;
    Blinker blinker50;
    bool firstUpdate = true;
    bool ended = false;  // the board has handed control to the next screen

    EffectArt effectArt;
    bool effectArtFound = false;

    // --- the balls' looping sounds (board_sounds.cpp): the simulation sets their levels, the draw plays them
    struct BallLoops {
        const Ball* ball = nullptr;
        int roll = -1;     // the game's loop handles (-1: none yet)
        int sizzle = -1;
        float rollLevel = 0.0f;
        float sizzleLevel = 0.0f;
    };
    std::vector<BallLoops> ballLoops;
    // Gives every ball's loops the levels its last tick asked for, heard where the ball is (silent while
    // paused); starts a loop the first time it is heard.
    void PresentLoops();
    void StopLoops();

    // --- camera
    Camera camera;      // the simulation's: placed for every ball each tick and for steering
    Camera viewCamera;  // the drawn views' (drawing never moves the simulation's camera)
    CameraPlacement placement;
    LocusFollower follower;
    bool hasLocus = false;

    // --- steering
    std::unique_ptr<Autopilot> autopilot;
    InputJournal* recording = nullptr;
    const InputJournal* replaying = nullptr;
    // The result panels go on without a press (a run with nobody at the controls).
    bool pressOnByItself = false;

    // --- time trials (board_ghost.cpp)
    // The translucent ball that replays the best run; only drawn, never in balls.
    std::unique_ptr<Ball> ghostBall;
    // Start: a time trial with a best run rewinds it and makes the ghost ball.
    void StartGhost();
    // Each tick: player 1's ball into the recording (until the goal, whose clock becomes the run's time),
    // the best run one sample on.
    void RecordGhost();
    void DrawGhost();
    // Player 1 reached the goal: the recording's time is the clock now.
    void NoteGhostFinish(const PlayerSlot& player);

    // What the region rules remember of a ball: the "once" regions it has used and its tar state.
    struct RegionMemory {
        std::vector<const CollisionObject*> onceUsed;
        bool inTar = false;
        float tarLevel = 0.0f;
    };
    std::map<const Ball*, RegionMemory> regionMemory;
    bool goalLit = false;  // the goal textures show their lit images

    static const std::array<BoardColour, 4> kPlayerColours;

protected:
    // Adds an overlay to the list (the board owns it).
    void AddOverlay(std::unique_ptr<RaceOverlay> overlay);
    // Adds a level object's collision tree to the collision world (as a new child mirroring its world).
    void AddObjectCollider(LevelObject& object);
    void PlacePlayerBalls();
    void CollectSafeSpots();
    void CreateMouseTraps();
    void CreateSigns();
    void CreateFactoryObjects();
    void DrawView(Graphics* graphics, Ball* ball);
    void DrawClock(Graphics* graphics, float cx, int clock, float top = 0.0f);
    void SetTrace(const char* text);

    // The projection of a screen offset onto the steering plane, for ControlVector: the screen directions
    // of the current view carried onto the plane (right and down of the screen as world directions).
    Vector3 steerRight{1.0f, 0.0f, 0.0f};
    Vector3 steerDown{0.0f, 0.0f, -1.0f};
    int steerAxis = 0;
};
