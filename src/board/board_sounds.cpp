// The balls' looping sounds: each ball's rolling (and, once it sizzles, its sizzling) is one looping voice
// the board keeps. Ball updates only record the levels; the draw hands them to the voices, heard at the
// ball, so the sound follows what is shown and never feeds back into the race.
#include <algorithm>

#include "board/board.h"

void Board::SetLoopVolumes(Ball& ball, float rollVolume, float sizzle) {
    if (ball.shard) {
        return;
    }
    auto entry = std::find_if(ballLoops.begin(), ballLoops.end(), [&](const BallLoops& l) { return l.ball == &ball; });
    if (entry == ballLoops.end()) {
        entry = ballLoops.insert(ballLoops.end(), BallLoops{&ball});
    }
    entry->rollLevel = rollVolume;
    entry->sizzleLevel = sizzle;
}

void Board::PresentLoops() {
    for (BallLoops& loops : ballLoops) {
        // Only balls still in the race are heard (a ball that went keeps its voices silent until the end).
        const auto live = std::find(balls.begin(), balls.end(), loops.ball);
        const bool heard = live != balls.end() && !paused && !ended;
        const Vector3* at = heard ? &(*live)->position : nullptr;
        const float roll = heard ? std::clamp(loops.rollLevel, 0.0f, 1.0f) : 0.0f;
        const float sizzle = heard ? std::clamp(loops.sizzleLevel, 0.0f, 1.0f) : 0.0f;
        if (loops.roll < 0 && roll > 0.0f) {
            loops.roll = game->StartLoop("sounds\\roll");
        }
        if (loops.sizzle < 0 && sizzle > 0.0f) {
            loops.sizzle = game->StartLoop("sounds\\sizzle");
        }
        game->SetLoopVolume(loops.roll, roll, at);
        game->SetLoopVolume(loops.sizzle, sizzle, at);
    }
}

void Board::StopLoops() {
    for (BallLoops& loops : ballLoops) {
        game->StopLoop(loops.roll);
        game->StopLoop(loops.sizzle);
        loops.roll = -1;
        loops.sizzle = -1;
    }
    ballLoops.clear();
}
