// NullBallHost: a BallHost that holds nothing and does nothing.
//
// For stand-ins (tests, benchmarks, tools) that only care about some of what a ball asks: derive from it and
// override what you watch. Its course is empty (no collision tree, no balls, no safe spots), one player takes
// part, no player has finished, AddScore adds the base unscaled, and every point shows at the screen's centre.
#pragma once

#include "ball/ball_host.h"

class NullBallHost : public BallHost {
public:
    const CollisionMesh* LevelCollision() const override { return nullptr; }
    const std::vector<Ball*>& Balls() const override { return noBalls_; }
    const std::vector<SafeSpot>& SafeSpots() const override { return noSpots_; }
    bool RumbleMode() const override { return false; }
    int PlayerCount() const override { return 1; }
    void OnRegion(Ball&, const TouchRecord&) override {}
    void OnFallingOut(Ball&) override {}
    void OnBallBroken(Ball&) override {}
    void AddLooseBall(std::unique_ptr<Ball>) override {}
    void ShakeNearby(const Vector3&) override {}
    int AddScore(int, int base) override { return base; }
    bool PlayerFinished(int) const override { return false; }
    void CountDizzy(int) override {}
    void CountLostBall(int) override {}
    void AddStarPuff(const Vector3&, const Vector3&) override {}
    void AddTarBubble(const Vector3&) override {}
    void PlaySound(std::string_view, const Vector3&, float) override {}
    void SetLoopVolumes(Ball&, float, float) override {}
    void MoveCameraAnchor(Ball&, const Vector3&, const Vector3&) override {}
    void SetCameraGravityAxis(Ball&, int) override {}
    void SteerView(Ball&, const Vector3&) override {}
    void StoreFollowPoint(int, const Vector3&) override {}
    ScreenPoint ToScreen(const Vector3&) const override { return {}; }

private:
    std::vector<Ball*> noBalls_;
    std::vector<SafeSpot> noSpots_;
};
