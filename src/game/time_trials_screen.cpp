// The time-trials screen; see time_trials_screen.h.
#include "game/time_trials_screen.h"

#include <cmath>

#include "game/game_app.h"
#include "game/tournament_screens.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "math/random.h"

namespace {

// Width in pixels to which the selected race's picture is scaled; a picture 240 wide is drawn at
// scale 0.5.
constexpr float kTileSize = 120;

float SinDegrees(float degrees)
{
    return std::sin(degrees * 3.14159265f / 180.0f);
}

// Gives null when the game has no graphics, so everything that draws these pictures must test for
// it.
std::unique_ptr<Sprite> LoadPicture(GameApp* game, const std::string& file)
{
    Graphics* graphics = game->Gfx();
    return graphics != nullptr ? std::make_unique<Sprite>(graphics, file.c_str()) : nullptr;
}

// Takes the centre, not the corner: a 100 by 60 sprite at scale 1.3 covers 130 by 78 and starts 65
// left of and 39 above the centre.
void DrawScaledCentred(Sprite* sprite, float cx, float cy, float scale, const Colour& colour)
{
    if (sprite == nullptr) {
        return;
    }
    const float w = static_cast<float>(sprite->width) * scale;
    const float h = static_cast<float>(sprite->height) * scale;
    sprite->DrawInRect(cx - w / 2, cy - h / 2, w, h, colour);
}

}  // namespace

bool ScreenSparkleState::Step()
{
    ++age;
    // At 3 degrees a tick the angle reaches 180 on tick 60, the same tick that ends the sparkle.
    // Its sine, used as the drawn size, therefore peaks at tick 30 and is almost zero when the
    // sparkle goes.
    angle = std::min(180.0f, angle + 3.0f);
    return age < TimeTrialsScreen::kSparkleLife;
}

TimeTrialsScreen::TimeTrialsScreen(GameApp* owner) : PictureMenu(owner, "textures\\timetrials_bkg.png", 0, 0)
{
    name = "Time Trials";
    owner->StopAllSounds();
    for (const auto& region : menu_layout::kTimeTrialRegions) {
        AddRegion(region);
    }
    // The regions must exist before one is selected. This returns to the tile of the last time
    // trial; an index outside the races leaves the menu's own selection.
    if (owner->timeTrialRace >= 0 && owner->timeTrialRace < GameApp::kRaces) {
        Select(RegionOfRace(owner->timeTrialRace));
        previousSelection = selection;
    }
    marquee = LoadPicture(owner, "textures\\timetrials_marquee.png");
    caret = LoadPicture(owner, "textures\\timetrials_caret.png");
    LoadHamster();
}

// Defined here because the header only declares Sprite, and the unique_ptr members need the full
// type to delete it.
TimeTrialsScreen::~TimeTrialsScreen() = default;

int TimeTrialsScreen::RaceOfRegion(int region)
{
    if (region == 0) {
        return 0;
    }
    // Region 1 lies between the first two races without being one, so later races sit one region
    // higher: region 2 is race 1 and region 15 is race 14.
    if (region >= 2 && region <= 15) {
        return region - 1;
    }
    return -1;
}

// The inverse of RaceOfRegion for races 0 to 14. The range is not checked, and callers use the
// result as an index into regions.
int TimeTrialsScreen::RegionOfRace(int race)
{
    return race == 0 ? 0 : race + 1;
}

const char* TimeTrialsScreen::MedalIcon(int race) const
{
    // MedalsEarned counts races from 1. Bits are tested from the best medal down, so a value of 6,
    // silver and gold together, shows gold.
    const int bits = game->MedalsEarned(race + 1);
    if ((bits & 8) != 0) {
        return "diamondicon.png";
    }
    if ((bits & 4) != 0) {
        return "goldicon.png";
    }
    if ((bits & 2) != 0) {
        return "silvericon.png";
    }
    if ((bits & 1) != 0) {
        return "bronzeicon.png";
    }
    return nullptr;
}

void TimeTrialsScreen::LoadHamster()
{
    // Dropped first, so that a choice outside 0 to 8 leaves no picture and Draw skips the hamster
    // instead of showing the old one.
    hamster.reset();
    const int choice = game->hamster[0];
    if (choice >= 0 && choice <= 8) {
        hamster = LoadPicture(game, "textures\\hamster" + std::to_string(choice) + ".png");
    }
}

void TimeTrialsScreen::Update()
{
    PictureMenu::Update();
    // Choosing back kills the screen and sets the hamster to -1, which is just what the test below
    // looks for; without this return a dead screen could open a chooser.
    if (killed) {
        return;
    }
    marqueeOffset -= 1;
    // Draw places the copies one wrap width apart, so moving the offset by exactly that width
    // shows the same image and the scroll has no jump.
    if (marqueeOffset <= -menu_layout::kTimeTrialMarqueeWrap) {
        marqueeOffset += menu_layout::kTimeTrialMarqueeWrap;
    }
    // Setting disabled also makes this test fail on the next tick, which prevents a second chooser
    // while the first is open.
    if (game->hamster[0] < 0 && !disabled) {
        disabled = true;
        choosingHamster = true;
        game->gadgets->Add(new HamsterChooser(game, this, 0));
    }
    // Erasing moves the next sparkle into slot i, so the index advances only when the current one
    // stays.
    for (std::size_t i = 0; i < sparkles.size();) {
        if (sparkles[i].Step()) {
            ++i;
        } else {
            sparkles.erase(sparkles.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // About every second tick one race is drawn at random, and only a diamond medal gives a
    // sparkle. More diamonds therefore mean more sparkles on the screen, not a faster rate for one
    // tile.
    if (gRandom.Next(2) == 0) {
        const int race = gRandom.Next(GameApp::kRaces);
        const char* icon = MedalIcon(race);
        if (icon != nullptr && std::string(icon) == "diamondicon.png") {
            const MenuRegion& tile = *regions[static_cast<std::size_t>(RegionOfRace(race))];
            const float turn = static_cast<float>(gRandom.Next(360));
            const float distance = static_cast<float>(gRandom.Next(30));
            ScreenSparkleState sparkle;
            // A random direction and a distance of up to 29 pixels scatter the sparkles around a
            // point 15 pixels above the tile's centre.
            sparkle.x = tile.x + tile.width / 2 + distance * std::cos(turn * 3.14159265f / 180.0f);
            sparkle.y = tile.y + tile.height / 2 - 15 + distance * std::sin(turn * 3.14159265f / 180.0f);
            sparkle.size = 0.25f + 0.74f * static_cast<float>(gRandom.Next(1000)) / 1000.0f;
            sparkles.push_back(sparkle);
        }
    }
}

void TimeTrialsScreen::Activate(int region)
{
    if (region == menu_layout::kTimeTrialBackRegion) {
        game->hamster[0] = -1;
        Kill();
        auto* next = new GameMenu(game);
        game->gadgets->Add(next);
        game->gadgets->exclusive = next;
        return;
    }
    if (region == menu_layout::kTimeTrialHamsterRegion) {
        disabled = true;
        choosingHamster = true;
        game->gadgets->Add(new HamsterChooser(game, this, 0));
        return;
    }
    const int race = RaceOfRegion(region);
    // The negative case must come first, so that raceHasBoard is asked only about real races,
    // which it counts from 1. When no such function is set, every race can be chosen.
    if (race < 0 || (game->raceHasBoard && !game->raceHasBoard(race + 1))) {
        return;  // no board for that race yet
    }
    Kill();
    game->players[0].inactive = false;
    game->mirror = false;
    // Remembered so that the constructor can select this tile when the screen is opened again.
    game->timeTrialRace = race;
    game->StartSingleRace(race);
}

void TimeTrialsScreen::DialogResult(const std::string& result)
{
    // Searching backwards from position 0 matches only at the start, so this tests for the prefix
    // HAMSTER. The picture is reloaded because the chooser may have changed the choice.
    if (choosingHamster && result.rfind("HAMSTER", 0) == 0) {
        choosingHamster = false;
        LoadHamster();
    }
    PictureMenu::DialogResult(result);
    SetFocus(true);
}

void TimeTrialsScreen::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    if (background != nullptr) {
        graphics->SetClamp();
        background->Draw(0.0f, 0.0f);
        graphics->SetWrap();
    }
    if (marquee != nullptr) {
        // The offset stays above minus one wrap width and never exceeds 0, so three copies always
        // cover at least two widths to the right of the left edge.
        for (int i = 0; i < 3; ++i) {
            marquee->Draw(marqueeOffset + static_cast<float>(i) * menu_layout::kTimeTrialMarqueeWrap, 8.0f);
        }
    }
    const float t = static_cast<float>(game->updateCount);
    // The absolute sine repeats every 36 updates: 0 at update 0, 0.75 at 18 and 0 again at 36.
    const float glow = std::fabs(SinDegrees(5 * t)) * 0.75f;
    const int selected = SelectedIndex();
    Sprite* lock = game->GetSprite("lock.png");
    for (int race = 0; race < GameApp::kRaces; ++race) {
        const int regionIndex = RegionOfRace(race);
        const MenuRegion& tile = *regions[static_cast<std::size_t>(regionIndex)];
        const float cx = tile.x + tile.width / 2;
        const float cy = tile.y + tile.height / 2;
        const bool playable = !game->raceHasBoard || game->raceHasBoard(race + 1);
        if (!playable) {
            graphics->FillRect(tile.x, tile.y, tile.width, tile.height, Colour(0, 0, 0.15f, 0.55f));
            DrawScaledCentred(lock, cx, cy - 10, 1.0f, Colour(1, 1, 1, 0.9f));
        }
        const bool isSelected = regionIndex == selected;
        if (isSelected) {
            if (Sprite* picture = game->GetSprite(TournamentRacePicture(race + 1))) {
                // The lower limit of 1 keeps a picture without width from dividing by zero.
                const float scale = kTileSize / static_cast<float>(std::max(1, picture->width));
                DrawScaledCentred(picture, cx, cy, scale, Colour(1, 1, 1, 1));
                DrawScaledCentred(picture, cx, cy, scale, Colour(1, 1, 1, glow));
            }
        }
        if (const char* icon = MedalIcon(race)) {
            // The medal moves 4 pixels up and down from its place, one full swing in 120 updates.
            const float bob = 4 * SinDegrees(3 * t);
            DrawScaledCentred(game->GetSprite(icon), cx, tile.y + tile.height - 18 + bob, isSelected ? 1.3f : 1.0f,
                              Colour(1, 1, 1, 1));
        }
    }
    const MenuRegion& stage = *regions[menu_layout::kTimeTrialHamsterRegion];
    if (hamster != nullptr) {
        const float hx = stage.x + stage.width / 2;
        const float hy = stage.y + stage.height / 2;
        DrawScaledCentred(hamster.get(), hx, hy, 1.0f, Colour(1, 1, 1, 1));
        if (selected == menu_layout::kTimeTrialHamsterRegion) {
            DrawScaledCentred(hamster.get(), hx, hy, 1.0f, Colour(1, 1, 1, glow));
        }
    }
    if (caret != nullptr && selected == menu_layout::kTimeTrialBackRegion) {
        // The added 0.25 keeps the caret visible at the low point of the glow and brings it to
        // full opacity at the peak.
        caret->Draw(menu_layout::kTimeTrialCaret.x, menu_layout::kTimeTrialCaret.y, Colour(1, 1, 1, 0.25f + glow));
    }
    if (Sprite* sparkle = game->GetSprite("sparkle.png")) {
        for (const ScreenSparkleState& s : sparkles) {
            // The sine makes each sparkle grow and shrink: one of size 0.8 has an angle of 30 at
            // age 10 and is drawn at 0.4.
            sparkle->DrawRotated(s.x, s.y, static_cast<float>(s.age), s.size * SinDegrees(s.angle),
                                 Colour(1, 1, 1, 1));
        }
    }
}
