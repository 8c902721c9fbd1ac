// Menus and dialogs; see menus.h.
#include "game/menus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "audio/music_system.h"
#include "game/game_app.h"
#include "game/options_menu.h"
#include "game/time_trials_screen.h"
#include "game/high_score_screens.h"
#include "graphics/font.h"
#include "graphics/sprite.h"
#include "input/controller.h"

namespace {

// Drives the game's menus: picture menus move a selection between rectangles, list menus step
// through lines of text, and dialogs sit on top of them. In both menu kinds Update turns
// controller pushes into key codes through a navigator, passes them to KeyPress, and calls
// Activate when the action button is pressed. Activate typically kills the screen and adds its
// successor to the gadget manager. A choice dialog disables its owner while it is up and reports
// back through DialogResult. The manager's exclusive slot and the game's mainMenu pointer are
// shared state that screens have to hand over or clear when they leave.
constexpr float kScreenWidth = 800;
constexpr float kScreenHeight = 600;
constexpr int kPictureRepeat = 30;
constexpr int kListRepeat = 15;
constexpr const char* kMenuFont = "fonts\\myriadpro35bold";
constexpr const char* kHeaderFont = "fonts\\myriadpro21bold";

float SinDegrees(float degrees)
{
    return std::sin(degrees * 3.14159265f / 180.0f);
}

// The directions of every controller that is not the mouse.
std::vector<SteerInput> MenuPushes(GameApp& game)
{
    std::vector<SteerInput> pushes;
    for (const auto& controller : game.controllers) {
        // Empty slots and unconnected controllers are skipped as well, so the result can be empty
        // and its indices do not match those of the controllers.
        if (controller != nullptr && controller->Kind() != Controller::kMouse &&
            controller->Kind() != Controller::kNotConnected) {
            pushes.push_back(controller->GetSteer());
        }
    }
    return pushes;
}

// Returns null when there are no graphics or no file name, so an item may go without a picture.
// The drawing code tests these pointers before using them.
std::unique_ptr<Sprite> LoadSprite(GameApp* game, const char* file)
{
    Graphics* graphics = game->Gfx();
    if (graphics == nullptr || file == nullptr) {
        return nullptr;
    }
    return std::make_unique<Sprite>(graphics, file);
}

void FullScreen(Gadget& gadget)
{
    gadget.x = 0;
    gadget.y = 0;
    gadget.width = kScreenWidth;
    gadget.height = kScreenHeight;
}

// Replaces a screen with the options menu, which returns to the screen its tag names.
void OpenOptions(Gadget* screen, const char* tag)
{
    auto* game = static_cast<GameApp*>(screen->app);
    // Whether the screen held the exclusive slot is noted before the slot is cleared, so that the
    // options menu can inherit it. Without the clearing step the slot would still name the killed
    // screen.
    const bool exclusive = screen->manager != nullptr && screen->manager->exclusive == screen;
    if (exclusive) {
        screen->manager->exclusive = nullptr;
    }
    screen->SetFocus(false);
    screen->Kill();
    auto* options = new OptionsMenu(game, tag);
    game->gadgets->Add(options);
    if (exclusive) {
        game->gadgets->exclusive = options;
    }
}

}  // namespace

// --- navigation

int DirectionCode(const SteerInput& push)
{
    // Only a push exactly along one axis counts: (0, 1) is down, while a diagonal such as (1, -1)
    // gives 0, as does a centred stick.
    if (push.x == 0.0f && push.y > 0.0f) {
        return kMenuKeyDown;
    }
    if (push.x == 0.0f && push.y < 0.0f) {
        return kMenuKeyUp;
    }
    if (push.y == 0.0f && push.x < 0.0f) {
        return kMenuKeyLeft;
    }
    if (push.y == 0.0f && push.x > 0.0f) {
        return kMenuKeyRight;
    }
    return 0;
}

// Returns a code at once for a new push, then one code every repeat calls while the push is held.
// With repeat 15 the first call sets delay to 15, the next 14 calls count it down to 1, and the
// call after those returns the code again. It relies on being called once per update.
int MenuNavigator::Step(const std::vector<SteerInput>& pushes, int repeat)
{
    bool pushed = std::any_of(pushes.begin(), pushes.end(),
                              [](const SteerInput& push) { return push.x != 0.0f || push.y != 0.0f; });
    if (heldOver) {
        // A push held when the menu opened (steering in the race before it) is not the player's choice of
        // this menu: only a push made after letting go counts, however long it is held.
        if (pushed) {
            return 0;
        }
        heldOver = false;
    }
    // Letting go cancels the rest of the wait, so quick taps act immediately instead of at the
    // repeat rate.
    if (delay != 0 && !pushed) {
        delay = 0;
        return 0;
    }
    if (delay <= 1) {
        // The first controller with a straight push wins. If the pushes are all diagonal, no code
        // is returned and the wait is not restarted.
        for (const SteerInput& push : pushes) {
            if (int code = DirectionCode(push)) {
                delay = repeat;
                return code;
            }
        }
    }
    if (delay > 0) {
        --delay;
    }
    return 0;
}

// Walks from the centre of the current region in 10-pixel steps until a point falls inside a
// region. From the first main menu region, centre (401, 382), going down tests y 392, 402 and 412,
// and 412 lies in the second region, which starts at 411. A region thinner than a step could be
// missed. With nothing found the starting region is returned, which may be null.
const MenuRegion* FindRegionInDirection(const std::vector<std::unique_ptr<MenuRegion>>& regions,
                                        const MenuRegion* from, int dx, int dy)
{
    if (regions.empty() || (dx == 0 && dy == 0)) {
        return from;
    }
    float px = from != nullptr ? from->x + from->width / 2 : kScreenWidth / 2;
    float py = from != nullptr ? from->y + from->height / 2 : kScreenHeight / 2;
    bool wrapped = false;
    // One trip across the screen and back covers every point on the line; more finds nothing new.
    for (int step = 0; step < 400; ++step) {
        px += static_cast<float>(dx) * 10;
        py += static_cast<float>(dy) * 10;
        // Leaving one edge re-enters at the opposite one, keeping the overshoot: 805 becomes 5.
        if (px >= kScreenWidth) {
            px -= kScreenWidth;
            wrapped = true;
        } else if (px < 0) {
            px += kScreenWidth;
            wrapped = true;
        }
        if (py >= kScreenHeight) {
            py -= kScreenHeight;
            wrapped = true;
        } else if (py < 0) {
            py += kScreenHeight;
            wrapped = true;
        }
        for (const auto& region : regions) {
            // The walk starts inside its own region, so that region is ignored until the line has
            // wrapped. After that, meeting it again means there is nothing else on the line.
            if (region->PointIn(px, py) && (region.get() != from || wrapped)) {
                return region.get();
            }
        }
    }
    return from;
}

// --- PictureMenu

PictureMenu::PictureMenu(GameApp* owner, const char* backgroundFile, float bx, float by)
    : Gadget(owner), game(owner), backgroundX(bx), backgroundY(by)
{
    name = "Picture Menu";
    FullScreen(*this);
    background = LoadSprite(owner, backgroundFile);
    marker = LoadSprite(owner, "textures\\menuselect.png");
}

PictureMenu::~PictureMenu() = default;

// The regions are allocated one by one, so the returned pointer and the selection stay valid while
// the vector grows. The first region becomes the selection and also previousSelection, so that
// Update plays no sound for it.
MenuRegion* PictureMenu::AddRegion(const menu_layout::Region& region)
{
    regions.push_back(std::make_unique<MenuRegion>(region.x, region.y, region.width, region.height, region.markerScale));
    MenuRegion* added = regions.back().get();
    if (regions.size() == 1) {
        selection = added;
        previousSelection = added;
    }
    return added;
}

// The position follows the order of the AddRegion calls, and the Activate methods switch on it.
// Reordering a layout table therefore changes what the buttons do. Gives -1 when nothing is
// selected.
int PictureMenu::SelectedIndex() const
{
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].get() == selection) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An index out of range is ignored. previousSelection stays as it was, so a real change still
// makes the selection sound on the next Update.
void PictureMenu::Select(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < regions.size()) {
        selection = regions[static_cast<std::size_t>(index)].get();
    }
}

void PictureMenu::Added(GadgetManager* manager)
{
    Gadget::Added(manager);
    SetFocus(true);
}

void PictureMenu::Update()
{
    // A menu under a dialog is disabled, which keeps controller input from moving its selection or
    // activating it again.
    if (manager != nullptr && manager->focus == this && !disabled) {
        int code = navigator.Step(MenuPushes(*game), kPictureRepeat);
        if (code != 0) {
            KeyPress(code);
        }
        if (game->ActionPressed(2) && selection != nullptr) {
            Activate(SelectedIndex());
            // Activate may have killed this screen, so nothing more is done for it in this update.
            if (killed) {
                return;
            }
        }
    }
    // Comparing once per update lets keys, controllers and the mouse share one sound, whichever of
    // them moved the selection.
    if (selection != previousSelection) {
        game->PlaySound("sounds\\minipop");
    }
    previousSelection = selection;
}

void PictureMenu::KeyPress(int key)
{
    if (disabled) {
        return;
    }
    int dx = 0;
    int dy = 0;
    switch (key) {
        case kMenuKeyDown: dy = 1; break;
        case kMenuKeyUp: dy = -1; break;
        case kMenuKeyLeft: dx = -1; break;
        case kMenuKeyRight: dx = 1; break;
        default: return;
    }
    // The search only promises not to change the regions. They belong to this menu and are not
    // const, so the cast is valid.
    if (const MenuRegion* found = FindRegionInDirection(regions, selection, dx, dy)) {
        selection = const_cast<MenuRegion*>(found);
    }
    // Runs after the selection has moved, so an override of SideStep sees the newly selected
    // region.
    if (dx != 0) {
        SideStep(dx);
    }
}

void PictureMenu::MouseMove(int mx, int my)
{
    Gadget::MouseMove(mx, my);
    if (disabled) {
        return;
    }
    // Where regions overlap, the one added first wins. A pointer outside all regions leaves the
    // last selection in place, so there is still something for the action button to activate.
    for (const auto& region : regions) {
        if (region->PointIn(static_cast<float>(mx), static_cast<float>(my))) {
            selection = region.get();
            return;
        }
    }
}

void PictureMenu::MouseDown(int mx, int my, int button)
{
    if (disabled || button != 0) {
        return;
    }
    // A click counts only inside the selected region. It depends on MouseMove having selected the
    // region under the pointer beforehand.
    if (selection != nullptr && selection->PointIn(static_cast<float>(mx), static_cast<float>(my))) {
        Activate(SelectedIndex());
    }
}

void PictureMenu::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    if (background != nullptr) {
        background->Draw(backgroundX, backgroundY);
    }
    if (selection == nullptr || marker == nullptr) {
        return;
    }
    // The cull mode is changed for the marker pair and set to 3 at the end; a return added in
    // between would have to set it too.
    graphics->SetCull(1);
    // The sine advances 5 degrees per update, so one pulse takes 72 updates and moves the side
    // between 120 and 136 pixels at scale 1.
    float side = (128 + 8 * SinDegrees(5 * static_cast<float>(game->updateCount))) * selection->markerScale;
    float cy = selection->y + selection->height / 2;
    const float centres[2] = {selection->x - 18, selection->x + selection->width + 18};
    for (int i = 0; i < 2; ++i) {
        // A negative width mirrors the right marker: drawing starts at its right edge and runs
        // left. With side 128 and centre 543, left is 607 and the picture spans 479 to 607. The
        // halo changes sign too, so that it widens the picture on both sides, to 475 and 611.
        float w = i == 0 ? side : -side;
        float left = centres[i] - w / 2;
        float halo = i == 0 ? 4 : -4;
        marker->DrawInRect(left - halo, cy - side / 2 - 4, w + 2 * halo, side + 8, Colour(0.5f, 0.25f, 0, 1));
        marker->DrawInRect(left, cy - side / 2, w, side, Colour(1, 1, 1, 1));
    }
    graphics->SetCull(3);
}

void PictureMenu::Activate(int) {}
// Re-enables the menu that OpenChoice disabled. An override has to call this whenever the menu
// stays on screen, or the menu would remain deaf to input.
void PictureMenu::DialogResult(const std::string&)
{
    disabled = false;
}
void PictureMenu::SideStep(int) {}
bool PictureMenu::LeaveTop()
{
    return false;
}
bool PictureMenu::LeaveBottom()
{
    return false;
}

// The dialog keeps a plain pointer to this menu for its answer, so the menu has to outlive it.
// Disabling the menu first blocks its input until DialogResult.
void PictureMenu::OpenChoice(const char* picture, bool yesNo)
{
    disabled = true;
    game->gadgets->Add(new ChoiceDialog(game, picture, yesNo, this));
}

// --- ChoiceDialog

ChoiceDialog::ChoiceDialog(GameApp* owner, const char* picture, bool twoButtons, PictureMenu* screen)
    : PictureMenu(owner, picture, menu_layout::kDialogPicture.x, menu_layout::kDialogPicture.y),
      ownerScreen(screen), yesNo(twoButtons)
{
    name = "Choice Dialog";
    highlight = LoadSprite(owner, "textures\\buttonhilite.png");
    // The order of the regions carries the meaning: Activate reads 0 as yes and 1 as no. Yes is
    // added first and so starts selected.
    if (yesNo) {
        yesButton = LoadSprite(owner, "textures\\yesbutton.png");
        noButton = LoadSprite(owner, "textures\\nobutton.png");
        AddRegion(menu_layout::kDialogYesButton);
        AddRegion(menu_layout::kDialogNoButton);
    } else {
        okButton = LoadSprite(owner, "textures\\okbutton.png");
        AddRegion(menu_layout::kDialogOkButton);
    }
    // The dialog alone receives the mouse while it is up; the press that opened it must be released first.
    navigator.delay = MenuNavigator::kOpeningDelay;
}

// Keeps the manager from holding a pointer to a destroyed dialog when it goes away without having
// been answered.
ChoiceDialog::~ChoiceDialog()
{
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
}

void ChoiceDialog::Added(GadgetManager* added)
{
    PictureMenu::Added(added);
    // Takes the slot from whichever gadget held it. Activate later leaves the slot empty and does
    // not return it to the earlier holder.
    added->exclusive = this;
}

void ChoiceDialog::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    if (background != nullptr) {
        background->Draw(backgroundX, backgroundY);
    }
    // The indices match the regions added by the constructor for the same yesNo value, so the two
    // places have to change together.
    if (yesNo) {
        if (yesButton != nullptr) {
            yesButton->Draw(regions[0]->x, regions[0]->y);
        }
        if (noButton != nullptr) {
            noButton->Draw(regions[1]->x, regions[1]->y);
        }
    } else if (okButton != nullptr) {
        okButton->Draw(regions[0]->x, regions[0]->y);
    }
    if (selection != nullptr && highlight != nullptr) {
        highlight->Draw(selection->x, selection->y);
    }
}

void ChoiceDialog::Activate(int region)
{
    // A negative index is what SelectedIndex gives when nothing is selected; it must not be taken
    // for an answer.
    if (region < 0) {
        return;
    }
    const char* result = !yesNo ? "OK" : (region == 0 ? "YES" : "NO");
    // The dialog gives up the slot, the focus and its own life before it reports, because the
    // owner may open a new screen in DialogResult that claims them. Kill does not delete the
    // object on the spot: ownerScreen is still read afterwards.
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
    SetFocus(false);
    Kill();
    if (ownerScreen != nullptr) {
        ownerScreen->DialogResult(result);
    }
}

// --- screens

MainMenu::MainMenu(GameApp* owner)
    : PictureMenu(owner, "textures\\mainmenu.png", menu_layout::kMainMenuBackground.x,
                  menu_layout::kMainMenuBackground.y)
{
    name = "Main Menu";
    for (const auto& region : menu_layout::kMainMenuRegions) {
        AddRegion(region);
    }
}

// Each way out clears game->mainMenu when it names this menu, so the game keeps no pointer to a
// killed screen. Quitting is the exception: it only asks, and DialogResult acts on the answer.
void MainMenu::Activate(int region)
{
    switch (region) {
        case 0: {
            auto* next = new GameMenu(game);
            if (game->mainMenu == this) {
                game->mainMenu = nullptr;
            }
            Kill();
            game->gadgets->Add(next);
            game->gadgets->exclusive = next;
            break;
        }
        case 1: {
            if (game->mainMenu == this) {
                game->mainMenu = nullptr;
            }
            // The score list does not claim the exclusive slot, so the slot has to be emptied
            // here. In the game menu case above it is overwritten with the next menu instead.
            if (manager != nullptr && manager->exclusive == this) {
                manager->exclusive = nullptr;
            }
            Kill();
            game->gadgets->Add(new HighScoreList(game, false));
            break;
        }
        case 2:
            if (game->mainMenu == this) {
                game->mainMenu = nullptr;
            }
            OpenOptions(this, "MAIN");
            break;
        case 3: OpenChoice("textures\\reallyquit.png", true); break;
        default: break;
    }
}

void MainMenu::DialogResult(const std::string& result)
{
    // On YES the menu stays disabled while the game quits; any other answer goes to the base
    // class, which enables it again.
    if (result == "YES") {
        game->Quit();
        return;
    }
    PictureMenu::DialogResult(result);
}

GameMenu::GameMenu(GameApp* owner)
    : PictureMenu(owner, owner->mirrorUnlocked ? "textures\\gamemenu.png" : "textures\\gamemenu_locked.png",
                  menu_layout::kGameMenuBackground.x, menu_layout::kGameMenuBackground.y)
{
    name = "Game Menu";
    for (const auto& region : menu_layout::kGameMenuRegions) {
        AddRegion(region);
    }
    // Both are reset to -1, which is no race or hamster index, each time this menu is built, so
    // earlier choices do not carry over.
    owner->timeTrialRace = -1;
    owner->hamster[0] = -1;
}

// Regions 0 and 1 share one path and differ in the mirror flag. That path can stop for a dialog,
// and pending records which question was asked so that DialogResult knows what the answer refers
// to.
void GameMenu::Activate(int region)
{
    if (region == kPracticeRegion) {
        if (manager != nullptr && manager->exclusive == this) {
            manager->exclusive = nullptr;
        }
        Kill();
        game->gadgets->Add(new PracticeMenu(game));
        return;
    }
    if (region == 0 || region == 1) {
        // A locked mirror tournament returns before game->mirror is written, so the refused click
        // leaves the game's settings alone.
        if (region == 1 && !game->mirrorUnlocked) {
            pending = Pending::Locked;
            OpenChoice("textures\\noremix.png", false);
            return;
        }
        game->players[0].inactive = false;
        // Written before either branch goes on, so the skill menu and the tournament start behind
        // it find the choice already made.
        game->mirror = region == 1;
        if (game->SavedTournamentUsable()) {
            pending = Pending::Continue;
            OpenChoice("textures\\continuetournament.png", true);
        } else {
            OpenSkillMenu();
        }
        return;
    }
    if (region == 2) {
        if (manager != nullptr && manager->exclusive == this) {
            manager->exclusive = nullptr;
        }
        Kill();
        game->gadgets->Add(new TimeTrialsScreen(game));
        return;
    }
    if (region == 4) {
        auto* next = new MainMenu(game);
        if (manager != nullptr && manager->exclusive == this) {
            manager->exclusive = nullptr;
        }
        Kill();
        // The new menu is recorded here by hand; MainMenu clears the same pointer when it leaves.
        game->mainMenu = next;
        game->gadgets->Add(next);
        game->gadgets->exclusive = next;
    }
    // Party comes with its screens.
}

// Reached directly when there is no usable saved tournament, and through DialogResult when the
// player declines to continue one.
void GameMenu::OpenSkillMenu()
{
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
    Kill();
    auto* next = new SkillMenu(game);
    game->gadgets->Add(next);
    game->gadgets->exclusive = next;
}

void GameMenu::DialogResult(const std::string& result)
{
    // Takes the pending question and clears it before acting, so it cannot be applied to a later
    // dialog. For the locked notice the work ends once the base class has enabled the menu.
    Pending was = pending;
    pending = Pending::None;
    PictureMenu::DialogResult(result);
    if (was != Pending::Continue) {
        return;
    }
    if (result == "YES") {
        if (manager != nullptr && manager->exclusive == this) {
            manager->exclusive = nullptr;
        }
        Kill();
        // This menu is already killed at this point, so when continuing fails the title and main
        // menu have to be brought up, or the player would be left without a screen.
        if (!game->ContinueTournament()) {
            game->ShowTitle(false);
            game->ShowMainMenu();
        }
    } else {
        OpenSkillMenu();
    }
}

SkillMenu::SkillMenu(GameApp* owner)
    : PictureMenu(owner, "textures\\skillbkg.png", menu_layout::kSkillMenuBackground.x,
                  menu_layout::kSkillMenuBackground.y)
{
    name = "Skill Menu";
    for (const auto& region : menu_layout::kSkillMenuRegions) {
        AddRegion(region);
    }
}

void SkillMenu::Activate(int region)
{
    // Translates the region order into skill numbers: the regions are normal, easy, hard, and the
    // values are 1, 0, 2. Choosing the second region therefore sets skill 0.
    constexpr int kSkills[] = {1, 0, 2};
    if (region < 0 || region >= 3) {
        return;
    }
    // Stored before StartTournament, which takes no skill argument.
    game->skill = kSkills[region];
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
    Kill();
    game->StartTournament();
}

SingleRacePauseMenu::SingleRacePauseMenu(GameApp* owner)
    : PictureMenu(owner, "textures\\pausetimetrial.png", menu_layout::kSingleRacePauseBackground.x,
                  menu_layout::kSingleRacePauseBackground.y)
{
    name = "Pause Menu";
    for (const auto& region : menu_layout::kSingleRacePauseRegions) {
        AddRegion(region);
    }
}

void SingleRacePauseMenu::Activate(int region)
{
    switch (region) {
        case 0:
            Kill();
            game->Resume();
            break;
        case 1: {
            Kill();
            game->Resume();
            // raceIndex stands one above the number passed on: 4 restarts race 3. An index of 0
            // stays 0 through the max, and a missing series also gives 0.
            const int race = game->series != nullptr ? std::max(0, game->series->raceIndex - 1) : 0;
            game->StartSingleRace(race);
            break;
        }
        case 2: OpenOptions(this, "PAUSETT"); break;
        case 3:
            Kill();
            game->EndPlay(false);
            game->ShowTitle(false);
            if (game->party) {
                game->ShowMainMenu();  // the party race chooser comes with party mode
            } else {
                // Skipped in party mode, where the main menu follows. Here it runs before the
                // time-trials screen is created.
                game->KeepGhost();
                game->gadgets->Add(new TimeTrialsScreen(game));
            }
            break;
        default: break;
    }
}

TournamentPauseMenu::TournamentPauseMenu(GameApp* owner)
    : PictureMenu(owner, "textures\\intourneymenu.png", menu_layout::kTournamentPauseBackground.x,
                  menu_layout::kTournamentPauseBackground.y)
{
    name = "Pause Menu";
    for (const auto& region : menu_layout::kTournamentPauseRegions) {
        AddRegion(region);
    }
}

void TournamentPauseMenu::Activate(int region)
{
    if (region == 0) {
        Kill();
        game->Resume();
    } else if (region == 1) {
        OpenOptions(this, "PAUSETOURNEY");
    } else if (region == 2) {
        OpenChoice("textures\\reallyquittourney.png", true);
    }
}

void TournamentPauseMenu::DialogResult(const std::string& result)
{
    // On YES this menu is killed and the base class is not called. Any other answer only enables
    // the menu again, and the race stays paused behind it.
    if (result == "YES") {
        // Abandoning the race takes it back: the tournament screen before it, its start clock, score 0.
        Kill();
        if (game->music1 != nullptr) {
            game->music1->FadeOut(1.0f);
        }
        game->FadeOutMusic(0.5f);
        // A false result is handled here because the pause menu is gone by now and another screen
        // has to take over.
        if (!game->TakeBackRace()) {
            // Race 1 of a fresh tournament: nothing to take back; its screen comes again.
            if (game->series != nullptr) {
                game->ShowTournamentScreen(true, true);
                game->players[0].score = 0;
            }
        }
        return;
    }
    PictureMenu::DialogResult(result);
}

RumblePauseMenu::RumblePauseMenu(GameApp* owner)
    : PictureMenu(owner, "textures\\rumblemenu.png", menu_layout::kRumblePauseBackground.x,
                  menu_layout::kRumblePauseBackground.y)
{
    name = "Pause Menu";
    for (const auto& region : menu_layout::kRumblePauseRegions) {
        AddRegion(region);
    }
}

void RumblePauseMenu::Activate(int region)
{
    if (region == 0) {
        Kill();
        game->Resume();
    } else if (region == 1) {
        OpenOptions(this, "PAUSERR");
    } else if (region == 2) {
        // The arena chooser comes with party mode; until then the main menu follows.
        Kill();
        game->EndPlay(false);
        game->ShowTitle(false);
        game->ShowMainMenu();
    }
}

// --- ListMenu

ListMenu::ListMenu(GameApp* owner) : Gadget(owner), game(owner)
{
    name = "Simple Menu";
    FullScreen(*this);
    // May be null; Layout and Draw have their own fallbacks for that.
    font = owner->GetFont(kMenuFont);
}

ListMenu::~ListMenu() = default;

// Records the item and defers the measuring to the next Layout, so a constructor can add items in
// any number before the menu is shown. The id is what Activate and SideStep later receive.
void ListMenu::AddItem(const char* label, const char* id, const Colour& colour, const char* picture)
{
    Item item;
    item.label = label;
    item.id = id;
    item.colour = colour;
    item.picture = LoadSprite(game, picture);
    items.push_back(std::move(item));
    layoutNeeded = true;
}

// Layout keeps the height given here, while it recomputes that of ordinary items. A spacer is
// neither drawn nor selectable.
void ListMenu::AddSpacer(float spacerHeight)
{
    Item item;
    item.spacer = true;
    item.height = spacerHeight;
    items.push_back(std::move(item));
    layoutNeeded = true;
}

void ListMenu::Added(GadgetManager* added)
{
    Gadget::Added(added);
    // The call is virtual, so a derived menu such as HighScoreList gets to adjust its rectangles
    // here too.
    Layout();
}

namespace {

// Where a label's letters lie below the y it is drawn at: the top and bottom of its glyphs' pictures.
struct Ink {
    float top = 0, bottom = 0;
};

// Finds the highest top and lowest bottom among the visible letters of a label, scaled to the
// font. Spaces and missing glyphs do not count.
Ink LabelInk(const Font* font, const std::string& label)
{
    // The start values are inverted on purpose: the first letter replaces both, and if they are
    // still inverted after the loop the label had no visible letters.
    Ink ink{1e9f, -1e9f};
    if (font != nullptr) {
        // Reading the text as unsigned char keeps characters above 127 from becoming negative
        // indices into the glyphs.
        for (unsigned char c : label) {
            const Font::Glyph& glyph = font->glyphs[c];
            if (glyph.present && glyph.sprite != nullptr && c != ' ') {
                ink.top = std::min(ink.top, static_cast<float>(glyph.yOffset) * font->scale);
                ink.bottom =
                    std::max(ink.bottom, static_cast<float>(glyph.yOffset + glyph.sprite->height) * font->scale);
            }
        }
    }
    if (ink.top > ink.bottom) {
        const float lineHeight = font != nullptr && font->lineHeight > 0 ? static_cast<float>(font->lineHeight) : 40.0f;
        // An estimate for labels without letters: a line height of 40 gives a top of 8 and a
        // bottom of 32.
        ink = {0.2f * lineHeight, 0.8f * lineHeight};
    }
    return ink;
}

}  // namespace

// Measures the items first, then places the block and the rectangles, because the block hangs from
// the bottom edge and its top follows from the total height. The rectangles are stored without the
// scroll offset, which drawing and hit tests add themselves.
void ListMenu::Layout()
{
    using namespace menu_layout;
    // Every line is as tall as the letters of the menu's labels plus the gap, so no two lines touch; the
    // hit rectangle and the highlight are the line itself.
    Ink letters{1e9f, -1e9f};
    for (const Item& item : items) {
        if (!item.spacer) {
            Ink ink = LabelInk(font, item.label);
            letters.top = std::min(letters.top, ink.top);
            letters.bottom = std::max(letters.bottom, ink.bottom);
        }
    }
    // Still inverted when the menu holds nothing but spacers, or nothing at all.
    if (letters.top > letters.bottom) {
        letters = LabelInk(nullptr, "");
    }
    inkTop = letters.top;
    inkHeight = letters.bottom - letters.top;
    widest = minimumWidth;
    totalHeight = 0;
    for (Item& item : items) {
        if (!item.spacer) {
            float textWidth = font != nullptr ? static_cast<float>(font->TextWidth(item.label.c_str())) : 0;
            // The extra 7 or 2 pixels are the gap before the text, and Draw uses the same values.
            // With a 48-pixel picture and 200 pixels of text the line needs 48 + 7 + 200 + 5 =
            // 260.
            float pictureWidth = item.picture != nullptr ? static_cast<float>(item.picture->width) + 7 : 2;
            widest = std::max(widest, textWidth + pictureWidth + 5);
            float pictureHeight = item.picture != nullptr ? static_cast<float>(item.picture->height) + 2 : 0;
            item.height = std::max(inkHeight + kListGap, pictureHeight);
        }
        totalHeight += item.height;
    }
    headerHeight = header.empty() ? 0 : HeaderStripHeight();
    // The block is aligned to the right: a widest line of 300 starts at 790 - 10 - 300 = 480 and
    // ends at 780.
    blockX = kListRight - kListMargin - widest;
    windowTop = kListTop + headerHeight + kListMargin;
    windowBottom = kListBottom;
    blockTop = windowBottom - totalHeight;
    float top = blockTop;
    for (Item& item : items) {
        if (!item.spacer) {
            item.rect = Rect(blockX, top, widest, item.height);
        }
        top += item.height;
    }
    // Taller than the room between the title and the bottom: the list scrolls, from its first line.
    scrolling = blockTop < windowTop;
    scrollBottom = 0;
    // Without a header the window runs from 238 to 575. A list 500 high has its block top at 75,
    // so scrollTop is 163: that offset brings the first line to 238, and offset 0 brings the last
    // line's end to 575.
    scrollTop = scrolling ? windowTop - blockTop : 0;
    // The start position is set on the first layout only. Later layouts keep the player's
    // position, and the clamp fits it to the new range.
    if (!scrollPlaced) {
        scrollPlaced = true;
        scrollOffset = scrollTop;
    }
    scrollOffset = std::clamp(scrollOffset, scrollBottom, scrollTop);
    upArrow = Rect(blockX - 55, windowTop, 41, 60);
    downArrow = Rect(blockX - 55, windowBottom - 60, 41, 60);
    // Picks the first line that is not a spacer, but only while nothing is selected, so a new
    // layout does not move the selection.
    if (selection < 0) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].spacer) {
                selection = static_cast<int>(i);
                break;
            }
        }
    }
    layoutNeeded = false;
    SetFocus(true);
}

float ListMenu::HeaderStripHeight() const
{
    Ink ink = LabelInk(game->GetFont(kHeaderFont), header);
    // Leaves 4 pixels above and below the letters, with a minimum of 20: letters 18 high give a
    // strip of 26.
    return std::max(20.0f, ink.bottom - ink.top + 8);
}

// In a scrolling list a line counts only when it fits the window whole. Draw and ItemAt both ask
// here, so a line that is not drawn cannot be clicked. The half pixel absorbs rounding.
bool ListMenu::ItemShown(const Item& item) const
{
    if (item.spacer) {
        return false;
    }
    return !scrolling || (item.rect.y + scrollOffset >= windowTop - 0.5f &&
                          item.rect.y + item.rect.height + scrollOffset <= windowBottom + 0.5f);
}

int ListMenu::ItemAt(float px, float py) const
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // The stored rectangle is moved by the scroll offset, so the test matches where Draw puts
        // the line.
        if (ItemShown(item) && Rect(item.rect.x, item.rect.y + scrollOffset, item.rect.width, item.rect.height)
                                   .PointIn(px, py)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ListMenu::KeyPress(int key)
{
    if (items.empty()) {
        return;
    }
    int count = static_cast<int>(items.size());
    int step = 0;
    if (key == kMenuKeyDown) {
        step = 1;
    } else if (key == kMenuKeyUp) {
        step = -1;
    } else if ((key == kMenuKeyLeft || key == kMenuKeyRight) && selection >= 0) {
        // Left and right do not move the selection in a list; they are passed on with the id of
        // the selected item, for instance to change its value.
        SideStep(items[static_cast<std::size_t>(selection)].id, key == kMenuKeyLeft ? -1 : 1);
        return;
    } else {
        return;
    }
    // Without a selection the start lies just outside the list: down goes from -1 to 0, and up
    // goes from 0 to the last item, since (0 - 1 + 5) % 5 = 4 for five items.
    int at = selection < 0 ? (step > 0 ? -1 : 0) : selection;
    // Stepping past spacers and empty labels ends after one full round, so a list with no
    // selectable item cannot loop forever.
    for (int tries = 0; tries < count; ++tries) {
        at = (at + step + count) % count;
        if (!items[static_cast<std::size_t>(at)].spacer && !items[static_cast<std::size_t>(at)].label.empty()) {
            selection = at;
            return;
        }
    }
}

void ListMenu::Update()
{
    // Items added since the last layout have no rectangle yet, so they are measured before input
    // and scrolling use them.
    if (layoutNeeded) {
        Layout();
    }
    if (manager != nullptr && manager->focus == this) {
        int code = navigator.Step(MenuPushes(*game), kListRepeat);
        if (code != 0) {
            KeyPress(code);
        }
        bool pressed = game->ActionPressed(2);
        if (arming) {
            // The press that opened the menu (or one held over from the screen before) only arms it.
            if (!pressed) {
                arming = false;
            }
        } else if (pressed && selection >= 0) {
            Activate(items[static_cast<std::size_t>(selection)].id);
            // Activate may have killed the menu, so the scrolling below is skipped.
            if (killed) {
                return;
            }
        }
    }
    if (scrolling && selection >= 0) {
        // The selected line scrolls into the window.
        const Rect& rect = items[static_cast<std::size_t>(selection)].rect;
        if (rect.y + rect.height + scrollOffset > windowBottom + 0.5f) {
            scrollDown = true;
            scrollUp = false;
        } else if (rect.y + scrollOffset < windowTop - 0.5f) {
            scrollUp = true;
            scrollDown = false;
        }
        // A smaller offset moves the lines up, so scrolling down lowers scrollOffset, by 5 pixels
        // per update. Each flag clears itself when its end of the range is reached.
        if (scrollDown) {
            scrollOffset = std::max(scrollBottom, scrollOffset - 5);
            scrollDown = scrollOffset > scrollBottom;
        } else if (scrollUp) {
            scrollOffset = std::min(scrollTop, scrollOffset + 5);
            scrollUp = scrollOffset < scrollTop;
        }
    }
}

void ListMenu::MouseMove(int mx, int my)
{
    Gadget::MouseMove(mx, my);
    int at = ItemAt(static_cast<float>(mx), static_cast<float>(my));
    if (at >= 0) {
        selection = at;
    }
}

void ListMenu::MouseDown(int mx, int my, int button)
{
    if (button != 0) {
        return;
    }
    float px = static_cast<float>(mx);
    float py = static_cast<float>(my);
    // The arrows only set a direction; Update does the moving. They are tested before the lines
    // and swallow the click.
    if (scrolling && upArrow.PointIn(px, py)) {
        scrollUp = true;
        scrollDown = false;
        return;
    }
    if (scrolling && downArrow.PointIn(px, py)) {
        scrollDown = true;
        scrollUp = false;
        return;
    }
    int at = ItemAt(px, py);
    if (at >= 0) {
        // Unlike a picture menu, a list selects the line under the click itself, so it does not
        // depend on an earlier MouseMove.
        selection = at;
        Activate(items[static_cast<std::size_t>(at)].id);
    }
}

void ListMenu::Draw(Graphics* graphics)
{
    using namespace menu_layout;
    if (graphics == nullptr) {
        return;
    }
    // The box holds the lines shown: all of them, or the window of a scrolling list.
    const float shownTop = std::max(blockTop + scrollOffset, windowTop);
    const float shownBottom = std::min(blockTop + totalHeight + scrollOffset, windowBottom);
    const float boxTop = shownTop - kListMargin;
    graphics->FillRect(blockX - kListMargin, boxTop, widest + 2 * kListMargin,
                       shownBottom - shownTop + 2 * kListMargin, Colour(0, 0, 1, 0.75f));
    if (!header.empty()) {
        graphics->FillRect(blockX - kListMargin, boxTop - headerHeight, widest + 2 * kListMargin, headerHeight,
                           Colour(0.5f, 0.5f, 1, 0.75f));
        if (Font* headerFont = game->GetFont(kHeaderFont)) {
            // The header's letters centred in its strip.
            Ink ink = LabelInk(headerFont, header);
            // Subtracting ink.top makes up for the gap between the drawing position and the
            // letters. In a strip of 26 with letters from 4 to 22 the text is drawn at the strip's
            // top, which leaves 4 pixels on both sides.
            float textY = boxTop - headerHeight + (headerHeight - (ink.bottom - ink.top)) / 2 - ink.top;
            headerFont->DrawText(header.c_str(), blockX - 5, textY, Colour(1, 1, 1, 0.65f));
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (!ItemShown(item)) {
            continue;
        }
        const float top = item.rect.y + scrollOffset;
        if (static_cast<int>(i) == selection) {
            graphics->FillRect(item.rect.x - 2, top, item.rect.width + 4, item.rect.height,
                               Colour(0.5f, 0.5f, 1, 0.95f));
        }
        float textX = blockX;
        if (item.picture != nullptr) {
            // A picture lower than its line is centred in it; Layout made the line at least 2
            // pixels higher than the picture.
            item.picture->Draw(blockX, top + (item.height - static_cast<float>(item.picture->height)) / 2);
            textX += static_cast<float>(item.picture->width) + 7;
        } else {
            textX += 2;
        }
        if (font != nullptr) {
            // The letters centred on the line.
            float textY = top + (item.height - inkHeight) / 2 - inkTop;
            font->DrawTextShadowed(item.label.c_str(), textX, textY, 2, 2, item.colour, Colour(0, 0, 0, 0.6f));
        }
    }
}

void ListMenu::Activate(const std::string&) {}
void ListMenu::SideStep(const std::string&, int) {}

// --- practice pause menu

PracticePauseMenu::PracticePauseMenu(GameApp* owner) : ListMenu(owner)
{
    name = "Pause Menu";
    AddItem("RESUME", "RESUME", Colour(0.75f, 1, 0.75f));
    AddItem("RESTART RACE", "RESTART", Colour(0.75f, 1, 0.75f));
    AddItem("OPTIONS", "OP", Colour(1, 1, 1));
    AddSpacer(10);
    AddItem("QUIT THIS RACE", "BACK", Colour(1, 0.75f, 0.75f));
}

void PracticePauseMenu::Activate(const std::string& id)
{
    if (id == "RESUME") {
        Kill();
        game->Resume();
    } else if (id == "RESTART") {
        Kill();
        game->Resume();
        // Steps back from raceIndex as the single-race pause menu does, with 0 as the lower limit
        // and as the value without a series.
        int race = game->series != nullptr ? std::max(0, game->series->raceIndex - 1) : 0;
        game->StartPractice(race);
    } else if (id == "BACK") {
        Kill();
        game->EndPlay(false);
        game->ShowTitle(false);
        game->gadgets->Add(new PracticeMenu(game));
    } else if (id == "OP") {
        OpenOptions(this, "PAUSEPRACTICE");
    }
}

// --- practice menu

namespace {

// One line of the practice menu. The position in the table doubles as the item id and as the race
// number given to StartPractice, so moving an entry changes which race its label starts.
struct PracticeEntry {
    const char* label;
    const char* shortName;  // the id of a locked entry is "LOCKED " + this
    const char* picture;
    Colour colour;
    int race;               // race number whose unlock flag guards it; 0 = always open
    bool spacerBefore;
};

constexpr float kGrey = 0.65f;

// The first three entries are open from the start. For the others the flag number is the position
// counted from 1: the fourth entry, DIZZY, uses flag 4.
const PracticeEntry kPracticeEntries[] = {
    {"WARM-UP RACE", "WARM-UP", "Textures\\practice-level1.png", Colour(1, 0.75f, 1), 0, false},
    {"BEGINNER RACE", "BEGINNER", "Textures\\practice-cascade.png", Colour(1, 0.75f, 0.25f), 0, false},
    {"INTERMEDIATE RACE", "INTERMEDIATE", "Textures\\practice-level2.png", Colour(0.75f, 0.75f, 1), 0, false},
    {"DIZZY RACE", "DIZZY", "Textures\\practice-level3.png", Colour(0.75f, 1, 0.75f), 4, true},
    {"TOWER RACE", "TOWER", "Textures\\practice-level4.png", Colour(1, 0.9f, 0.45f), 5, false},
    {"UP RACE", "UP", "Textures\\practice-up.png", Colour(0.75f, 0.45f, 1), 6, false},
    {"NEON RACE", "NEON", "Textures\\practice-neon.png", Colour(1, 1, 0), 7, true},
    {"EXPERT RACE", "EXPERT", "Textures\\practice-level5.png", Colour(1, 0.25f, 0.25f), 8, false},
    {"ODD RACE", "ODD", "Textures\\practice-level6.png", Colour(1, 0.75f, 0), 9, false},
    {"TOOB RACE", "TOOB", "Textures\\practice-level8.png", Colour(0.75f, 0.75f, 1), 10, true},
    {"WOBBLY RACE", "WOBBLY", "Textures\\practice-level7.png", Colour(0.61f, 0.94f, 0.29f), 11, false},
    {"GLASS RACE", "GLASS", "Textures\\practice-glass.png", Colour(1, 0.75f, 1), 12, false},
    {"SKY RACE", "SKY", "Textures\\practice-level9.png", Colour(0.25f, 0.75f, 1), 13, true},
    {"MASTER RACE", "MASTER", "Textures\\practice-level10.png", Colour(0.85f, 0.72f, 0.27f), 14, false},
    {"IMPOSSIBLE RACE", "IMPOSSIBLE", "Textures\\practice-impossible.png", Colour(1, 0, 0), 15, false},
};

}  // namespace

std::string LockedRaceMessage(const std::string& shortName)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "THIS RACE ISN'T UNLOCKED YET!  TO UNLOCK %s RACE, YOU NEED TO REACH IT WHILE PLAYING A NORMAL OR "
                  "FRENZIED TOURNAMENT GAME!",
                  shortName.c_str());
    return text;
}

PracticeMenu::PracticeMenu(GameApp* owner) : ListMenu(owner)
{
    name = "Practice Menu";
    SetHeader("CHOOSE A PRACTICE RACE!");
    bool spacerDue = false;
    for (std::size_t i = 0; i < std::size(kPracticeEntries); ++i) {
        const PracticeEntry& entry = kPracticeEntries[i];
        // A gap asked for by a race that is left out carries over to the next race that is listed.
        // If TOOB is missing, the space appears before WOBBLY.
        spacerDue = spacerDue || entry.spacerBefore;
        // A race whose board does not exist yet is not offered at all.
        if (owner->raceHasBoard && !owner->raceHasBoard(static_cast<int>(i) + 1)) {
            continue;
        }
        // No gap goes above the first line, even when the races before it were left out.
        if (spacerDue && !items.empty()) {
            AddSpacer(10);
        }
        spacerDue = false;
        bool open = entry.race == 0 || owner->raceUnlocked[static_cast<std::size_t>(entry.race)];
        if (open) {
            AddItem(entry.label, std::to_string(i).c_str(), entry.colour, entry.picture);
        } else {
            // The id carries the short name, so Activate can build the message without going back
            // to the table.
            std::string id = std::string("LOCKED ") + entry.shortName;
            AddItem(entry.label, id.c_str(), Colour(kGrey, kGrey, kGrey), "lock.png");
        }
    }
    AddSpacer(10);
    AddItem("PREVIOUS MENU", "BACK", Colour(1, 0.75f, 0.75f));
}

void PracticeMenu::Activate(const std::string& id)
{
    // Tests for a prefix. "LOCKED " is 7 characters long, so "LOCKED DIZZY" yields "DIZZY". The
    // menu stays alive under the dialog.
    if (id.rfind("LOCKED", 0) == 0) {
        std::string shortName = id.size() > 7 ? id.substr(7) : std::string();
        game->gadgets->Add(new OkayDialog(game, "NOT UNLOCKED!", LockedRaceMessage(shortName).c_str(), 600));
        return;
    }
    // Has to come before the conversion below, because atoi turns text that is no number into 0,
    // which is a valid race.
    if (id == "BACK") {
        Kill();
        auto* next = new GameMenu(game);
        game->gadgets->Add(next);
        game->gadgets->exclusive = next;
        return;
    }
    int race = std::atoi(id.c_str());
    // Ids count races from 0 but raceHasBoard counts from 1. A race starts only if that callback
    // is set and confirms the board.
    if (race < 0 || race >= GameApp::kRaces || !game->raceHasBoard || !game->raceHasBoard(race + 1)) {
        return;
    }
    Kill();
    game->players[0].inactive = false;
    game->StartPractice(race);
}

// --- OkayDialog

OkayDialog::OkayDialog(GameApp* owner, const char* titleText, const char* message, float wrapWidth)
    : Gadget(owner), game(owner), title(titleText != nullptr ? titleText : "")
{
    name = "Okay Dialog";
    Font* font = owner->GetFont(kMenuFont);
    float lineHeight = font != nullptr ? static_cast<float>(font->lineHeight) : 40.0f;
    auto widthOf = [font](const std::string& text) {
        return font != nullptr ? static_cast<float>(font->TextWidth(text.c_str())) : static_cast<float>(text.size()) * 16;
    };
    // Word wrap at wrapWidth; a word wider than the width stands on its own line.
    std::string text = message != nullptr ? message : "";
    std::string line;
    std::size_t at = 0;
    float widestLine = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // Repeated spaces produce empty words; dropping them leaves single spaces between the
        // words of a line.
        if (word.empty()) {
            continue;
        }
        std::string candidate = line.empty() ? word : line + " " + word;
        // A line is closed when the next word would push it past the limit. At 16 pixels per
        // character and a width of 600, 37 characters (592) fit and 38 (608) do not. An empty line
        // accepts any word, so the loop cannot stall on a long one.
        if (!line.empty() && widthOf(candidate) > wrapWidth) {
            widestLine = std::max(widestLine, widthOf(line));
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    // The loop stores a line only when another word overflows it, so the last one is added here.
    if (!line.empty()) {
        widestLine = std::max(widestLine, widthOf(line));
        lines.push_back(line);
    }
    float textHeight = static_cast<float>(lines.size()) * lineHeight;
    float boxWidth = widestLine + 60;
    // Three lines of 40 give 120 + 80 + 105 = 305, and the box is then centred on the 800 x 600
    // screen.
    float boxHeight = textHeight + 2 * lineHeight + 105;
    box = Rect(400 - boxWidth / 2, 300 - boxHeight / 2, boxWidth, boxHeight);
    // The gadget covers just the box, not the screen. That is why the mouse handlers add x and y
    // back before testing the button.
    x = box.x;
    y = box.y;
    width = box.width;
    height = box.height;
    float buttonWidth = widthOf("OKAY!") + 40;
    float buttonHeight = lineHeight + 10;
    // The button is lineHeight + 10 high and starts lineHeight + 30 above the lower edge, which
    // leaves 20 pixels below it for any font.
    button = Rect(box.x + (box.width - buttonWidth) / 2, box.y + box.height - (lineHeight + 30), buttonWidth,
                  buttonHeight);
}

void OkayDialog::Added(GadgetManager* added)
{
    Gadget::Added(added);
    // Holding the exclusive slot keeps the menu underneath from getting the mouse; Close releases
    // it.
    added->exclusive = this;
    SetFocus(true);
}

void OkayDialog::Close()
{
    if (manager != nullptr && manager->exclusive == this) {
        manager->exclusive = nullptr;
    }
    SetFocus(false);
    Kill();
    // Marks the action latches as pressed. An OkayDialog opened right afterwards stays in its
    // arming phase until they have returned to 0.
    game->actionLatch.fill(GameApp::kLatchPressed);
}

void OkayDialog::Update()
{
    bool pressed = game->ActionPressed(2);
    // While arming, the dialog waits until no action is pressed and the latches are back to 0, so
    // the press that opened it cannot also close it.
    if (arming) {
        if (!pressed && std::all_of(game->actionLatch.begin(), game->actionLatch.end(), [](int l) { return l == 0; })) {
            arming = false;
        }
        return;
    }
    if (pressed) {
        Close();
    }
}

void OkayDialog::MouseMove(int mx, int my)
{
    Gadget::MouseMove(mx, my);
    // The button's rectangle is in screen coordinates while the mouse position is relative to the
    // dialog, hence the added x and y.
    buttonSelected = button.PointIn(static_cast<float>(mx) + x, static_cast<float>(my) + y);
}

void OkayDialog::MouseDown(int mx, int my, int button_)
{
    if (button_ == 0 && button.PointIn(static_cast<float>(mx) + x, static_cast<float>(my) + y)) {
        Close();
    }
}

void OkayDialog::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    Font* font = game->GetFont(kMenuFont);
    float lineHeight = font != nullptr ? static_cast<float>(font->lineHeight) : 40.0f;
    // Painted back to front: the dimmed screen, the box, its inner panel, then the title bar.
    // Without a font the drawing ends after these.
    graphics->FillRect(0, 0, 800, 600, Colour(0, 0, 0, 0.75f));
    graphics->FillRect(box, Colour(0, 0, 1, 0.5f));
    graphics->FillRect(box.x + 10, box.y + 10, box.width - 20, box.height - 20, Colour(0, 0, 1, 1));
    graphics->FillRect(box.x + 20, box.y + 25, box.width - 40, 55, Colour(0, 1, 1, 0.5f));
    if (font == nullptr) {
        return;
    }
    font->DrawTextCentred(title.c_str(), box.x + box.width / 2, box.y + 25, Colour(1, 1, 0, 1));
    float lineY = box.y + lineHeight + 50;
    for (const std::string& text : lines) {
        font->DrawText(text.c_str(), box.x + 30, lineY, Colour(1, 1, 1, 1));
        lineY += lineHeight;
    }
    if (buttonSelected) {
        graphics->FillRect(button, Colour(0.5f, 0.5f, 1, 0.95f));
    }
    font->DrawTextCentred("OKAY!", button.x + button.width / 2, button.y + 5, Colour(0.75f, 1, 0.75f, 1));
}
