// ContactList and carrying: how machinery that moves takes the balls resting on it along.
//
// A carrying kind refreshes a ball in its contact list whenever the ball touches the kind's region; the ball
// then counts as on the object for ten ticks after its last touch. Each tick the kind ages its list and
// carries what is left: a ball's position relative to the object turns with the object's rotation step of the
// tick and follows the object's move, and its body velocity turns with the object, so a ball resting on a
// turning or tilting platform keeps its place on it instead of being left behind.
#pragma once

#include <vector>

#include "math/matrix.h"
#include "math/vector3.h"

class Ball;

class ContactList {
public:
    static constexpr int kTouchTicks = 10;

    struct Entry {
        Ball* ball;
        int ticks;
    };

    // The ball counts as touching for the next kTouchTicks ticks (added when it was not in the list).
    void Touch(Ball* ball);
    // One tick: every entry loses a tick; those at 0 leave the list.
    void Age();
    bool Contains(const Ball* ball) const;
    // Drops a ball at once (it broke, or a kind lets it go).
    void Forget(const Ball* ball);
    void Clear() { entries.clear(); }
    bool Empty() const { return entries.empty(); }
    const std::vector<Entry>& Entries() const { return entries; }

private:
    std::vector<Entry> entries;
};

// Carries one ball with an object that moved from oldPivot to newPivot while turning by step (a pure
// rotation): position = newPivot + (position - oldPivot) * step; the body velocity is turned by step too.
void CarryBall(Ball& ball, const Vector3& oldPivot, const Vector3& newPivot, const Matrix& step);
// CarryBall for every ball of the list.
void CarryBalls(const ContactList& list, const Vector3& oldPivot, const Vector3& newPivot, const Matrix& step);
// Kinds that slide rather than turn move their balls up or down with them.
void LiftBalls(const ContactList& list, float dy);
