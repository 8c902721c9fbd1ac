// Screen layout of the picture menus: where each background is drawn and the
// regions that are hit-tested on it, in logical pixels of the 800 x 600 screen.
//
// The menus build their regions from these tables, and the content tool draws
// each menu picture's labels inside the same rectangles, so a picture and its
// hit test cannot drift apart. Regions are listed in the order the menus add
// them (the first is the one selected at the start unless a menu says otherwise).
#pragma once

#include <array>

namespace menu_layout {

struct Point {
    float x;
    float y;
};

struct Region {
    float x;
    float y;
    float width;
    float height;
    float markerScale = 1.0f;
};

// Selection markers of the picture menus: squares of side kMarkerSide x (region scale), pulsing by up to
// kMarkerPulse, drawn a second time kMarkerHalo larger on every side as a halo, centred kMarkerOffset
// outside the region's left and right edges (the right one mirrored). The marker picture keeps its shape
// inside kMarkerShape (in its own 128-pixel square, the point towards +x), so its point stops short of the
// region it flanks. The content tool draws the picture within it; menus_test holds every menu to it.
inline constexpr float kMarkerSide = 128;
inline constexpr float kMarkerPulse = 8;
inline constexpr float kMarkerHalo = 4;
inline constexpr float kMarkerOffset = 18;
struct Box {
    float left, top, right, bottom;
};
inline constexpr Box kMarkerShape{6, 40, 66, 88};

// The screen area the two markers of a region can cover at their largest (left marker first).
constexpr std::array<Box, 2> MarkerExtents(const Region& region)
{
    const float side = (kMarkerSide + kMarkerPulse) * region.markerScale;
    const float drawn = side + 2 * kMarkerHalo;   // the halo's square
    const float unit = drawn / kMarkerSide;        // screen pixels per picture pixel of the halo
    const float cy = region.y + region.height / 2;
    const float top = cy - drawn / 2 + kMarkerShape.top * unit;
    const float bottom = cy - drawn / 2 + kMarkerShape.bottom * unit;
    const float leftSquare = region.x - kMarkerOffset - drawn / 2;
    const float rightSquare = region.x + region.width + kMarkerOffset + drawn / 2;  // its right edge
    return {{{leftSquare + kMarkerShape.left * unit, top, leftSquare + kMarkerShape.right * unit, bottom},
             {rightSquare - kMarkerShape.right * unit, top, rightSquare - kMarkerShape.left * unit, bottom}}};
}

// List menus (the practice menu, the practice pause menu, the high scores): a box at the bottom right whose
// items stay between kListTop (below the title picture's name and motto) and kListBottom, scrolling when
// they do not fit; kListGap lies between two labels' letters.
inline constexpr float kListRight = 790;
inline constexpr float kListTop = 228;
inline constexpr float kListBottom = 575;
inline constexpr float kListMargin = 10;
inline constexpr float kListGap = 10;

// Main menu: game menu, high scores, options, quit.
inline constexpr Point kMainMenuBackground{214, 329};
inline constexpr std::array<Region, 4> kMainMenuRegions{{
    {277, 354, 248, 56},
    {292, 411, 218, 44},
    {327, 455, 148, 44, 0.75f},
    {341, 523, 123, 41, 0.65f},
}};

// Game menu (also its locked form): tournament, mirror tournament, time trials, party, back, and practice
// beside back.
inline constexpr Point kGameMenuBackground{214, 293};
inline constexpr std::array<Region, 6> kGameMenuRegions{{
    {284, 342, 233, 40, 0.75f},
    {292, 384, 218, 40, 0.75f},
    {302, 430, 195, 38, 0.65f},
    {289, 470, 224, 38, 0.65f},
    {364, 548, 74, 26, 0.5f},
    {319, 510, 164, 34, 0.6f},
}};
// The lock on the mirror tournament's button while it is locked: inside the button, left of its label.
inline constexpr Region kGameMenuLock{300, 387, 34, 34};

// Skill menu, full screen: normal (selected first), easy, hard.
inline constexpr Point kSkillMenuBackground{0, 0};
inline constexpr std::array<Region, 3> kSkillMenuRegions{{
    {293, 211, 222, 320},
    {93, 263, 195, 253},
    {522, 253, 193, 272},
}};

// Tournament pause menu: resume, options, quit.
inline constexpr Point kTournamentPauseBackground{214, 357};
inline constexpr std::array<Region, 3> kTournamentPauseRegions{{
    {314, 386, 174, 51},
    {328, 440, 146, 43, 0.65f},
    {315, 487, 172, 45, 0.65f},
}};

// Single-race pause menu: resume, restart, options, quit.
inline constexpr Point kSingleRacePauseBackground{214, 317};
inline constexpr std::array<Region, 4> kSingleRacePauseRegions{{
    {314, 346, 174, 51},
    {288, 399, 229, 41, 0.65f},
    {328, 442, 146, 43, 0.65f},
    {315, 487, 172, 45, 0.65f},
}};

// Rumble pause menu: resume, options, quit.
inline constexpr Point kRumblePauseBackground{214, 357};
inline constexpr std::array<Region, 3> kRumblePauseRegions{{
    {314, 386, 174, 51},
    {328, 440, 146, 43, 0.65f},
    {292, 487, 218, 45, 0.65f},
}};

// Choice dialogs: the picture, and the yes/no or the single OK button.
inline constexpr Point kDialogPicture{150, 99};
inline constexpr Region kDialogYesButton{271, 353, 131, 90};
inline constexpr Region kDialogNoButton{403, 353, 131, 90};
inline constexpr Region kDialogOkButton{334, 353, 131, 90};

// Tournament screen: go, help, take back, save and quit, the hamster picture;
// a finished series has only the quit region.
inline constexpr std::array<Region, 5> kTournamentRegions{{
    {580, 391, 130, 54},
    {591, 445, 106, 47, 0.75f},
    {603, 490, 83, 34, 0.65f},
    {612, 521, 64, 36, 0.65f},
    {8, 384, 176, 228},
}};
inline constexpr Region kTournamentFinishedQuit{578, 462, 116, 57};
// Centres of the fifteen race pictures, in race order.
inline constexpr std::array<Point, 15> kTournamentRaceCentres{{
    {99, 165}, {194, 165}, {289, 165}, {384, 165}, {479, 165},
    {432, 256}, {337, 256}, {242, 256}, {147, 256},
    {194, 347}, {289, 347}, {384, 347},
    {336, 438}, {241, 438},
    {289, 529},
}};
inline constexpr float kTournamentRacePictureSize = 140;
// Top-left corner of the hamster picture for hamsters 0-8.
inline constexpr std::array<Point, 9> kTournamentHamsterPlaces{{
    {15, 384}, {13, 371}, {5, 372}, {8, 366}, {6, 378}, {4, 396}, {3, 381}, {-15, 364}, {14, 383},
}};

// Hamster chooser, full screen: one region per hamster 0-8.
inline constexpr std::array<Region, 9> kHamsterChooserRegions{{
    {473, 125, 134, 182},
    {62, 118, 129, 187},
    {203, 365, 163, 167},
    {334, 139, 140, 188},
    {65, 334, 142, 176},
    {354, 341, 175, 206},
    {184, 163, 169, 194},
    {532, 322, 204, 220},
    {600, 144, 141, 192},
}};

// Time-trials screen: race 1, back, races 2-15, the hamster picture.
inline constexpr std::array<Region, 17> kTimeTrialRegions{{
    {87, 80, 121, 121},
    {635, 493, 134, 83},
    {214, 80, 120, 122},
    {340, 80, 120, 121},
    {466, 78, 121, 121},
    {593, 77, 120, 121},
    {87, 206, 120, 121},
    {213, 205, 120, 121},
    {339, 204, 121, 121},
    {465, 204, 121, 121},
    {592, 203, 120, 121},
    {339, 332, 121, 121},
    {465, 331, 121, 121},
    {592, 330, 120, 122},
    {339, 455, 121, 121},
    {466, 455, 120, 121},
    {77, 353, 221, 230},
}};
inline constexpr int kTimeTrialBackRegion = 1;
inline constexpr int kTimeTrialHamsterRegion = 16;
inline constexpr Point kTimeTrialCaret{624, 483};
inline constexpr float kTimeTrialMarqueeWrap = 532;

// Party menu: party race (selected first), back, rumble.
inline constexpr std::array<Region, 3> kPartyMenuRegions{{
    {25, 82, 370, 426},
    {333, 513, 134, 83},
    {405, 82, 370, 426},
}};

// Players screen: let's play, edit controls, the players, back.
inline constexpr Region kPartyLetsPlay{523, 329, 261, 266};
inline constexpr Region kPartyEditControls{15, 329, 261, 266};
inline constexpr std::array<Region, 4> kPartyRumblePlayers{{
    {103, 92, 181, 194}, {310, 92, 181, 194}, {517, 91, 181, 194}, {310, 299, 181, 194},
}};
inline constexpr std::array<Region, 2> kPartyRacePlayers{{
    {206, 92, 181, 194}, {413, 92, 181, 194},
}};
inline constexpr Region kPartyBack{333, 513, 134, 83};

// Controls screen: player 1, back, players 2-4.
inline constexpr std::array<Region, 5> kPartyControlsRegions{{
    {206, 92, 181, 194},
    {333, 513, 134, 83},
    {413, 92, 181, 194},
    {206, 299, 181, 194},
    {413, 299, 181, 194},
}};

// Race and arena choosers: fifteen tiles in race order, then back.
inline constexpr std::array<Region, 16> kPartyChooserRegions{{
    {88, 81, 121, 121}, {215, 81, 120, 122}, {341, 81, 120, 121}, {467, 79, 121, 121}, {594, 78, 120, 121},
    {88, 207, 120, 121}, {214, 206, 120, 121}, {340, 205, 121, 121}, {466, 205, 121, 121}, {593, 204, 120, 121},
    {86, 333, 121, 121}, {213, 332, 121, 121}, {339, 331, 120, 122}, {465, 330, 121, 121}, {592, 330, 120, 121},
    {334, 497, 134, 83},
}};
inline constexpr Point kPartyChooserCaret{324, 487};
inline constexpr float kRaceChooserHeaderWrap = 562;
inline constexpr float kArenaChooserHeaderWrap = 647;

// Options menu rows: display mode, full screen, safe mode, sound volume, music
// volume, controls, mouse sensitivity, right-button pause, done.
inline constexpr Point kOptionsBackground{214, 293};
inline constexpr std::array<Region, 9> kOptionsRegions{{
    {250, 351, 314, 16},
    {250, 368, 314, 16},
    {250, 384, 314, 16},
    {250, 414, 314, 16},
    {250, 430, 314, 16},
    {250, 460, 314, 16},
    {251, 491, 314, 16},
    {250, 507, 314, 16},
    {250, 537, 314, 16},
}};
// Slider tracks: sound, music, mouse sensitivity; knob width 60.
inline constexpr std::array<Region, 3> kOptionsSliderTracks{{
    {397, 416, 163, 13},
    {397, 432, 163, 13},
    {425, 492, 135, 13},
}};
inline constexpr float kOptionsKnobWidth = 60;
inline constexpr Point kOptionsModeText{365, 346};
inline constexpr Point kOptionsFullScreenGlyph{365, 362};
inline constexpr Point kOptionsSafeModeGlyph{356, 378};
inline constexpr Point kOptionsRightPauseGlyph{459, 501};

// Controls menu rows: up, down, left, right, action 1, action 2, back.
inline constexpr Point kRemapBackground{214, 293};
inline constexpr std::array<Region, 7> kRemapRegions{{
    {242, 357, 317, 16},
    {242, 374, 317, 16},
    {242, 391, 317, 16},
    {242, 408, 317, 16},
    {242, 448, 317, 16},
    {242, 465, 317, 16},
    {242, 530, 317, 16},
}};
inline constexpr float kRemapKeyNameX = 388;
// The page row below the key rows: which player's keys or which gamepad's buttons the rows edit (the game
// draws the page's name in it; activating it turns to the next page).
inline constexpr Region kRemapPageRegion{242, 498, 317, 16};

// High scores: the OK region of the name entry and of the list.
inline constexpr Region kNameEntryOk{336, 395, 128, 86};
inline constexpr Point kNameEntryOkPicture{336, 395};
inline constexpr Region kHighScoreListOk{654, 511, 128, 86};

}  // namespace menu_layout
