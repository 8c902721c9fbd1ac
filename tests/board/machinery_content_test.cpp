// Level machinery on the real generated content: the mouse trap and the pop-up sign of the Warm-Up plaza get
// their worlds and colliders from the shared resources, the trap closes on a ball that rolls onto it, and the
// sign rises when a player comes near.
#include <gtest/gtest.h>

#include <map>

#include "board/machinery/signs.h"
#include "board/machinery/traps.h"
#include "board/race_board.h"
#include "board_fixture.h"
#include "world/mesh.h"

namespace {

// The game's shared resources as the loading screen leaves them, loaded from the content on first use: mesh
// worlds and their collision copies, and model meshes; every request is recorded with its kind.
class ContentGame : public FakeGame {
public:
    Mesh* FindMesh(std::string_view name) override {
        asked.emplace_back("mesh", std::string(name));
        auto& slot = meshes[std::string(name)];
        if (!slot) {
            slot = std::make_unique<Mesh>(nullptr);
            if (!slot->Load(name, true)) return nullptr;
        }
        return slot.get();
    }
    MeshWorld* FindWorld(std::string_view name) override {
        asked.emplace_back("world", std::string(name));
        auto& slot = worlds[std::string(name)];
        if (!slot) {
            slot = std::make_unique<MeshWorld>(nullptr);
            slot->LoadWorld(name);
        }
        return slot.get();
    }
    std::map<std::string, std::unique_ptr<Mesh>> meshes;
    std::map<std::string, std::unique_ptr<MeshWorld>> worlds;
    std::vector<std::pair<std::string, std::string>> asked;
};

class MachineryContent : public ContentTest {};

template <class Kind>
Kind* FirstOf(Board& board) {
    for (const auto& object : board.machinery) {
        if (auto* kind = dynamic_cast<Kind*>(object.get())) return kind;
    }
    return nullptr;
}

}  // namespace

TEST_F(MachineryContent, TheWarmUpTrapHasItsWorldAndColliderAndClosesOnABall) {
    ContentGame game;
    game.practice = true;
    game.skill = 1;  // traps are set above easy
    RaceBoard board(&game, *FindRace(1));
    board.Start();
    ASSERT_EQ(board.mouseTraps.size(), 1u);
    MouseTrap& trap = *board.mouseTraps[0];
    ASSERT_NE(trap.world, nullptr) << "the trap found no \"Levels\\MouseTrap\" world";
    ASSERT_NE(trap.collider, nullptr) << "the trap has nothing to touch";
    EXPECT_NE(std::find(board.world->Shared().attached.begin(), board.world->Shared().attached.end(), trap.world.get()),
              board.world->Shared().attached.end())
        << "the trap is not drawn with the level";

    // A ball dropped onto the trap touches "N:MOUSETRAP" (the bait): the trap snaps and throws the ball up.
    Ball& ball = *game.slots[0].ball;
    ball.position = trap.position + Vector3(0.0f, 80.0f, 0.0f);
    ball.previousPosition = ball.position;
    ball.body.velocity = Vector3();
    ball.waiting = false;
    float highestRise = 0.0f;
    for (int tick = 0; tick < 150 && !trap.sprung; ++tick) {
        board.Update();
        highestRise = std::max(highestRise, ball.body.velocity.y);
    }
    EXPECT_TRUE(trap.sprung) << "the trap never closed";
    EXPECT_EQ(game.Count("sounds\\snap"), 1);
    EXPECT_GE(highestRise, 14.0f) << "the ball was not thrown up";
    EXPECT_NE(std::find(board.polled.begin(), board.polled.end(), &trap), board.polled.end());
    // It jumps, flips and lands again, then leaves the polled list.
    for (int tick = 0; tick < 120; ++tick) board.Update();
    EXPECT_FALSE(trap.sprung);
    EXPECT_EQ(std::find(board.polled.begin(), board.polled.end(), &trap), board.polled.end());
}

TEST_F(MachineryContent, TheWarmUpSignHasItsWorldAndColliderAndRisesForAPlayer) {
    ContentGame game;
    game.practice = true;
    RaceBoard board(&game, *FindRace(1));
    board.Start();
    PopupSign* sign = FirstOf<PopupSign>(board);
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sign->world, nullptr) << "the sign found no \"Levels\\PopupSign\" world";
    EXPECT_NE(sign->collider, nullptr);
    EXPECT_FALSE(sign->risen);
    Ball& ball = *game.slots[0].ball;
    ball.position = sign->position + Vector3(300.0f, 26.0f, 0.0f);
    ball.previousPosition = ball.position;
    board.Update();
    EXPECT_TRUE(sign->risen);
    EXPECT_EQ(game.Count("sounds\\popup"), 1);
    // Each shared resource was asked for by its kind.
    for (const auto& [kind, name] : game.asked) {
        const bool world = name == "Levels\\MouseTrap" || name == "Levels\\PopupSign";
        EXPECT_EQ(kind == "world", world) << name;
    }
}
