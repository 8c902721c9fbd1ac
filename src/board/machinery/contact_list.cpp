// Contact lists and carrying.
#include "board/machinery/contact_list.h"

#include <algorithm>

#include "ball/ball.h"
#include "math/transform_math.h"

// Keeps the balls that recently touched a machine and moves them along with it. Touch adds a ball
// or restarts its countdown, so a ball has at most one entry; Age shortens the countdowns, and the
// carry functions act on whatever entries remain. The entries are plain pointers, so a ball must
// be forgotten before it is destroyed.
void ContactList::Touch(Ball* ball) {
    if (ball == nullptr) {
        return;
    }
    for (Entry& entry : entries) {
        if (entry.ball == ball) {
            entry.ticks = kTouchTicks;
            return;
        }
    }
    entries.push_back({ball, kTouchTicks});
}

void ContactList::Age() {
    for (Entry& entry : entries) {
        --entry.ticks;
    }
    // A ball touched once, at 10, goes on the tenth call.
    std::erase_if(entries, [](const Entry& entry) { return entry.ticks <= 0; });
}

bool ContactList::Contains(const Ball* ball) const {
    return std::any_of(entries.begin(), entries.end(), [ball](const Entry& entry) { return entry.ball == ball; });
}

void ContactList::Forget(const Ball* ball) {
    std::erase_if(entries, [ball](const Entry& entry) { return entry.ball == ball; });
}

void CarryBall(Ball& ball, const Vector3& oldPivot, const Vector3& newPivot, const Matrix& step) {
    const Vector3 relative = ball.position - oldPivot;
    const Vector3 moved = newPivot + Vec3TransformNormal(relative, step);
    // Must come before position is overwritten, since it adds the difference between the two.
    ball.displacement += moved - ball.position;
    ball.position = moved;
    ball.body.velocity = Vec3TransformNormal(ball.body.velocity, step);
}

void CarryBalls(const ContactList& list, const Vector3& oldPivot, const Vector3& newPivot, const Matrix& step) {
    for (const ContactList::Entry& entry : list.Entries()) {
        CarryBall(*entry.ball, oldPivot, newPivot, step);
    }
}

void LiftBalls(const ContactList& list, float dy) {
    for (const ContactList::Entry& entry : list.Entries()) {
        entry.ball->position.y += dy;
    }
}
