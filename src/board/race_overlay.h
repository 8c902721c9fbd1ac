// RaceOverlay: an animated panel over the race view, and the time-added counter that pours a player's extra
// time into the clock.
//
// An overlay holds the board from its construction (the countdown waits and no finish sequence ends while
// any overlay holds) until it releases, once, after its own delay. The board owns its overlays and deletes
// one as soon as it reports itself dead.
#pragma once

#include <string>

class Board;
class Graphics;
struct PlayerSlot;

class RaceOverlay {
public:
    // Raises the board's blockingOverlays.
    RaceOverlay(Board* board, PlayerSlot* player, int lifetime);
    virtual ~RaceOverlay();
    // age + 1; a holding overlay older than its lifetime releases.
    virtual void Update();
    virtual void Draw(Graphics* graphics);

    // Lowers the board's blockingOverlays (not below 0); only the first call counts.
    void Release();

    Board* board;
    PlayerSlot* player;
    int age = 0;
    int lifetime;
    bool dead = false;
    bool holding = true;
};

// Counts a player's extra time into the clock: from age 200, 25 hundredths a tick (5 in the quick form,
// which starts 100 ticks sooner); releases at age 250, dies 100 ticks after the count is done.
class TimeAddedOverlay : public RaceOverlay {
public:
    static constexpr int kCountInStart = 200;

    TimeAddedOverlay(Board* board, PlayerSlot* player, std::string picture);
    void Update() override;
    void Draw(Graphics* graphics) override;
    // The quick form of the region rules' bonuses.
    void MakeQuick();

    std::string picture;  // "racetime.png" or "extratime.png"
    bool quick = false;
    bool done = false;
};
