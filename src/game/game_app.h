// GameApp: the one application object of the game, and what it owns beyond a single screen.
//
// GameApp derives from App. It sets the product's identity and display defaults, creates the real graphics,
// sound, music and input systems, queues the whole resource list (resource_list.h) on the LoadingScreen,
// keeps the loaded resources, the player settings, the four controllers with their action latches, the four
// player slots and the mode flags, and starts and ends play (the mode starts and EndPlay). Menus (menus.h)
// call its mode starts; boards read its resources, player slots and flags.
//
// The boards live in the layer below and reach the game through BoardGame, which GameApp implements. A
// race start builds its board through boardFactory (by default the board layer's MakeRaceBoard); a race
// whose board does not exist yet leaves the series without a board.
//
// Single-threaded, like the App.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/gadget.h"
#include "board/board_game.h"
#include "board/ghost_run.h"
#include "game/high_score_table.h"
#include "game/race_series.h"
#include "graphics/loader_gadget.h"

class InputJournal;
class Controller;
class Font;
class GameApp;
class Graphics;
class MusicPlayer;
class Sound;
class SoundSystem;
class Sprite;
class Texture;

// The title picture behind the main menu (gadget name "Demo").
class TitleBackdrop : public Gadget {
public:
    explicit TitleBackdrop(GameApp* owner);
    // Fades music player 2 out over 1 second.
    ~TitleBackdrop() override;
    void Draw(Graphics* graphics) override;

    GameApp* game;
    std::unique_ptr<Sprite> title;
};

// The loading screen: the splash sequence, the filling loader picture and the swirl, while the resource
// list loads one item per drawn frame.
class LoadingScreen : public LoaderGadget {
public:
    static constexpr int kLastSplash = 10;

    explicit LoadingScreen(GameApp* owner);
    // Fades music player 1 out over 1 second.
    ~LoadingScreen() override;
    void Update() override;
    void Draw(Graphics* graphics) override;

    // The splash and fade steps of one tick (no loading); Update runs them first.
    void StepSplash();
    // Whether the loader may take a step this tick: the last splash reached, or no splash shown and none
    // still to come before it (so with splashes 1-9 present nothing loads before splash 10, and with none
    // loading starts at once).
    bool LoadingAllowed() const;
    // Whether a splash after the current one exists (the fade to black leads only to a picture).
    bool SplashAhead() const;

    GameApp* game;
    std::unique_ptr<Sprite> loader, loaderGrey, swirl, background;
    std::unique_ptr<Sprite> splash;
    bool splashShown = false;  // a splash picture is up (also when it could not be drawn)
    std::array<bool, kLastSplash + 1> splashPresent{};  // found at the first tick
    bool splashesChecked = false;
    int splashIndex = 0;
    int splashTimer = 0;
    float overlay = 0;
    float fade = 10;
    float swirlAngle = 0;
    // Whether a splash picture exists; tests replace it.
    std::function<bool(const std::string& name)> splashExists;
};

class GameApp : public App, public BoardGame {
public:
    static constexpr int kControllers = 4;
    static constexpr int kRaces = 15;
    static constexpr int kLatchPressed = 50;
    static constexpr int kNoBestTime = 99999900;
    static constexpr int kAutopilotTickLimit = 88 * 600;

    GameApp();
    ~GameApp() override;

    void Initialize(const platform::LaunchOptions* instance, const char* commandLine) override;
    void SaveSettings() override;
    void LoadSettings() override;
    void Update() override;
    // The frame's loop; then the screenshot asked for on the command line, of the last drawn frame.
    void Run() override;
    // F12 writes a numbered screenshot; other keys go to the focus gadget.
    void KeyPress(int key) override;
    void CreateGraphics() override;
    void CreateSound() override;
    void CreateMusic() override;
    void CreateInput() override;
    void FinishLoad() override;
    void SplashDone() override;
    void DeviceRestored() override;
    // Creates the loading screen and queues the resource list on it.
    virtual void LoadResources();

    // --- play
    void EndPlay(bool fadeLoadingMusic) override;
    void StartPractice(int race);
    // A time trial of race index 0-14 (single race, mirror cleared): the keep-or-drop rule runs on the ghost
    // runs, and a best run of another level gives way to the new level's own from disk.
    void StartSingleRace(int race);
    // The recording of a time trial that ended (finished, quit or restarted) against the best run; a new best
    // run is written to its level's file.
    void KeepGhost();
    // A new tournament at the current skill and mirror flag: the tournament screen before race 1.
    void StartTournament();
    // The saved tournament: false (nothing changed but play ended) when the save cannot be used.
    bool ContinueTournament();
    // Whether "DATA\\TOURNAMENT.SAV" holds a tournament that can be continued.
    bool SavedTournamentUsable() const;
    // Creates and adds the tournament screen (which saves the series); with startMusic "TOURNAMENT" fades
    // in; with fromWhite the screen fades in from a white veil.
    void ShowTournamentScreen(bool startMusic, bool fromWhite);
    // The take-back of a race (from the tournament screen, or the pause menu's abandon): the series goes
    // back one race (or leaves its taken-back state with 30 s more), a new tournament screen is shown and
    // the clock and score are restored for the race to be replayed. False when there is nothing to take
    // back.
    bool TakeBackRace();
    // After a tournament ends (won or lost): the name entry when player 1's score qualifies, else the list.
    void ShowHighScorePath();
    // Opens one of the screens named by --screen straight after loading, in a state worth looking at.
    void ShowScreenToLookAt(const std::string& screen);
    // The high-score file's place in the user's data directory ("" when there is none).
    static std::string HighScorePath();
    // A pause menu's resume: the board runs again and takes the focus.
    void Resume();
    // Stops the sounds and adds the title picture; music player 2 plays the main theme.
    void ShowTitle(bool withIntro) override;
    void ShowMainMenu();
    // True once per press of a menu action (see the .cpp).
    bool ActionPressed(int firstController) override;
    float SkillScale(float value) const;
    // The mirror rule: graphics mirror flag and the shared sign and arrow images.
    void ApplyMirror(bool on);
    // Sets the inactive flags of slots 1-3 for a tournament, practice or single race.
    void SetRaceActivity();
    // A finished or abandoned race seen by the program's own runs: with the autopilot, player 1's result is
    // printed ("finished 1 <hundredths>" or "unfinished 1") and a headless run quits.
    void ReportRaceEnd(int player, bool finished, int hundredths);
    // A line of the program's own run report (tournaments with the autopilot).
    void ReportLine(const std::string& line);
    // The last line of a tournament run by the autopilot ("won", "lost" or "stopped"); a headless run quits.
    void ReportTournamentEnd(const char* how);
    // The tournament screen's go: builds the next race, or, when it has no board, says so and stays.
    void StartNextTournamentRace();

    // --- resources
    // The loaded object of resource-list entry index (null when it failed or is not loaded yet).
    void* Resource(int index) const;
    // The occurrence-th entry (0 = first) of that kind and name, compared without regard to case; -1 if none.
    static int ResourceIndex(int kind, const char* name, int occurrence = 0);
    Sprite* GetSprite(const char* name, int occurrence = 0) const;
    Font* GetFont(const char* name) const;
    Texture* GetTexture(const char* name, int occurrence = 0) const;
    Sound* GetSound(const char* name) const;
    void* GetMesh(const char* name, int occurrence = 0) const;
    // Plays a listed sound at full volume (silent when it did not load).
    void PlaySound(const char* name) const;

    // --- BoardGame
    PlayerSlot& Slot(int index) override;
    bool PracticeMode() const override;
    bool SingleRace() const override;
    bool PartyMode() const override { return party; }
    bool RumbleMode() const override { return rumble; }
    int Skill() const override { return skill; }
    bool MirrorMode() const override { return mirror; }
    int RaceNumber() const override;
    int SkillScale(int base) const override;
    bool RetryFlag() const override;
    bool RightButtonPause() const override { return rightButtonPause; }
    float MouseSensitivity() const override { return mouseSensitivity; }
    bool Flag(std::string_view name) const override;
    void SetFlag(std::string_view name) override;
    int MedalsEarned(int raceNumber) const override;
    GhostRun* GhostRecording() override { return &ghostRecording; }
    GhostRun* GhostBest() override { return &ghostBest; }
    void EarnMedal(int raceNumber, int medal) override;
    int BestTime(int raceNumber) const override;
    void SetBestTime(int raceNumber, int hundredths) override;
    SteerReading ReadSteer(int controller) override;
    std::string ControllerName(int controller) const override;
    Graphics* GetGraphics() override { return Gfx(); }
    Mesh* FindMesh(std::string_view name) override;
    MeshWorld* FindWorld(std::string_view name) override;
    CollisionMesh* FindCollision(std::string_view name) override;
    Sprite* FindSprite(std::string_view name) override;
    Texture* FindTexture(std::string_view name) override;
    Font* FindFont(std::string_view name) override;
    Mesh* HamsterMesh(int character, int frame) override;
    void ShowTextureImage(std::string_view shared, std::string_view image) override;
    void PlaySound(std::string_view name, const Vector3* at, float volume) override;
    void StopAllSounds() override;
    int StartLoop(std::string_view sound) override;
    void SetLoopVolume(int loop, float volume, const Vector3* at) override;
    void StopLoop(int loop) override;
    void SetListeners(int count) override;
    void SetListener(const Vector3& position) override;
    void FadeInSong(std::string_view song, float seconds) override;
    void PlaySong(std::string_view song) override;
    void StopMusic() override;
    void FadeOutMusic(float seconds) override;
    App* GetApp() override { return this; }
    GadgetManager* Gadgets() override { return gadgets.get(); }
    void AddScreen(BoardScreen screen) override;
    void NextRace() override;
    // Puts every shared texture whose image ShowTextureImage swapped back to its own image.
    void RestoreTextureImages();
    SoundSystem* Sounds() const;
    Graphics* Gfx() const;

    // --- identity
    std::string editionName = "Nibbly Pets";

    // --- owned state
    std::vector<void*> resources;  // one per resource-list entry
    // "shadow.png" beside the content root: the blob under every ball.
    static constexpr const char* kShadowTextureName = "shadow.png";
    Texture* shadowTexture = nullptr;
    MusicPlayer* music1 = nullptr;
    MusicPlayer* music2 = nullptr;
    MusicPlayer* music3 = nullptr;
    float mouseSensitivity = 0.5f;
    bool mirrorUnlocked = false;
    bool rightButtonPause = true;
    std::array<bool, kRaces + 1> raceUnlocked{};  // by race number 1-15
    std::array<bool, kRaces + 1> arenaUnlocked{};
    std::array<std::int32_t, 20> bestTime{};
    std::array<std::array<std::uint8_t, 4>, 20> medals{};
    std::array<std::int32_t, 4> partyController{1, 0, 100, 100};
    std::array<std::int32_t, 4> hamster{-1, -1, 9, 9};
    std::array<std::unique_ptr<Controller>, kControllers> controllers;
    std::array<int, kControllers> actionLatch{};
    std::array<PlayerSlot, 4> players;
    std::array<bool, 4> noControl{};      // the menus clear it for every player they put into play
    bool party = false;
    bool mirror = false;
    bool rumble = false;
    int skill = 1;
    std::unique_ptr<RaceSeries> series;
    int timeTrialRace = -1;
    GhostRun ghostRecording;
    GhostRun ghostBest;
    Gadget* mainMenu = nullptr;
    TitleBackdrop* titleGadget = nullptr;
    LoadingScreen* loadingScreen = nullptr;
    bool loaded = false;
    bool skipDelay = false;
    bool autopilotReported = false;
    bool raceStarted = false;          // a board was built since the last report
    bool titleShownDuringPlay = false; // a board showed the title before ending play: EndPlay keeps it
    int nextListener = 0;
    // The looping voices handed to boards: each is one voice of a sound, kept until its board stops it.
    struct LoopVoice {
        Sound* sound = nullptr;
        int voice = -1;  // -1: a free entry
    };
    std::vector<LoopVoice> loops;
    // Shared texture -> the texture whose image it shows now (their device images are swapped).
    std::vector<std::pair<Texture*, Texture*>> borrowedImages;

    // The five best tournament scores ("DATA\\HS.CFG"; loaded by Initialize, saved after every entry and
    // when the game ends).
    HighScoreTable highScores{5};
    bool highScoresLoaded = false;

    // Builds and starts the board of race number series.raceIndex for a series (no board when none can be
    // made).
    std::function<BuiltRace(GameApp& game, RaceSeries& series)> boardFactory;
    // Whether race number 1-15 has a board to play (the board layer's answer by default); races without one
    // are not offered.
    // The input journals of --record and --replay (null when not asked for).
    std::unique_ptr<InputJournal> recordJournal;
    std::unique_ptr<InputJournal> replayJournal;
    std::function<bool(int race)> raceHasBoard;
    // Why race number 1-15 cannot be started from the command line ("" when it can).
    std::string RaceUnavailableReason(int race) const;
    // Where ReportRaceEnd writes (stdout by default); tests replace it.
    std::function<void(const std::string& line)> reportLine;

private:
    void WatchAutopilotRace();
    void ReadGameSettings();
    void WriteGameSettings();
    void FinishScreenshot();
};

// The program's one GameApp (set by its constructor).
extern GameApp* gGame;
