// GhostRun: one recorded time-trial run, a sample of player 1's ball per update tick, and its file form.
//
// The game keeps two: the recording of the run being raced and the best run, which the board replays as a
// translucent ghost ball. A run that never finished keeps kUnfinished as its time and never becomes the best
// run (KeepFaster). The best run of each level is kept on disk so that the ghost survives a restart: the
// file is written whole and atomically, and a file that is short, long, of another version or otherwise
// damaged reads as no run at all (Decode / Load return false and leave the run empty).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "math/vector3.h"

class Ball;

struct GhostSample {
    Vector3 position;
    // What the ball needs besides its place to be drawn the same: the hamster's run phase, heading, lean and
    // spin, the gravity axis and the dizzy timer.
    float hamsterPhase = 0.0f;
    float hamsterHeading = 0.0f;
    float hamsterLean = 0.0f;
    float hamsterSpin = 0.0f;
    float gravityAxis = 0.0f;
    float dizzyTimer = 0.0f;

    bool operator==(const GhostSample&) const = default;
};

class GhostRun {
public:
    static constexpr int kUnfinished = 9999999;
    static constexpr std::size_t kMaxLevelName = 255;
    // Thirty minutes of ticks: a longer recording stops growing (and no file may claim more).
    static constexpr std::size_t kMaxSamples = 88u * 60u * 30u;

    // Empty, time kUnfinished.
    GhostRun() = default;

    // Back to empty and unfinished, for a new race on level `level` (cut to kMaxLevelName characters).
    void Reset(std::string_view level);
    bool Finished() const { return raceTime != kUnfinished; }
    // Appends the ball's state (nothing once kMaxSamples are held).
    void AddSample(const Ball& ball);
    // Puts a ghost ball at the sample of the playback position (the last one when past the end).
    void ApplySample(Ball& ghost) const;
    // Playback one sample on, holding at the last.
    void Advance();

    // The keep-or-drop rule: the faster finished run of best and recording becomes best (a tie keeps the
    // best); an unfinished best is dropped. Returns true when best changed. The recording is emptied.
    static bool KeepFaster(GhostRun& best, GhostRun& recording);

    // The file form: "QGHO", version 1, race time, level name length and bytes, sample count, then nine
    // 32-bit floats per sample; all little-endian.
    std::vector<std::uint8_t> Encode() const;
    // False (and the run emptied) for anything but a whole, well-formed file of a finished run.
    bool Decode(const std::vector<std::uint8_t>& bytes);

    // The game file of a level's best run: "ghosts\<level>.ghost" below the user root; empty for a level name
    // that could reach outside it.
    static std::string FileName(std::string_view level);
    // Reads the level's file into this run; false (run empty) when it is missing or broken.
    bool Load(std::string_view level);
    // Writes this run as its level's file through an atomic replace.
    bool Save() const;

    std::vector<GhostSample> samples;
    std::string levelName;
    int raceTime = kUnfinished;
    int playback = 0;
};
