// RaceBoard: the board of one race, built from its catalogue row.
//
// Everything that is data comes from the row (race_catalogue.h): names, title, colours, song, race-data key,
// camera distance and offset, the final-race and random-start flags, the level file and the extra meshes,
// which the constructor loads (with a collision mesh bound to each where the row asks). A race whose board adds
// nothing of its own is a plain RaceBoard. A level that adds behaviour derives from RaceBoard in its own file
// under levels/ and overrides only the board operations a level may change (Start, Update, UpdateClock,
// DrawWorld, DrawBalls, OnRegion, CreateObject, OnSignal). A race's row in levels/level_boards.cpp says which.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "board/machinery/detachable_collider.h"

class Mesh;

class RaceBoard : public Board {
public:
    RaceBoard(BoardGame* game, const RaceInfo& row);
    ~RaceBoard() override;

    // Loads the level file, runs the base start, then places the balls and objects.
    void Start() override;

    // An extra mesh of the row by file name (letter case ignored), or null when the row has none of that name
    // or it did not load. A Collide extra's collision mesh follows the world's transform.
    MeshWorld* ExtraWorld(std::string_view file) const;
    CollisionMesh* ExtraCollision(std::string_view file) const;
    Mesh* ExtraModel(std::string_view file) const;
    // Puts a Collide extra's collision mesh into the board's collision world, or takes it out (a bridge the
    // level places, a part that comes and goes). False when the row has no such extra with collision.
    bool SetExtraSolid(std::string_view file, bool solid);

protected:
    // Loads the row's level file as the board's world and collision world (what Start does first).
    void LoadRowLevel();

private:
    struct Extra {
        const ExtraMesh* row;
        std::unique_ptr<MeshWorld> world;
        DetachableCollider collision;
        std::unique_ptr<Mesh> model;
    };
    const Extra* FindExtra(std::string_view file) const;
    std::vector<Extra> extras_;
};

// Whether a race number has a board that can be played (its row in levels/level_boards.cpp).
bool RaceBoardBuilt(int race);
// The board of a race number as its row in levels/level_boards.cpp makes it (a plain RaceBoard or the level's own
// subclass); null for a race whose board is still to come or a number outside the catalogue.
std::unique_ptr<Board> MakeRaceBoard(int race, BoardGame* game);
