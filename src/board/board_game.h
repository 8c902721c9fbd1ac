// BoardGame: what a race board needs from the game that runs it.
//
// The board layer sits below the game layer, so a board reaches the game application only through this
// interface: the player slots, the mode flags of the game and of its race series, the skill, the resource
// table, sounds and music, the controllers, the settings the board reads, the progress flags it sets, and the
// screens it hands control to. The game application implements it; tests implement it with small fakes.
//
// PlayerSlot is the per-player record of the game; the board reads and writes the fields listed here.
#pragma once

#include <string>
#include <string_view>

#include "math/vector3.h"

class App;
class Ball;
class Board;
class CollisionMesh;
class Font;
class GhostRun;
class Gadget;
class GadgetManager;
class Graphics;
class Mesh;
class MeshWorld;
class Sprite;
class Texture;

// One player of the game, as a board sees it.
struct PlayerSlot {
    int index = 0;             // 0 - 3
    bool inactive = true;      // the slot takes no part
    int character = 0;         // the hamster character (0 - 9)
    int controller = 0;        // the controller assigned in party mode
    Ball* ball = nullptr;      // set by the board's PlaceBalls; owned by the board
    bool finished = false;     // reached the goal or ran out of time: the clock stops
    bool winner = false;       // party races
    float score = 0.0f;
    int clock = 0;             // hundredths
    int extraTime = 0;         // hundredths still to be counted into the clock
    int breakCount = 0;        // balls lost
    int dizzyCount = 0;        // times dizzy
    int finishStage = 0;       // 0 - 5
    int finishDelay = 0;
    int partyPoints = 0;
    int levelReached = 0;      // race number of the last race started, minus one
    char levelName[32] = {};
};

// The steering input of one controller as a board reads it.
struct SteerReading {
    float x = 0.0f;
    float y = 0.0f;
    bool mouse = false;  // a mouse or trackball (controller type 2)
};

// The screens a board adds when it pauses or ends.
enum class BoardScreen {
    TournamentPause,
    SingleRacePause,
    PracticePause,
    RumblePause,
    PracticeMenu,
    TimeTrialMenu,
    PartyRaceChooser,
    ArenaChooser,
    TournamentFinal,  // the last tournament race was won: the winner screen
    TournamentLost,   // the time-up panel has been dismissed: the high-score path
};

class BoardGame {
public:
    virtual ~BoardGame() = default;

    // --- players and modes
    // Slot 0 - 3 (never null).
    virtual PlayerSlot& Slot(int index) = 0;
    // The race series runs practice races.
    virtual bool PracticeMode() const = 0;
    // The race series runs one race (time trial, party race or rumble), not a tournament.
    virtual bool SingleRace() const = 0;
    virtual bool PartyMode() const = 0;
    virtual bool RumbleMode() const = 0;
    // 0 easy, 1 normal, 2 hard.
    virtual int Skill() const = 0;
    virtual bool MirrorMode() const = 0;
    // The race number (1 - 15) of the series' current race.
    virtual int RaceNumber() const = 0;
    // base points scaled for the skill (half on easy, double on hard).
    virtual int SkillScale(int base) const = 0;
    // A fresh press of the action of that number on any controller.
    virtual bool ActionPressed(int action) = 0;
    // The race series' retry flag (the right button does not pause while it is set).
    virtual bool RetryFlag() const = 0;

    // --- settings and progress
    virtual bool RightButtonPause() const = 0;
    virtual float MouseSensitivity() const = 0;  // 0 - 1, default 0.5
    // A named progress flag of the settings ("DizzyRace", "DizzyArena" ...).
    virtual bool Flag(std::string_view name) const = 0;
    virtual void SetFlag(std::string_view name) = 0;
    // The time-trial medals earned on a race: bit 0 bronze, bit 1 silver, bit 2 gold, bit 3 the ultimate medal.
    virtual int MedalsEarned(int raceNumber) const = 0;
    // Records a time-trial medal of a race (0 bronze, 1 silver, 2 gold, 3 the ultimate medal).
    virtual void EarnMedal(int raceNumber, int medal)
    {
        (void)raceNumber;
        (void)medal;
    }
    // The best time-trial time of a race (hundredths; 99999900 when none) and its update.
    virtual int BestTime(int raceNumber) const
    {
        (void)raceNumber;
        return 99999900;
    }
    virtual void SetBestTime(int raceNumber, int hundredths)
    {
        (void)raceNumber;
        (void)hundredths;
    }

    // --- time trials
    // The run being recorded and the best run the ghost ball replays (null: none; a best run without samples
    // shows no ghost).
    virtual GhostRun* GhostRecording() { return nullptr; }
    virtual GhostRun* GhostBest() { return nullptr; }

    // --- controllers
    // Controller 0 - 3's steering input now.
    virtual SteerReading ReadSteer(int controller) = 0;
    // What controller 0 - 3 is, as the player knows it ("KEYBOARD", "MOUSE/TRACKBALL", ...); "" for none.
    virtual std::string ControllerName(int controller) const { (void)controller; return ""; }

    // --- resources (null when missing: nothing is drawn), each found by its kind and name
    virtual Graphics* GetGraphics() = 0;
    // A drawable model mesh ("Meshes\\mousetrapshadow").
    virtual Mesh* FindMesh(std::string_view name) = 0;
    // A mesh world of the resource table ("Levels\\MouseTrap"), and the collision mesh loaded as its copy.
    virtual MeshWorld* FindWorld(std::string_view name) = 0;
    virtual CollisionMesh* FindCollision(std::string_view name) = 0;
    virtual Sprite* FindSprite(std::string_view name) = 0;
    virtual Texture* FindTexture(std::string_view name) = 0;
    virtual Font* FindFont(std::string_view name) = 0;
    virtual Mesh* HamsterMesh(int character, int frame) = 0;
    // Makes the shared texture of that name show another image file ("goal.png" shows "goal-lit.png").
    virtual void ShowTextureImage(std::string_view shared, std::string_view image) = 0;

    // --- sound and music
    // A sound of the resource table ("sounds\\whistle"); plain when at is null.
    virtual void PlaySound(std::string_view name, const Vector3* at, float volume) = 0;
    virtual void StopAllSounds() = 0;
    virtual void SetListeners(int count) = 0;
    // The distance range of sounds played at a place: full volume up to full, silent from silent.
    virtual void SetSoundRange(float full, float silent) {
        (void)full;
        (void)silent;
    }
    virtual void SetListener(const Vector3& position) = 0;
    // Looping voices the board keeps for itself (a ball's rolling and sizzling): StartLoop takes a free voice
    // of the sound and starts it looping in silence (-1 when the sound has none free); SetLoopVolume sets its
    // volume, heard at a place when at is given; StopLoop stops it and frees the voice.
    virtual int StartLoop(std::string_view sound) {
        (void)sound;
        return -1;
    }
    virtual void SetLoopVolume(int loop, float volume, const Vector3* at) {
        (void)loop;
        (void)volume;
        (void)at;
    }
    virtual void StopLoop(int loop) { (void)loop; }
    // Music player 3: fade a song in over the given seconds; play a song; stop; fade out.
    virtual void FadeInSong(std::string_view song, float seconds) = 0;
    virtual void PlaySong(std::string_view song) = 0;
    virtual void StopMusic() = 0;
    virtual void FadeOutMusic(float seconds) = 0;

    // --- flow
    // None of these may delete the board at once: a board that is done is killed and the gadget manager
    // deletes it at its next update.
    // The application the board's gadget belongs to (may be null in tests).
    virtual App* GetApp() = 0;
    virtual GadgetManager* Gadgets() = 0;
    // Adds the screen of that kind to the gadget manager.
    virtual void AddScreen(BoardScreen screen) = 0;
    // The race is over: the game takes the board off (and, with fadeMusic, fades player 1's music).
    virtual void EndPlay(bool fadeMusic) = 0;
    virtual void ShowTitle(bool show) = 0;
    // Tournament: the series builds the next board (or shows the result screen).
    virtual void NextRace() = 0;
};
