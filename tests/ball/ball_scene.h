// Test scene for drawing balls: a Graphics on a recording null device, a stage whose meshes record every
// draw (name, matrix, tint and device state at that moment), sprites made from small generated pictures
// (told apart by their textures), and a board stand-in for the ball's host.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ball/ball.h"
#include "ball/ball_host.h"
#include "ball/null_ball_host.h"
#include "ball/ball_stage.h"
#include "graphics/graphics_fixture.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "math/transform_math.h"
#include "world/collision_mesh.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

// Lets a test draw balls and then check what was drawn and what the ball reported. A ball reaches
// the stage through look.stage and asks it for meshes and sprites by name; mesh draws land in one
// shared log, while sprite draws are read back from the device recorder. The host answers the
// ball's questions from plain fields that a test sets and gathers its sounds, puffs, scores and
// loose balls. NextFrame must run between frames whose draws are to be counted apart, since both
// draw logs otherwise keep growing.
struct MeshDraw {
    std::string name;
    Matrix matrix;
    bool tintOn = false;
    Colour tint;
    platform::RenderState state;
};

// A mesh that records its draws instead of drawing.
class RecordingMesh : public Mesh {
public:
    RecordingMesh(Graphics* graphics, std::string meshName, std::vector<MeshDraw>* drawLog)
        : Mesh(graphics), name(std::move(meshName)), log(drawLog) {}

    // Copies the tint and device state by value at the moment of the call, so later changes to the
    // graphics don't alter earlier entries. The material list is ignored and nothing is passed on
    // to the device.
    void DrawAt(const Matrix& matrix, MaterialList*) override {
        Graphics& g = *GetGraphics();
        log->push_back({name, matrix, g.tintOn, g.tint, g.Device()->State()});
    }

    std::string name;
    // Borrowed, and shared by all meshes of a scene, so entries keep the order of drawing across
    // meshes.
    std::vector<MeshDraw>* log;
};

class SceneHost : public NullBallHost {
public:
    const CollisionMesh* LevelCollision() const override { return &level; }
    const std::vector<Ball*>& Balls() const override { return balls; }
    const std::vector<SafeSpot>& SafeSpots() const override { return spots; }
    bool RumbleMode() const override { return rumble; }
    // Touches are dropped unless the test has installed a callback.
    void OnRegion(Ball& ball, const TouchRecord& touch) override {
        if (onRegion) onRegion(ball, touch);
    }
    void OnBallBroken(Ball&) override { ++broken; }
    void AddLooseBall(std::unique_ptr<Ball> ball) override { loose.push_back(std::move(ball)); }
    // Awards three times the base, so a base of 100 adds and returns 300 and the returned value
    // can be told from the one passed in. The player must be 0 to 3, as the index is not checked.
    int AddScore(int player, int base) override {
        scores[static_cast<std::size_t>(player)] += 3 * base;
        return 3 * base;
    }
    void AddStarPuff(const Vector3& at, const Vector3& velocity) override { puffs.push_back({at, velocity}); }
    void PlaySound(std::string_view name, const Vector3&, float) override { sounds.emplace_back(name); }

    CollisionMesh level;
    // Not owned: whoever holds a ball must keep it alive for as long as this list is read.
    std::vector<Ball*> balls;
    std::vector<SafeSpot> spots;
    std::vector<std::unique_ptr<Ball>> loose;
    std::vector<std::pair<Vector3, Vector3>> puffs;
    std::vector<std::string> sounds;
    std::array<int, 4> scores{};
    bool rumble = false;
    int broken = 0;
    std::function<void(Ball&, const TouchRecord&)> onRegion;
};

class SceneStage : public BallStage {
public:
    Graphics* StageGraphics() override { return graphics; }
    // Looks up with find, not operator[], so an unknown name gives null and leaves no empty entry
    // behind.
    Mesh* StageMesh(std::string_view name) override {
        auto it = meshes.find(std::string(name));
        return it == meshes.end() ? nullptr : it->second.get();
    }
    Sprite* StageSprite(std::string_view name) override {
        auto it = sprites.find(std::string(name));
        return it == sprites.end() ? nullptr : it->second.get();
    }
    // Goes through the virtual StageSprite, so a stage that overrides only the sprite lookup
    // changes its textures too.
    Texture* StageTexture(std::string_view name) override {
        Sprite* s = StageSprite(name);
        return s != nullptr ? s->GetTexture() : nullptr;
    }
    Font* MessageFont() override { return font; }
    // Character 0, frame 2 becomes the key "hamster0-2". A pair with no registered mesh gives
    // null.
    Mesh* HamsterMesh(int character, int frame) override {
        return StageMesh("hamster" + std::to_string(character) + "-" + std::to_string(frame));
    }
    MeshWorld* LevelWorld() override { return world; }
    int BoardTicks() const override { return ticks; }
    bool ShowsMessages() const override { return showsMessages; }
    int SplitViews() const override { return splitViews; }
    bool Reflections() const override { return reflections; }
    float FloorHeight() const override { return floorHeight; }

    Graphics* graphics = nullptr;
    std::map<std::string, std::unique_ptr<RecordingMesh>> meshes;
    std::map<std::string, std::unique_ptr<Sprite>> sprites;
    MeshWorld* world = nullptr;
    Font* font = nullptr;
    bool showsMessages = true;
    int ticks = 0;
    int splitViews = 1;
    bool reflections = false;
    float floorHeight = 0.0f;
};

inline const char* const kBallMeshes[] = {"Meshes\\Sphere",  "Meshes\\SphereBreak1", "Meshes\\SphereBreak2",
                                          "Meshes\\Sphere+Tar", "Meshes\\Dizzy", "Meshes\\8Ball",
                                          "Meshes\\FunBall"};
// The order sets the picture sizes in SetUp: the first is 8 pixels square, the next 10, and the
// last 22.
inline const char* const kBallSprites[] = {"ballborder.png", "ballburner.png", "sweat.png",     "safecircle.png",
                                           "star.png",       "chrome.png",     "chromeshadow.png", "shadow.png"};

class BallScene : public GraphicsFixture {
protected:
    // The graphics must exist before the meshes and sprites, which take its pointer when built.
    void SetUp() override {
        GraphicsFixture::SetUp();
        MakeGraphics(800, 600);
        stage.graphics = graphics.get();
        for (const char* name : kBallMeshes) {
            stage.meshes[name] = std::make_unique<RecordingMesh>(graphics.get(), name, &meshDraws);
        }
        for (int frame = 0; frame < 4; ++frame) {  // character 0 only
            const std::string name = "hamster0-" + std::to_string(frame);
            stage.meshes[name] = std::make_unique<RecordingMesh>(graphics.get(), name, &meshDraws);
        }
        int size = 8;
        for (const char* name : kBallSprites) {
            WriteImage(name, size, size, 255, 255, 255, 255);
            stage.sprites[name] = std::make_unique<Sprite>(graphics.get(), name);
            size += 2;  // each sprite its own size
        }
        LookFrom(Vector3(0.0f, 400.0f, -800.0f), Vector3(0.0f, 0.0f, 0.0f));
        graphics->Set3D();
    }

    // Sprites and meshes go before the base teardown, while the graphics they were built on is
    // still there.
    void TearDown() override {
        stage.sprites.clear();
        stage.meshes.clear();
        GraphicsFixture::TearDown();
    }

    // Up is fixed at +y, so the view direction must not be vertical: the camera's side axis would
    // have no direction.
    void LookFrom(const Vector3& eye, const Vector3& at) {
        graphics->SetView(MatrixLookAtLH(eye, at, Vector3(0.0f, 1.0f, 0.0f)));
    }

    // A player's ball on this stage.
    std::unique_ptr<Ball> PlayerBall(const Vector3& at) {
        auto ball = std::make_unique<Ball>(&host);
        ball->look.stage = &stage;
        ball->playerIndex = 0;
        ball->radius = 26.0f;
        ball->position = at;
        ball->SetColor(0.2f, 0.6f, 1.0f, 1.0f);
        host.balls.push_back(ball.get());
        return ball;
    }

    // Starts a new drawn frame and forgets what was drawn.
    void NextFrame() {
        // Raised by hand because this helper presents nothing; code that compares the counter
        // would otherwise take repeated draws for one frame.
        ++graphics->presentedFrames;
        meshDraws.clear();
        recorder->draws.clear();
    }

    // Matches the whole name, so "Meshes\\Sphere" does not count "Meshes\\SphereBreak1".
    int MeshCount(const std::string& name) const {
        int n = 0;
        for (const MeshDraw& d : meshDraws) n += d.name == name ? 1 : 0;
        return n;
    }

    // Draws (quads from memory) that used the sprite's texture.
    std::vector<const RecordedDraw*> SpriteDraws(const std::string& name) const {
        // The pointers lead into the recorder's own list, so use them before drawing more or
        // calling NextFrame. A name that was never registered throws from at().
        std::vector<const RecordedDraw*> out;
        const Texture* texture = stage.sprites.at(name)->GetTexture();
        for (const RecordedDraw& d : recorder->draws) {
            if (texture != nullptr && d.texture == texture->d3dTexture.get()) out.push_back(&d);
        }
        return out;
    }

    // The centre of a recorded 3D quad.
    static Vector3 QuadCentre(const RecordedDraw& d) {
        // Averages the corners: x values 0, 2, 2, 0 give 1. A draw without world vertices returns
        // early to avoid dividing by zero.
        Vector3 c;
        for (const auto& v : d.world) c += Vector3(v.x, v.y, v.z);
        return d.world.empty() ? c : c / static_cast<float>(d.world.size());
    }

    SceneHost host;
    SceneStage stage;
    // The recording meshes hold this vector's address, so it is emptied in place between frames.
    std::vector<MeshDraw> meshDraws;
};
