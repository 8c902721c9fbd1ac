// The pop-up sign.
#include "board/machinery/signs.h"

#include <cmath>

#include "ball/ball.h"
#include "platform/text_case.h"
#include "world/mesh_world.h"

// Raises a sign once a player's ball comes close. Update first only watches the balls; after one
// sets risen, it shrinks depth until the sign stands at its point and then leaves the polled list.
// Draw shows nothing until risen is set, and ApplyTransform turns depth into the sign's height.
PopupSign::PopupSign(MachineContext* owner, const Vector3& at, float turn, Texture* image)
    : LevelObject(owner, at), yaw(turn), texture(image) {
    ApplyTransform();
}

std::unique_ptr<PopupSign> MakePopupSign(MachineContext& context, const NamedPoint& point) {
    Texture* texture =
        text::EqualsNoCase(point.name, "SIGN-TARPIT") ? context.Picture("sign-bewarethetar.png") : nullptr;
    auto sign = std::make_unique<PopupSign>(&context, point.position, 360.0f - point.extra[1], texture);
    sign->InstanceWorld(context.SharedWorld("Levels\\PopupSign"));
    sign->ApplyTransform();
    return sign;
}

bool PopupSign::Update() {
    if (!risen) {
        if (context != nullptr) {
            for (const Ball* ball : context->Balls()) {
                // The level's own balls have a negative index and do not raise the sign.
                if (ball->playerIndex < 0) {
                    continue;
                }
                // The height limit keeps a ball on another floor from triggering it: 300 straight
                // above is within 600 but still ignored.
                if ((ball->position - position).Length() < 600.0f &&
                    std::fabs(ball->position.y - position.y) <= 200.0f) {
                    context->PlaySound("sounds\\popup", nullptr, 1.0f);
                    risen = true;
                    break;
                }
            }
        }
        return true;
    }
    depth *= 0.85f;
    // From 300, depth falls below 1 on the 36th tick; the final transform puts the sign exactly at
    // its point before polling stops.
    if (depth < 1.0f) {
        depth = 0.0f;
        ApplyTransform();
        return false;
    }
    ApplyTransform();
    return true;
}

void PopupSign::Draw(Graphics*) {
    if (!risen || world == nullptr) {
        return;
    }
    std::vector<MeshMaterial>& materials = world->Data().materials;
    if (texture == nullptr || materials.empty()) {
        world->Draw(true, 1);
        return;
    }
    // The instance shares its materials with the sign resource: show the texture for this draw only.
    Texture* own = materials[0].texture;
    materials[0].texture = texture;
    world->Draw(true, 1);
    materials[0].texture = own;
}

void PopupSign::ApplyTransform() {
    Matrix m;
    m.RotateY(yaw);
    m.Translate(position.x, position.y - depth, position.z);
    SetTransform(m);
}
