// The tournament screens; see tournament_screens.h.
#include "game/tournament_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio/music_system.h"
#include "game/game_app.h"
#include "game/race_series.h"
#include "graphics/font.h"
#include "graphics/outline.h"
#include "graphics/sprite.h"

namespace {

// The race pictures of the list, in race order (resource-table sprites).
constexpr const char* kRacePictures[15] = {
    "tourney-beginner.png", "tourney-cascade.png", "tourney-intermediate.png", "tourney-dizzy.png",
    "tourney-Tower.png",    "tourney-Up.png",      "tourney-Neon.png",         "tourney-Expert.png",
    "tourney-Odd.png",      "tourney-Toob.png",    "tourney-Wobbly.png",       "tourney-Glass.png",
    "tourney-Sky.png",      "tourney-Master.png",  "tourney-Impossible.png",
};

// Converts to radians for std::sin. Callers pass a factor times the update count, so the factor
// sets the speed: 3 degrees an update repeats after 120 updates, 5 degrees after 72.
float SinDegrees(float degrees)
{
    return std::sin(degrees * 3.14159265f / 180.0f);
}

// Without a Graphics the result is null rather than a sprite, which is why each drawing routine
// tests its pictures before using them.
std::unique_ptr<Sprite> Load(GameApp* game, const std::string& file)
{
    Graphics* graphics = game->Gfx();
    if (graphics == nullptr) {
        return nullptr;
    }
    return std::make_unique<Sprite>(graphics, file.c_str());
}

// Stretches the sprite to a square of the given side around the centre. A null sprite draws
// nothing, so a failed lookup can be passed straight in.
void DrawCentred(Sprite* sprite, float cx, float cy, float size, const Colour& colour = Colour(1, 1, 1, 1))
{
    if (sprite != nullptr) {
        sprite->DrawInRect(cx - size / 2, cy - size / 2, size, size, colour);
    }
}

void DrawCentredNatural(Sprite* sprite, float cx, float cy, const Colour& colour = Colour(1, 1, 1, 1))
{
    if (sprite != nullptr) {
        sprite->Draw(cx - static_cast<float>(sprite->width) / 2, cy - static_cast<float>(sprite->height) / 2, colour);
    }
}

}  // namespace

const char* TournamentRacePicture(int race)
{
    // Races count from 1 but the table from 0, so race 15 reads entry 14. The range test comes
    // before the lookup, so 0 and 16 never index the table.
    return race >= 1 && race <= 15 ? kRacePictures[race - 1] : nullptr;
}

// --- TournamentScreen

TournamentScreen::TournamentScreen(GameApp* owner, bool startMusic)
    : PictureMenu(owner, "textures\\tourney_bkg.png", 0, 0)
{
    name = "Tournament";
    RaceSeries* series = owner->series.get();
    if (series != nullptr) {
        series->RemoveBoard();
    }
    owner->StopAllSounds();
    // A finished series gets a single region, whose index would be the same as kGo. Activate
    // therefore has to test Finished() before it switches on the region.
    if (Finished()) {
        winner = Load(owner, "textures\\winner.png");
        AddRegion(menu_layout::kTournamentFinishedQuit);
    } else {
        // The regions are added in table order, and Activate and Draw compare their indices with
        // the Region values, so the table and the enum must keep the same order.
        for (const auto& region : menu_layout::kTournamentRegions) {
            AddRegion(region);
        }
    }
    if (startMusic && owner->music1 != nullptr) {
        owner->music1->FadeIn("TOURNAMENT", 2.0f, true);
    }
    LoadHamster();
    if (series != nullptr) {
        series->Save(TournamentSavePath());
    }
}

TournamentScreen::~TournamentScreen() = default;

// The series has no separate finished mark: the flag that WinnerScreen's constructor sets for
// deleting the save is read here too. Without a series the tournament counts as unfinished.
bool TournamentScreen::Finished() const
{
    return game->series != nullptr && game->series->deleteSaveOnDestroy;
}

bool TournamentScreen::TakenBack() const
{
    return game->series != nullptr && game->series->takenBack;
}

// The old picture goes first, so a choice outside 0-8, such as the negative value of a player who
// has not chosen yet, leaves no hamster to draw. Call it again whenever game->hamster[0] changes.
void TournamentScreen::LoadHamster()
{
    const int choice = game->hamster[0];
    hamster.reset();
    if (choice >= 0 && choice <= 8) {
        hamster = Load(game, "textures\\hamster" + std::to_string(choice) + ".png");
    }
}

// Runs the autopilot, then the base menu, then the veil, and last opens the hamster chooser if the
// player has none. Activate only sets starting for a race; the race itself is started from here
// once the screen is white.
void TournamentScreen::Update()
{
    if (game->launch.autopilot && !Finished()) {
        // The autopilot's player takes the first hamster and goes at once.
        if (game->hamster[0] < 0) {
            // Choosing here, ahead of the test at the end of this method, keeps the chooser from
            // opening and waiting for an answer.
            game->hamster[0] = 0;
            LoadHamster();
        }
        if (!starting && !TakenBack()) {
            starting = true;
        }
    }
    PictureMenu::Update();
    // A screen already killed must stop here, or it could still start a race or open a chooser.
    if (killed) {
        return;
    }
    if (starting) {
        // From a clear screen the veil takes about 50 updates to become solid. If go is chosen
        // while a fade-in is still running, it rises from the value reached: from 0.6 it needs
        // about 20.
        fade = std::min(1.0f, fade + 0.02f);
        if (fade >= 1.0f) {
            Kill();
            game->StartNextTournamentRace();
            return;
        }
    } else if (fadingIn) {
        // Clears at half the speed of the rise, about 100 updates from full white, and fadingIn
        // drops when the veil reaches 0.
        fade = std::max(0.0f, fade - 0.01f);
        fadingIn = fade > 0;
    }
    // A negative choice means no hamster yet. Setting disabled keeps the next update from adding a
    // second chooser, and Pending::Hamster makes DialogResult load the picture when the chooser
    // answers.
    if (game->hamster[0] < 0 && !disabled && !Finished()) {
        disabled = true;
        pending = Pending::Hamster;
        game->gadgets->Add(new HamsterChooser(game, this, 0));
    }
}

// Ignores input while a dialog is open, once the race start is under way, and when no region is
// chosen. Dialogs opened here note their kind in pending, and DialogResult acts on it later.
void TournamentScreen::Activate(int region)
{
    if (disabled || starting || region < 0) {
        return;
    }
    if (Finished()) {
        // The finished tournament's quit: its save goes, then the title and the main menu.
        if (game->music1 != nullptr) {
            game->music1->Stop();
        }
        game->StopMusic();
        // With the error_code overload a save that is missing or cannot be removed raises no
        // exception, and the way to the title continues.
        std::error_code error;
        std::string path = TournamentSavePath();
        if (!path.empty()) {
            std::filesystem::remove(path, error);
        }
        Kill();
        game->EndPlay(false);
        game->ShowTitle(false);
        game->ShowMainMenu();
        return;
    }
    switch (region) {
        case kGo:
            // After a take-back the series cannot go on: go shows the lost picture instead of
            // starting a race. Its answer needs no case of its own in DialogResult.
            if (TakenBack()) {
                pending = Pending::Lost;
                OpenChoice("textures\\losttourney.png", false);
            } else {
                // Only the flag is set; Update raises the veil and starts the race when it is
                // full.
                starting = true;
                if (game->music1 != nullptr) {
                    game->music1->FadeOut(0.5f);
                }
            }
            break;
        case kHelp:
            pending = Pending::Help;
            disabled = true;
            game->gadgets->Add(new HelpScreen(game, this));
            break;
        case kTakeBack:
            // Before the first race there is nothing to take back, so the choice does nothing
            // unless a race has already been taken back.
            if (game->series != nullptr && (game->series->raceIndex > 0 || game->series->takenBack)) {
                pending = Pending::TakeBack;
                OpenChoice("textures\\undo.png", true);
            }
            break;
        case kSaveQuit:
            if (game->music1 != nullptr) {
                game->music1->FadeOut(3.0f);
            }
            game->FadeOutMusic(2.0f);
            if (game->series != nullptr) {
                // The save is written before the dialog appears, because DialogResult leaves for
                // the main menu whatever the answer is.
                game->series->Save(TournamentSavePath());
            }
            pending = Pending::Saved;
            OpenChoice("textures\\saved.png", false);
            break;
        case kHamster:
            pending = Pending::Hamster;
            disabled = true;
            game->gadgets->Add(new HamsterChooser(game, this, 0));
            break;
        default: break;
    }
}

// Acts on what was pending rather than on the text alone; only the take-back looks at the answer,
// and anything but "YES" leaves the screen open.
void TournamentScreen::DialogResult(const std::string& result)
{
    Pending was = pending;
    // Cleared before the base class and the cases below run, so one answer cannot be handled twice
    // and a dialog opened from there could set its own value.
    pending = Pending::None;
    PictureMenu::DialogResult(result);
    switch (was) {
        case Pending::TakeBack:
            if (result == "YES") {
                Kill();
                game->TakeBackRace();
            }
            break;
        case Pending::Saved:
            Kill();
            game->EndPlay(false);
            game->ShowTitle(false);
            game->ShowMainMenu();
            break;
        case Pending::Hamster:
            // The chooser has stored the new choice by now, so the picture can be loaded from it.
            // Selecting go then makes the race the next thing to activate.
            LoadHamster();
            Select(kGo);
            break;
        default: break;
    }
}

// With right set, tx is the right end of the text, otherwise its left end. The clock relies on
// this to join two fonts at one x.
void TournamentScreen::DrawGlow(const char* fontName, const char* text, float tx, float ty, bool right,
                                const Colour& glow)
{
    const OutlineRing ring{0.0f, 360.0f, false, 20.0f, 3.0f, glow, 0.0f};
    DrawOutlinedText(game->GetFont(fontName), text, tx, ty, right ? TextAlign::Right : TextAlign::Left, &ring, 1,
                     Colour(1, 1, 1, 1));
}

void TournamentScreen::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    if (background != nullptr) {
        background->Draw(0.0f, 0.0f);
    }
    RaceSeries* series = game->series.get();
    // raceIndex is the number of races played, so the next race is played + 1. With 3 played,
    // races 1-3 carry a burst, race 4 is drawn large and 5-15 are plain.
    const int played = series != nullptr ? series->raceIndex : 0;
    const float t = static_cast<float>(game->updateCount);
    const Colour blue(0.01f, 0.49f, 0.76f, 1);
    Font* small = game->GetFont("fonts\\nibblyscoresmall");
    for (int race = 1; race <= 15; ++race) {
        const auto& centre = menu_layout::kTournamentRaceCentres[static_cast<std::size_t>(race - 1)];
        Sprite* picture = game->GetSprite(kRacePictures[race - 1]);
        if (race == played + 1 && !Finished()) {
            // The pulse swings between -5 and 5 and counts twice in the size, so the picture's
            // side runs from 246 to 266. After a take-back it stays at 256 and the lost mark
            // pulses instead.
            const float pulse = TakenBack() ? 0.0f : 5.0f * SinDegrees(3.0f * t);
            DrawCentred(picture, centre.x, centre.y, 256.0f + 2.0f * pulse);
            if (TakenBack()) {
                const float lostPulse = 5.0f * SinDegrees(5.0f * t);
                if (Sprite* lost = game->GetSprite("Lost.png")) {
                    // Moving the corner out by the pulse and adding twice the pulse to the size
                    // keeps the mark centred on the race.
                    lost->DrawInRect(centre.x - static_cast<float>(lost->width) / 2 - lostPulse,
                                     centre.y - static_cast<float>(lost->height) / 2 - lostPulse,
                                     static_cast<float>(lost->width) + 2 * lostPulse,
                                     static_cast<float>(lost->height) + 2 * lostPulse);
                }
            }
            continue;
        }
        DrawCentred(picture, centre.x, centre.y, menu_layout::kTournamentRacePictureSize);
        if (race <= played && series != nullptr) {
            DrawCentredNatural(game->GetSprite(race == 1 ? "Burst_lvl1.png" : "Burst.png"), centre.x, centre.y);
            // The first race shows its own burst without a clock. raceClock is indexed by the race
            // number itself, unlike the picture table.
            if (race >= 2 && small != nullptr) {
                const int left = series->raceClock[static_cast<std::size_t>(race)];
                char text[32];
                // The clock counts hundredths and is cut, not rounded, to one decimal: 4567 gives
                // "45.6".
                std::snprintf(text, sizeof text, "%d.%.1d", left / 100, (left / 10) % 10);
                small->DrawTextShadowedCentred(text, centre.x, centre.y - 10, 0, 3, Colour(1, 1, 1, 1),
                                               Colour(0, 0.6f, 0, 1));
            }
        }
    }
    // The clock reads 0 until two races have been played.
    const int clock = played >= 2 ? game->players[0].clock : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d", clock / 100);
    // The whole part ends at x 695 and the smaller decimal part begins there, so the point stays
    // in place however many digits there are: 4567 becomes "45" and ".6".
    DrawGlow("fonts\\nibblyscorebig", text, 695, 118, true, blue);
    std::snprintf(text, sizeof text, ".%.1d", (clock / 10) % 10);
    DrawGlow("fonts\\nibblyscoresmall", text, 695, 139, false, blue);
    // Pads to six digits, so 1234 shows as "001234"; the cast drops any fraction of the score.
    std::snprintf(text, sizeof text, "%.6d", static_cast<int>(game->players[0].score));
    DrawGlow("fonts\\nibblyscoresmall", text, 650, 57, false, blue);
    if (Finished()) {
        // The white wash pales the list drawn above, so the winner picture and the score have to
        // come after it.
        graphics->FillRect(0, 0, 800, 600, Colour(1, 1, 1, 0.6f));
        if (winner != nullptr) {
            winner->Draw(0.0f, 0.0f);
        }
        std::snprintf(text, sizeof text, "%d", static_cast<int>(game->players[0].score));
        DrawGlow("fonts\\nibblyscorebig", text, 665, 95 + 5 * SinDegrees(3 * t), true, Colour(0, 0.6f, 0, 1));
    }
    // The markers, 28 pixels outside the selected region (none for the hamster picture).
    if (selection != nullptr && marker != nullptr && !(SelectedIndex() == kHamster && !Finished())) {
        // The right marker is mirrored by a negative width, which reverses the winding of its
        // corners. The cull mode is changed for the pair and set to 3 again afterwards.
        graphics->SetCull(1);
        const float side = (128 + 8 * SinDegrees(5 * t)) * selection->markerScale;
        const float cy = selection->y + selection->height / 2;
        const float centres[2] = {selection->x - 28, selection->x + selection->width + 28};
        for (int i = 0; i < 2; ++i) {
            const float w = i == 0 ? side : -side;
            // For the mirrored marker w is negative, so this is really its right edge and the
            // picture is drawn leftwards from it, still centred on centres[i].
            const float left = centres[i] - w / 2;
            // The halo takes the sign of the width, so the dark copy reaches 4 pixels further on
            // each side. With a side of 128 the right marker's copy is -136 wide.
            const float halo = i == 0 ? 4.0f : -4.0f;
            marker->DrawInRect(left - halo, cy - side / 2 - 4, w + 2 * halo, side + 8, Colour(0.5f, 0.25f, 0, 1));
            marker->DrawInRect(left, cy - side / 2, w, side, Colour(1, 1, 1, 1));
        }
        graphics->SetCull(3);
    }
    if (hamster != nullptr && !Finished()) {
        // Keeps the index inside the nine places even if the choice has changed since the picture
        // was loaded.
        const int choice = std::clamp(game->hamster[0], 0, 8);
        const auto& place = menu_layout::kTournamentHamsterPlaces[static_cast<std::size_t>(choice)];
        hamster->Draw(place.x, place.y);
        if (SelectedIndex() == kHamster && !disabled) {
            // The selected hamster has no markers; a second copy is laid over it instead. The
            // absolute value keeps the alpha between 0 and 0.75, so it swells every 36 updates.
            const float glowAlpha = std::fabs(SinDegrees(5 * t)) * 0.75f;
            hamster->Draw(place.x, place.y, Colour(1, 1, 1, glowAlpha));
        }
    }
    // Drawn last so that the veil covers everything, including the markers and the hamster.
    if (fade != 0) {
        graphics->FillRect(0, 0, 800, 600, Colour(1, 1, 1, fade));
    }
}

// --- HamsterChooser

HamsterChooser::HamsterChooser(GameApp* owner, PictureMenu* screen, int playerSlot)
    : PictureMenu(owner, "textures\\choosehamster.png", 0, 0), ownerScreen(screen), slot(std::clamp(playerSlot, 0, 3))
{
    name = "Choose Hamster";
    // The region index is also the hamster number: it picks the picture here and is stored as the
    // choice in Activate. The table must not hold more regions than pictures has entries.
    for (std::size_t i = 0; i < menu_layout::kHamsterChooserRegions.size(); ++i) {
        AddRegion(menu_layout::kHamsterChooserRegions[i]);
        pictures[i] = Load(owner, "textures\\hamster" + std::to_string(i) + ".png");
    }
    const int current = owner->hamster[static_cast<std::size_t>(slot)];
    // Starts on the player's present hamster. A negative value, for no choice yet, selects nothing
    // here.
    if (current >= 0 && current < 9) {
        Select(current);
        previousSelection = selection;
    }
    navigator.delay = MenuNavigator::kOpeningDelay;
}

HamsterChooser::~HamsterChooser()
{
    // Covers a chooser destroyed without a choice. The comparison leaves the hold alone when
    // another gadget has taken it since.
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
}

void HamsterChooser::Added(GadgetManager* added)
{
    PictureMenu::Added(added);
    added->exclusive = this;
}

void HamsterChooser::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    if (background != nullptr) {
        background->Draw(0.0f, 0.0f);
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (pictures[i] != nullptr) {
            const MenuRegion& region = *regions[i];
            const float w = static_cast<float>(pictures[i]->width);
            const float h = static_cast<float>(pictures[i]->height);
            // Pictures of different sizes are centred in their regions at natural size; a picture
            // larger than its region overhangs equally on both sides.
            pictures[i]->Draw(region.x + (region.width - w) / 2, region.y + (region.height - h) / 2);
        }
    }
    // The markers of the picture menus around the selected hamster.
    std::unique_ptr<Sprite> keep = std::move(background);
    PictureMenu::Draw(graphics);
    background = std::move(keep);
}

void HamsterChooser::Activate(int region)
{
    if (region < 0 || region >= 9 || killed) {
        return;
    }
    // Must be stored before the owner is told, since TournamentScreen::DialogResult reloads its
    // picture from this value.
    game->hamster[static_cast<std::size_t>(slot)] = region;
    // The hold is given up before the owner is told, so the owner's answer does not run while this
    // chooser is still exclusive.
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
    SetFocus(false);
    Kill();
    if (ownerScreen != nullptr) {
        ownerScreen->DialogResult("HAMSTER" + std::to_string(region));
    }
}

// --- HelpScreen

HelpScreen::HelpScreen(GameApp* owner, PictureMenu* screen) : Gadget(owner), game(owner), ownerScreen(screen)
{
    name = "Help";
    x = 0;
    y = 0;
    width = 800;
    height = 600;
    picture = Load(owner, "textures\\help.png");
}

HelpScreen::~HelpScreen()
{
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
}

void HelpScreen::Added(GadgetManager* added)
{
    Gadget::Added(added);
    added->exclusive = this;
    SetFocus(true);
}

void HelpScreen::Update()
{
    const bool pressed = game->ActionPressed(2);
    // The press that opened the screen may still be held. While it is, arming stays true; the
    // update that sees it released clears arming, and only a later press closes.
    if (arming) {
        arming = pressed;
        return;
    }
    if (pressed) {
        Close();
    }
}

// A click closes at once, without waiting for arming.
void HelpScreen::MouseDown(int, int, int button)
{
    if (button == 0) {
        Close();
    }
}

void HelpScreen::Close()
{
    // A press and a click can both arrive before the gadget is removed; this lets the owner hear
    // only one result.
    if (killed) {
        return;
    }
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
    SetFocus(false);
    Kill();
    if (ownerScreen != nullptr) {
        ownerScreen->DialogResult("OK");
    }
}

void HelpScreen::Draw(Graphics* graphics)
{
    if (graphics != nullptr && picture != nullptr) {
        picture->Draw(0.0f, 0.0f);
    }
}

// --- WinnerScreen

WinnerScreen::WinnerScreen(GameApp* owner) : Gadget(owner), game(owner)
{
    name = "Tournament Winner";
    x = 0;
    y = 0;
    width = 800;
    height = 600;
    // This flag is also what TournamentScreen::Finished reads, so a tournament screen opened later
    // offers only the quit.
    if (owner->series != nullptr) {
        owner->series->deleteSaveOnDestroy = true;
    }
    owner->mirrorUnlocked = true;
    owner->FadeInSong("Main Theme - No Intro", 2.0f);
    std::error_code error;
    std::string path = TournamentSavePath();
    if (!path.empty()) {
        std::filesystem::remove(path, error);
    }
    breaks = owner->players[0].breakCount;
    winBonus = owner->SkillScale(100000);
    // Each broken ball costs 1000 before scaling, and the bonus never goes below zero: 12 breaks
    // give 38000 to scale, 50 or more give 0.
    skillBonus = owner->SkillScale(1000 * std::max(0, 50 - breaks));
    title = Load(owner, "textures\\win_tournamentwinner.png");
    stuff = Load(owner, "textures\\highscorestuff.png");
    star = Load(owner, "textures\\win_star.png");
    congratulations = Load(owner, "textures\\win_congratulations.png");
    youHaveWon = Load(owner, "textures\\win_youhavewon.png");
    scoreCaption = Load(owner, "textures\\win_score.png");
    winBonusCaption = Load(owner, "textures\\win_winbonus.png");
    brokenCaption = Load(owner, "textures\\win_brokenballs.png");
    skillCaption = Load(owner, "textures\\win_skillbonus.png");
    pressKey = Load(owner, "textures\\win_pressanykey.png");
}

WinnerScreen::~WinnerScreen() = default;

void WinnerScreen::Added(GadgetManager* added)
{
    Gadget::Added(added);
    SetFocus(true);
}

// The thresholds rise, so the last one reached decides: 12000 passes 0, 6000 and 10000 and gives
// "OWLBURGER". A negative score reaches none and keeps the first title.
const char* WinnerScreen::RankTitle(int score)
{
    static constexpr int kThresholds[16] = {0,      6000,   10000,  15000,  20000,  30000,  40000,  60000,
                                            80000,  100000, 120000, 150000, 175000, 200000, 250000, 350000};
    static constexpr const char* kTitles[16] = {
        "HAMSTER PELLET", "PINKIE",       "OWLBURGER",    "SNAKE SNACK", "SEWER RAT",    "GUINEA PIG",
        "LAB RAT",        "CHURCH MOUSE", "DOOR MOUSE",   "PET HAMSTER", "FIELD MOUSE",  "STUNT GERBIL",
        "CITY MOUSE",     "SMALL WONDER", "RAD RODENT RACER", "LORD OF THE CHEESE"};
    int found = 0;
    for (int i = 0; i < 16; ++i) {
        if (score >= kThresholds[i]) {
            found = i;
        }
    }
    return kTitles[found];
}

// The tick is a script position rather than a plain count: it jumps to 100274 when the win bonus
// is used up and to 200498 when the skill bonus is. Draw tests the same numbers, so a changed
// threshold must be changed in both.
void WinnerScreen::Update()
{
    if (killed) {
        return;
    }
    intro *= 0.9f;
    // A constant pull on an upward speed of 3 lifts the picture some 43 pixels and brings it back
    // in about 60 updates, when the speed is set again.
    bounceSpeed += 0.1f;
    bounce += bounceSpeed;
    if (bounce >= 0) {
        bounce = 0;
        bounceSpeed = -3;
    }
    spin += 1.0f;
    if (tick > 200508) {
        captionSlide *= 0.75f;
    }
    if (fadingOut) {
        // The veil runs on below zero because Draw adds 0.25 for the texts, so they fade out a
        // little after the background. From 0.9 this takes about 23 updates.
        veil -= 0.05f;
        if (veil <= -0.25f) {
            Kill();
            game->ShowHighScorePath();
        }
        return;
    }
    veil = std::min(0.9f, veil + 0.01f);
    // The script waits for the title to arrive: 1200 shrinking by a tenth each update falls below
    // 1 on the 68th.
    if (intro >= 1) {
        return;
    }
    ++tick;
    PlayerSlot& player = game->players[0];
    if (tick > 325 && tick < 100274) {
        // The smaller of the two keeps the last step exact: 100000 would take 1298 steps of 77 and
        // one of 54. What leaves the bonus enters the score, so the total is kept.
        const int step = std::min(77, winBonus);
        winBonus -= step;
        player.score += static_cast<float>(step);
        if (winBonus <= 0) {
            tick = 100274;
        }
    }
    // Works like the win bonus, in steps of 38. A skill bonus of 0 still passes through here once,
    // and that update makes the jump.
    if (tick > 100499 && tick < 200498) {
        const int step = std::min(38, skillBonus);
        skillBonus -= step;
        player.score += static_cast<float>(step);
        if (skillBonus <= 0) {
            tick = 200498;
        }
    }
    // Presses count only after both bonuses are in the score, so the screen cannot be left with
    // part of them missing. A headless autopilot run needs no press.
    if (tick > 200533) {
        const bool pressed = game->ActionPressed(0) || (game->launch.autopilot && game->launch.headless);
        if (pressed) {
            fadingOut = true;
        }
    }
}

void WinnerScreen::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    const float front = fadingOut ? std::max(0.0f, veil + 0.25f) : 1.0f;
    graphics->FillRect(0, 0, 800, 600, Colour(0, 0.3f, 0.49f, std::max(0.0f, veil)));
    // The band grows from the left as intro shrinks; it spans the 800 pixel screen once intro is
    // down to 400.
    graphics->FillRect(0, 25, 1200 - intro, 60, Colour(0.44f, 0.85f, 0.97f, front));
    const Colour frontColour(1, 1, 1, front);
    if (title != nullptr) {
        title->Draw(intro + 37, 19.0f, frontColour);
    }
    if (stuff != nullptr) {
        stuff->Draw(0.0f, 360 + bounce);
    }
    Font* font = game->GetFont("fonts\\myriadpro70bold");
    auto number = [&](int value, float nx, float ny, float scale) {
        if (font == nullptr) {
            return;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%d", value);
        // The font comes from the game and is not this screen's own, so its scale is put back
        // after each number.
        const float saved = font->scale;
        font->scale = scale;
        const OutlineRing rings[2] = {
            {-90.0f, 90.0f, true, 15.0f, 5.0f, Colour(0, 0.51f, 0.82f, front), 5.0f},
            {0.0f, 360.0f, false, 15.0f, 5.0f, Colour(0.44f, 0.85f, 0.97f, front), 0.0f},
        };
        DrawOutlinedText(font, text, nx, ny, TextAlign::Left, rings, 2, frontColour);
        font->scale = saved;
    };
    if (tick > 25) {
        if (star != nullptr) {
            star->DrawRotated(716.0f, 190.0f, spin, 1.0f);
            star->DrawRotated(102.0f, 190.0f, -spin, 1.0f);
        }
        if (congratulations != nullptr) {
            congratulations->Draw(100.0f, 103.0f, frontColour);
        }
    }
    if (tick > 75 && youHaveWon != nullptr) {
        youHaveWon->Draw(119.0f, 179.0f, frontColour);
    }
    if (tick > 175) {
        // Zero while captionSlide is still 800, then up to about 67 pixels, moving the score and
        // its caption left together.
        const float slideX = (800 - captionSlide) / 12;
        if (scoreCaption != nullptr) {
            scoreCaption->Draw(180.0f - slideX, 299.0f, frontColour);
        }
        number(static_cast<int>(game->players[0].score), 364.0f - slideX, 267.0f, 0.9f);
    }
    // The bonus lines vanish as the score starts to slide. Until then they show what is left to
    // count, falling while the score above rises.
    if (tick <= 200508) {
        if (tick > 275) {
            if (winBonusCaption != nullptr) {
                winBonusCaption->Draw(175.0f, 379.0f);
            }
            number(winBonus, 474.0f, 352.0f, 0.75f);
        }
        if (tick > 100324) {
            if (brokenCaption != nullptr) {
                brokenCaption->Draw(103.0f, 428.0f);
            }
            number(breaks, 474.0f, 415.0f, 0.6f);
        }
        if (tick > 100374) {
            if (skillCaption != nullptr) {
                skillCaption->Draw(146.0f, 479.0f);
            }
            number(skillBonus, 474.0f, 466.0f, 0.6f);
        }
    }
    if (tick > 200533 && pressKey != nullptr) {
        pressKey->Draw(183.0f, 565.0f);
    }
}
