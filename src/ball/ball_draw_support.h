// Folder-private helpers shared by the drawing code of the ball kinds (ball_draw.cpp, ball_kinds.cpp).
#pragma once

#include "ball/ball_look.h"
#include "graphics/graphics.h"
#include "math/matrix.h"
#include "math/vector3.h"

class Ball;
class BallStage;
class Mesh;
class Sprite;

namespace balldraw {

// The stage's graphics when it has a device, else null (nothing to draw on).
Graphics* GraphicsOf(const BallLook& look);
// The sprite's material with diffuse and ambient (r, g, b, a).
Material SpriteMaterial(const Sprite& sprite, float r, float g, float b, float a);
// Camera-facing sprite; nothing for a null sprite. A null material draws with the sprite's own.
void Billboard(Sprite* sprite, const Vector3& at, float scale, const Material* material);
// The mesh with its own materials at the matrix; nothing for a null mesh.
void DrawMesh(Mesh* mesh, const Matrix& matrix);
// Clockwise for counter-clockwise and back; "none" stays.
int ReversedCull(int mode);
// The camera's eye, right and up vectors, from the unmirrored view.
Vector3 CameraEye(const Graphics& graphics);
Vector3 CameraRight(const Graphics& graphics);
Vector3 CameraUp(const Graphics& graphics);
// Three random offsets in -4 .. 4.
Vector3 Jitter();
// "Meshes\\Sphere", "Meshes\\SphereBreak1", "Meshes\\SphereBreak2" by shard number; null for others.
Mesh* ShellMesh(BallStage& stage, int shardNumber);
// The hamster of the ball's character at the frame of its hamster phase.
void DrawHamster(Ball& ball, const Matrix& placement);
// Lean, heading, size, axis tilt and position of the hamster (jitter added, raised by 5 while jittering).
Matrix HamsterMatrix(const Ball& ball, const Vector3& jitter);
// The height of the ball over the floor below it (0 - 75), and the floor point found.
float MirrorHeight(const Ball& ball, Vector3& floor);
// Alpha of the mirror image at that height.
float MirrorAlpha(float height, float ballAlpha);

}  // namespace balldraw
