// Bumpers and their kick.
#include "board/machinery/bumpers.h"

#include <algorithm>
#include <string>

#include "graphics/graphics.h"
#include "world/mesh_world.h"

// Turns a ball's velocity into a bumper kick and keeps a glow for each numbered bumper.
// BumperNumber takes the number out of a region name, and Light uses it to set that bumper's glow.
// Decay then lowers the glow and Draw shows what is left. Gather has to run first, since numbers
// beyond the gathered count are ignored.
Vector3 BumperKickVelocity(const Vector3& velocity, const BumperKickRule& rule) {
    Vector3 kicked(rule.factor * velocity.x, 0.0f, rule.factor * velocity.z);
    const float length = kicked.Length();
    // A zero vector has no direction to stretch, so a ball moving only vertically ends up with no
    // velocity at all.
    if (length == 0.0f) {
        return kicked;
    }
    if (length < rule.lowest) {
        kicked.SetLength(rule.lowest);
    } else if (length > rule.highest) {
        kicked.SetLength(rule.highest);
    }
    return kicked;
}

int BumperNumber(std::string_view regionName) {
    if (regionName.size() <= 8) {
        return 0;
    }
    int number = 0;
    bool digits = false;
    for (char c : regionName.substr(8)) {
        if (c < '0' || c > '9') {
            break;
        }
        digits = true;
        number = number * 10 + (c - '0');
        // Checked after each digit, so the product stays far below int overflow; a larger number
        // counts as none.
        if (number > 1000000) {
            return 0;
        }
    }
    return digits ? number : 0;
}

void BumperSet::Gather(MeshWorld& world, int count) {
    // Starts from empty bumpers, so gathering again drops old objects and glows. A negative count
    // gives an empty set.
    bumpers.assign(static_cast<std::size_t>(std::max(count, 0)), Bumper{});
    for (int i = 1; i <= count; ++i) {
        world.FindObjects("N:BUMPER" + std::to_string(i), bumpers[static_cast<std::size_t>(i - 1)].objects);
    }
}

void BumperSet::Light(int number) {
    if (number >= 1 && number <= Count()) {
        bumpers[static_cast<std::size_t>(number - 1)].glow = 1.0f;
    }
}

void BumperSet::Decay() {
    for (Bumper& bumper : bumpers) {
        // The clamp ends the fade at exactly 0, which Draw tests for.
        bumper.glow = std::max(0.0f, bumper.glow - kGlowFallPerTick);
    }
}

float BumperSet::Glow(int number) const {
    return number >= 1 && number <= Count() ? bumpers[static_cast<std::size_t>(number - 1)].glow : 0.0f;
}

std::size_t BumperSet::ObjectCount(int number) const {
    return number >= 1 && number <= Count() ? bumpers[static_cast<std::size_t>(number - 1)].objects.size() : 0;
}

void BumperSet::Draw(Graphics& graphics, MeshWorld& world) const {
    const bool anyGlow = std::any_of(bumpers.begin(), bumpers.end(), [](const Bumper& b) { return b.glow != 0.0f; });
    if (!anyGlow) {
        return;
    }
    const float nearPlane = graphics.nearPlane;
    const float farPlane = graphics.farPlane;
    // Moving both planes out by 0.1 gives the same surface a slightly smaller depth, so the redraw
    // wins over the first drawing.
    graphics.SetNearFar(nearPlane + 0.1f, farPlane + 0.1f);
    for (const Bumper& bumper : bumpers) {
        if (bumper.glow == 0.0f) {
            continue;
        }
        Material glow;
        glow.d3d.diffuse = {1.0f, 1.0f, 1.0f, bumper.glow};
        glow.d3d.ambient = {1.0f, 1.0f, 1.0f, bumper.glow};
        glow.d3d.emissive = {1.0f, 1.0f, 1.0f, 1.0f};
        glow.translucent = bumper.glow != 1.0f;
        graphics.materialOverride = &glow;
        world.DrawStamped(bumper.objects);
        // The override points at this pass's local material, so it is cleared before that goes out
        // of scope.
        graphics.materialOverride = nullptr;
    }
    graphics.SetNearFar(nearPlane, farPlane);
}
