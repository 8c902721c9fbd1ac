// Race overlays: the base hold and aging, and the time-added counter.
#include "board/race_overlay.h"

#include <algorithm>
#include <cstdio>

#include "board/board.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/outline.h"
#include "graphics/sprite.h"

// Holds a race board while an overlay plays, and runs the counter that moves a player's extra time
// into the clock. Construction raises the board's count of blocking overlays; Release gives that
// one hold back, prompted by age or at the latest by the destructor. The time counter replaces the
// base Update, so it ages and releases by its own rules, and its Draw shows what is still to be
// moved.
RaceOverlay::RaceOverlay(Board* owner, PlayerSlot* slot, int life) : board(owner), player(slot), lifetime(life) {
    if (board != nullptr) {
        ++board->blockingOverlays;
    }
}

RaceOverlay::~RaceOverlay() { Release(); }

void RaceOverlay::Update() {
    ++age;
    if (holding && age > lifetime) {
        Release();
    }
}

void RaceOverlay::Draw(Graphics*) {}

void RaceOverlay::Release() {
    if (!holding) {
        return;
    }
    // Cleared before the count is lowered, so the destructor's call after an earlier release does
    // not take away another overlay's hold.
    holding = false;
    if (board != nullptr) {
        board->blockingOverlays = std::max(0, board->blockingOverlays - 1);
    }
}

TimeAddedOverlay::TimeAddedOverlay(Board* owner, PlayerSlot* slot, std::string image)
    : RaceOverlay(owner, slot, 200000), picture(std::move(image)) {}

void TimeAddedOverlay::MakeQuick() {
    // This overwrites the age, so it belongs before the first Update; the wait before counting
    // drops from 200 ticks to 100.
    age = kCountInStart - 100;
    quick = true;
}

void TimeAddedOverlay::Update() {
    ++age;
    if (age > lifetime) {
        dead = true;
        Release();
    }
    // A count that ends before age 250 jumps the age past this test; the hold then lasts until the
    // overlay dies.
    if (age == kCountInStart + 50) {
        Release();
    }
    if (age > kCountInStart && player != nullptr && player->extraTime > 0) {
        // Taking the smaller value keeps the sum exact: 30 left gives 25, then 5.
        const int step = std::min(player->extraTime, quick ? 5 : 25);
        player->extraTime -= step;
        player->clock += step;
        if (player->extraTime == 0) {
            done = true;
        }
    }
    if (done) {
        done = false;
        // Extra time added during these last ticks is still counted and starts the wait again.
        age = lifetime - 100;
    }
}

void TimeAddedOverlay::Draw(Graphics* graphics) {
    if (board == nullptr || player == nullptr || graphics == nullptr) {
        return;
    }
    const float x = 50.0f;
    const float y = 200.0f;
    const BoardColour& clock = board->colors.clock;
    if (Sprite* blot = board->game->FindSprite("timerblot.png")) {
        blot->DrawInRect(x, y + 20.0f, 180.0f, 125.0f, Colour(clock.r, clock.g, clock.b, clock.a));
    }
    // The picture and the numbers are outlined in the level's colours: a drop shadow, an outline, a tight
    // shadow ring, then the element in white.
    const auto colour = [](const BoardColour& c) { return Colour(c.r, c.g, c.b, c.a); };
    const OutlineRing rings[3] = {
        {-90.0f, 90.0f, true, 15.0f, 10.0f, colour(board->colors.shadow), 8.0f},
        {0.0f, 360.0f, false, 15.0f, 10.0f, colour(board->colors.outline), 0.0f},
        {0.0f, 360.0f, false, 30.0f, 3.0f, colour(board->colors.shadow), 0.0f},
    };
    const Colour white(1.0f, 1.0f, 1.0f, 1.0f);
    if (Sprite* image = board->game->FindSprite(picture)) {
        DrawOutlined(x - 20.0f, y + 30.0f, rings, 3, white,
                     [&](float px, float py, const Colour& c) { image->Draw(px, py, c); });
    }
    const int e = std::max(0, player->extraTime);
    char seconds[16];
    char tenths[16];
    std::snprintf(seconds, sizeof seconds, "%d", e / 100);
    std::snprintf(tenths, sizeof tenths, ".%1d", (e / 10) % 10);
    // Seconds end and tenths begin at x 170: 1234 reads as 12 and .3.
    DrawOutlinedText(board->game->FindFont("fonts\\myriadpro35bold"), seconds, x + 120.0f, y + 65.0f,
                     TextAlign::Right, rings, 3, white);
    DrawOutlinedText(board->game->FindFont("fonts\\myriadpro21bold"), tenths, x + 120.0f, y + 82.0f,
                     TextAlign::Left, rings, 3, white);
}
