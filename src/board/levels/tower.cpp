// The Tower race's board.
#include "board/levels/tower.h"

#include <cmath>

#include "ball/ball.h"
#include "board/board_game.h"
#include "board/machinery/castle.h"
#include "board/machinery/registry.h"
#include "board/regions/region_rules.h"
#include "graphics/flag_cloth.h"
#include "math/random.h"
#include "world/collision_mesh.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

namespace {

constexpr const char* kCatapultMesh = "Levels\\Level4-Catapult";
constexpr const char* kDrawbridgeMesh = "Levels\\Level4-Drawbridge";
constexpr const char* kLinkMesh = "Meshes\\YellowLink";
constexpr const char* kMaceMesh = "Levels\\Level4-Mace";
constexpr const char* kWindmillMesh = "Levels\\Level4-Windmill";
constexpr const char* kChomperMesh = "Meshes\\Chomper";
constexpr const char* kTurretMesh = "Levels\\Level4-Turret";

// A piece of the castle that only stands there (a turret, the windmill's sails): an instance of a world whose
// collider the board builds from it.
class Fixture : public LevelObject {
public:
    // The instance is made in the constructor, so the fixture already has its world when the board
    // receives it and builds the collider.
    Fixture(MachineContext* context, const Vector3& at, const MeshWorld* source) : LevelObject(context, at) {
        InstanceWorld(source);
    }
};

// Finds the touched object by address and returns it as its own kind, with no cast. An object of
// another kind, or none, matches nothing and gives null.
template <class Kind>
Kind* OwnerOf(const std::vector<Kind*>& list, const LevelObject* touched) {
    for (Kind* item : list) {
        if (item == touched) return item;
    }
    return nullptr;
}

void CatapultBottom(BoardTower& board, const RegionHit& hit) {
    // The timer also serves as a latch. The first touch sets it to 1000, and while it is above
    // zero further touches neither arm the catapult again nor repeat the sound.
    if (hit.ball.noControlTimer > 0) return;
    hit.ball.noControlTimer = 1000;
    if (Catapult* catapult = OwnerOf(board.catapults, board.ObjectOfTouch(hit.touch))) {
        catapult->Arm(&hit.ball);
        board.PlaySound("sounds\\dropinshort", hit.ball.position, 1.0f);
    }
}

void OpenSesame(BoardTower& board, const RegionHit&) {
    // Only the first drawbridge made answers the region; any others stay as they are.
    if (!board.drawbridges.empty()) board.drawbridges.front()->Open();
}

void Trapdoor(BoardTower& board, const RegionHit& hit) {
    // A door can have a second world, so the touch is matched by the root world of the touched
    // node, and the door itself says whether that world is one of its own.
    const MeshWorld* touched = hit.touch.node != nullptr ? hit.touch.node->Root() : nullptr;
    for (TowerTrapdoor* door : board.trapdoors) {
        if (door->OwnsWorld(touched)) door->Open();
    }
}

void Bite(BoardTower& board, const RegionHit&) { board.RestartBite(); }

void MaceTrigger(BoardTower& board, const RegionHit&) {
    for (Mace* mace : board.maces) mace->Trigger();
}

void MaceHead(BoardTower& board, const RegionHit& hit) {
    Mace* mace = OwnerOf(board.maces, board.ObjectOfTouch(hit.touch));
    // The head breaks a ball only while a triggered mace is swinging at a positive angle;
    // otherwise touching it does no harm. Shards are left out so that pieces of a broken ball are
    // not broken again.
    if (mace != nullptr && mace->triggered && mace->angle > 0.0f && mace->Swinging() && !hit.ball.shard) {
        hit.ball.Break();
    }
}

constexpr RegionRule<BoardTower> kRules[] = {
    {RegionMatch::Exact, "E:CATAPULTBOTTOM", nullptr, CatapultBottom},
    {RegionMatch::Exact, "E:OPENSESAME", nullptr, OpenSesame},
    {RegionMatch::Exact, "N:TRAPDOOR", nullptr, Trapdoor},
    {RegionMatch::Exact, "E:BITE", nullptr, Bite},
    {RegionMatch::Exact, "E:MACETRIGGER", nullptr, MaceTrigger},
    {RegionMatch::Exact, "N:MACE", nullptr, MaceHead},
};

// On the easy skill no mace is made, so the list stays empty and both mace regions have no effect.
constexpr MachineRow<BoardTower> kRows[] = {
    {"CATAPULT", PointMatch::Prefix, SkillNeed::Any, &BoardTower::MakeCatapultRow},
    {"MACE", PointMatch::Prefix, SkillNeed::NotEasy, &BoardTower::MakeMaceRow},
    {"DRAWBRIDGE", PointMatch::Prefix, SkillNeed::Any, &BoardTower::MakeDrawbridgeRow},
    {"WINDMILL", PointMatch::Prefix, SkillNeed::Any, &BoardTower::MakeWindmillRow},
    {"TRAPDOOR", PointMatch::Prefix, SkillNeed::Any, &BoardTower::MakeTrapdoorRow},
    {"CHOMPER", PointMatch::Prefix, SkillNeed::Any, &BoardTower::MakeChomperRow},
    {"TURRET", PointMatch::Prefix, SkillNeed::Any, &BoardTower::MakeTurretRow},
};

}  // namespace

BoardTower::BoardTower(BoardGame* owner, const RaceInfo& row) : RaceBoard(owner, row) {}

std::unique_ptr<Board> MakeTowerBoard(BoardGame* game, const RaceInfo& row) {
    return std::make_unique<BoardTower>(game, row);
}

void BoardTower::Start() {
    RaceBoard::Start();
    // The flags of the towers fly as pennants.
    if (flagCloth) {
        flagCloth->pennant = true;
        flagCloth->length = 125.0f;
        flagCloth->height = 75.0f;
        // The rebuild comes last so that the cloth is made with the new shape and sizes.
        flagCloth->Rebuild();
    }
}

void BoardTower::Update() {
    RaceBoard::Update();
    TurnWindmill();
    StepChomper();
}

void BoardTower::TurnWindmill() {
    if (windmill == nullptr) return;
    // In degrees per tick: a full turn takes 720 ticks on the easy skill and 360 on the others.
    windmillAngle += machines.Skill() == 0 ? 0.5f : 1.0f;
    // The angle is never wrapped, so the remainder finds the place within each quarter turn. The
    // whoosh comes at 45, 135, 225 and 315 degrees.
    if (static_cast<int>(windmillAngle) % 90 == 45) {
        PlaySound("sounds\\whoosh", windmillCentre, 1.0f);
    }
    Matrix m;
    m.RotateX(windmillAngle);
    m.Translate(windmillCentre.x, windmillCentre.y, windmillCentre.z);
    // The sails are not polled, so this call is what moves them, the drawn world and the collider
    // together.
    windmill->SetTransform(m);
}

// Starts stage 0 with the jaws already wide. The next step takes 25 to 30, over the limit, so the
// hold begins at once and the chomp follows 25 ticks later.
void BoardTower::RestartBite() {
    chomperStage = 0;
    biteAngle = 25.0f;
}

// Stage 0 opens the jaws, 1 holds them, 2 snaps them shut and 3 rests. The cycle runs even on a
// level without a chomper, and it draws its random numbers there too; only the sound and the
// drawing check hasChomper.
void BoardTower::StepChomper() {
    bobPhase += 3.0f;
    switch (chomperStage) {
    case 0:
        // The angle grows by multiplying, so it could never leave zero without this seed. From
        // 0.25 it passes 25 on the 26th step.
        if (biteAngle == 0.0f) biteAngle = 0.25f;
        biteAngle *= 1.2f;
        if (biteAngle > 25.0f) {
            biteAngle = 25.0f;
            chomperStage = 1;
            chomperTimer = 25;
            chomperLift = 50.0f;
        }
        break;
    case 1:
        if (--chomperTimer <= 0) {
            chomperStage = 2;
            if (hasChomper) PlaySound("sounds\\chomp", chomperPosition, 1.0f);
        }
        break;
    case 2:
        biteAngle *= 0.5f;
        // Halving alone would never reach zero, so a small angle is closed outright. From 25 the
        // fifth step gives about 0.78, and the jaws are shut.
        if (biteAngle < 1.0f) {
            biteAngle = 0.0f;
            // Half the time the chomper rests for 100 to 199 ticks; otherwise it starts to open
            // again at once.
            if (machines.Rand().Next(2) != 0) {
                chomperStage = 3;
                chomperTimer = 100 + machines.Rand().Next(100);
            } else {
                chomperStage = 0;
            }
        }
        break;
    default:
        // The lift of 50 given at full opening sinks only during the rest, at 2 a tick, so it is
        // gone after 25 ticks.
        chomperLift = std::max(chomperLift - 2.0f, 0.0f);
        if (--chomperTimer <= 0) chomperStage = 0;
        break;
    }
}

void BoardTower::DrawWorld(Graphics* graphics) {
    RaceBoard::DrawWorld(graphics);
    Mesh* jaw = ExtraModel(kChomperMesh);
    if (!hasChomper || jaw == nullptr) return;
    // bobPhase is in degrees and gains 3 a tick, so one bob of 10 units up and down takes 120
    // ticks.
    const float bob = 10.0f * std::sin(bobPhase * 3.14159265f / 180.0f);
    for (int side = 0; side < 2; ++side) {
        Matrix m;
        m.Scale(1.15f, 1.15f, 1.15f);
        // Both jaws use one model. The opening turn is applied before the half turn about y, so
        // the second jaw opens the opposite way. Position, lift and bob come last and move both
        // jaws alike.
        m.RotateZ(-biteAngle);
        if (side == 1) {
            m.RotateY(180.0f);
            m.Translate(-35.0f, 0.0f, 0.0f);
        }
        m.Translate(chomperPosition.x, chomperPosition.y, chomperPosition.z);
        m.Translate(0.0f, chomperLift, 0.0f);
        m.Translate(0.0f, bob, 0.0f);
        jaw->DrawAt(m, nullptr);
    }
}

void BoardTower::OnRegion(Ball& ball, const TouchRecord& touch) {
    if (touch.object == nullptr) return;
    if (ApplyRegionRules(*this, kRules, RegionHit{ball, touch, touch.object->name})) {
        RaceBoard::OnRegion(ball, touch);
    }
}

std::unique_ptr<LevelObject> BoardTower::CreateObject(const NamedPoint& point) {
    return CreateFromRows(*this, kRows, point, machines.Skill());
}

std::unique_ptr<LevelObject> BoardTower::MakeCatapultRow(BoardTower& board, const NamedPoint& point) {
    auto catapult = MakeCatapult(board.machines, point, board.ExtraWorld(kCatapultMesh), 17.0f);
    board.catapults.push_back(catapult.get());
    board.machines.Poll(*catapult);
    return catapult;
}

std::unique_ptr<LevelObject> BoardTower::MakeMaceRow(BoardTower& board, const NamedPoint& point) {
    auto mace = MakeMace(board.machines, point, board.ExtraWorld(kMaceMesh), 0.0f);
    // The size is read before this mace is added, so the test holds for the second mace only.
    // Moving the push_back above it would lower the first one instead.
    if (board.maces.size() == 1) mace->StartLowered();
    board.maces.push_back(mace.get());
    board.machines.Poll(*mace);
    return mace;
}

std::unique_ptr<LevelObject> BoardTower::MakeDrawbridgeRow(BoardTower& board, const NamedPoint& point) {
    auto bridge = MakeDrawbridge(board.machines, point, board.ExtraWorld(kDrawbridgeMesh), board.ExtraModel(kLinkMesh));
    board.drawbridges.push_back(bridge.get());
    board.machines.Poll(*bridge);
    return bridge;
}

std::unique_ptr<LevelObject> BoardTower::MakeWindmillRow(BoardTower& board, const NamedPoint& point) {
    auto sails = std::make_unique<Fixture>(&board.machines, point.position, board.ExtraWorld(kWindmillMesh));
    board.windmill = sails.get();
    board.windmillCentre = point.position;
    // The sails start at a random whole degree. The draw is made while the level's objects are
    // created, so changing the order of creation changes the random numbers later machines get.
    board.windmillAngle = static_cast<float>(board.machines.Rand().Next(360));
    return sails;
}

std::unique_ptr<LevelObject> BoardTower::MakeTrapdoorRow(BoardTower& board, const NamedPoint& point) {
    auto door = MakeTowerTrapdoor(board.machines, point);
    // The door's second world is attached and given its own collider here. The attached list holds
    // a bare pointer while the door keeps ownership, so the world must not be drawn from that list
    // once the door is gone.
    if (door->secondWorld && board.world && board.collision) {
        board.world->Shared().attached.push_back(door->secondWorld.get());
        CollisionMesh& child = board.collision->AddChild();
        child.BuildFromWorld(*door->secondWorld);
        door->secondCollider = DetachableCollider(*board.collision, &child);
    }
    board.trapdoors.push_back(door.get());
    board.machines.Poll(*door);
    return door;
}

std::unique_ptr<LevelObject> BoardTower::MakeChomperRow(BoardTower& board, const NamedPoint& point) {
    // The chomper sits 20 units below its point. It is no level object: the board holds its state,
    // Update steps it and DrawWorld draws it, so null is returned.
    board.chomperPosition = point.position - Vector3(0.0f, 20.0f, 0.0f);
    board.hasChomper = true;
    return nullptr;
}

// The board keeps no pointer to a turret, since nothing in its update moves one.
std::unique_ptr<LevelObject> BoardTower::MakeTurretRow(BoardTower& board, const NamedPoint& point) {
    return std::make_unique<Fixture>(&board.machines, point.position, board.ExtraWorld(kTurretMesh));
}
