// FrameProfile: when frames were shown and what they cost, for --profile and the benchmarks.
//
// The App hands in every presented frame (when its drawing began and when the present returned) and the
// moments the game reaches (loading done, a race chosen). Report() sums them up: how long loading took from
// the start of the process and its longest frame; the race's frame rate, its longest frame and the frames
// over a 75-a-second interval (13.3 ms) or over 30 ms; the time from choosing the race to its first frame;
// the drawing time per frame; and the resident memory. A frame's length is the time between two presents,
// which is what the player sees. Owns nothing; never draws.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;

    // Whether the next frame's passes are measured: one frame in kMeasureEvery, so the waits that
    // measuring costs touch few frames.
    bool MeasureNext() const { return frameCount_ % kMeasureEvery == kMeasureEvery - 1; }
    static constexpr int kMeasureEvery = 30;
    // One presented frame: drawing began at start, the present returned at end; measured says its passes
    // were measured (its length then does not count in the frame lengths).
    void FrameDrawn(Clock::time_point start, Clock::time_point end, bool measured);
    // Loading is over: the menu (or the race asked for on the command line) comes next.
    void LoadingDone();
    // A race board was made; the race's frames are the ones presented after this.
    void RaceChosen();

    // The summary, one "profile: " line per figure.
    std::string Report() const;

    // The figures Report() prints, for callers that want them as numbers.
    struct RaceFigures {
        int frames = 0;
        double seconds = 0;
        double longestMs = 0;
        int over13 = 0;               // frames longer than 13.3 ms
        double longestAfterFirstSecondMs = 0;
        int over30AfterFirstSecond = 0;
        double firstFrameAfterChoiceMs = -1;
    };
    RaceFigures Race() const;

    // The time the process began (as near as the program can tell: its first static initialisation).
    static Clock::time_point ProcessStart();

private:
    struct Frame {
        Clock::time_point start, end;
        bool measured;
    };
    int frameCount_ = 0;
    bool loadingDone_ = false;
    double loadingDoneMs_ = -1;
    int loadingFrames_ = 0;
    double longestLoadingFrameMs_ = 0;
    bool raceChosen_ = false;
    Clock::time_point raceChosenAt_{};
    Clock::time_point lastPresent_{};
    bool anyFrame_ = false;
    std::vector<Frame> raceFrames_;
};
