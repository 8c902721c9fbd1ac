// BoardGlass: the Glass race (race 12). Its floors of glass ("N:GLASS...") show each ball's mirror image under
// it; two bonus panes stand across the way at the points "SMASHER1" and "SMASHER2". A ball that rolls over a
// pane's region ("N:TENBONUS1" / "N:TENBONUS2") fast enough smashes it (in a tournament race that earns extra
// time); a slower one only makes it ring.
#pragma once

#include <array>
#include <memory>

#include "board/levels/level_boards.h"
#include "board/race_board.h"
#include "math/vector3.h"

class BoardGlass : public RaceBoard {
public:
    static constexpr int kGlassTicks = 15;         // the on-glass counter a glass floor sets
    static constexpr float kSmashSpeed = 3.75f;    // a ball at least this fast smashes a bonus pane
    static constexpr float kRingSpeed = 2.0f;      // at least this fast, a pane it does not smash rings
    static constexpr int kBonusTime = 1000;        // hundredths of extra time a smashed pane earns in a tournament

    struct BonusPane {
        Vector3 position;
        float angle = 0.0f;  // degrees about y: pane 1 stands square, pane 2 a quarter turn round
        bool placed = false;
        bool broken = false;
    };

    BoardGlass(BoardGame* game, const RaceInfo& row);
    // The race board's start, then every ball shows its mirror image on the glass.
    void Start() override;
    // The level, then the two panes (whole or smashed) over it without depth writes.
    void DrawWorld(Graphics* graphics) override;
    // "N:GLASS..." and "N:TENBONUS1/2"; then the generic rules.
    void OnRegion(Ball& ball, const TouchRecord& touch) override;
    // "SMASHER1/2" place the panes; they make no level object.
    std::unique_ptr<LevelObject> CreateObject(const NamedPoint& point) override;

    // A ball over pane number 1 or 2 at its speed.
    void PaneTouched(int number, Ball& ball);

    std::array<BonusPane, 2> panes;
};
