// Ball presentation: the shell, the hamster, the rim and the markers; the shadow pass; the floating
// message; the depth-only shell; the ring of puffs.
//
// Everything is drawn through the stage the board gave the ball (ball_stage.h). Resources that are missing
// are skipped, so a ball on a stage without content draws nothing and never fails.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "ball/ball.h"
#include "ball/ball_draw_support.h"
#include "ball/ball_host.h"
#include "ball/ball_stage.h"
#include "graphics/app_link.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "math/angle_math.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "world/mesh.h"
#include "world/mesh_world.h"
#include "world/ray_cast.h"

namespace balldraw {

// Draw, DrawDepth, DrawUnder and DrawText all return when this gives null, so past that test they
// use look.stage and Device() without checking again. PuffRing alone carries on with null and
// falls back to fixed axes.
Graphics* GraphicsOf(const BallLook& look) {
    if (look.stage == nullptr) {
        return nullptr;
    }
    Graphics* graphics = look.stage->StageGraphics();
    return graphics != nullptr && graphics->Device() != nullptr ? graphics : nullptr;
}

// Works on its own Material, so one sprite can be drawn with a different colour each time. Only an
// alpha of exactly 1 leaves the translucent flag off.
Material SpriteMaterial(const Sprite& sprite, float r, float g, float b, float a) {
    Material material = sprite.material;
    material.d3d.diffuse = {r, g, b, a};
    material.d3d.ambient = {r, g, b, a};
    material.translucent = a != 1.0f;
    return material;
}

void Billboard(Sprite* sprite, const Vector3& at, float scale, const Material* material) {
    if (sprite != nullptr) {
        sprite->DrawBillboard(at.x, at.y, at.z, scale, material);
    }
}

void DrawMesh(Mesh* mesh, const Matrix& matrix) {
    if (mesh != nullptr) {
        mesh->DrawAt(matrix, nullptr);
    }
}

int ReversedCull(int mode) { return mode == 2 ? 3 : mode == 3 ? 2 : mode; }

// The transpose stands in for the inverse, which holds only while the view's 3x3 part is a pure
// rotation. With no rotation and a translation of (0, 0, -10) the eye comes out at (0, 0, 10).
Vector3 CameraEye(const Graphics& graphics) {
    // The view maps the eye to the origin: eye * R + t = 0, so eye = -t * R^T.
    const Matrix4& v = graphics.unmirroredView;
    return Vector3(-(v._41 * v._11 + v._42 * v._12 + v._43 * v._13), -(v._41 * v._21 + v._42 * v._22 + v._43 * v._23),
                   -(v._41 * v._31 + v._42 * v._32 + v._43 * v._33));
}

// Points are row vectors here, so view x is the dot product with the first column; that column is
// therefore the camera's right axis in world space. CameraUp reads the second column for the same
// reason.
Vector3 CameraRight(const Graphics& graphics) {
    const Matrix4& v = graphics.unmirroredView;
    return Vector3(v._11, v._21, v._31);
}

Vector3 CameraUp(const Graphics& graphics) {
    const Matrix4& v = graphics.unmirroredView;
    return Vector3(v._12, v._22, v._32);
}

Vector3 Jitter() {
    return Vector3(static_cast<float>(gPresentationRandom.Next(5, true)),
                   static_cast<float>(gPresentationRandom.Next(5, true)),
                   static_cast<float>(gPresentationRandom.Next(5, true)));
}

// Shard 3 has no shell, it is the hamster alone. The null it gets is harmless because DrawMesh
// skips null meshes.
Mesh* ShellMesh(BallStage& stage, int shardNumber) {
    switch (shardNumber) {
    case 0: return stage.StageMesh("Meshes\\Sphere");
    case 1: return stage.StageMesh("Meshes\\SphereBreak1");
    case 2: return stage.StageMesh("Meshes\\SphereBreak2");
    default: return nullptr;
    }
}

// Needs a ball whose look.stage is set. The phase is truncated and then clamped, so 2.9 shows
// frame 2 and 4.0 still shows frame 3.
void DrawHamster(Ball& ball, const Matrix& placement) {
    BallStage& stage = *ball.look.stage;
    const int frame = std::clamp(static_cast<int>(ball.hamsterPhase), 0, 3);
    DrawMesh(stage.HamsterMesh(ball.look.character, frame), placement);
}

// The order of steps matters: lean, heading, size and axis tilt all turn or scale the hamster
// about its own centre, and the move to the ball comes last.
Matrix HamsterMatrix(const Ball& ball, const Vector3& jitter) {
    Matrix m;
    // The hamster leans into the roll, at most 45 degrees while it runs upright; a tumbling hamster
    // (spinning, or wrapped over) turns freely.
    const bool tumbling = ball.hamsterSpin > 0.0f || ball.leanWrapped;
    m.RotateX(tumbling ? ball.hamsterLean : std::min(ball.hamsterLean, 45.0f));
    // Headings are in degrees: 0 passes the direction (0, 0, -1) and 90 passes (1, 0, 0).
    m.FaceAway(gAngleMath.Sin(ball.hamsterHeading), 0.0f, -gAngleMath.Cos(ball.hamsterHeading));
    // The factor is 1/27, so a ball of the default radius 27 shows the hamster at its modelled
    // size.
    m.ScaleUniform(ball.radius * 0.037037037f);
    if (ball.gravityAxis == 1) {
        m.RotateZ(ball.axisTiltX);
    } else if (ball.gravityAxis == 2) {
        m.RotateX(ball.axisTiltZ);
    }
    const Vector3 at = ball.position + jitter + (ball.look.jitter ? Vector3(0.0f, 5.0f, 0.0f) : Vector3());
    m.Translate(at.x, at.y, at.z);
    return m;
}

float MirrorHeight(const Ball& ball, Vector3& floor) {
    // Without a collision tree the floor stays 100000 below, the height clamps to 75 and
    // MirrorAlpha fades the image out. With a floor at y 3, a ball of radius 27 at y 50 has height
    // 50 - 3 - 27 = 20.
    floor = ball.position + Vector3(0.0f, -100000.0f, 0.0f);
    if (ball.host != nullptr && ball.host->LevelCollision() != nullptr) {
        floor = RayCast(*ball.host->LevelCollision(), ball.position, Vector3(0.0f, -1.0f, 0.0f), 1.0f);
    }
    // Held within 0 and 75: a ball sunk into the floor does not show a brighter image than one on it.
    return std::clamp(ball.position.y - floor.y - ball.radius, 0.0f, 75.0f);
}

// The factor is 1/75, matching the upper clamp in MirrorHeight. An opaque ball gives 0.25 on the
// floor, 0.15 at height 30 and about 0 at 75.
float MirrorAlpha(float height, float ballAlpha) { return (1.0f - height * 0.013333334f) * 0.25f * ballAlpha; }

}  // namespace balldraw

using namespace balldraw;

namespace {

// Needs a stage and a device, which Draw has already checked. On leaving, the depth, stencil and
// specular states are set to fixed values, not to those found on entry, so the code that follows
// depends on these values being the usual ones.
void DrawMirror(Ball& ball, Graphics& graphics) {
    platform::GpuDevice& device = *graphics.Device();
    BallStage& stage = *ball.look.stage;
    Vector3 floor;
    const float h = MirrorHeight(ball, floor);
    const float alpha = MirrorAlpha(h, ball.alpha);
    // Only the direction to the camera uses the truncated position, so under a still camera it
    // changes just when the ball crosses a whole unit.
    const Vector3 truncated(std::trunc(ball.position.x), std::trunc(ball.position.y), std::trunc(ball.position.z));
    Vector3 toward = CameraEye(graphics) - truncated;
    toward.SetLength(1.0f);
    Matrix image(ball.look.rolling.orientation);
    // Flipping y turns the image upside down and also reverses the winding of its triangles, which
    // is why the cull mode is reversed before the mesh is drawn.
    image.Scale(1.0f, -1.0f, 1.0f);
    image.ScaleUniform(ball.radius * 0.037037037f);
    image.ScaleUniform(0.85f);
    // With radius 27 and height 20 the image sits 108 units from the floor point toward the camera
    // and 23.5 units lower.
    const Vector3 at = floor + toward * (4.0f * ball.radius) + Vector3(0.0f, -(h + ball.radius) * 0.5f, 0.0f);
    image.Translate(at.x, at.y, at.z);

    // Depth is ignored and the stencil decides instead: the image appears only on pixels whose
    // stencil value is 0. Depth writes are off so that the image cannot hide what is drawn later.
    device.SetDepthFunc(platform::CompareFunc::Always);
    device.SetDepthWrite(false);
    device.SetStencilRef(0);
    device.SetStencilFunc(platform::CompareFunc::Equal);
    device.SetSpecular(false);
    graphics.SetTint(ball.colour[0], ball.colour[1], ball.colour[2], alpha);
    graphics.SetCull(ReversedCull(graphics.cullMode), false);
    DrawMesh(stage.StageMesh("Meshes\\Sphere"), image);
    graphics.ReapplyCull();
    if (Sprite* rim = stage.StageSprite("ballborder.png")) {
        const Material material = SpriteMaterial(*rim, ball.tint[0], ball.tint[1], ball.tint[2], ball.tint[3]);
        Billboard(rim, Vector3(ball.position.x, ball.position.y - ball.radius * 2.0f * 0.85f, ball.position.z), 0.9f,
                  &material);
    }
    device.SetSpecular(true);
    graphics.tintOn = false;
    device.SetStencilPass(platform::StencilOp::Replace);
    device.SetDepthWrite(true);
    device.SetStencilFunc(platform::CompareFunc::Always);
    device.SetDepthFunc(platform::CompareFunc::LessEqual);
}

}  // namespace

// The translucent shell is layered by hand: far side, near side, hamster, then the near side again
// over the hamster. Only the hamster writes depth. The rolling matrix is rebuilt once per
// presented frame, so a second Draw in the same frame (another view, say) uses the matrix step 6
// left at the true position.
void Ball::Draw() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr) {
        return;
    }
    Graphics& graphics = *g;
    platform::GpuDevice& device = *graphics.Device();
    BallStage& stage = *look.stage;
    RollingMatrix& rolling = look.rolling;
    rolling.gravityAxis = gravityAxis;
    const bool newFrame = look.frameStamp != graphics.presentedFrames;
    const float unit = radius / 26.0f;

    // 1. The shell matrix, once per drawn frame.
    const Vector3 shellJitter = look.jitter ? Jitter() : Vector3();
    if (!rolling.placed) {
        rolling.SetPosition(position.x, position.y, position.z, false);  // drawn before its first tick
    }
    if (newFrame) {
        const Vector3 at = position + shellJitter;
        rolling.SetPosition(at.x, at.y, at.z, false);
        rolling.ScaleUniform(unit * 1.05f);
        rolling.Rebuild();
    }
    // Taken before step 6 moves the rolling matrix back, so the later shell pass and the tar blobs
    // keep the same jittered placement as the first passes.
    const Matrix shell(rolling.Raw());
    // 2. The mirror image on a shiny floor.
    if (stage.Reflections() && (look.reflect || onGlassTimer > 0) && !shard) {
        DrawMirror(*this, graphics);
    }
    // 3. The far, inner side of the shell, then its near side.
    Mesh* shellMesh = ShellMesh(stage, shardNumber);
    // Numbers 0 to 2 have a shell mesh. Depth writes stay off here, otherwise the near side would
    // hide the hamster drawn after it.
    if (shardNumber < 3) {
        device.SetDepthWrite(false);
        graphics.SetTint(colour[0], colour[1], colour[2], alpha * 0.5f);
        graphics.SetCull(ReversedCull(graphics.cullMode), false);
        DrawMesh(shellMesh, shell);
        graphics.ReapplyCull();
        DrawMesh(shellMesh, shell);
    }
    // 4. - 5. The hamster, opaque, writing depth.
    graphics.SetTint(1.0f, 1.0f, 1.0f, alpha);
    // The hamster belongs to the whole ball (0) and to shard 3; shards 1 and 2 are bare pieces of
    // shell.
    if (shardNumber == 0 || shardNumber == 3) {
        device.SetDepthWrite(true);
        DrawHamster(*this, HamsterMatrix(*this, look.jitter ? Jitter() : Vector3()));
    }
    // 6. The rolling matrix back at the true position.
    device.SetDepthWrite(false);
    if (newFrame) {
        rolling.SetPosition(position.x, position.y, position.z, false);
        rolling.Rebuild();
    }
    // 7. The outer side of the shell, reddened while it sizzles.
    if (shardNumber < 3) {
        // Taking the level from green and blue leaves red: a white ball at sizzle 0.4 is tinted
        // (1, 0.6, 0.6).
        graphics.SetTint(colour[0], colour[1] - sizzleLevel, colour[2] - sizzleLevel, alpha);
        DrawMesh(shellMesh, shell);
    }
    // 8. Tar blobs, the rim and the burn glow.
    graphics.SetTint(1.0f, 1.0f, 1.0f, alpha);
    if (!shard) {
        Mesh* tar = tarBlobs.empty() ? nullptr : stage.StageMesh("Meshes\\Sphere+Tar");
        for (const TarBlob& blob : tarBlobs) {
            Matrix m;
            m.FaceAway(blob.direction.x, blob.direction.y, blob.direction.z);
            // The blob is first turned to its own direction and then carried through the shell
            // matrix, so it rolls, scales and jitters with the shell.
            m.Raw() = m.Raw() * shell.Raw();
            DrawMesh(tar, m);
        }
        if (sizzleLevel != 0.0f) {
            graphics.SetTint(1.0f, 1.0f - sizzleLevel, 1.0f - sizzleLevel, alpha);
        }
        if (Sprite* rim = stage.StageSprite("ballborder.png")) {
            const Material material = SpriteMaterial(*rim, tint[0], tint[1], tint[2], tint[3]);
            Billboard(rim, position, unit * 1.05f, &material);
        }
        graphics.SetTint(1.0f, 1.0f, 1.0f, alpha);
        if (look.heated) {
            const Vector3 at = position + Vector3(static_cast<float>(gPresentationRandom.Next(5, true)), 0.0f,
                                                  static_cast<float>(gPresentationRandom.Next(5, true)));
            Billboard(stage.StageSprite("ballburner.png"), at, unit * 1.05f, nullptr);
        }
    }
    // 9. Sweat while straining.
    if (look.straining && look.sweat.state) {
        if (Sprite* sweat = stage.StageSprite("sweat.png")) {
            const Material white = SpriteMaterial(*sweat, 1.0f, 1.0f, 1.0f, 1.0f);
            Billboard(sweat, position + Vector3(0.0f, unit * 65.0f, 0.0f), unit, &white);
        }
    }
    // 10. Waiting for the release: a pulsing circle and a ring of stars that closes in as the ball fades in.
    if (waiting) {
        const float t = static_cast<float>(stage.BoardTicks());
        // Raising both planes by the same amount gives a point a slightly smaller depth value, so
        // the markers win the depth test against surfaces at the same distance. The matching
        // subtraction below must run, or the planes would drift every frame.
        graphics.SetNearFar(graphics.nearPlane + 1.5f, graphics.farPlane + 1.5f);
        if (Sprite* circle = stage.StageSprite("safecircle.png")) {
            const Material pulse =
                SpriteMaterial(*circle, 1.0f, 1.0f, 1.0f, std::fabs(gAngleMath.Sin(3.0f * t)));
            Billboard(circle, position, unit * 0.8f, &pulse);
        }
        if (Sprite* star = stage.StageSprite("star.png")) {
            const Material white = SpriteMaterial(*star, 1.0f, 1.0f, 1.0f, 1.0f);
            // The ring has radius 155 units at alpha 0 and 55 at alpha 1, scaled by the ball's
            // size.
            const float ring = ((1.0f - alpha) * 100.0f + 55.0f) * unit;
            const Vector3 toCamera = CameraEye(graphics) - position;
            for (int k = 0; k < 8; ++k) {
                // Eight stars stand 45 degrees apart and turn 1.5 degrees per tick, a full circle
                // in 240 ticks.
                const float a = 45.0f * static_cast<float>(k) + 1.5f * t;
                Matrix m;
                // The star is placed on a flat ring, the ring is turned to the camera and then
                // moved to the ball. Only the resulting translation is used, as the billboard
                // faces the camera by itself.
                m.Translate(gAngleMath.Cos(a) * ring, gAngleMath.Sin(a) * ring, 0.0f);
                m.FaceAway(toCamera.x, toCamera.y, toCamera.z);
                m.Translate(position.x, position.y, position.z);
                Billboard(star, Vector3(m._41, m._42, m._43), unit * 0.75f, &white);
            }
        }
        graphics.SetNearFar(graphics.nearPlane - 1.5f, graphics.farPlane - 1.5f);
    }
    // 11.
    device.SetDepthWrite(true);
    // Until presentedFrames changes, further calls to Draw skip both rebuilds.
    look.frameStamp = graphics.presentedFrames;
    // 12. Dizzy stars.
    if (dizzyTimer > 0) {
        const float t = static_cast<float>(stage.BoardTicks());
        Mesh* dizzy = stage.StageMesh("Meshes\\Dizzy");
        device.SetDepthWrite(false);
        // The stars are at full strength from 50 ticks up and fade over the last 50: 25 ticks left
        // gives alpha 0.5.
        graphics.SetTint(1.0f, 1.0f, 1.0f, std::min(1.0f, static_cast<float>(dizzyTimer) * 0.02f));
        Matrix first;
        first.RotateY(-8.0f * t);
        first.RotateX(20.0f * gAngleMath.Sin(3.0f * t));
        first.Translate(position.x, position.y, position.z);
        DrawMesh(dizzy, first);
        // The second mesh starts half a turn away and spins faster, 10 degrees per tick against 8.
        // Its rocking uses the cosine, so one mesh is level when the other is tilted the full 20
        // degrees.
        Matrix second;
        second.RotateY(180.0f - 10.0f * t);
        second.RotateX(20.0f * gAngleMath.Cos(3.0f * t));
        second.Translate(position.x, position.y, position.z);
        DrawMesh(dizzy, second);
        device.SetDepthWrite(true);
    }
    graphics.tintOn = false;
}

void Ball::DrawDepth() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr || shardNumber >= 3) {
        return;
    }
    // The device has no colour write mask: a blend that keeps the target's colour (source x 0 +
    // target x 1) writes depth alone. The translucent tint keeps blending on for every material.
    platform::GpuDevice& device = *g->Device();
    // The blend factors and the tint are put back from these copies at the end, so the pass can
    // run between other drawing.
    const platform::RenderState saved = device.State();
    const bool savedTint = g->tintOn;
    const Colour savedColour = g->tint;
    g->SetTint(1.0f, 1.0f, 1.0f, 0.5f);
    device.SetAlphaBlend(true);
    device.SetBlendFactors(platform::BlendFactor::Zero, platform::BlendFactor::One);
    Matrix m;
    // The factor is 1/23.5, so a ball of radius 23.5 gets the mesh at scale 1. The roll is left
    // out of this matrix.
    m.ScaleUniform(radius * 0.0425531914893617f);
    m.Translate(position.x, position.y, position.z);
    DrawMesh(ShellMesh(*look.stage, shardNumber), m);
    device.SetBlendFactors(saved.sourceBlend, saved.destBlend);
    // Blending was forced on above; it is switched off again only if the graphics state has it
    // off.
    if (!g->alphaBlend) {
        device.SetAlphaBlend(false);
    }
    g->tintOn = savedTint;
    g->tint = savedColour;
}

void Ball::DrawUnder() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr || shard) {
        return;
    }
    Graphics& graphics = *g;
    BallStage& stage = *look.stage;
    MeshWorld* world = stage.LevelWorld();
    graphics.SetWorldIdentity();
    // The test sphere of 100 is much wider than a default ball, which leaves a margin for the
    // shadow around it.
    if (world == nullptr || !graphics.frustum->ContainsSphere(position.x, position.y, position.z, 100.0f)) {
        return;
    }
    platform::GpuDevice& device = *graphics.Device();
    // The same depth trick as for the waiting markers, with a smaller shift: the shadow lies on
    // the level's surface and would otherwise compete with it for the same depth.
    graphics.SetNearFar(graphics.nearPlane + 0.1f, graphics.farPlane + 0.1f);
    // This is the condition under which Draw shows the mirror image, shards having returned
    // already. The shadow must then leave the stencil untouched, since DrawMirror tests it for 0.
    const bool keepStencil = stage.Reflections() && (look.reflect || onGlassTimer > 0);
    if (keepStencil) {
        device.SetStencilPass(platform::StencilOp::Keep);
    }
    if (alpha != 1.0f) {
        graphics.SetTintAlpha(alpha);
    }
    // The size is cut to a whole number: radius 27 gives 25.11 and so 25.
    world->DrawShadow(position.x, position.y, position.z, static_cast<float>(static_cast<int>(radius * 0.93f)),
                      stage.StageTexture("shadow.png"), 1.0f, true);
    graphics.tintOn = false;
    if (keepStencil) {
        device.SetStencilPass(platform::StencilOp::Replace);
    }
    graphics.SetNearFar(graphics.nearPlane - 0.1f, graphics.farPlane - 0.1f);
}

void Ball::DrawText() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr || message.empty() || !look.stage->ShowsMessages()) {
        return;
    }
    Font* font = look.stage->MessageFont();
    if (font == nullptr) {
        return;
    }
    Graphics& graphics = *g;
    graphics.SetWorldIdentity();
    Vector3 screen = graphics.Project(position);
    // With two views the projected x is halved before the text is placed, so 400 becomes 200.
    if (look.stage->SplitViews() == 2) {
        screen.x *= 0.5f;
    }
    const float scaleX = app_link::ScaleX(graphics.app);
    const float scaleY = app_link::ScaleY(graphics.app);
    // Projected pixels are divided by the screen scale to get the font's coordinates. The lift of
    // 50 is taken off first, so it is in pixels: y 350 at scale 2 gives 150.
    font->DrawTextShadowedCentred(message.c_str(), screen.x / scaleX, (screen.y - 50.0f) / scaleY, 3.0f, 3.0f,
                                  Colour(1.0f, 1.0f, 1.0f, 1.0f), Colour(0.0f, 0.0f, 0.0f, 1.0f));
}

void Ball::PuffRing() {
    Graphics* g = GraphicsOf(look);
    if (host == nullptr) {
        return;
    }
    // Without graphics the puffs are still made, in the world's x-y plane, because they go to the
    // host and need no device here.
    const Vector3 right = g != nullptr ? CameraRight(*g) : Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 up = g != nullptr ? CameraUp(*g) : Vector3(0.0f, 1.0f, 0.0f);
    // Stops at 320 because 360 would put a second puff on top of the one at 0.
    for (int a = 0; a <= 320; a += 40) {
        const float angle = static_cast<float>(a);
        // Angle 0 is the point straight below the centre as the camera sees it; the angle then
        // runs toward the camera's right.
        const Vector3 o = (right * gAngleMath.Sin(angle) - up * gAngleMath.Cos(angle)) * radius;
        // Each puff flies outward along its own offset. Adding 20 keeps the divisor from being
        // zero and caps the speed: at radius 27 a divisor of 20 gives 1.35.
        host->AddStarPuff(position + o, o / static_cast<float>(gRandom.Next(20) + 20));
    }
}
