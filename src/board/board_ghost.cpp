// The time trial's ghost: recording player 1's run and replaying the best one; see board.h.
#include "board/board.h"
#include "board/ghost_run.h"

// Replays player 1's best time trial as a translucent ball while the current run is recorded.
// StartGhost resets the recording, rewinds the best run and builds the ball from its first sample.
// RecordGhost then samples the live ball and advances playback, DrawGhost poses the ghost from the
// current sample, and NoteGhostFinish adds a closing sample and the race time. The two runs belong
// to the game and either may be null.
void Board::StartGhost() {
    ghostBall.reset();
    if (!IsTimeTrial()) {
        return;
    }
    if (GhostRun* recording = game->GhostRecording()) {
        recording->Reset(levelName);
    }
    GhostRun* best = game->GhostBest();
    if (best == nullptr || best->samples.empty()) {
        return;
    }
    best->playback = 0;
    auto ghost = std::make_unique<Ball>(this);
    ghost->Init();
    ghost->look.stage = this;
    ghost->look.character = game->Slot(0).character;
    ghost->SetColor(1.0f, 1.0f, 0.0f, 0.35f);
    ghost->playerIndex = -1;
    ghost->radius = 26.0f;
    ghost->levelAbsorption = 0.5f;
    ghost->ballAbsorption = 0.1f;
    ghost->forceScale = 0.8f;
    ghost->maxSpeed = 1000.0f;
    best->ApplySample(*ghost);
    // Both positions start equal, so the new ghost carries no movement from wherever Init left it.
    ghost->previousPosition = ghost->position;
    ghostBall = std::move(ghost);
}

void Board::RecordGhost() {
    if (!IsTimeTrial()) {
        return;
    }
    PlayerSlot& first = game->Slot(0);
    if (GhostRun* recording = game->GhostRecording(); recording != nullptr && !recording->Finished()) {
        if (first.ball != nullptr) {
            recording->AddSample(*first.ball);
        }
    }
    if (GhostRun* best = game->GhostBest(); best != nullptr && ghostBall != nullptr) {
        best->Advance();
    }
}

void Board::DrawGhost() {
    GhostRun* best = game->GhostBest();
    if (ghostBall == nullptr || best == nullptr) {
        return;
    }
    best->ApplySample(*ghostBall);
    // Set after ApplySample on every draw, replacing the 0.35 given at creation.
    ghostBall->alpha = 0.45f;
    ghostBall->Draw();
}

void Board::NoteGhostFinish(const PlayerSlot& player) {
    if (!IsTimeTrial() || player.index != 0) {
        return;
    }
    if (GhostRun* recording = game->GhostRecording(); recording != nullptr && !recording->Finished()) {
        if (player.ball != nullptr) {
            recording->AddSample(*player.ball);  // the ball at the goal
        }
        recording->raceTime = player.clock;
    }
}
