// bench_collision: PhysicsBody steps per second for balls rolling and bouncing over a subdivided
// 50,000-triangle world built in code (a hilly height field cut into a two-level tree of leaves).
//
// Usage: bench_collision [steps per ball, default 100000]. Prints the triangle and node counts, the steps per
// second and the share of steps that made a contact (so a run that never touches the ground is visible).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "world/collision_mesh.h"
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

Vector3 Corner(int ix, int iz) {
    return {static_cast<float>(ix) * kCell, Height(ix, iz), static_cast<float>(iz) * kCell};
}

void BuildWorld(CollisionMesh& root) {
    const int leavesX = (kQuadsX + kLeafQuads - 1) / kLeafQuads;
    const int leavesZ = (kQuadsZ + kLeafQuads - 1) / kLeafQuads;
    for (int gx = 0; gx < leavesX; gx += kGroupLeaves) {
        for (int gz = 0; gz < leavesZ; gz += kGroupLeaves) {
            CollisionMesh& group = root.AddChild();
            for (int lx = gx; lx < std::min(gx + kGroupLeaves, leavesX); ++lx) {
                for (int lz = gz; lz < std::min(gz + kGroupLeaves, leavesZ); ++lz) {
                    CollisionMesh& leaf = group.AddChild();
                    CollisionObject& ground = leaf.AddObject("ground");
                    for (int ix = lx * kLeafQuads; ix < std::min((lx + 1) * kLeafQuads, kQuadsX); ++ix) {
                        for (int iz = lz * kLeafQuads; iz < std::min((lz + 1) * kLeafQuads, kQuadsZ); ++iz) {
                            ground.AddFace(Corner(ix, iz), Corner(ix, iz + 1), Corner(ix + 1, iz));
                            ground.AddFace(Corner(ix + 1, iz), Corner(ix, iz + 1), Corner(ix + 1, iz + 1));
                        }
                    }
                }
            }
        }
    }
    root.ComputeBoxes();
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
    CollisionMesh world;
    BuildWorld(world);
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
    std::printf("world: %zu triangles, %d nodes (leaves of %d triangles)\n", world.FaceCount(), CountNodes(world),
                kLeafQuads * kLeafQuads * 2);
    std::printf("PhysicsBody steps: %ld in %.3f s = %.0f steps/s (%.2f us/step), %.1f%% of steps in contact\n",
                steps, seconds, static_cast<double>(steps) / seconds, seconds * 1e6 / static_cast<double>(steps),
                100.0 * static_cast<double>(contactSteps) / static_cast<double>(steps));
    return 0;
}
