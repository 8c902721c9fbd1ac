// The captions of the race overlays and the HUD: outlined words in the
// house headline style, each sized to the place the overlay draws it.
// Captions that stand to the left of a number the game draws are
// right-aligned so the word ends next to the number.
#include "forge.h"
#include "style.h"

namespace forge {
namespace {

using namespace style;

// Registers one generator that draws caption pictures and hands them to the sink as PNG files
// under textures. Most captions are rows of a table: the generator walks it, MakeCaption draws
// each row on its own image, and StyleFor turns the row's tone into a text style. A few pictures
// are written after the table, two of them with a frame under the words and three with countdown
// words whose outline and shadow scale with the picture. All drawing goes through the one Typeface
// owned by the sink. Nothing is drawn when the program starts; that waits until the tool runs the
// registered function.
enum class Tone { Headline, Plain, Good, Bad, Gold, Silver, Bronze, Diamond, Cool };

// One table row. It holds only literals, numbers and enumerators, so the whole table can be
// constexpr.
struct CaptionSpec {
    const char* name;  // file name inside the textures directory
    const char* text;
    // Width and height are the size of the finished picture in pixels and also the room given to
    // the text. The height sets the letter size as well, so a taller row means larger words.
    int width;
    int height;
    Tone tone;
    // Chooses the edge or middle of the picture that the text is anchored to; see MakeCaption.
    Align align;
};

// The extension in each name selects the file format. Names must stay distinct even when letter
// case is ignored, here and against what other generators write to textures, because a second
// write of the same path fails the run.
constexpr CaptionSpec kCaptions[] = {
    // Race won.
    {"win_timeleft.png", "TIME LEFT", 196, 44, Tone::Headline, Align::Right},
    {"win_beatthis.png", "PAR TIME", 205, 44, Tone::Plain, Align::Right},
    {"win_superbonus.png", "SUPER BONUS!", 200, 40, Tone::Good, Align::Centre},
    {"win_bonusscore.png", "BONUS SCORE", 300, 48, Tone::Headline, Align::Centre},
    {"win_clickorpressanykey.png", "CLICK OR PRESS A KEY", 240, 34, Tone::Plain, Align::Centre},
    {"win_1.png", "FANTASTIC!", 440, 96, Tone::Headline, Align::Centre},
    {"win_2.png", "GREAT RACE!", 440, 96, Tone::Good, Align::Centre},
    {"win_3.png", "SUPERB!", 440, 96, Tone::Cool, Align::Centre},
    {"win_4.png", "WELL DONE!", 440, 96, Tone::Headline, Align::Centre},
    {"win_5.png", "AWESOME!", 440, 96, Tone::Good, Align::Centre},
    {"win_yep.png", "YES!", 92, 52, Tone::Good, Align::Centre},
    {"win_nope.png", "NOPE", 100, 44, Tone::Bad, Align::Centre},
    // Time-trial result: each word ends just left of its number.
    {"tt_racetime.png", "RACE TIME", 200, 32, Tone::Headline, Align::Right},
    {"tt_bestracetime.png", "BEST RACE TIME", 268, 32, Tone::Headline, Align::Right},
    {"tt_smashedballs.png", "SMASHED BALLS", 228, 30, Tone::Plain, Align::Right},
    {"tt_dizziedballs.png", "DIZZIED BALLS", 228, 30, Tone::Plain, Align::Right},
    {"tt_bronzemedaltime.png", "BRONZE MEDAL TIME", 316, 30, Tone::Bronze, Align::Right},
    {"tt_silvermedaltime.png", "SILVER MEDAL TIME", 300, 30, Tone::Silver, Align::Right},
    {"tt_goldmedaltime.png", "GOLD MEDAL TIME", 286, 30, Tone::Gold, Align::Right},
    {"tt_ultimatetime.png", "ULTIMATE TIME", 246, 30, Tone::Diamond, Align::Right},
    // Tournament won.
    {"win_tournamentwinner.png", "TOURNAMENT WINNER!", 720, 72, Tone::Headline, Align::Left},
    {"win_congratulations.png", "CONGRATULATIONS!", 600, 72, Tone::Good, Align::Centre},
    {"win_youhavewon.png", "YOU HAVE WON THE TOURNAMENT!", 560, 48, Tone::Plain, Align::Centre},
    {"win_score.png", "SCORE", 176, 50, Tone::Headline, Align::Right},
    {"win_winbonus.png", "WIN BONUS", 290, 44, Tone::Headline, Align::Right},
    {"win_brokenballs.png", "BROKEN BALLS", 362, 40, Tone::Plain, Align::Right},
    {"win_skillbonus.png", "SKILL BONUS", 318, 40, Tone::Headline, Align::Right},
    {"win_pressanykey.png", "PRESS ANY KEY", 440, 32, Tone::Plain, Align::Centre},
    // High-score entry.
    {"newscore_enteryourname.png", "ENTER YOUR NAME", 230, 50, Tone::Headline, Align::Centre},
    // Race banners: the level titles and the arena title.
    {"racetext1.png", "WARM-UP RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext2.png", "BEGINNER RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext3.png", "INTERMEDIATE RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext4.png", "DIZZY RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext5.png", "TOWER RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext6.png", "UP RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext7.png", "NEON RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext8.png", "EXPERT RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext9.png", "ODD RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext10.png", "TOOB RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext11.png", "WOBBLY RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext12.png", "GLASS RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext13.png", "SKY RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext14.png", "MASTER RACE", 480, 64, Tone::Plain, Align::Centre},
    {"racetext15.png", "IMPOSSIBLE RACE", 480, 64, Tone::Plain, Align::Centre},
    {"rumble.png", "RODENT RUMBLE!", 480, 64, Tone::Plain, Align::Centre},
    // Party.
    {"Winner2p.png", "WINNER!", 360, 72, Tone::Headline, Align::Centre},
    {"party_player1_caption.png", "PLAYER 1", 160, 40, Tone::Plain, Align::Centre},
    {"party_player2_caption.png", "PLAYER 2", 160, 40, Tone::Cool, Align::Centre},
    {"party_player3_caption.png", "PLAYER 3", 160, 40, Tone::Bad, Align::Centre},
    {"party_player4_caption.png", "PLAYER 4", 160, 40, Tone::Gold, Align::Centre},
    // Time added to the clock.
    {"racetime.png", "RACE TIME", 170, 32, Tone::Headline, Align::Left},
    {"extratime.png", "EXTRA TIME!", 170, 32, Tone::Good, Align::Left},
    // Modes, as titles.
    {"tournament.png", "TOURNAMENT", 320, 64, Tone::Headline, Align::Centre},
    {"timetrials.png", "TIME TRIALS", 320, 64, Tone::Headline, Align::Centre},
    {"partyrace.png", "PARTY RACE", 320, 64, Tone::Good, Align::Centre},
    {"rodentrumble.png", "RODENT RUMBLE", 320, 64, Tone::Bad, Align::Centre},
    {"mirror.png", "MIRROR", 320, 64, Tone::Cool, Align::Centre},
    {"unlock.png", "UNLOCKED!", 360, 80, Tone::Good, Align::Centre},
};

// The coloured tones pass a light shade first and a deeper one second, which are the top and
// bottom colours of the letters. A new tone needs a case here, otherwise it falls through to the
// headline style at the end.
TextStyle StyleFor(Tone tone, int size)
{
    switch (tone) {
    case Tone::Headline:
        return Headline(size);
    case Tone::Plain:
        return Plain(size);
    case Tone::Good:
        return Coloured(size, Hex(0xC9FF8A), Hex(0x4CC23A));
    case Tone::Bad:
        return Coloured(size, Hex(0xFFB0B8), Hex(0xF2405B));
    case Tone::Gold:
        return Coloured(size, Hex(0xFFF7A8), Hex(0xF2B01E));
    case Tone::Silver:
        return Coloured(size, Hex(0xFFFFFF), Hex(0xA9B6C9));
    case Tone::Bronze:
        return Coloured(size, Hex(0xFFD2A3), Hex(0xC77A3A));
    case Tone::Diamond:
        return Coloured(size, Hex(0xE8FDFF), Hex(0x7FD8FF));
    case Tone::Cool:
        return Coloured(size, Hex(0xB8ECFF), Hex(0x3D9BFF));
    }
    // Reached only by a value that matches no case. It also gives the function a return on every
    // path.
    return Headline(size);
}

Image MakeCaption(Typeface& typeface, const CaptionSpec& spec)
{
    Image image(spec.width, spec.height);
    // Letters take 82% of the picture height, cut down to a whole number, which leaves some height
    // for outline and shadow. A height of 44 gives 36.08, so size 36; a height of 96 gives 78.72,
    // so size 78.
    const int size = static_cast<int>(static_cast<float>(spec.height) * 0.82f);
    // The anchor must agree with the alignment passed to DrawText. For a picture 200 wide it is 0
    // for left, 200 for right and 100 for centre, so a right-aligned word ends at the picture's
    // right edge.
    const float x = spec.align == Align::Left    ? 0
                    : spec.align == Align::Right ? static_cast<float>(spec.width)
                                                 : static_cast<float>(spec.width) / 2;
    DrawText(image, typeface, spec.text, StyleFor(spec.tone, size), x, static_cast<float>(spec.height) / 2, spec.align,
             static_cast<float>(spec.width), static_cast<float>(spec.height));
    return image;
}

// Words across the top of a frame that leaves its lower part clear for a number.
Image FramedCaption(Typeface& typeface, const char* text, int width, int height, int textHeight)
{
    // Here textHeight is the height of the band at the top that holds the words, not the letter
    // size.
    Image image(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float t = static_cast<float>(textHeight);
    // The frame starts at 60% of the text band, so the words overlap its top edge. With a height
    // of 110 and a band of 40 it starts at 24 and is 110 - 24 - 4 = 82 high, ending at 106, four
    // pixels above the bottom. The sides keep a margin of six pixels.
    image.FillShape(RoundBox(6, t * 0.6f, w - 12, h - t * 0.6f - 4, 22), Hex(0x16225C, 0.35f));
    // The outline repeats the box of the fill above; change both together or the border no longer
    // follows the panel.
    image.FillShape(Ring(RoundBox(6, t * 0.6f, w - 12, h - t * 0.6f - 4, 22), 2.5f), Hex(0xFFFFFF, 0.7f));
    // Drawn last so that the words lie over the frame. For a band of 40 the letters have size 32
    // and are centred at y = 22, two pixels below the middle of the band.
    DrawText(image, typeface, text, Headline(static_cast<int>(t * 0.8f)), w / 2, t / 2 + 2, Align::Centre, w - 20, t);
    return image;
}

// The countdown words, drawn stretched into (341, 149), (307, 166) and (353, 216).
Image Countdown(Typeface& typeface, const char* text, int width, int height, Color top, Color bottom)
{
    Image image(width, height);
    // Letters take 90% of the height, more than in MakeCaption: a height of 149 gives size 134.
    TextStyle style = Coloured(static_cast<int>(static_cast<float>(height) * 0.9f), top, bottom);
    // Outline and shadow replace the values set by Coloured and follow the height, so the three
    // words keep the same proportions although their pictures differ in size. At a height of 149
    // they are about 8.9 and 7.5 pixels.
    style.outlineWidth = static_cast<float>(height) * 0.06f;
    style.shadowDrop = static_cast<float>(height) * 0.05f;
    // The text is centred and its room is four pixels smaller each way, which keeps two pixels
    // free on every side.
    DrawText(image, typeface, text, style, static_cast<float>(width) / 2, static_cast<float>(height) / 2, Align::Centre,
             static_cast<float>(width) - 4, static_cast<float>(height) - 4);
    return image;
}

// The constant exists for its initialiser, which registers the function during static
// initialisation. The sink arrives as a parameter, so the function needs no captures and no state
// of its own.
const bool kRegistered = RegisterGenerator("captions", [](ContentSink& sink) {
    Typeface& typeface = sink.Fonts();
    for (const CaptionSpec& spec : kCaptions) {
        // The prefix is made a std::string first because two character pointers cannot be added.
        sink.WritePicture(std::string("textures\\") + spec.name, MakeCaption(typeface, spec));
    }
    // MakeCaption does not read the name in the spec, so the path given to WritePicture is the one
    // that counts.
    sink.WritePicture("textures\\lose_timesup.png", MakeCaption(typeface, {"", "TIME'S UP!", 430, 100, Tone::Bad, Align::Centre}));
    // The game draws the number of races and the final score inside these two,
    // below the words, so the words keep to the top band.
    sink.WritePicture("textures\\lose_racesfinished.png", FramedCaption(typeface, "RACES FINISHED", 360, 110, 40));
    // With a band of 44 the frame starts at 26.4 and ends at 146 of 150.
    sink.WritePicture("textures\\lose_finalscore.png", FramedCaption(typeface, "FINAL SCORE", 400, 150, 44));
    // The sizes here match the target rectangles noted at Countdown, so a change of size would
    // make the game scale the word. READY uses the same colour pair as the Bad tone.
    sink.WritePicture("textures\\readytext.png", Countdown(typeface, "READY", 341, 149, Hex(0xFFB0B8), Hex(0xF2405B)));
    sink.WritePicture("textures\\settext.png", Countdown(typeface, "SET", 307, 166, Hex(0xFFF58A), Hex(0xFF9A1F)));
    sink.WritePicture("textures\\gotext.png", Countdown(typeface, "GO!", 353, 216, Hex(0xC9FF8A), Hex(0x3DBA2E)));
});

}  // namespace
}  // namespace forge
