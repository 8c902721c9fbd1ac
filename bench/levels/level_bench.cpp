// bench_levels: loads "levels\level1" from the generated content through the
// engine (LoadWorld with its shipped cache on the GL device, then BuildFlat
// and the collision tree, as a board does when a race starts) and prints the
// time each load takes. With --shots DIR it also draws every generated model
// and world, the hamster in its ball, and the level from the race camera, and
// writes one PNG per view into DIR. With --drive it rolls a player's ball
// along the level's "ROUTE" path, steering toward the route point ahead with
// the keyboard's force, and prints how long it took to reach the goal: a first
// estimate of the race time until the autopilot measures it.
//
//   SDL_VIDEODRIVER=offscreen bench_levels [--data DIR] [--loads N] [--shots DIR] [--drive]
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ball/ball.h"
#include "ball/ball_host.h"
#include "ball/null_ball_host.h"
#include "graphics/graphics.h"
#include "graphics/texture.h"
#include "math/transform_math.h"
#include "platform/gpu/gpu_device.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "world/collision_mesh.h"
#include "world/indexed_mesh_builder.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

const char* const kModels[] = {
    "Meshes\\Sphere", "Meshes\\SphereBreak1", "Meshes\\SphereBreak2", "Meshes\\RBGlare", "Meshes\\Sphere+Tar",
    "Meshes\\Hamster-Waiting", "Meshes\\Hamster-trot1", "Meshes\\Hamster-trot2", "Meshes\\Hamster-trot3",
    "Meshes\\8Ball", "Meshes\\FunBall", "Meshes\\Bell", "Meshes\\Dizzy", "Meshes\\tarbubble", "Meshes\\fanblades",
    "Meshes\\fanbody", "Meshes\\sawblade", "Meshes\\dawgshoe", "Meshes\\dawgshoe2", "Meshes\\dawgshadow",
    "Meshes\\sawface", "Meshes\\sawface2", "Meshes\\mousetrapshadow", "Meshes\\GlassBonus",
    "Meshes\\GlassBonus-Smashed"};
const char* const kWorlds[] = {"Levels\\MouseTrap", "Levels\\Secret", "Levels\\Secret-Unlock",
                               "Levels\\Level4-Trapdoor1", "Levels\\Level4-Trapdoor2", "Levels\\PopupSign",
                               "Levels\\Level6-Lifter"};

// Takes its argument by value and edits that copy. Path separators and plus signs become
// underscores so every shot lands directly in the output folder: "Meshes\Sphere+Tar" gives
// "Meshes_Sphere_Tar.png". Two names that differ only in those characters would write the same
// file.
std::string FileNameOf(std::string name)
{
    for (char& c : name)
        if (c == '\\' || c == '/' || c == '+') c = '_';
    return name + ".png";
}

// Carries one shot from Begin through lights and draw calls to End. It is initialised as an
// aggregate from the graphics and the folder; the two lights are then built from the graphics
// member, so that member must stay declared before them.
struct Viewer {
    Graphics& graphics;
    std::string shots;
    Light key{&graphics}, fill{&graphics};

    void Begin(const Vector3& eye, const Vector3& at, float farPlane, Colour background)
    {
        graphics.BeginScene();
        graphics.Clear(background.r, background.g, background.b);
        graphics.SetView(MatrixLookAtLH(eye, at, Vector3(0, 1, 0)));
        graphics.SetNearFar(5.0f, farPlane);
        graphics.Set3D();
        graphics.SetWorldTransform(nullptr);
    }

    void StudioLights()
    {
        key.type = platform::LightType::Directional;
        key.diffuse = Colour(1.0f, 0.95f, 0.9f);
        key.ambient = Colour(0.3f, 0.3f, 0.3f);
        key.position = Vector3(0, 0, 0);
        key.target = Vector3(0.5f, -0.8f, 0.6f);
        fill.type = platform::LightType::Directional;
        fill.diffuse = Colour(0.35f, 0.4f, 0.55f);
        fill.position = Vector3(0, 0, 0);
        fill.target = Vector3(-0.6f, -0.2f, -0.3f);
        // All eight slots are emptied before two are filled, so no light left from an earlier draw
        // adds to this picture. Changing the order would wipe the studio lights themselves.
        for (int slot = 0; slot < 8; ++slot) graphics.SetLight(slot, nullptr);
        graphics.SetLight(0, &key);
        graphics.SetLight(1, &fill);
        graphics.SetAmbient(0.35f, 0.35f, 0.38f);
        graphics.SetFogEnabled(false);
    }

    bool End(const std::string& name)
    {
        graphics.EndScene();
        // The picture is taken between EndScene and PresentFrame: the frame is complete by then,
        // and after a buffer swap GL no longer guarantees what the back buffer holds. A failed
        // write is reported and returned, and Shots counts it as one failure.
        const bool ok = graphics.SaveScreenshot((std::filesystem::path(shots) / FileNameOf(name)).string());
        graphics.PresentFrame();
        std::printf("  shot %s%s\n", FileNameOf(name).c_str(), ok ? "" : " FAILED");
        return ok;
    }
};

// An eye in front of, above and to the left of a box (seen from -z, where the hamster looks).
Vector3 EyeFor(const BoundingBox& box, Vector3& centre)
{
    // Also handed back through the reference, because the caller needs the same point as the
    // camera's target.
    centre = (box.min + box.max) * 0.5f;
    const Vector3 extent = box.max - box.min;
    // Half the box's diagonal, but at least 10, so a tiny or empty box still leaves the eye 24
    // units away. A box of 60 x 80 x 0 has a diagonal of 100 and a radius of 50, which puts the
    // eye 120 from the centre, at about (-54, 44, -98) from it.
    const float radius = std::max(10.0f, std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z) * 0.5f);
    Vector3 direction(-0.55f, 0.45f, -1.0f);
    direction = direction * (1.0f / std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z));
    return centre + direction * (radius * 2.4f);
}

// Returns the number of shots that failed to load or save; main turns anything but zero into a
// failing exit status. One failure does not stop the others from being taken.
int Shots(Graphics& graphics, const std::string& dir)
{
    std::filesystem::create_directories(dir);
    Viewer view{graphics, dir};
    int failures = 0;
    const Colour studio(0.55f, 0.6f, 0.7f);
    for (const char* name : kModels) {
        Mesh mesh(&graphics);
        if (!mesh.Load(name, true)) {
            std::printf("  %s did not load\n", name);
            ++failures;
            continue;
        }
        Vector3 centre;
        // EyeFor fills in centre, so it has to run before Begin reads it as the look-at point.
        const Vector3 eye = EyeFor(mesh.Data().box, centre);
        view.Begin(eye, centre, 5000, studio);
        view.StudioLights();
        mesh.Draw(nullptr);
        failures += view.End(name) ? 0 : 1;
    }
    // The hamster in its ball as the game dresses it: skin texture, white, half emissive.
    for (int pose = 0; pose < 4; ++pose) {
        const char* poses[] = {"Meshes\\Hamster-Waiting", "Meshes\\Hamster-trot1", "Meshes\\Hamster-trot2",
                               "Meshes\\Hamster-trot3"};
        Mesh hamster(&graphics), shell(&graphics);
        if (!hamster.Load(poses[pose], true) || !shell.Load("Meshes\\Sphere", true)) {
            ++failures;
            continue;
        }
        // The waiting pose gets one skin and the three trotting poses another. The texture is
        // loaded anew in each pass and handed back at the end of that pass.
        Texture* skin = graphics.LoadTexture(pose == 0 ? "hamsterskin3.png" : "hamsterskin0.png");
        for (MeshMaterial& m : hamster.Data().materials) {
            m.texture = skin;
            m.material.diffuse = {1, 1, 1, 1};
            m.material.ambient = {1, 1, 1, 1};
            m.material.emissive = {0.5f, 0.5f, 0.5f, 1};
        }
        view.Begin(Vector3(-40, 30, -70), Vector3(0, -4, 0), 5000, studio);
        view.StudioLights();
        // The hamster goes first because the shell is see-through: blending needs the hamster's
        // pixels already in the frame.
        hamster.Draw(nullptr);
        // The scale comes to about 1.09, so a sphere of radius 26 would be drawn with a radius of
        // 28.35.
        Matrix shellAt(MatrixScaling(27.0f / 26 * 1.05f, 27.0f / 26 * 1.05f, 27.0f / 26 * 1.05f));
        // Alpha 0.3 sets how much of the shell covers the hamster, and the flag below marks the
        // material as transparent. Both edits reach only the first material, which must exist.
        shell.Data().materials[0].material.diffuse = {0.6f, 0.8f, 1.0f, 0.3f};
        shell.Data().materials[0].transparent = 1;
        shell.DrawAt(shellAt, nullptr);
        failures += view.End(std::string("ball-") + poses[pose]) ? 0 : 1;
        // Pairs with the LoadTexture above. It waits until the shot is finished, because the
        // hamster's materials point at this texture while the frame is drawn.
        graphics.ReleaseTexture(skin);
    }
    for (const char* name : kWorlds) {
        MeshWorld world(&graphics);
        world.LoadWorld(name);
        Vector3 centre;
        const Vector3 eye = EyeFor(world.Data().box, centre);
        view.Begin(eye, centre, 5000, studio);
        view.StudioLights();
        world.Draw(true, 2);
        world.DrawLate();
        failures += view.End(name) ? 0 : 1;
    }
    // The level: overview, then the race camera (yaw 135, distance 1100) over spots along the course.
    MeshWorld level(&graphics);
    level.LoadWorld("levels\\level1");
    level.BuildFlat();
    const WorldShared& shared = level.Shared();
    // The same colour serves as fog and as clear colour, so distant geometry fades into the
    // background instead of standing out against it.
    const Colour fog(shared.fogColour[0], shared.fogColour[1], shared.fogColour[2]);
    // The level's counterpart of the studio shots: it installs the level's own lights and ambient
    // colour in place of StudioLights, and adds its failures to the shared count by reference. Fog
    // starts at 1800, beyond the 1100 at which the race camera sits from its spot, so the spot
    // itself stays clear.
    auto lookAt = [&](const std::string& shot, const Vector3& eye, const Vector3& at, float farPlane, bool haze = true) {
        view.Begin(eye, at, farPlane, fog);
        level.InstallLights();
        graphics.SetAmbient(shared.ambientColour[0], shared.ambientColour[1], shared.ambientColour[2]);
        graphics.SetFogColour(fog.Packed());
        graphics.SetFog(1800, 9000);
        graphics.SetFogEnabled(haze);
        level.Draw(true, 1);
        level.DrawLate();
        failures += view.End(shot) ? 0 : 1;
    };
    const BoundingBox& box = level.Data().box;
    const Vector3 middle = (box.min + box.max) * 0.5f;
    // The eye is about 11,400 units from the middle, past the fog's end at 9000. Haze is therefore
    // off here and the far plane is pushed out to 40000; otherwise the picture would be mostly fog
    // colour.
    lookAt("level1-overview", middle + Vector3(5000, 9000, -5000), middle, 40000, false);
    const float yaw = 135.0f * 3.14159265f / 180.0f;
    Vector3 back(std::sin(yaw), 0.9f, std::cos(yaw));
    // Scales the offset to length 1100 whatever its height component is. At yaw 135 it starts as
    // (0.707, 0.9, -0.707) and ends near (578, 736, -578).
    back = back * (1100.0f / std::sqrt(back.x * back.x + back.y * back.y + back.z * back.z));
    for (const char* spot : {"START1-1", "SAFESPOT4", "SAFESPOT8", "SAFESPOT9", "SAFESPOT10", "SAFESPOT13", "SAFESPOT16"}) {
        const Vector3 at = level.FindPoint(spot);
        lookAt(std::string("level1-") + spot, at + back, at + Vector3(0, -50, 0), 12000);
    }
    return failures;
}

// A board stand-in for the drive: the level's collision tree and the few region rules a warm-up needs.
class DriveHost : public NullBallHost {
public:
    const CollisionMesh* LevelCollision() const override { return &level; }
    const std::vector<Ball*>& Balls() const override { return balls; }
    const std::vector<SafeSpot>& SafeSpots() const override { return spots; }
    // Called with the regions the ball touches; it only raises flags and changes the ball, and
    // Drive reads the flags after the update. The goal flag stays set and ends the drive, while
    // the out flag is cleared by Drive once the ball has been put back.
    void OnRegion(Ball& ball, const TouchRecord& touch) override
    {
        const std::string& name = touch.object->name;
        if (name == "N:GOAL") goal = true;
        if (name == "E:LIMIT") out = true;
        // While the cooldown is at 1 or more, further touches neither renew the boost nor count
        // again, so one pass through the region is not taken for several jumps.
        if (name == "E:JUMP" && ball.jumpCooldown < 1) {
            ball.jumpCooldown = 10;
            ball.gravityBoost = 0.002f;
            ball.gravityBoostTimer = 1;
            ball.noControlTimer = 10;
            ball.HoldFall(200);
            ++jumps;
        }
    }
    void CountDizzy(int) override { ++dizzy; }

    CollisionMesh level;
    // Plain pointers without ownership: the ball is a local of Drive, which registers it here.
    std::vector<Ball*> balls;
    std::vector<SafeSpot> spots;
    bool goal = false, out = false;
    int jumps = 0, dizzy = 0;
};

// Simulates the drive without a graphics device and without waiting for real time. Returns 0 only
// when the goal region was touched; a missing route or running out of ticks gives 1.
int Drive()
{
    MeshWorld world(nullptr);
    world.LoadWorld("levels\\level1");
    DriveHost host;
    host.level.BuildFromWorld(world);
    WorldPath* route = world.FindPath("ROUTE");
    if (route == nullptr) {
        std::printf("  drive: the level has no ROUTE\n");
        return 1;
    }
    std::vector<Vector3> targets;
    for (int i = 0; i < route->PointCount(); ++i) targets.push_back(route->PointAt(i));
    // Collects the points whose names begin with SAFESPOT; a match at position 0 is a prefix test.
    // These are the places a fallen ball can return to.
    for (const NamedPoint& point : world.Shared().points)
        if (point.name.rfind("SAFESPOT", 0) == 0) host.spots.push_back({point.name, point.position});
    Ball ball(&host);
    ball.playerIndex = 0;
    ball.radius = 26.0f;
    ball.maxSpeed = 5.0f;
    ball.forceScale = 1.05f;
    ball.levelAbsorption = 0.5f;
    ball.ballAbsorption = 0.1f;
    ball.position = world.FindPoint("START1-1");
    ball.lastGroundPosition = ball.position;
    ball.Init();
    host.balls.push_back(&ball);
    // Point 0 is taken as the start, so the ball steers for the second route point first.
    std::size_t next = 1;
    int falls = 0, tick = 0;
    // 21120 ticks, or four minutes at 88 a second, so a ball that gets stuck still ends the drive.
    const int limit = 88 * 240;
    for (; tick < limit && !host.goal; ++tick) {
        // Height is dropped, so slopes and jumps do not affect when a route point counts as
        // reached or how hard the ball is pushed. The loop below moves on past every point within
        // 140 units, several in one tick if they lie close together, but never past the last one.
        auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
        while (next + 1 < targets.size() && (flat(targets[next] - ball.position)).Length() < 140) ++next;
        Vector3 to = flat(targets[next] - ball.position);
        const float length = to.Length();
        // The guard avoids dividing by zero when the ball is exactly at the target. With unit
        // length the push is 0.12 at any distance: an offset of (30, 0, 40) has length 50 and
        // steers with (0.072, 0, 0.096).
        if (length > 0) to = to * (1.0f / length);
        ball.Steer(0.12f * to.x, 0, 0.12f * to.z);
        ball.Update();
        if (host.out || ball.lost || ball.position.y < -5000) {
            // Back to the safe spot nearest to the route point behind.
            ++falls;
            // Nothing else clears this flag; left set, it would count another fall on every
            // following tick.
            host.out = false;
            // The route index is not turned back after a fall. With point 5 as the target, the
            // spot nearest to point 4 is chosen, and the ball then heads for point 5 again.
            const Vector3 behind = targets[next > 0 ? next - 1 : 0];
            const SafeSpot* best = &host.spots.front();
            for (const SafeSpot& spot : host.spots)
                if ((spot.position - behind).Length() < (best->position - behind).Length()) best = &spot;
            ball.position = best->position;
            // Both positions and the velocity are reset together, so neither the distance from the
            // fall to the spot nor the old speed is left over as movement.
            ball.previousPosition = best->position;
            ball.SetVelocity(Vector3());
            ball.lost = false;
            ball.inPlay = true;
            ball.fallingOut = false;
        }
    }
    // The loop counts the tick that reached the goal too, so this is the number of updates run;
    // 5280 ticks print as 60.0 s of simulated time, not of computing time.
    std::printf("  drive: %s after %.1f s (%d ticks), %d falls, %d jumps, %d dizzy spells, last route point %zu of %zu\n",
                host.goal ? "goal" : "NO GOAL", tick / 88.0, tick, falls, host.jumps, host.dizzy, next,
                targets.size());
    return host.goal ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string data = QUORBIT_CONTENT_DIR, shots;
    // The option's value is raised to at least 1, which also covers text that atoi reads as 0; the
    // mean below divides by this count.
    int loads = 5;
    bool drive = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) data = argv[++i];
        else if (arg == "--loads" && i + 1 < argc) loads = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--shots" && i + 1 < argc) shots = argv[++i];
        else if (arg == "--drive") drive = true;
        else {
            std::fprintf(stderr, "usage: bench_levels [--data DIR] [--loads N] [--shots DIR] [--drive]\n");
            return 2;
        }
    }
    // The process id in the name keeps runs at the same time out of each other's cache folder, on
    // which the check for rebuilt caches depends.
    const auto scratch = std::filesystem::temp_directory_path() / ("bench_levels_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch / "user");
    std::filesystem::create_directories(scratch / "cache");
    platform::SetRoots({std::filesystem::absolute(data).string(), (scratch / "user").string(),
                        (scratch / "cache").string(), (scratch / "config").string()});
    // A cache that had to be rebuilt would be written to the empty cache root: its absence afterwards
    // proves that the shipped cache was used.
    IndexedMeshBuilder::writeCaches = true;

    // A hidden window of the game's own kind carries the GL context.
    const std::unique_ptr<platform::Window> hidden = platform::Window::CreateHidden("bench_levels", kWidth, kHeight);
    if (hidden == nullptr) {
        std::fprintf(stderr, "bench_levels: no window\n");
        return 1;
    }
    SDL_Window* window = hidden->Handle();
    int status = 0;
    {
        // Lives in an inner block so that it is destroyed before the scratch folder is removed,
        // and while the hidden window that carries its context still exists.
        Graphics graphics(nullptr, true);
        std::string deviceError;
        // Initialize is given no window, so the factory ignores that parameter and uses the
        // captured hidden one. The error text is kept in the outer string as well, since it is
        // printed after Initialize has returned.
        graphics.SetDeviceFactory([window, &deviceError](platform::Window*, int w, int h, std::string* error) {
            auto device = platform::CreateGlDevice(window, w, h, &deviceError);
            if (error != nullptr) *error = deviceError;
            return device;
        });
        graphics.Initialize(nullptr, kWidth, kHeight, false);
        if (graphics.InitializeFailed() || graphics.Device() == nullptr) {
            std::fprintf(stderr, "bench_levels: no GL device: %s\n", deviceError.c_str());
            return 1;
        }
        std::printf("bench_levels: %s, content %s\n", graphics.Device()->Caps().renderer.c_str(), data.c_str());
        double best = 1e9, total = 0;
        for (int i = 0; i < loads; ++i) {
            const auto start = std::chrono::steady_clock::now();
            // World and collision tree are new objects in each round. The last time is read before
            // they go out of scope, so tearing them down is not part of the figure.
            MeshWorld world(&graphics);
            world.LoadWorld("levels\\level1");
            const auto loaded = std::chrono::steady_clock::now();
            world.BuildFlat();
            CollisionMesh collision;
            collision.BuildFromWorld(world);
            const auto ready = std::chrono::steady_clock::now();
            const double load = std::chrono::duration<double>(loaded - start).count();
            const double all = std::chrono::duration<double>(ready - start).count();
            best = std::min(best, all);
            total += all;
            std::printf("  load %d: LoadWorld %.1f ms, with BuildFlat and collision tree %.1f ms (%d triangles, indexed %s)\n",
                        i + 1, load * 1000, all * 1000, world.Shared().triangleCount,
                        world.Shared().indexed ? "yes" : "no");
        }
        // An empty result means no such file under the scratch cache, so the shipped cache was
        // good enough. A file there means LoadWorld had to build its own, and the times above
        // measure that slower path; the run then ends with status 1.
        const bool rebuilt = !platform::ResolveUnder((scratch / "cache").string(), "levels\\level1.cached").empty();
        std::printf("  best %.1f ms, mean %.1f ms over %d loads; shipped cache %s\n", best * 1000, total / loads * 1000,
                    loads, rebuilt ? "NOT used (rebuilt)" : "used");
        if (rebuilt) status = 1;
        if (!shots.empty()) {
            if (Shots(graphics, shots) != 0) status = 1;
            // Every model and world shipped its cache: nothing may have been rebuilt into the cache root.
            int rebuiltCaches = 0;
            // Looks at the whole cache root, so it also catches files from the models and worlds
            // that Shots loaded. It has to run before the scratch folder is deleted.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch / "cache"))
                if (entry.is_regular_file()) {
                    std::printf("  cache rebuilt: %s\n", entry.path().filename().string().c_str());
                    ++rebuiltCaches;
                }
            if (rebuiltCaches != 0) status = 1;
        }
        if (drive && Drive() != 0) status = 1;
    }
    std::filesystem::remove_all(scratch);
    return status;
}
