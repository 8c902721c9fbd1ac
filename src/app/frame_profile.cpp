// The frame profile; see frame_profile.h.
#include "app/frame_profile.h"

#include <algorithm>
#include <cstdio>

#include "platform/process_memory.h"

namespace {

using Clock = FrameProfile::Clock;

// Taken while the program's statics are made, before the entry point runs.
const Clock::time_point kProcessStart = Clock::now();

// Keeps fractions of a millisecond; the result is negative when to lies before from.
double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// About 13.33 ms, one frame at 75 frames a second.
constexpr double kFullRateFrameMs = 1000.0 / 75.0;
constexpr double kLongFrameMs = 30.0;

}  // namespace

Clock::time_point FrameProfile::ProcessStart() { return kProcessStart; }

// Intervals run from one frame's end to the next one's end, so they include the updates and
// waiting between draws. The start time serves only for the drawing times in Report.
void FrameProfile::FrameDrawn(Clock::time_point start, Clock::time_point end, bool measured)
{
    ++frameCount_;
    // The first frame has no predecessor, so its interval counts from the process start and takes
    // in the whole start-up.
    const double sinceLast = anyFrame_ ? Milliseconds(lastPresent_, end) : Milliseconds(kProcessStart, end);
    if (!loadingDone_) {
        ++loadingFrames_;
        longestLoadingFrameMs_ = std::max(longestLoadingFrameMs_, sinceLast);
    }
    if (raceChosen_) {
        raceFrames_.push_back({start, end, measured});
    }
    lastPresent_ = end;
    anyFrame_ = true;
}

void FrameProfile::LoadingDone()
{
    // Only the first call counts; later ones leave the recorded time alone.
    if (!loadingDone_) {
        loadingDone_ = true;
        loadingDoneMs_ = Milliseconds(kProcessStart, Clock::now());
    }
}

void FrameProfile::RaceChosen()
{
    // Unlike LoadingDone, each call starts over, so the figures cover the latest choice only.
    raceChosen_ = true;
    raceChosenAt_ = Clock::now();
    raceFrames_.clear();
}

FrameProfile::RaceFigures FrameProfile::Race() const
{
    RaceFigures figures;
    figures.frames = static_cast<int>(raceFrames_.size());
    // front() and back() below need at least one frame.
    if (raceFrames_.empty()) {
        return figures;
    }
    figures.firstFrameAfterChoiceMs = Milliseconds(raceChosenAt_, raceFrames_.front().end);
    const Clock::time_point first = raceFrames_.front().end;
    figures.seconds = std::chrono::duration<double>(raceFrames_.back().end - first).count();
    // Starts at 1 because an interval needs a frame before it.
    for (std::size_t i = 1; i < raceFrames_.size(); ++i) {
        // Measuring slows a frame, so its interval is left out here, though it still counts in
        // frames and seconds.
        if (raceFrames_[i].measured) {
            continue;
        }
        const double length = Milliseconds(raceFrames_[i - 1].end, raceFrames_[i].end);
        figures.longestMs = std::max(figures.longestMs, length);
        if (length > kFullRateFrameMs) {
            ++figures.over13;
        }
        // Example: frames ending at 0, 990 and 1025 ms. The 990 ms interval counts in longestMs
        // and over13 only, as it ends within the first second; the 35 ms one ends after it, so it
        // counts in over13 and both later figures.
        if (Milliseconds(first, raceFrames_[i].end) > 1000.0) {
            figures.longestAfterFirstSecondMs = std::max(figures.longestAfterFirstSecondMs, length);
            if (length > kLongFrameMs) {
                ++figures.over30AfterFirstSecond;
            }
        }
    }
    return figures;
}

std::string FrameProfile::Report() const
{
    std::string out;
    char line[256];
    if (loadingDone_) {
        std::snprintf(line, sizeof line,
                      "profile: loading done %.0f ms after the process started; %d loading frames, the longest %.1f ms\n",
                      loadingDoneMs_, loadingFrames_, longestLoadingFrameMs_);
        out += line;
    }
    const RaceFigures race = Race();
    // A single frame gives no interval to report.
    if (race.frames > 1) {
        std::snprintf(line, sizeof line, "profile: race's first frame %.1f ms after it was chosen\n",
                      race.firstFrameAfterChoiceMs);
        out += line;
        // The rate counts intervals, not frames: 76 frames in 1 second make 75.0. The lower bound
        // on seconds prevents a division by zero when all end times coincide.
        std::snprintf(line, sizeof line,
                      "profile: race %d frames in %.2f s: %.1f frames per second; longest %.1f ms, %d over 13.3 ms\n",
                      race.frames, race.seconds, (race.frames - 1) / std::max(race.seconds, 1e-9), race.longestMs,
                      race.over13);
        out += line;
        std::snprintf(line, sizeof line, "profile: race after its first second: longest %.1f ms, %d over 30 ms\n",
                      race.longestAfterFirstSecondMs, race.over30AfterFirstSecond);
        out += line;
        std::vector<double> drawing;
        drawing.reserve(raceFrames_.size());
        for (const Frame& frame : raceFrames_) {
            if (!frame.measured) {
                drawing.push_back(Milliseconds(frame.start, frame.end));
            }
        }
        // When every frame was measured, a lone zero keeps the median index and back() valid.
        if (drawing.empty()) {
            drawing.push_back(0.0);
        }
        // Sorting puts the longest last and the median in the middle; with an even count the upper
        // middle one is taken, such as index 2 of 4.
        std::sort(drawing.begin(), drawing.end());
        std::snprintf(line, sizeof line, "profile: drawing a race frame: median %.1f ms, longest %.1f ms\n",
                      drawing[drawing.size() / 2], drawing.back());
        out += line;
    }
    // Reported even when loading never finished and no race was run.
    const platform::ResidentMemory memory = platform::ReadResidentMemory();
    std::snprintf(line, sizeof line, "profile: resident %.1f MB now, %.1f MB at the most\n",
                  static_cast<double>(memory.currentBytes) / 1048576.0,
                  static_cast<double>(memory.peakBytes) / 1048576.0);
    out += line;
    return out;
}
