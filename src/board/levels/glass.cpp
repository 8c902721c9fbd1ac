// The Glass board: glass floors that mirror the balls and two bonus panes to smash.
#include "board/levels/glass.h"

#include "board/board_game.h"
#include "board/machinery/registry.h"
#include "board/race_overlay.h"
#include "board/regions/region_rules.h"
#include "graphics/graphics.h"
#include "math/matrix.h"
#include "world/collision_mesh.h"
#include "world/mesh.h"

namespace {

// Each touch sets the counter back to its full 15 ticks instead of adding to it, so a long roll
// over glass does not build up a longer effect.
void OnGlass(BoardGlass&, const RegionHit& hit) { hit.ball.onGlassTimer = BoardGlass::kGlassTicks; }

void OnBonus1(BoardGlass& board, const RegionHit& hit) { board.PaneTouched(1, hit.ball); }
void OnBonus2(BoardGlass& board, const RegionHit& hit) { board.PaneTouched(2, hit.ball); }

constexpr RegionRule<BoardGlass> kGlassRules[] = {
    {RegionMatch::Prefix, "N:GLASS", nullptr, OnGlass},
    {RegionMatch::Prefix, "N:TENBONUS1", nullptr, OnBonus1},
    {RegionMatch::Prefix, "N:TENBONUS2", nullptr, OnBonus2},
};

// Fills in the board's own record, pane 1 at index 0 and pane 2 at index 1. It returns null
// because a pane is not a level object: DrawWorld draws it, and its touches arrive through the
// level's regions.
std::unique_ptr<LevelObject> PlacePane(BoardGlass& board, int number, const NamedPoint& point) {
    BoardGlass::BonusPane& pane = board.panes[static_cast<std::size_t>(number - 1)];
    pane.position = point.position;
    pane.angle = number == 1 ? 0.0f : -90.0f;
    pane.placed = true;
    pane.broken = false;
    return nullptr;
}

std::unique_ptr<LevelObject> PlacePane1(BoardGlass& board, const NamedPoint& point) { return PlacePane(board, 1, point); }
std::unique_ptr<LevelObject> PlacePane2(BoardGlass& board, const NamedPoint& point) { return PlacePane(board, 2, point); }

constexpr MachineRow<BoardGlass> kGlassRows[] = {
    {"SMASHER1", PointMatch::Prefix, SkillNeed::Any, &PlacePane1},
    {"SMASHER2", PointMatch::Prefix, SkillNeed::Any, &PlacePane2},
};

}  // namespace

BoardGlass::BoardGlass(BoardGame* owner, const RaceInfo& row) : RaceBoard(owner, row) {}

void BoardGlass::Start() {
    RaceBoard::Start();
    shinyFloor = true;
    // Only balls already in the list get a mirror image, so this must follow the base start.
    for (Ball* ball : balls) {
        ball->look.reflect = true;
    }
}

std::unique_ptr<LevelObject> BoardGlass::CreateObject(const NamedPoint& point) {
    return CreateFromRows(*this, kGlassRows, point, game->Skill());
}

// The speed is the length of the whole velocity, vertical part included. A ball at 4 smashes the
// pane, one at 3 rings it and one at 1.5 does nothing. Once broken, a pane ignores later touches,
// so its bonus is earned at most once.
void BoardGlass::PaneTouched(int number, Ball& ball) {
    BonusPane& pane = panes[static_cast<std::size_t>(number - 1)];
    if (pane.broken) {
        return;
    }
    const float speed = ball.body.velocity.Length();
    if (speed >= kSmashSpeed) {
        pane.broken = true;
        game->PlaySound("sounds\\GlassBonus", &pane.position, 1.0f);
        if (!IsTournament()) {
            return;
        }
        // The player is found by the ball they own. A ball that belongs to no player still breaks
        // the pane but earns no time.
        for (PlayerSlot* player : players) {
            if (player->ball == &ball) {
                player->extraTime = kBonusTime;
                auto overlay = std::make_unique<TimeAddedOverlay>(this, player, "extratime.png");
                overlay->MakeQuick();
                AddOverlay(std::move(overlay));
            }
        }
    } else if (speed >= kRingSpeed) {
        game->PlaySound("sounds\\ting", &pane.position, 1.0f);
    }
}

void BoardGlass::DrawWorld(Graphics* graphics) {
    RaceBoard::DrawWorld(graphics);
    if (graphics == nullptr || graphics->Device() == nullptr) {
        return;
    }
    Mesh* whole = game->FindMesh("Meshes\\GlassBonus");
    Mesh* smashed = game->FindMesh("Meshes\\GlassBonus-Smashed");
    platform::GpuDevice& device = *graphics->Device();
    // With depth writes off, a pane does not hide what is drawn behind it later. The setting stays
    // on the device, so it must be turned back on after the loop; the loop skips panes with
    // continue and never returns early.
    device.SetDepthWrite(false);
    for (const BonusPane& pane : panes) {
        Mesh* mesh = pane.broken ? smashed : whole;
        if (!pane.placed || mesh == nullptr) {
            continue;
        }
        Matrix m;
        // The turn comes before the move so that the pane spins about its own point. The other way
        // round it would swing about the world's origin.
        m.RotateY(pane.angle);
        m.Translate(pane.position.x, pane.position.y, pane.position.z);
        mesh->DrawAt(m, nullptr);
    }
    device.SetDepthWrite(true);
}

void BoardGlass::OnRegion(Ball& ball, const TouchRecord& touch) {
    if (touch.object == nullptr) {
        return;
    }
    if (ApplyRegionRules(*this, kGlassRules, RegionHit{ball, touch, touch.object->name})) {
        RaceBoard::OnRegion(ball, touch);
    }
}

std::unique_ptr<Board> MakeGlassBoard(BoardGame* game, const RaceInfo& row) {
    return std::make_unique<BoardGlass>(game, row);
}
