// The race board and the race factory.
#include "board/race_board.h"

#include <string>

#include "board/levels/level_boards.h"
#include "platform/text_case.h"
#include "world/collision_mesh.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

// Builds a race's board from its catalogue row and manages the row's extra meshes. The constructor
// loads the extras, Start loads the level before the base start and the placing of balls, and the
// lookups find an extra by its file name. MakeRaceBoard joins a catalogue row with the maker
// registered for the same number.
RaceBoard::RaceBoard(BoardGame* owner, const RaceInfo& row) : Board(owner) {
    ApplyCatalogue(row);
    for (const ExtraMesh& mesh : row.extraMeshes) {
        // Keeps a pointer to the row's entry, not a copy, so the catalogue row must outlive the
        // board.
        Extra extra{&mesh, nullptr, DetachableCollider(), nullptr};
        if (mesh.kind == ExtraMesh::Kind::Model) {
            extra.model = std::make_unique<Mesh>(game->GetGraphics());
            extra.model->Load(mesh.file, true);
        } else {
            extra.world = std::make_unique<MeshWorld>(game->GetGraphics());
            extra.world->LoadWorld(mesh.file);
            if (mesh.kind == ExtraMesh::Kind::Collide) {
                auto tree = std::make_unique<CollisionMesh>();
                tree->BuildFromWorld(*extra.world);
                // The world sits on the heap, so moving extra into the vector below leaves this
                // binding intact.
                tree->BindTransform(extra.world->Transform());
                extra.collision = DetachableCollider(std::move(tree));
            }
        }
        extras_.push_back(std::move(extra));
    }
}

// Defined here because the owned Mesh is only forward-declared in the header, and deleting it
// needs the full type.
RaceBoard::~RaceBoard() = default;

void RaceBoard::LoadRowLevel() {
    if (info != nullptr) {
        LoadLevel(info->levelFile);
    }
}

void RaceBoard::Start() {
    LoadRowLevel();
    Board::Start();
    PlaceBalls();
}

const RaceBoard::Extra* RaceBoard::FindExtra(std::string_view file) const {
    for (const Extra& extra : extras_) {
        // The first match wins if a row names a file twice.
        if (text::EqualsNoCase(extra.row->file, file)) {
            return &extra;
        }
    }
    return nullptr;
}

MeshWorld* RaceBoard::ExtraWorld(std::string_view file) const {
    const Extra* extra = FindExtra(file);
    return extra != nullptr ? extra->world.get() : nullptr;
}

CollisionMesh* RaceBoard::ExtraCollision(std::string_view file) const {
    const Extra* extra = FindExtra(file);
    return extra != nullptr ? extra->collision.Tree() : nullptr;
}

Mesh* RaceBoard::ExtraModel(std::string_view file) const {
    const Extra* extra = FindExtra(file);
    return extra != nullptr ? extra->model.get() : nullptr;
}

bool RaceBoardBuilt(int race) { return FindRace(race) != nullptr && FindLevelBoard(race) != nullptr; }

std::unique_ptr<Board> MakeRaceBoard(int race, BoardGame* game) {
    const RaceInfo* row = FindRace(race);
    const LevelBoardMaker make = FindLevelBoard(race);
    if (row == nullptr || make == nullptr) {
        return nullptr;
    }
    return make(game, *row);
}

bool RaceBoard::SetExtraSolid(std::string_view file, bool solid) {
    for (Extra& extra : extras_) {
        // Extras without a tree are passed over, so a World or Model entry ends in false.
        if (extra.row != nullptr && text::EqualsNoCase(extra.row->file, file) && extra.collision.Tree() != nullptr) {
            if (!solid) {
                extra.collision.Detach();
            } else if (collision != nullptr) {
                extra.collision.Attach(*collision);
            }
            // True means the extra has a tree; without a collision world, a request for solid
            // attaches nothing and still returns true.
            return true;
        }
    }
    return false;
}
