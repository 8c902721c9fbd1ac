// bench_collision: PhysicsBody steps per second for balls rolling and bouncing over a subdivided
// 50,000-triangle world, and the load time of that world from ".meshworld" with and without a valid ".cached".
//
// The world is a hilly height field written in code as a ".meshworld" (a two-level tree of leaves, each leaf
// one object of eight strips), loaded through MeshWorld::LoadWorld on a Graphics with the null GPU device,
// and mirrored by CollisionMesh::BuildFromWorld, the way a board builds its level.
//
// Usage: bench_collision [steps per ball, default 100000] [load repetitions, default 5]. Prints the tree, the
// load times (the fastest of the repetitions), the steps per second and the share of steps in contact.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/graphics.h"
#include "platform/file_io.h"
#include "platform/gpu/gpu_device.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "world/collision_mesh.h"
#include "world/indexed_mesh_builder.h"
#include "world/mesh_formats.h"
#include "world/mesh_world.h"
#include "world/physics_body.h"
#include "world/sphere_collider.h"

namespace {

constexpr int kQuadsX = 160;
constexpr int kQuadsZ = 157;       // 160 x 157 quads = 50,240 triangles
constexpr float kCell = 20.0f;     // world units per quad
constexpr int kLeafQuads = 8;      // a leaf holds 8 x 8 quads (128 triangles)
constexpr int kGroupLeaves = 4;    // a group holds 4 x 4 leaves
constexpr float kRadius = 26.0f;   // a player's ball

float Height(int ix, int iz) {
    const float x = static_cast<float>(ix) * kCell;
    const float z = static_cast<float>(iz) * kCell;
    return 60.0f * std::sin(x * 0.004f) * std::cos(z * 0.005f) + 25.0f * std::sin(x * 0.013f + z * 0.011f);
}

meshfile::MeshVertex Corner(int ix, int iz) {
    meshfile::MeshVertex v;
    v.x = static_cast<float>(ix) * kCell;
    v.y = Height(ix, iz);
    v.z = static_cast<float>(iz) * kCell;
    v.ny = 1.0f;
    v.u = static_cast<float>(ix) * 0.125f;
    v.v = static_cast<float>(iz) * 0.125f;
    return v;
}

void Widen(meshfile::Box& box, const meshfile::MeshVertex& v) {
    const float p[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        box.min[i] = std::min(box.min[i], p[i]);
        box.max[i] = std::max(box.max[i], p[i]);
    }
}

void WidenBox(meshfile::Box& box, const meshfile::Box& inner) {
    for (int i = 0; i < 3; ++i) {
        box.min[i] = std::min(box.min[i], inner.min[i]);
        box.max[i] = std::max(box.max[i], inner.max[i]);
    }
}

// The height field as a ".meshworld": every row of a leaf's quads is one strip, (x, z), (x, z+1), (x+1, z) ...
// so that even triangles (i, i+1, i+2) and odd ones (i, i+2, i+1) all face up.
meshfile::WorldFile BuildWorldFile() {
    meshfile::WorldFile file;
    const int leavesX = (kQuadsX + kLeafQuads - 1) / kLeafQuads;
    const int leavesZ = (kQuadsZ + kLeafQuads - 1) / kLeafQuads;
    for (int gx = 0; gx < leavesX; gx += kGroupLeaves) {
        for (int gz = 0; gz < leavesZ; gz += kGroupLeaves) {
            meshfile::WorldFileNode group;
            for (int lx = gx; lx < std::min(gx + kGroupLeaves, leavesX); ++lx) {
                for (int lz = gz; lz < std::min(gz + kGroupLeaves, leavesZ); ++lz) {
                    meshfile::WorldFileNode leaf;
                    meshfile::WorldFileObject ground;
                    ground.name = "ground";
                    ground.material.diffuse = {1, 1, 1, 1};
                    ground.material.ambient = {1, 1, 1, 1};
                    const int x1 = std::min((lx + 1) * kLeafQuads, kQuadsX);
                    for (int iz = lz * kLeafQuads; iz < std::min((lz + 1) * kLeafQuads, kQuadsZ); ++iz) {
                        const int first = static_cast<int>(file.vertices.size());
                        for (int ix = lx * kLeafQuads; ix <= x1; ++ix) {
                            file.vertices.push_back(Corner(ix, iz));
                            file.vertices.push_back(Corner(ix, iz + 1));
                            Widen(leaf.box, file.vertices[file.vertices.size() - 2]);
                            Widen(leaf.box, file.vertices.back());
                        }
                        ground.strips.push_back({2 * (x1 - lx * kLeafQuads), first});
                    }
                    leaf.objects.push_back(std::move(ground));
                    WidenBox(group.box, leaf.box);
                    group.children.push_back(std::move(leaf));
                }
            }
            WidenBox(file.root.box, group.box);
            file.root.children.push_back(std::move(group));
        }
    }
    return file;
}

template <typename F>
double FastestSeconds(int repetitions, F&& run) {
    double best = 1e30;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

int CountNodes(const CollisionMesh& node) {
    int count = 1;
    for (const auto& child : node.Children()) {
        count += CountNodes(*child);
    }
    return count;
}

struct Roller {
    PhysicsBody body;
    SphereCollider collider;
    Vector3 position;
    float heading = 0.0f;
};

}  // namespace

int main(int argc, char** argv) {
    const long stepsPerBall = argc > 1 ? std::atol(argv[1]) : 100000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    // A content root of its own, and a Graphics on the null GPU device.
    platform::SetHeadless(true);
    char pattern[] = "/tmp/bench_collision.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path root(made);
    std::filesystem::create_directories(root / "content" / "levels");
    platform::SetRoots({(root / "content").string(), (root / "user").string(), (root / "cache").string(),
                        (root / "config").string()});
    Graphics graphics(nullptr, true);
    graphics.SetDeviceFactory([](platform::Window*, int w, int h, std::string*) {
        return platform::CreateNullDevice(w, h);
    });
    graphics.Initialize(nullptr, 800, 600, false);
    IndexedMeshBuilder::writeCaches = true;

    const meshfile::WorldFile file = BuildWorldFile();
    const std::optional<std::vector<std::uint8_t>> bytes = meshfile::WriteWorldFile(file);
    if (!bytes || !platform::WriteFileAtomic((root / "content/levels/bench.meshworld").string(), *bytes)) {
        std::fprintf(stderr, "could not write the world\n");
        return 1;
    }
    auto removeCaches = [&root] {
        std::filesystem::remove_all(root / "cache");
        std::filesystem::remove(root / "content/levels/bench.cached");
    };
    const double withoutCache = FastestSeconds(repetitions, [&] {
        removeCaches();
        MeshWorld world(&graphics);
        world.LoadWorld("levels\\bench");
    });
    const double withCache = FastestSeconds(repetitions, [&] {
        MeshWorld world(&graphics);
        world.LoadWorld("levels\\bench");
    });
    std::error_code ignored;
    const auto cacheBytes = std::filesystem::file_size(root / "cache/levels/bench.cached", ignored);

    MeshWorld level(&graphics);
    level.LoadWorld("levels\\bench");
    CollisionMesh world;
    const auto buildStart = std::chrono::steady_clock::now();
    world.BuildFromWorld(level);
    const double buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    const float sizeX = kQuadsX * kCell;
    const float sizeZ = kQuadsZ * kCell;
    std::vector<Roller> balls(4);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        Roller& ball = balls[i];
        ball.collider.AddMesh(&world);
        ball.collider.impactAirtime = 10;
        ball.collider.baseAbsorption = 0.5f;
        ball.body.AddCollider(&ball.collider);
        ball.body.maxSpeed = 5.0f;
        ball.body.radius = kRadius;
        ball.body.SetGravity(4.0f * 3.28f * 12.0f / (kRadius / 4.25f));
        ball.position = {sizeX * (0.2f + 0.2f * i), 300.0f, sizeZ * 0.5f};
        ball.heading = 90.0f * i;
    }

    long steps = 0;
    long contactSteps = 0;
    const Vector3 radii{kRadius, kRadius, kRadius};
    const auto start = std::chrono::steady_clock::now();
    for (long tick = 0; tick < stepsPerBall; ++tick) {
        for (Roller& ball : balls) {
            // Steer along a slowly turning heading; every 300 ticks a kick sends the ball bouncing.
            ball.heading += 0.35f;
            const float a = ball.heading * 0.017453292f;
            Vector3 force{0.08f * std::sin(a), 0.0f, 0.08f * std::cos(a)};
            if (tick % 300 == 0) {
                force.y = 12.0f;
            }
            ball.position = ball.body.Step(ball.position, force, radii, 0.01f);
            ++steps;
            if (ball.body.airtime == 0.0f) {
                ++contactSteps;
            }
            // Off the field or fallen through: back to the middle, dropped from above.
            if (ball.position.x < 0 || ball.position.x > sizeX || ball.position.z < 0 ||
                ball.position.z > sizeZ || ball.position.y < -500.0f) {
                ball.position = {sizeX * 0.5f, 300.0f, sizeZ * 0.5f};
                ball.body.velocity = Vector3();
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("world: %zu triangles, %d nodes (leaves of %d triangles), %zu strip vertices, %zu-byte .meshworld\n",
                world.FaceCount(), CountNodes(world), kLeafQuads * kLeafQuads * 2, file.vertices.size(),
                bytes->size());
    std::printf("LoadWorld (null GPU device), fastest of %d: without .cached %.1f ms, with a valid .cached %.1f ms"
                " (cache %ju bytes)\n",
                repetitions, withoutCache * 1e3, withCache * 1e3, static_cast<std::uintmax_t>(ignored ? 0 : cacheBytes));
    std::printf("BuildFromWorld: %.1f ms\n", buildSeconds * 1e3);
    std::printf("PhysicsBody steps: %ld in %.3f s = %.0f steps/s (%.2f us/step), %.1f%% of steps in contact\n",
                steps, seconds, static_cast<double>(steps) / seconds, seconds * 1e6 / static_cast<double>(steps),
                100.0 * static_cast<double>(contactSteps) / static_cast<double>(steps));
    std::filesystem::remove_all(root, ignored);
    return 0;
}
