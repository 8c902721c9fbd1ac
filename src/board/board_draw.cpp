// Board drawing: the views (one, or two side by side), the world, balls and late passes, and the HUD.
//
// Drawing reads the race and changes nothing the simulation reads: it looks through a camera of its own
// (viewCamera), draws its jitter from gPresentationRandom, and only sets which ball is current.
#include <algorithm>
#include <cstdio>

#include "app/text_buffer.h"
#include "board/board.h"
#include "board/machinery/traps.h"
#include "board/machinery/signs.h"
#include "board/race_overlay.h"
#include "graphics/flag_cloth.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "math/angle_math.h"
#include "math/random.h"
#include "platform/gpu/gpu_device.h"

namespace {

// The given alpha multiplies the colour's own alpha, so an element that is half transparent in the
// board's colours stays half as strong while the HUD fades.
Colour ToColour(const BoardColour& c, float alpha) { return Colour(c.r, c.g, c.b, c.a * alpha); }

// One ring of an outlined element: offset copies around it.
struct Ring {
    // Degrees. Angle 0 lies straight below the element and 90 to its right, so a ring from -90 to
    // 90 covers the lower half.
    float start;
    float end;
    // A full circle leaves this false, because 360 is the same spot as 0 and a second translucent
    // copy there would come out darker. An arc sets it to keep both ends.
    bool inclusive;
    // Must be above zero, or the loop in Outlined would not end. A full circle in steps of 15
    // makes 24 copies.
    float step;
    float radius;
    Colour colour;
    // Pixels added to y for the whole ring; a positive value pushes it down the screen into a drop
    // shadow.
    float shift;
};

// Draws the element (a callback taking a position and colour) in every ring, then once in its main colour.
template <typename DrawFn>
void Outlined(float x, float y, const Ring* rings, int ringCount, const Colour& main, DrawFn draw) {
    // Rings are painted in array order and the main copy last, so a later ring covers an earlier
    // one and the outermost belongs first. The callback runs once for each copy, so it should do
    // nothing but draw.
    for (int r = 0; r < ringCount; ++r) {
        const Ring& ring = rings[r];
        for (float a = ring.start; ring.inclusive ? a <= ring.end : a < ring.end; a += ring.step) {
            // Positions are cut to whole pixels, which keeps the copies on the same grid as the
            // main one.
            const float px = static_cast<float>(static_cast<int>(x + ring.radius * gAngleMath.Sin(a)));
            const float py = static_cast<float>(static_cast<int>(y + ring.radius * gAngleMath.Cos(a) + ring.shift));
            draw(px, py, ring.colour);
        }
    }
    draw(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)), main);
}

}  // namespace

// Called with or without a device: a missing Graphics object gives false.
bool Board::Reflections() const {
    const Graphics* graphics = game->GetGraphics();
    return shinyFloor && graphics != nullptr && graphics->reflections && graphics->hasStencil;
}

// Draws the views first, then the HUD across the full screen. The HUD relies on currentBall, which
// DrawView sets, so the views have to come first. With two players the second view leaves its ball
// there, and the shared clock then reads that ball's slot.
void Board::Draw(Graphics* graphics) {
    if (graphics == nullptr) {
        return;
    }
    if (playerCount == 0) {
        graphics->SetSplit(0, 0);
        // Without players there is no ball to place a camera for, so the view takes a copy of the
        // simulation's camera as it stands.
        viewCamera = camera;
        graphics->SetCamera(&viewCamera);
        DrawWorld(graphics);
        DrawBalls(graphics);
        DrawWorldLate(graphics);
    } else if (playerCount == 1) {
        graphics->SetSplit(0, 0);
        DrawView(graphics, players[0]->ball);
    } else if (playerCount == 2) {
        graphics->SetSplit(-1, 0);
        DrawView(graphics, players[0]->ball);
        graphics->SetSplit(1, 0);
        DrawView(graphics, players[1]->ball);
    } else {
        return;
    }
    // Back to the full screen, otherwise the HUD's 800 x 600 coordinates would land in the last
    // view drawn.
    graphics->SetSplit(0, 0);
    graphics->BeginPass(platform::FramePass::Hud);
    graphics->Set2D();
    // The top HUD holds the overlays and goes first; the banner, countdown and white cover of
    // DrawPlayerHud then lie over them.
    DrawTopHud(graphics);
    DrawPlayerHud(graphics);
    graphics->Set3D();
    graphics->BeginPass(platform::FramePass::Other);
    PresentLoops();
}

void Board::DrawView(Graphics* graphics, Ball* ball) {
    // Set even when the ball is null, so that the HUD skips the clock and score instead of using
    // the ball of an earlier view.
    currentBall = ball;
    if (ball == nullptr) {
        return;
    }
    game->SetListener(ball->position);
    PlaceCamera(viewCamera, *ball, placement, follower, true, graphics, CameraPass::Present);
    graphics->Set3D();
    DrawWorld(graphics);
    DrawBalls(graphics);
    DrawWorldLate(graphics);
}

void Board::DrawWorld(Graphics* graphics) {
    graphics->BeginPass(platform::FramePass::World);
    if (world) {
        world->Draw(true, 1);
    }
    // The cloth exists once a flag point has been met, so a level without flags skips this. One
    // cloth serves every flag, drawn again with that flag's own matrix and material.
    if (flagCloth) {
        for (const NamedPoint& flag : flags) {
            Matrix m;
            m.Scale(flag.scale[0], flag.scale[1], flag.scale[2]);
            // Both turns use the negated angle of the point; 360 - a is the same turn as -a.
            m.RotateY(360.0f - flag.extra[1]);
            m.RotateZ(-flag.extra[0]);
            m.Translate(flag.position.x, flag.position.y, flag.position.z);
            Material material;
            // Stays null for a point without a material of its own, and the cloth is then drawn
            // with no override.
            const Material* use = nullptr;
            if (flag.hasMaterial) {
                material.d3d = flag.material.material;
                material.texture = flag.material.texture;
                material.translucent = flag.material.transparent != 0;
                use = &material;
            }
            flagCloth->Draw(m, use);
        }
    }
    for (const auto& object : machinery) {
        object->Draw(graphics);
    }
    // Effects come after the level and its objects, whose picture they are laid over.
    effects.Draw(graphics);
}

// The order matters: what lies under the balls first, with depth writing off, then the ghost, then
// the balls from far to near. The list is a copy, because the order of balls (players first) has
// to stay as it is.
void Board::DrawBalls(Graphics* graphics) {
    // Back to front by each ball's depth key.
    std::vector<Ball*> sorted = balls;
    for (const auto& loose : looseBalls) {
        sorted.push_back(loose.get());
    }
    // A larger key is farther away. The stable sort keeps balls with equal keys in list order, so
    // they don't swap places from frame to frame.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ball* a, const Ball* b) { return a->depthKey > b->depthKey; });
    platform::GpuDevice* device = graphics->Device();
    graphics->BeginPass(platform::FramePass::Shadows);
    if (device != nullptr) {
        // The flat pictures under the balls can overlap each other and the floor; without depth
        // writes one doesn't cut pieces out of the next.
        device->SetDepthWrite(false);
    }
    for (Ball* ball : balls) {
        ball->DrawUnder();
    }
    for (const auto& loose : looseBalls) {
        loose->DrawUnder();
    }
    if (device != nullptr) {
        // Has to be back on before the balls are drawn, or they would leave no depth for what
        // follows.
        device->SetDepthWrite(true);
    }
    graphics->BeginPass(platform::FramePass::Balls);
    // Before the real balls, so that they are painted over the translucent one.
    DrawGhost();
    for (Ball* ball : sorted) {
        ball->Draw();
    }
    // A further pass over the balls, made only when the level has something in its overlay list.
    // Depth alone doesn't depend on drawing order, so the unsorted lists will do.
    if (world && !world->overlayList.empty()) {
        for (Ball* ball : balls) {
            ball->DrawDepth();
        }
        for (const auto& loose : looseBalls) {
            loose->DrawDepth();
        }
    }
}

void Board::DrawWorldLate(Graphics* graphics) {
    graphics->BeginPass(platform::FramePass::Late);
    // The balls and objects drawn before may have left their own world matrix, which would
    // displace the late geometry. It is reset again below for the text, after DrawLate.
    graphics->SetWorldIdentity();
    if (world) {
        world->DrawLate();
    }
    graphics->SetWorldIdentity();
    // Not depth sorted, in spite of the name: texts are drawn in list order, the loose balls'
    // last.
    std::vector<Ball*> sorted = balls;
    for (const auto& loose : looseBalls) {
        sorted.push_back(loose.get());
    }
    for (Ball* ball : sorted) {
        ball->DrawText();
    }
}

// Draws a time in hundredths as large seconds and small tenths. 1234 becomes "12" and ".3"; the
// last digit is dropped, not rounded, so 1239 shows the same. The blot spans cx - 88 to cx + 92
// and ends 115 below top.
void Board::DrawClock(Graphics* graphics, float cx, int clock, float top) {
    (void)graphics;
    const float alpha = hudAlpha;
    if (Sprite* blot = game->FindSprite("timerblot.png")) {
        blot->DrawInRect(cx - 88.0f, top + 10.0f, 180.0f, 105.0f, ToColour(colors.clock, alpha));
    }
    Colour main(1.0f, 1.0f, 1.0f, alpha);
    // Outside single races, a clock below 600 (6 seconds) is steadily red, and from 600 to 1099 it
    // is red while the blinker is on. Single races keep it white throughout.
    if (!IsSingleRace() && ((clock < 1100 && blinker50.state) || clock < 600)) {
        main = Colour(1.0f, 0.0f, 0.0f, alpha);
    }
    char seconds[16];
    char tenths[16];
    std::snprintf(seconds, sizeof seconds, "%d", clock / 100);
    std::snprintf(tenths, sizeof tenths, ".%.1d", (clock / 10) % 10);
    // From back to front: a lower half circle moved down 8, reaching 18 pixels below the text,
    // then the outline, then a tight dark edge around the digits.
    const Ring rings[] = {
        {-90.0f, 90.0f, true, 15.0f, 10.0f, ToColour(colors.shadow, alpha), 8.0f},
        {0.0f, 360.0f, false, 15.0f, 10.0f, ToColour(colors.outline, alpha), 0.0f},
        {0.0f, 360.0f, false, 30.0f, 3.0f, ToColour(colors.shadow, alpha), 0.0f},
    };
    if (Font* big = game->FindFont("fonts\\myriadpro70bold")) {
        // Seconds end at cx + 38 and tenths start there, so the decimal point stays put when the
        // seconds go from two digits to one.
        Outlined(cx + 38.0f, top, rings, 3, main,
                 [&](float px, float py, const Colour& c) { big->DrawTextRight(seconds, px, py, c); });
    }
    if (Font* small = game->FindFont("fonts\\myriadpro35bold")) {
        Outlined(cx + 38.0f, top + 47.0f, rings, 3, main,
                 [&](float px, float py, const Colour& c) { small->DrawText(tenths, px, py, c); });
    }
}

std::vector<std::string> Board::ControllerLabels() const {
    std::vector<std::string> labels;
    // The lines stop at tick 352 (88 * 4). A controller without a name gives just "PLAYER 1", with
    // no colon.
    if (playerCount < 2 || tickCount >= kControllerLabelTicks) {
        return labels;
    }
    for (const PlayerSlot* player : players) {
        std::string name = game->ControllerName(player->controller);
        labels.push_back("PLAYER " + std::to_string(player->index + 1) + (name.empty() ? "" : ": " + name));
    }
    return labels;
}

void Board::DrawTopHud(Graphics* graphics) {
    const bool split = playerCount == 2;
    if (split) {
        graphics->FillRect(kSplitHud.dividerX, 0.0f, kSplitHud.dividerWidth, 600.0f, Colour(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // Party races show no clock. The clamp keeps the slot index within 0 - 3 for a ball whose
    // player index lies outside it.
    if (currentBall != nullptr && !(IsParty() && IsSingleRace())) {
        const int index = std::clamp(currentBall->playerIndex, 0, 3);
        if (split) {
            DrawClock(graphics, kSplitHud.clockCentre, game->Slot(index).clock, kSplitHud.clockTop);
        } else {
            DrawClock(graphics, 400.0f, game->Slot(index).clock);
        }
    }
    if (split) {
        // Empty from tick 352 on, so the alpha below doesn't go negative where it is used: it is 1
        // up to tick 264 and 0.5 at tick 308.
        const std::vector<std::string> labels = ControllerLabels();
        if (Font* font = game->FindFont("fonts\\myriadpro21bold")) {
            // Fading out over the last second it is shown.
            const float alpha = std::min(1.0f, static_cast<float>(kControllerLabelTicks - tickCount) / 88.0f);
            // Labels are built in the order of players, so i indexes both; the limit of two
            // matches the two views, centred at 200 and 600.
            for (std::size_t i = 0; i < labels.size() && i < 2; ++i) {
                const float centre = i == 0 ? 200.0f : 600.0f;
                font->DrawTextShadowedCentred(labels[i].c_str(), centre, kSplitHud.labelY, 2.0f, 2.0f,
                                              ToColour(kPlayerColours[static_cast<std::size_t>(
                                                           std::clamp(players[i]->index, 0, 3))], alpha),
                                              Colour(0.0f, 0.0f, 0.0f, 0.8f * alpha));
            }
        }
    }
    for (const auto& overlay : overlays) {
        overlay->Draw(graphics);
    }
}

// Four layers from back to front. The white cover is last and hides the rest, including the
// overlays already drawn; a fade above 1 is capped and simply keeps the screen fully white.
void Board::DrawPlayerHud(Graphics* graphics) {
    // 1. Banner.
    if (bannerSlide > -800 && !IsPractice()) {
        // Bar and text cross in opposite directions as the slide falls from 800 to -800. At 800
        // the bar starts at -1600 and the text is at 1200, both off screen; at 0 the bar fills the
        // width with the text centred at 400; at -400 the bar has left on the right.
        graphics->FillRect(-2.0f * static_cast<float>(bannerSlide), 135.0f, 800.0f, 45.0f, ToColour(colors.banner, 1.0f));
        if (raceText != nullptr) {
            raceText->DrawRotated(static_cast<float>(bannerSlide) + 400.0f, 163.0f, 0.0f, 1.0f);
        }
    }
    // 2. Countdown picture.
    if (!started && countdownStage <= 2) {
        static const char* const kPictures[3] = {"readytext.png", "settext.png", "gotext.png"};
        static const float kSizes[3][2] = {{341.0f, 149.0f}, {307.0f, 166.0f}, {353.0f, 216.0f}};
        if (Sprite* picture = game->FindSprite(kPictures[countdownStage])) {
            // Below 1 the timer is also the picture's scale: at 0.5 the first picture is 170.5 x
            // 74.5. From 1 up it has its full size.
            const float k = std::min(countdownTimer, 1.0f);
            float dx = 0.0f;
            float dy = 0.0f;
            if (countdownStage == 2 && countdownTimer > 2.0f) {
                dx = static_cast<float>(gPresentationRandom.Next(25, true));
                dy = static_cast<float>(gPresentationRandom.Next(25, true));
            }
            // Subtracting half the scaled size below keeps the picture centred on (400, 480) at
            // any scale.
            const float w = k * kSizes[countdownStage][0];
            const float h = k * kSizes[countdownStage][1];
            picture->DrawInRect(400.0f + dx - w / 2.0f, 480.0f + dy - h / 2.0f, w, h);
        }
    }
    // 3. Score (tournament) and medal target (time trials).
    if (currentBall != nullptr) {
        if (IsTournament()) {
            if (Font* font = game->FindFont("fonts\\myriadpro21bold")) {
                const Ring rings[] = {
                    {0.0f, 360.0f, false, 20.0f, 6.0f, ToColour(colors.outline, 1.0f), 0.0f},
                    {0.0f, 360.0f, false, 30.0f, 2.0f, ToColour(colors.shadow, 1.0f), 0.0f},
                };
                const Colour white(1.0f, 1.0f, 1.0f, 1.0f);
                char score[32];
                // The fraction of the score is cut off and the rest padded to six digits: 950.5
                // shows as "000950". Longer scores are not shortened.
                std::snprintf(score, sizeof score, "%.6d", static_cast<int>(game->Slot(0).score));
                Outlined(5.0f, -5.0f, rings, 2, white,
                         [&](float px, float py, const Colour& c) { font->DrawText("\xC7", px, py, c); });
                Outlined(5.0f, 18.0f, rings, 2, white,
                         [&](float px, float py, const Colour& c) { font->DrawText(score, px, py, c); });
                // The second score appears only while slot 1 takes part in the game.
                if (!game->Slot(1).inactive) {
                    char second[32];
                    std::snprintf(second, sizeof second, "%.6d", static_cast<int>(game->Slot(1).score));
                    font->DrawTextShadowedRight("Player 2", 795.0f, 0.0f, 3.0f, 3.0f, Colour(0.9f, 0.9f, 1.0f, 1.0f),
                                                Colour(0.0f, 0.0f, 0.0f, 1.0f));
                    font->DrawTextShadowedRight(second, 795.0f, 18.0f, 3.0f, 3.0f, white, Colour(0.0f, 0.0f, 0.0f, 1.0f));
                }
            }
        } else if (IsTimeTrial()) {
            if (Sprite* blot = game->FindSprite("timerblot.png")) {
                // The clock's 180 x 105 blot at four ninths, the same scale as the target's digits
                // below.
                blot->DrawInRect(480.0f, 17.0f, 80.0f, 46.666668f, ToColour(colors.clock, hudAlpha));
            }
            const char* const targets[4] = {"target4.png", "target3.png", "target2.png", "target1.png"};
            const Colour targetColours[4] = {ToColour(colors.shadow, hudAlpha), ToColour(colors.outline, hudAlpha),
                                             ToColour(colors.shadow, hudAlpha), Colour(1.0f, 1.0f, 1.0f, hudAlpha)};
            // Four pictures stacked on one spot: dark, outline, dark, and the white one last on
            // top.
            for (int i = 0; i < 4; ++i) {
                if (Sprite* target = game->FindSprite(targets[i])) {
                    target->Draw(486.0f, -1.0f, targetColours[i]);
                }
            }
            Font* big = game->FindFont("fonts\\myriadpro70bold");
            Font* small = game->FindFont("fonts\\myriadpro35bold");
            if (big != nullptr && small != nullptr) {
                const float quarterScale = 0.44444445f;
                // The fonts are the ones DrawClock looks up by the same names, so the scale must
                // go back to 1 afterwards or the clock would shrink in the next frame. No return
                // may be added between the two.
                big->scale = quarterScale;
                small->scale = quarterScale;
                const int target = raceData.targetTime;
                char seconds[16];
                char tenths[16];
                // Split like the clock: a target of 2350 hundredths gives "23" and ".5".
                std::snprintf(seconds, sizeof seconds, "%d", target / 100);
                std::snprintf(tenths, sizeof tenths, ".%.1d", (target / 10) % 10);
                const Ring rings[] = {
                    {-90.0f, 90.0f, true, 15.0f, 6.0f, ToColour(colors.shadow, hudAlpha), 0.0f},
                    {0.0f, 360.0f, false, 15.0f, 6.0f, ToColour(colors.outline, hudAlpha), 0.0f},
                    {0.0f, 360.0f, false, 30.0f, 3.0f, ToColour(colors.shadow, hudAlpha), 0.0f},
                };
                const Colour white(1.0f, 1.0f, 1.0f, hudAlpha);
                Outlined(543.0f, 15.0f, rings, 3, white,
                         [&](float px, float py, const Colour& c) { big->DrawTextRight(seconds, px, py, c); });
                Outlined(543.0f, 34.0f, rings, 3, white,
                         [&](float px, float py, const Colour& c) { small->DrawText(tenths, px, py, c); });
                big->scale = 1.0f;
                small->scale = 1.0f;
            }
        }
    }
    // 4. The white cover.
    graphics->FillRect(0.0f, 0.0f, 800.0f, 600.0f, Colour(1.0f, 1.0f, 1.0f, std::min(fade, 1.0f)));
}
