// The result overlays; see result_overlays.h.
#include "board/result_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/board.h"
#include "graphics/font.h"
#include "graphics/outline.h"
#include "graphics/sprite.h"
#include "math/random.h"

namespace {

// Plays the panels that close a race: two-player winner, race won, time up, time-trial result and
// rumble end. A shared base finds fonts and sprites, draws outlined text and answers whether the
// player pressed on. Update moves a panel through its stages by age and by offsets that settle to
// rest, and it also pays scores and medals and ends the panel; Draw paints from those fields. A
// panel finishes by setting the players' finish stage, by marking itself dead, or by moving its
// age next to its lifetime so that the base releases the hold.
constexpr const char* kBigFont = "fonts\\myriadpro35bold";
constexpr const char* kSmallFont = "fonts\\myriadpro21bold";
constexpr const char* kHugeFont = "fonts\\myriadpro70bold";

Colour ToColour(const BoardColour& c, float alpha = 1.0f)
{
    return Colour(c.r, c.g, c.b, c.a * alpha);
}

// The pattern must take exactly one int; a result longer than 31 characters is cut off.
std::string Format(const char* pattern, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A sparkle thrown around a medal: flat on the screen, drifting outwards and fading.
class ScreenSparkle : public Effect {
public:
    ScreenSparkle(Sprite* star, float x, float y, float vx, float vy) : sprite(star), px(x), py(y), dx(vx), dy(vy) {}
    bool Update() override
    {
        px += dx;
        py += dy;
        // Starting at 1.5, the sparkle stays opaque for about 25 ticks and is gone after about 75;
        // Draw caps the value at 1.
        alpha -= 0.02f;
        return alpha > 0;
    }
    void Draw(Graphics*) override
    {
        if (sprite != nullptr) {
            const float w = static_cast<float>(sprite->width);
            const float h = static_cast<float>(sprite->height);
            sprite->Draw(px - w / 2, py - h / 2, Colour(1, 1, 1, std::min(1.0f, alpha)));
        }
    }

private:
    Sprite* sprite;
    float px, py, dx, dy;
    float alpha = 1.5f;
};

}  // namespace

// --- ResultOverlay

ResultOverlay::ResultOverlay(Board* owner, PlayerSlot* slot, int life, int hamsterChoice)
    : RaceOverlay(owner, slot, life)
{
    if (owner != nullptr && owner->game != nullptr) {
        if (Graphics* graphics = owner->game->GetGraphics()) {
            // The choice is clamped because it becomes part of a file name, so -1 loads picture 0
            // and 12 loads picture 9. Without graphics the hamster stays null, which the Draw
            // methods test for.
            const std::string file = "textures\\win_hamster" + std::to_string(std::clamp(hamsterChoice, 0, 9)) + ".png";
            hamster = std::make_unique<Sprite>(graphics, file.c_str());
        }
    }
}

// Defaulted here, where Sprite is a complete type, because destroying the owned hamster needs it.
ResultOverlay::~ResultOverlay() = default;

bool ResultOverlay::Pressed()
{
    if (board == nullptr) {
        return false;
    }
    // Any controller from the keyboard on, the mouse's buttons included ("click or press a key"); a run with
    // nobody at the controls presses on by itself.
    // A key still held from the race (the first answer) does not count: a new press is needed.
    const bool pressed = board->game->ActionPressed(0);
    // The call that finds nothing pressed only arms the test, and armed is not cleared again.
    // Arming therefore begins with the first call, so a panel that asks late also ignores a key
    // held until then.
    if (!armed) {
        armed = !pressed;
        return board->pressOnByItself;
    }
    return pressed || board->pressOnByItself;
}

Font* ResultOverlay::FindFont(const char* name) const
{
    return board != nullptr ? board->game->FindFont(name) : nullptr;
}

Sprite* ResultOverlay::FindSprite(const char* name) const
{
    return board != nullptr ? board->game->FindSprite(name) : nullptr;
}

void ResultOverlay::DrawAt(const char* name, float x, float y, float alpha) const
{
    if (Sprite* sprite = FindSprite(name)) {
        sprite->Draw(x, y, Colour(1, 1, 1, alpha));
    }
}

void ResultOverlay::DrawCentredAt(const char* name, float x, float y, float alpha) const
{
    if (Sprite* sprite = FindSprite(name)) {
        sprite->Draw(x - static_cast<float>(sprite->width) / 2, y - static_cast<float>(sprite->height) / 2,
                     Colour(1, 1, 1, alpha));
    }
}

// A negative align ends the text at x, 0 centres it and a positive one starts it there. Clock
// drawing relies on this to join seconds and tenths at one point.
void ResultOverlay::DrawResultText(const char* font, const std::string& text, float x, float y, int align,
                                   float radius, float shift) const
{
    OutlineRing rings[2];
    ResultRings(rings, radius, shift);
    DrawOutlinedText(FindFont(font), text.c_str(), x, y,
                     align < 0 ? TextAlign::Right : (align == 0 ? TextAlign::Centre : TextAlign::Left), rings, 2,
                     Colour(1, 1, 1, 1));
}

void ResultOverlay::DrawClock(int value, float x, float y, const char* secondsFont, const char* tenthsFont, float tx,
                              float ty, float radius, float shift, float tenthsScale) const
{
    // The value is in hundredths and is cut to tenths, not rounded: 1239 gives 12 and .3.
    DrawResultText(secondsFont, Format("%d", value / 100), x, y, -1, radius, shift);
    Font* tenths = FindFont(tenthsFont);
    if (tenths == nullptr) {
        return;
    }
    // The scale belongs to the font object, not to this call, so it must be put back or later text
    // in the same font would be drawn at this size. Radius and shift are scaled too, which keeps
    // the outline in proportion to the smaller digits.
    const float saved = tenths->scale;
    tenths->scale = tenthsScale;
    DrawResultText(tenthsFont, Format(".%.1d", (value / 10) % 10), tx, ty, 1, radius * tenthsScale,
                   shift * tenthsScale);
    tenths->scale = saved;
}

// --- WinnerOverlay

WinnerOverlay::WinnerOverlay(Board* owner, PlayerSlot* slot)
    : ResultOverlay(owner, slot, 500,
                    owner != nullptr && !owner->game->Slot(0).winner && owner->game->Slot(1).winner
                        ? owner->game->Slot(1).character
                        : (owner != nullptr ? owner->game->Slot(0).character : 0))
{
    // Player two is shown only when slot 1 alone has won; with both or neither marked, player one
    // is taken. The hamster chosen in the constructor's initialiser follows the same rule, so keep
    // the two alike.
    firstWon = owner == nullptr || owner->game->Slot(0).winner || !owner->game->Slot(1).winner;
}

void WinnerOverlay::Update()
{
    rise *= 0.9f;
    // Pressed is not even asked until the banner has arrived, so a key held during the slide must
    // be let go first.
    if (slide == 0 && Pressed()) {
        skip = true;
    }
    // Skipping runs the ageing faster instead of jumping to the end: from age 100 the remaining
    // 400 steps take 37 updates.
    const int steps = skip ? 11 : 1;
    for (int i = 0; i < steps; ++i) {
        if (age >= 500) {
            // Age stops at 500, and from then on each update writes stage 5 to both slots again
            // for as long as the overlay lives.
            if (board != nullptr) {
                board->game->Slot(0).finishStage = 5;
                board->game->Slot(1).finishStage = 5;
            }
            break;
        }
        RaceOverlay::Update();
        slide = std::max(0, slide - 20);
    }
}

void WinnerOverlay::Draw(Graphics* graphics)
{
    if (graphics == nullptr || board == nullptr) {
        return;
    }
    if (hamster != nullptr) {
        hamster->Draw(123.0f, rise + 106.0f);
    }
    graphics->FillRect(static_cast<float>(slide), 59, 800, 65, ToColour(board->colors.banner));
    Sprite* caption = FindSprite("Winner2p.png");
    if (caption == nullptr) {
        return;
    }
    // The caption rests in the left or right half of the 800-wide view. Slide is subtracted here
    // but added to the banner, so the two come in from opposite sides.
    const float cx = (firstWon ? 200.0f : 600.0f) - static_cast<float>(slide);
    const OutlineRing rings[3] = {
        {-90, 90, true, 15, 8, ToColour(board->colors.shadow), 6},
        {0, 360, false, 15, 8, ToColour(board->colors.outline), 0},
        {0, 360, false, 30, 3, ToColour(board->colors.shadow), 0},
    };
    const float w = static_cast<float>(caption->width);
    const float h = static_cast<float>(caption->height);
    DrawOutlined(cx, 90, rings, 3, Colour(1, 1, 1, 1),
                 [&](float px, float py, const Colour& colour) { caption->Draw(px - w / 2, py - h / 2, colour); });
}

// --- RaceWonOverlay

RaceWonOverlay::RaceWonOverlay(Board* owner, PlayerSlot* slot)
    : ResultOverlay(owner, slot, 20000, slot != nullptr ? slot->character : 0)
{
    // The clock and par are copied into texts once, so later changes to the slot do not alter the
    // panel.
    const int left = slot != nullptr ? slot->clock : 0;
    const int par = owner != nullptr ? owner->raceData.parTime : 0;
    clockSeconds = Format("%d", left / 100);
    clockTenths = Format(".%.1d", (left / 10) % 10);
    parSeconds = Format("%d", par / 100);
    parTenths = Format(".%.1d", (par / 10) % 10);
    // Par must be beaten: a clock equal to it earns no super bonus.
    superBonus = par < left;
    // The bonus counts full tenths only, matching the clock shown: 2347 left gives 2340 before the
    // skill scaling.
    bonusTotal = owner != nullptr ? owner->game->SkillScale(10 * (left / 10)) : 0;
    picture = "textures\\win_" + std::to_string(gRandom.Next(5) + 1) + ".png";
    if (gRandom.Next(2) == 0) {
        slide = -800;
    }
}

// The stages run as a chain: the picture's slide settles, then a, then b reaches 0, then wait runs
// out, then c arrives, the bonus is counted, and only then is a press accepted. Each condition
// tests the result of the stage before it, so the order of the blocks matters.
void RaceWonOverlay::Update()
{
    RaceOverlay::Update();
    drop *= 0.9f;
    slide *= 0.9f;
    fade = std::min(1.0f, fade + 0.025f);
    // Multiplying by 0.9 approaches 0 without a clear end, so under 2 counts as settled; from -800
    // that takes 57 ticks.
    if (std::fabs(slide) < 2) {
        a = std::min(0, a + 10);
    }
    if (a == 0) {
        b = std::min(0, b + 20);
    }
    // The countdown passes 0 once and halts at -1. The super bonus is paid on the tick that
    // reaches 0, so it cannot be paid twice, and -1 opens the next stage.
    if (b == 0 && wait >= 0) {
        --wait;
        if (wait == 0 && board != nullptr) {
            const int bonus = board->game->SkillScale(1000);
            superText = Format("+%d!", bonus);
            if (superBonus) {
                board->game->PlaySound("sounds\\popup", nullptr, 1.0f);
                if (player != nullptr) {
                    player->score += static_cast<float>(bonus);
                }
            }
        }
    }
    if (wait < 0) {
        c = std::min(0, c + 10);
        if (c == 0 && !countDone) {
            if (shown != bonusTotal) {
                // The last step is cut to the remainder, so the score gains exactly the total:
                // 2340 takes 22 steps of 103 and one of 74. A total of 0 is done at once.
                const int step = std::min(103, bonusTotal - shown);
                shown += step;
                if (player != nullptr) {
                    player->score += static_cast<float>(step);
                }
            }
            countDone = shown == bonusTotal;
        } else if (countDone && !dismissed && Pressed()) {
            // Without this flag a key kept down would set the age back on every tick and the hold
            // would never end. With it, the second update from here takes the age over the
            // lifetime and the base releases.
            dismissed = true;
            age = lifetime - 1;
        }
    }
}

void RaceWonOverlay::Draw(Graphics* graphics)
{
    if (graphics == nullptr || board == nullptr) {
        return;
    }
    DrawAt("textures\\win_blot.png", 31, 9, fade);
    if (hamster != nullptr) {
        hamster->Draw(123.0f, drop + 106.0f);
    }
    DrawCentredAt(picture.c_str(), slide + 413, 145);
    DrawAt("textures\\win_timeleft.png", static_cast<float>(a + 139), 205);
    DrawAt("textures\\win_beatthis.png", static_cast<float>(b + 130), 255);
    if (superBonus && wait <= 0) {
        DrawAt("textures\\win_superbonus.png", 550, 220);
    }
    const auto fa = static_cast<float>(a);
    const auto fb = static_cast<float>(b);
    // The offset is subtracted here and added to the caption above, so the number and its caption
    // meet from opposite sides.
    DrawResultText(kBigFont, clockSeconds, 432 - fa, 199, -1, 7, 9);
    DrawResultText(kSmallFont, clockTenths, 432 - fa, 217, 1, 7, 9);
    DrawResultText(kBigFont, parSeconds, 432 - fb, 249, -1, 7, 9);
    DrawResultText(kSmallFont, parTenths, 432 - fb, 267, 1, 7, 9);
    DrawResultText(kHugeFont, shown >= 1 ? Format("%d", shown) : std::string(), 378, 390, 0, 7, 9);
    if (superBonus && wait < 0) {
        DrawResultText(kBigFont, superText, 646, 250, 0, 7, 9);
    }
    DrawAt("textures\\win_bonusscore.png", static_cast<float>(c + 234), 357);
    if (wait < 0) {
        if (superBonus) {
            DrawCentredAt("textures\\win_yep.png", 498, 268);
        } else {
            DrawCentredAt("textures\\win_nope.png", 498, 283);
        }
    }
    if (countDone) {
        DrawAt("textures\\win_clickorpressanykey.png", 302, 516);
    }
}

// --- TimeUpOverlay

TimeUpOverlay::TimeUpOverlay(Board* owner, PlayerSlot* slot)
    : ResultOverlay(owner, slot, 100, slot != nullptr ? slot->character : 0)
{
    if (gRandom.Next(2) == 0) {
        slide = -800;
    }
    racesText = Format("%d", slot != nullptr ? slot->levelReached : 0);
    scoreText = Format("%d", slot != nullptr ? static_cast<int>(slot->score) : 0);
}

// The base gives up the hold once the age passes 100, but the panel itself stays until it has
// dropped away and marks itself dead.
void TimeUpOverlay::Update()
{
    RaceOverlay::Update();
    flash = std::max(0.0f, flash - 0.01f);
    --delay;
    // During the delay only the white flash fades; the panel neither moves nor listens for a
    // press.
    if (delay >= 1) {
        return;
    }
    fade = std::min(1.0f, fade + 0.025f);
    slide *= 0.9f;
    a = std::min(0, a + 10);
    b = std::max(0, b - 10);
    if (!leaving && Pressed()) {
        // While the score is still sliding, a press puts everything at its resting place; once b
        // is 0, a press sends the panel away.
        if (b > 0) {
            a = 0;
            b = 0;
            fade = 1;
            flash = 0;
            slide = 0;
        } else {
            leaving = true;
        }
    }
    if (leaving) {
        dropAway += 10;
        // The test of dead makes sure the next screen is added only once, even if Update runs
        // again before the overlay is deleted.
        if (dropAway > 600 && !dead) {
            dead = true;
            if (board != nullptr) {
                board->game->AddScreen(BoardScreen::TournamentLost);
            }
        }
    }
}

// No board test is needed here, since the font and sprite lookups answer null without a board.
void TimeUpOverlay::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    if (delay >= 1) {
        if (flash > 0) {
            graphics->FillRect(0, 0, 2048, 2048, Colour(1, 1, 1, flash));
        }
        return;
    }
    const float d = dropAway;
    DrawAt("textures\\win_blot.png", 31, 9 + d, fade);
    DrawAt("textures\\lose_timesup.png", slide + 186, 51 + d);
    DrawCentredAt("textures\\lose_racesfinished.png", static_cast<float>(a) + 389, 216 + d);
    DrawCentredAt("textures\\lose_finalscore.png", static_cast<float>(b) + 389, 347 + d);
    DrawResultText(kBigFont, racesText, static_cast<float>(a) + 389, 229 + d, 0, 7, 0);
    DrawResultText(kHugeFont, scoreText, static_cast<float>(b) + 389, 342 + d, 0, 7, 0);
    if (b == 0) {
        DrawAt("textures\\win_clickorpressanykey.png", 285, 505 + d);
    }
}

// --- TimeTrialResultOverlay

namespace {

// One medal's moment and place: the age at which it is judged, the centre and radius of its
// sparkle ring, and the trophy picture with its own centre.
struct MedalPlace {
    int age;
    float cx, cy, radius;
    const char* trophy;
    float tx, ty;
};
// The index is also the medal number passed to EarnMedal and the index of the limits arrays in
// Step and Draw, so all must keep the order bronze, silver, gold, weasel time.
constexpr MedalPlace kMedals[4] = {
    {675, 161, 391, 30, "trophy_bronze.png", 171, 396},
    {730, 176, 422, 30, "trophy_silver.png", 186, 427},
    {785, 201, 464, 30, "trophy_gold.png", 211, 469},
    {840, 647, 416, 74, "trophy_diamond.png", 657, 421},
};

}  // namespace

TimeTrialResultOverlay::TimeTrialResultOverlay(Board* owner, PlayerSlot* slot)
    : ResultOverlay(owner, slot, 3000895, slot != nullptr ? std::max(0, slot->character) : 0)
{
    time = slot != nullptr ? slot->clock : 0;
    if (owner != nullptr) {
        const int race = owner->game->RaceNumber();
        best = owner->game->BestTime(race);
        // The record is stored before the first tick, so hurrying through the panel cannot lose
        // it. Lower is better here, and an equal time leaves the record alone.
        if (time < best) {
            best = time;
            owner->game->SetBestTime(race, time);
        }
    }
    picture = "textures\\win_" + std::to_string(gRandom.Next(5) + 1) + ".png";
}

// Advances the panel by a single tick. Update calls this repeatedly when fast-forwarding, so
// whatever hangs on the age still happens in order.
void TimeTrialResultOverlay::Step()
{
    RaceOverlay::Update();
    if (board != nullptr) {
        board->hudAlpha = std::max(0.0f, board->hudAlpha - 0.05f);
    }
    fade = std::min(1.0f, fade + 0.02f);
    slide = std::max(0, slide - 20);
    if (age > 125) {
        // The shown time climbs by 125 and stops exactly at the real one: 4510 takes 37 ticks.
        shownTime = std::min(time, shownTime + 125);
    }
    if (age > 225) {
        shownBest = std::min(best, shownBest + 125);
    }
    if (board == nullptr) {
        return;
    }
    const RaceData& data = board->raceData;
    const int limits[4] = {data.bronzeTime, data.silverTime, data.goldTime, data.weaselTime};
    const int race = board->game->RaceNumber();
    for (int medal = 0; medal < 4; ++medal) {
        // Equality is enough because a step adds just one to the age; jumping the age over these
        // values would skip the medal.
        if (age != kMedals[medal].age) {
            continue;
        }
        const bool earned = (board->game->MedalsEarned(race) >> medal) & 1;
        // This run's time is judged, not the best one, and a time equal to the limit earns the
        // medal. Each medal is tested separately, so a fast run collects all that it lacks. With
        // limits of 0, as when the race data is absent, any time above 0 earns nothing.
        if (earned || time > limits[medal]) {
            continue;
        }
        board->game->EarnMedal(race, medal);
        board->game->PlaySound("sounds\\bonuspop", nullptr, 1.0f);
        Sprite* star = FindSprite("star.png");
        // Steps of 20 degrees from 0 to 340 give 18 sparkles; 360 would double the first. The unit
        // direction serves as both the starting point on the ring and the speed outwards.
        for (int degrees = 0; degrees <= 340; degrees += 20) {
            const float radians = static_cast<float>(degrees) * 3.14159265f / 180.0f;
            const float sx = std::sin(radians);
            const float sy = std::cos(radians);
            sparkles.Add(std::make_unique<ScreenSparkle>(star, kMedals[medal].cx + kMedals[medal].radius * sx,
                                                         kMedals[medal].cy + kMedals[medal].radius * sy, sx, sy));
        }
    }
}

void TimeTrialResultOverlay::Update()
{
    // Kept outside the step loop, so sparkles drift at normal speed during a fast-forward.
    sparkles.Update();
    if (!waiting) {
        const int steps = fastForward ? 51 : 1;
        for (int i = 0; i < steps; ++i) {
            Step();
            // A press turns on fast-forward for good, beginning with the next update. Seeing the
            // key up again afterwards sets ready, so that the press that hurried the panel is not
            // also taken as the one that closes it.
            if (Pressed()) {
                fastForward = true;
                pressNoted = true;
            } else if (pressNoted) {
                ready = true;
            }
            if (!fastForward || age > kEnd) {
                break;
            }
        }
        // The closing test matters because the age set on closing is beyond the end too: without
        // it the panel would go back to waiting, stop ageing and never release.
        if (age > kEnd && !closing) {
            waiting = true;
            if (!pressNoted) {
                ready = true;
            }
        }
        return;
    }
    // Reached with the hurrying key still down; it has to come up before a new press can close the
    // panel.
    if (!ready) {
        ready = !Pressed();
        return;
    }
    if (Pressed()) {
        // Leaving the waiting state lets Step run again, and its second call takes the age past
        // the lifetime, which releases the hold.
        age = lifetime - 1;
        waiting = false;
        closing = true;
    }
}

void TimeTrialResultOverlay::Draw(Graphics* graphics)
{
    if (graphics == nullptr || board == nullptr) {
        return;
    }
    DrawAt("textures\\win_blot.png", 31, 9, fade);
    if (hamster != nullptr) {
        // The hamster rises with the fade, from y 606 at 0 to y 106 at 1.
        hamster->Draw(173.0f, 606.0f - 500.0f * fade);
    }
    DrawCentredAt(picture.c_str(), 413.0f - 2.0f * static_cast<float>(slide), 120);
    auto timeAt = [&](int value, float x, float y, float tx, float ty) {
        DrawClock(value, x, y, kBigFont, "fonts\\myriadpro14bold", tx, ty, 5, 5, 0.6f);
    };
    const RaceData& data = board->raceData;
    if (age > 100) {
        DrawAt("textures\\tt_racetime.png", 162, 181);
        if (shownTime > 0) {
            timeAt(shownTime, 369, 179, 372, 188);
        }
    }
    if (age > 200) {
        DrawAt("textures\\tt_bestracetime.png", 94, 211);
        if (shownBest > 0) {
            timeAt(shownBest, 369, 207, 372, 216);
        }
    }
    if (age > 325) {
        DrawAt("textures\\tt_smashedballs.png", 159, 272);
    }
    if (age > 350 && player != nullptr) {
        DrawResultText(kBigFont, Format("%d", player->breakCount), 394, 269, 1, 5, 5);
    }
    if (age > 425) {
        DrawAt("textures\\tt_dizziedballs.png", 159, 303);
    }
    if (age > 450 && player != nullptr) {
        DrawResultText(kBigFont, Format("%d", player->dizzyCount), 394, 300, 1, 5, 5);
    }
    struct Row {
        int age;
        const char* caption;
        float x, y;
        int value;
        float vy;
    };
    const Row rows[4] = {
        {525, "textures\\tt_bronzemedaltime.png", 220, 363, data.bronzeTime, 360},
        {550, "textures\\tt_silvermedaltime.png", 236, 393, data.silverTime, 390},
        {575, "textures\\tt_goldmedaltime.png", 250, 423, data.goldTime, 420},
        {600, "textures\\tt_ultimatetime.png", 291, 455, data.weaselTime, 452},
    };
    // These target times appear between ages 525 and 600, ahead of the first medal at 675, so the
    // limits can be read before they are judged.
    for (const Row& row : rows) {
        if (age > row.age) {
            DrawAt(row.caption, row.x, row.y);
            timeAt(row.value, 544, row.vy, 547, row.vy + 9);
        }
    }
    const int limits[4] = {data.bronzeTime, data.silverTime, data.goldTime, data.weaselTime};
    for (int medal = 0; medal < 4; ++medal) {
        // The trophy depends on this run's time alone, so it appears even for a medal earned
        // earlier, when Step gives no sound or sparkles.
        if (age > kMedals[medal].age && time <= limits[medal]) {
            DrawCentredAt(kMedals[medal].trophy, kMedals[medal].tx, kMedals[medal].ty);
        }
    }
    sparkles.Draw(graphics);
    if (waiting) {
        DrawAt("textures\\win_clickorpressanykey.png", 302, 516);
    }
}

// --- RumbleEndOverlay

RumbleEndOverlay::RumbleEndOverlay(Board* owner, PlayerSlot* slot)
    : ResultOverlay(owner, slot, 500, slot != nullptr ? slot->character : 0)
{
}

RumbleEndOverlay::~RumbleEndOverlay()
{
    // The points are paid on destruction, so they come once per overlay however it ends. The slot
    // must therefore outlive the overlay.
    if (player != nullptr) {
        player->partyPoints += 4;
    }
}

void RumbleEndOverlay::Update()
{
    rise *= 0.9f;
    scroll += 3;
    if (scroll > 400) {
        // The wrap equals the spacing of the captions in Draw, so 403 becoming 3 shows the same
        // picture and the band seems endless.
        scroll -= 400;
    }
    // Asked on every update, even while the banner slides, so a key can be let go during the slide
    // and a new press counts as soon as the banner rests.
    const bool pressed = Pressed();
    if (keyArmed && slide == 0 && pressed) {
        skip = true;
    }
    if (!pressed) {
        keyArmed = true;
    }
    veil = std::max(0.0f, veil - 0.025f);
    const int steps = skip ? 11 : 1;
    for (int i = 0; i < steps; ++i) {
        if (age >= 500) {
            if (board != nullptr) {
                // The rumble ends for everyone, so all four slots are marked finished, not only
                // the player shown.
                for (int p = 0; p < 4; ++p) {
                    board->game->Slot(p).finished = true;
                    board->game->Slot(p).finishStage = 5;
                }
            }
            break;
        }
        RaceOverlay::Update();
        slide = std::max(0, slide - 20);
    }
}

void RumbleEndOverlay::Draw(Graphics* graphics)
{
    if (graphics == nullptr || board == nullptr) {
        return;
    }
    if (hamster != nullptr) {
        hamster->Draw(123.0f, rise + 106.0f);
    }
    graphics->FillRect(static_cast<float>(slide), 59, 800, 65, ToColour(board->colors.banner));
    // With the scroll between 0 and 400, copies 400 apart from -400 to 800 keep the whole 800-wide
    // band filled.
    for (float dx : {400.0f, 0.0f, -400.0f, 800.0f}) {
        DrawCentredAt("Winner2p.png", scroll + dx, 90);
    }
    // The index picks from the colour table, so it is clamped to 0 - 3; the label adds 1, and a
    // null player shows as PLAYER 1.
    const int index = player != nullptr ? std::clamp(player->index, 0, 3) : 0;
    const BoardColour& own = Board::kPlayerColours[static_cast<std::size_t>(index)];
    const OutlineRing rings[3] = {
        {-90, 90, true, 15, 8, ToColour(board->colors.shadow), 6},
        {0, 360, false, 15, 8, ToColour(board->colors.outline), 0},
        {0, 360, false, 30, 3, ToColour(board->colors.shadow), 0},
    };
    DrawOutlinedText(FindFont(kBigFont), Format("PLAYER %d", index + 1).c_str(), 400, 500, TextAlign::Centre, rings, 3,
                     ToColour(own));
    // Drawn last so that the white veil covers the entire panel while it fades.
    if (veil > 0) {
        graphics->FillRect(0, 0, 800, 600, Colour(1, 1, 1, veil));
    }
}
