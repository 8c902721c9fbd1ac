// The high-score screens; see high_score_screens.h.
#include "game/high_score_screens.h"

#include <algorithm>
#include <cstdio>

#include "game/game_app.h"
#include "graphics/font.h"
#include "graphics/outline.h"
#include "graphics/sprite.h"
#include "audio/music_system.h"

namespace {

// Carries a finished tournament's score into the score table and shows the result, using two
// gadgets. The entry gathers characters in typed; Accept or Skip then kills it and adds a list
// that knows it came from a tournament. The list draws straight from the game's score table, so a
// score has to be added there before the list can show it. In both classes Update moves the
// animation values by a fixed amount or factor per call, and Draw merely reads them.
constexpr const char* kFont = "fonts\\myriadpro35bold";

std::unique_ptr<Sprite> Load(GameApp* game, const std::string& file)
{
    Graphics* graphics = game->Gfx();
    if (graphics == nullptr) {
        return nullptr;
    }
    return std::make_unique<Sprite>(graphics, file.c_str());
}

// The shadow, outline and white of the high-score texts.
void DrawScoreText(Font* font, const char* text, float x, float y, TextAlign align)
{
    OutlineRing rings[2];
    ResultRings(rings, 7.0f, 7.0f);
    DrawOutlinedText(font, text, x, y, align, rings, 2, Colour(1, 1, 1, 1));
}

}  // namespace

// --- name entry

HighScoreEntry::HighScoreEntry(GameApp* owner, int playerSlot) : Gadget(owner), game(owner), slot(playerSlot)
{
    name = "High Score Entry";
    x = 0;
    y = 0;
    width = 800;
    height = 600;
    bigStar = Load(owner, "textures\\newscore_bigstar.png");
    enterName = Load(owner, "textures\\newscore_enteryourname.png");
    okButton = Load(owner, "textures\\okbutton.png");
    // The slot is held to 0..3 to index the array and the stored choice to 0..9 to name a picture,
    // so a choice of -1, which GameMenu writes on opening, loads win_hamster0.png.
    const int choice = std::clamp(owner->hamster[static_cast<std::size_t>(std::clamp(slot, 0, 3))], 0, 9);
    hamster = Load(owner, "textures\\win_hamster" + std::to_string(choice) + ".png");
    // Without a font the flags stay false, so Accepts refuses every character and only an empty
    // name can be entered.
    if (Font* font = owner->GetFont(kFont)) {
        for (std::size_t c = 0; c < glyphs.size(); ++c) {
            glyphs[c] = font->glyphs[c].sprite != nullptr;
        }
    }
    owner->PlaySong("HIGH SCORES");
}

HighScoreEntry::~HighScoreEntry() = default;

void HighScoreEntry::Added(GadgetManager* added)
{
    Gadget::Added(added);
    SetFocus(true);
}

void HighScoreEntry::Update()
{
    alpha = std::min(1.0f, alpha + 0.02f);
    // Loses a tenth per update (600, 540, 486 and so on), so the hamster falls fast at first and
    // settles gently near y 106.
    drop *= 0.9f;
    if (++blinkTicks >= 25) {
        blinkTicks = 0;
        cursorOn = !cursorOn;
    }
}

// The range is tested before the lookup, which keeps the index inside the 256 flags.
bool HighScoreEntry::Accepts(int character) const
{
    return character > 0 && character < 256 && typed.size() < kMaxName &&
           glyphs[static_cast<std::size_t>(character)];
}

void HighScoreEntry::KeyChar(int character)
{
    if (killed) {
        return;
    }
    // 13, 27 and 8 are the character codes of Enter, Escape and Backspace; they bypass Accepts, so
    // they still work when the name is full.
    switch (character) {
        case 13: Accept(); return;
        case 27: Skip(); return;
        case 8:
            if (!typed.empty()) {
                typed.pop_back();
            }
            return;
        default:
            if (Accepts(character)) {
                typed.push_back(static_cast<char>(character));
            }
    }
}

void HighScoreEntry::MouseDown(int mx, int my, int button)
{
    const auto& ok = menu_layout::kNameEntryOk;
    if (button == 0 && Rect(ok.x, ok.y, ok.width, ok.height).PointIn(static_cast<float>(mx), static_cast<float>(my))) {
        Accept();
    }
}

void HighScoreEntry::Accept()
{
    // A second Enter or click on a killed entry must not add the score twice.
    if (killed) {
        return;
    }
    Kill();
    game->highScores.Add(typed, static_cast<std::int32_t>(game->players[static_cast<std::size_t>(std::clamp(slot, 0, 3))].score));
    game->gadgets->Add(new HighScoreList(game, true));
    game->highScores.Save(GameApp::HighScorePath());
}

void HighScoreEntry::Skip()
{
    if (killed) {
        return;
    }
    Kill();
    game->gadgets->Add(new HighScoreList(game, true));
}

void HighScoreEntry::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    const Colour faded(1, 1, 1, alpha);
    if (bigStar != nullptr) {
        bigStar->Draw(65.0f, 0.0f, faded);
    }
    if (hamster != nullptr) {
        hamster->Draw(283.0f, 106.0f + drop);
    }
    if (enterName != nullptr) {
        enterName->Draw(290.0f, 220.0f, faded);
    }
    if (okButton != nullptr) {
        okButton->Draw(menu_layout::kNameEntryOkPicture.x, menu_layout::kNameEntryOkPicture.y, faded);
    }
    std::string shown = cursorOn ? typed + "*" : typed;
    DrawScoreText(game->GetFont(kFont), shown.c_str(), 397.0f, 295.0f, TextAlign::Centre);
}

// --- the list

HighScoreList::HighScoreList(GameApp* owner, bool tournament) : ListMenu(owner), fromTournament(tournament)
{
    name = "High Scores";
    stuff = Load(owner, "textures\\highscorestuff.png");
    okButton = Load(owner, "textures\\okbutton.png");
    blot = Load(owner, "textures\\win_blot.png");
    if (fromTournament) {
        AddItem("DONE", "BACK2TOURNAMENT", Colour(1, 1, 0.75f));
    } else {
        AddItem("DONE", "BACK", Colour(1, 0.75f, 0.75f));
    }
}

HighScoreList::~HighScoreList() = default;

void HighScoreList::Layout()
{
    ListMenu::Layout();
    const auto& ok = menu_layout::kHighScoreListOk;
    // The base layout puts the line in the bottom right box, so its rectangle is replaced
    // afterwards to match the OK picture. The constructor adds one item, so front() exists.
    items.front().rect = Rect(ok.x, ok.y, ok.width, ok.height);
}

void HighScoreList::Update()
{
    ListMenu::Update();
    // The base Update may have activated DONE and killed this screen.
    if (killed) {
        return;
    }
    veil = std::min(0.75f, veil + 0.01f);
    alpha = std::min(1.0f, alpha + 0.01f);
    counter = std::min(100, counter + 1);
    // At 25 pixels per update row 1 arrives after 1800 / 25 = 72 updates and row 5 after 2600 / 25
    // = 104, so the rows land one after another.
    for (float& offset : slide) {
        offset = std::max(0.0f, offset - 25);
    }
    panelLow = std::max(0.0f, panelLow - 7);
    panelHigh = std::min(0.0f, panelHigh + 7);
}

void HighScoreList::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    graphics->FillRect(0, 0, 800, 600, Colour(1, 1, 1, veil));
    if (blot != nullptr) {
        blot->Draw(31.0f, 39.0f, Colour(1, 1, 1, alpha));
    }
    if (stuff != nullptr) {
        stuff->Draw(0.0f, 310.0f + panelLow);
        stuff->Draw(0.0f, -370.0f + panelHigh);
    }
    if (okButton != nullptr) {
        okButton->Draw(menu_layout::kHighScoreListOk.x, menu_layout::kHighScoreListOk.y + panelLow);
    }
    Font* font = game->GetFont(kFont);
    for (int row = 1; row <= 5; ++row) {
        // Odd rows start to the right of their place and even rows to the left; the offset shrinks
        // to 0.
        const float s = slide[static_cast<std::size_t>(row - 1)] * (row % 2 == 1 ? 1.0f : -1.0f);
        const float y = 150.0f + 55.0f * static_cast<float>(row - 1);
        char text[300];
        // A stored name has at most 255 characters, so with its number it fits the buffer. Rows
        // past the end of the table show an empty name and 0.
        std::snprintf(text, sizeof text, "%d. %s", row, game->highScores.NameAt(row).c_str());
        DrawScoreText(font, text, 100.0f + s, y, TextAlign::Left);
        std::snprintf(text, sizeof text, "%d", game->highScores.ScoreAt(row));
        DrawScoreText(font, text, 700.0f + s, y, TextAlign::Right);
    }
}

void HighScoreList::Activate(const std::string& id)
{
    if (id == "BACK") {
        Kill();
        game->ShowMainMenu();
    } else if (id == "BACK2TOURNAMENT") {
        Kill();
        if (game->series != nullptr) {
            game->series->TakeBack();
        } else {
            game->ShowMainMenu();
        }
    }
}
