// Board test fixture: a game stand-in (over NullBoardGame) that records what a board asks of it, and small level worlds built in
// code (a floor strip with named regions, points and paths) read through the mesh world's own file reader.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_game.h"
#include "board/ghost_run.h"
#include "board/null_board_game.h"
#include "platform/paths.h"
#include "world/mesh_formats.h"
#include "world/mesh_world.h"

class FakeGame : public NullBoardGame {
public:
    FakeGame() {
        for (int i = 0; i < 4; ++i) slots[static_cast<std::size_t>(i)].index = i;
        slots[0].inactive = false;
    }

    PlayerSlot& Slot(int index) override { return slots.at(static_cast<std::size_t>(index)); }
    bool PracticeMode() const override { return practice; }
    bool SingleRace() const override { return single; }
    bool PartyMode() const override { return party; }
    int Skill() const override { return skill; }
    bool MirrorMode() const override { return mirror; }
    int RaceNumber() const override { return race; }
    bool Flag(std::string_view name) const override { return flags.count(std::string(name)) != 0; }
    void SetFlag(std::string_view name) override { flags.insert(std::string(name)); }
    int MedalsEarned(int) const override { return medals; }
    SteerReading ReadSteer(int controller) override { return steer[static_cast<std::size_t>(controller)]; }
    std::string ControllerName(int controller) const override {
        static const char* const kNames[4] = {"KEYBOARD", "MOUSE/TRACKBALL", "JOYSTICK 1", "JOYSTICK 2"};
        return controller >= 0 && controller < 4 ? kNames[controller] : "";
    }
    void ShowTextureImage(std::string_view shared, std::string_view image) override {
        shown[std::string(shared)] = std::string(image);
        ++textureSwaps;
    }
    void PlaySound(std::string_view name, const Vector3* at, float) override {
        sounds.emplace_back(name);
        if (at == nullptr) plainSounds.emplace_back(name);
    }
    void FadeInSong(std::string_view song, float) override { songs.emplace_back(song); }
    void PlaySong(std::string_view song) override { songs.emplace_back(song); }
    void AddScreen(BoardScreen screen) override { screens.push_back(screen); }
    void EndPlay(bool) override { ++endPlays; }
    void NextRace() override { ++nextRaces; }
    GhostRun* GhostRecording() override { return &recording; }
    GhostRun* GhostBest() override { return &best; }

    int Count(const std::string& sound) const {
        int n = 0;
        for (const auto& s : sounds) n += s == sound ? 1 : 0;
        return n;
    }

    std::array<PlayerSlot, 4> slots;
    std::array<SteerReading, 4> steer{};
    bool practice = false, single = false, party = false, mirror = false;
    int skill = 1;
    int race = 1;
    int medals = 0;
    std::set<std::string> flags;
    std::map<std::string, std::string> shown;
    int textureSwaps = 0;
    std::vector<std::string> sounds;
    std::vector<std::string> plainSounds;  // the sounds played without a place
    std::vector<std::string> songs;
    std::vector<BoardScreen> screens;
    int endPlays = 0;
    int nextRaces = 0;
    GhostRun recording, best;
};

// A level made in code: a floor strip along +z from z0 to z1 (x -w..w) at height 0, then each named region
// as a flat quad at height 0.5 above a stretch of it. Points and paths as given.
struct LevelSpec {
    struct Region {
        std::string name;
        float z0, z1;
    };
    float halfWidth = 200.0f;
    float z0 = -200.0f, z1 = 2000.0f;
    std::vector<Region> regions;
    std::vector<meshfile::WorldFilePoint> points;
    std::vector<meshfile::WorldFilePath> paths;
};

inline std::unique_ptr<MeshWorld> BuildLevel(const LevelSpec& spec) {
    meshfile::WorldFile w;
    auto quad = [&](float x0, float x1, float za, float zb, float h) {
        const std::int32_t first = static_cast<std::int32_t>(w.vertices.size());
        // Strip order: (x0, za) (x0, zb) (x1, za) (x1, zb); faces point up.
        w.vertices.push_back({x0, h, za, 0, 1, 0, 0, 0});
        w.vertices.push_back({x0, h, zb, 0, 1, 0, 0, 1});
        w.vertices.push_back({x1, h, za, 0, 1, 0, 1, 0});
        w.vertices.push_back({x1, h, zb, 0, 1, 0, 1, 1});
        return meshfile::WorldFileStrip{2, first};
    };
    meshfile::MaterialRecord opaque{{0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {}, {}, 0, false, ""};
    meshfile::WorldFileNode leaf;
    leaf.box.min = {-spec.halfWidth, -10, spec.z0};
    leaf.box.max = {spec.halfWidth, 10, spec.z1};
    leaf.objects.push_back({"FLOOR", opaque, {quad(-spec.halfWidth, spec.halfWidth, spec.z0, spec.z1, 0.0f)}});
    for (const auto& region : spec.regions) {
        leaf.objects.push_back({region.name, opaque, {quad(-spec.halfWidth, spec.halfWidth, region.z0, region.z1, 0.5f)}});
    }
    w.root = leaf;
    w.points = spec.points;
    w.paths = spec.paths;
    auto bytes = meshfile::WriteWorldFile(w);
    auto world = std::make_unique<MeshWorld>(nullptr);
    EXPECT_TRUE(bytes.has_value());
    if (bytes) {
        EXPECT_TRUE(world->ReadMeshWorldBytes(*bytes));
    }
    return world;
}

// A board with no level rules of its own, on a level built in code.
class TestBoard : public Board {
public:
    explicit TestBoard(BoardGame* game) : Board(game) {}
};

// A test that reads the build's generated content: the content root is the build's content directory, and the
// user, cache and config roots are fresh directories of this test and process.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("quorbit_content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        for (const char* sub : {"user", "cache", "config"}) std::filesystem::create_directories(dir / sub);
        platform::SetRoots({QUORBIT_CONTENT_DIR, (dir / "user").string(), (dir / "cache").string(),
                            (dir / "config").string()});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};
