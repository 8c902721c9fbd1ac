// The judges and the bell.
#include "board/machinery/judges.h"

#include <algorithm>
#include <cstdio>

#include "graphics/font.h"
#include "graphics/graphics.h"
#include "math/angle_math.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

// Runs the judges and the bell. A judge stays below the floor until Alert wakes it and puts it on
// the board's polled list; Update then counts down its random wait and shrinks cardOffset, which
// Draw subtracts from the height of both model and score. SetScore works apart from that and
// prepares the text and its half width; until it is called no score is drawn. The bell keeps a
// phase and a fading swing, which Ring resets and Draw turns into a tilt.
Judge::Judge(MachineContext* owner, const Vector3& at, Mesh* judgeMesh, Font* scoreFont)
    : LevelObject(owner, at), mesh(judgeMesh), font(scoreFont) {
    wantsCollider = false;
    if (context != nullptr) {
        Random& random = context->Rand();
        yawJitter = static_cast<float>(random.Next(10, true));
        bobPhase = static_cast<float>(random.Next(360));
        timer = random.Next(50) + 100;
    }
}

std::unique_ptr<Judge> MakeJudge(MachineContext& context, const NamedPoint& point, Mesh* mesh, Font* font) {
    return std::make_unique<Judge>(&context, point.position, mesh, font);
}

void Judge::Alert() {
    asleep = false;
    if (context != nullptr) context->Poll(*this);
}

void Judge::SetScore(int n) {
    float x = static_cast<float>(n);
    bool half = false;
    if (context != nullptr) {
        Random& random = context->Rand();
        x += static_cast<float>(random.Next(2, true));
        // Two cases in five move the score by a half, one adds a point and two leave it. With n 8
        // and no change from the first draw, the judge shows 8.5, 7.5, 9 or 8.
        switch (random.Next(5)) {
        case 0: x += 0.5f; half = true; break;
        case 1: x -= 0.5f; half = true; break;
        case 2: x += 1.0f; break;
        default: break;
        }
    }
    char text[16];
    // The limits are applied to the text, so -0.5 shows as 0 and 11 as 10.
    if (x < 0.0f) {
        std::snprintf(text, sizeof text, "0");
    } else if (x > 10.0f) {
        std::snprintf(text, sizeof text, "10");
    } else if (half) {
        std::snprintf(text, sizeof text, "%1.1f", static_cast<double>(x));
    } else {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(x));
    }
    score = text;
    halfWidth = font != nullptr ? static_cast<float>(font->TextWidth(score.c_str())) * 0.5f : 0.0f;
}

bool Judge::Update() {
    bobPhase += 2.0f;
    if (!asleep) {
        if (timer > 0) --timer;
        if (timer <= 0) {
            timer = 0;
            // cardOffset is exactly 400 only before the first shrink, so the sound plays once.
            if (cardOffset == 400 && context != nullptr) context->PlaySound("sounds\\minipop", &position, 1.0f);
            // Rounding down takes it 400, 320, 256, 204 and on to exactly 0.
            cardOffset = static_cast<int>(static_cast<float>(cardOffset) * 0.8f);
            if (cardOffset < 1) cardOffset = 0;
        }
    }
    return true;
}

void Judge::Draw(Graphics* graphics) {
    if (graphics == nullptr) return;
    const float bob = 1.5f * gAngleMath.Sin(bobPhase);
    const float offset = static_cast<float>(cardOffset);
    if (mesh != nullptr) {
        Matrix m;
        m.Scale(1.5f, 1.5f, 1.5f);
        m.RotateY(yawJitter + 290.0f);
        m.Translate(position.x, position.y - 20.0f - offset + bob, position.z);
        mesh->DrawAt(m, nullptr);
    }
    if (font != nullptr && !score.empty()) {
        Matrix turn;
        turn.RotateY(yawJitter + 290.0f);
        Vector3 dir(1, 0, 0);
        TransformNormal(turn.Raw(), dir);
        Vector3 normal(0, 0, -1);
        TransformNormal(turn.Raw(), normal);
        const float y = position.y + 40.0f - offset + bob;
        graphics->NearFarUp();
        // Starts half the text's width back along its turned direction, which centres the score on
        // the judge.
        font->DrawText3D(score.c_str(), position.x - dir.x * halfWidth, y, position.z - dir.z * halfWidth, dir,
                         Vector3(0, -1, 0), normal, Colour(1, 1, 1, 1));
        graphics->NearFarDown();
    }
}

Bell::Bell(MachineContext* owner, const Vector3& at) : LevelObject(owner, at) { wantsCollider = false; }

std::unique_ptr<Bell> MakeBell(MachineContext& context, const NamedPoint& point) {
    return std::make_unique<Bell>(&context, point.position);
}

void Bell::Ring() {
    if (context != nullptr) context->PlaySound("sounds\\bell", nullptr, 1.0f);
    // Phase 90 is the peak of the sine, so the bell starts at its full 45 degree tilt.
    phase = 90.0f;
    swing = 1.0f;
}

bool Bell::Update() {
    phase += 3.0f;
    // The swing dies out after about 100 ticks; phase runs on but then has no effect.
    swing = std::max(swing - 0.01f, 0.0f);
    return true;
}

void Bell::Draw(Graphics*) {
    if (context == nullptr) return;
    if (Mesh* bell = context->Model("Meshes\\Bell")) {
        Matrix m;
        m.RotateX(gAngleMath.Sin(phase) * swing * 45.0f);
        m.Translate(position.x, position.y, position.z);
        bell->DrawAt(m, nullptr);
    }
}
