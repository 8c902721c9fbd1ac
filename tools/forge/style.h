// The house look of every generated picture: a bright, friendly toy style.
//
// Candy-coloured panels with a thick navy outline, a soft drop shadow and a
// glossy top; captions in heavy rounded letters with a navy outline; a sky
// palette for backdrops. Generators draw through these helpers so that all
// pictures share one style.
#pragma once

#include "image.h"
#include "typeface.h"

#include <string_view>

namespace forge::style {

// Palette.
inline const Color kNavy = Hex(0x16225C);
inline const Color kSkyTop = Hex(0x5AD2FF);
inline const Color kSkyBottom = Hex(0x1C6FD8);
inline const Color kSun = Hex(0xFFD83A);
inline const Color kOrange = Hex(0xFF8A1E);
inline const Color kCherry = Hex(0xF2405B);
inline const Color kLeaf = Hex(0x5CCB3A);
inline const Color kGrape = Hex(0x9B5CF0);
inline const Color kBubblegum = Hex(0xFF77C8);
inline const Color kCream = Hex(0xFFF6DC);
inline const Color kWhite = Hex(0xFFFFFF);

// A toy panel: drop shadow, navy outline, vertical gradient of base, gloss on the top half.
void Panel(Image& image, float x, float y, float width, float height, Color base, float radius = 18,
           float outline = 4);
// The same for any shape.
void ShapePanel(Image& image, const Shape& shape, float top, float bottom, Color base, float outline = 4);

// Caption styles: yellow-to-orange letters (headline), white (plain), or
// letters of one colour ramp.
TextStyle Headline(int size);
TextStyle Plain(int size);
TextStyle Coloured(int size, Color top, Color bottom);

// A transparent caption picture of exactly width x height with the text fit inside.
Image Caption(Typeface& typeface, std::string_view text, int width, int height, const TextStyle& style);

// A labelled pill button filling the rectangle (inset by a few pixels). The label is centred in the part of
// the button from labelLeft pixels off its left edge (room for an icon there).
void Button(Image& image, Typeface& typeface, float x, float y, float width, float height, std::string_view label,
            Color base, float labelLeft = 0);

// Full-screen sky backdrop with soft bubbles and a few stars.
void SkyBackdrop(Image& image, unsigned seed, Color top = kSkyTop, Color bottom = kSkyBottom);

// What tells hamsters 0-9 apart besides their colours. The skins, the
// portraits and the faces all read it, so a hamster looks the same wherever
// it is shown.
enum class Marking { None, Stripe, Band, Patches, Blaze };
enum class EarShape { Round, Pointed, Large };
enum class Tuft { None, Crest, Cheeks };
struct HamsterLook {
    Color fur;
    Color belly;
    Color mark;  // colour of the marking
    Marking marking = Marking::None;
    EarShape ears = EarShape::Round;
    Tuft tuft = Tuft::None;
};
HamsterLook LookOf(int index);

// The hamster skins (256 x 256): fur over the top three quarters (fur at the
// top, belly colour from a little below the middle), and along the bottom
// quarter eight flat blocks 32 pixels wide that the models take constant
// colours from. Body and head map a sphere's v onto the fur rows and wrap u
// twice, so column 128 runs over the top from nose to tail and columns 0/256
// over the top from side to side.
struct SkinSpot {
    float u, v;
};
inline constexpr float kSkinFurRows = 0.75f;
inline constexpr int kSkinBlocks = 8;
constexpr SkinSpot SkinBlock(int k) { return {(static_cast<float>(k) + 0.5f) / kSkinBlocks, 0.875f}; }
inline constexpr SkinSpot kSkinCheek = SkinBlock(0);
inline constexpr SkinSpot kSkinPink = SkinBlock(1);
inline constexpr SkinSpot kSkinShine = SkinBlock(2);
inline constexpr SkinSpot kSkinEye = SkinBlock(3);
inline constexpr SkinSpot kSkinEar = SkinBlock(4);

// A hamster's face, centred at (cx, cy), radius r (about half the width of
// its cheeks): small ears at the top of the sides, a wide head with light
// cheeks and muzzle, eyes with highlights, a small pink nose and whiskers.
void HamsterFace(Image& image, float cx, float cy, float r, int index, bool happy = true);
// A hamster in its transparent ball.
void BallWithHamster(Image& image, float cx, float cy, float r, int index);

// Fur colours of hamsters 0-9 (the skins and the portraits share them).
Color HamsterFur(int index);
Color HamsterBelly(int index);

// The drawing shrunk about its centre so that a margin pixels wide stays
// clear all round: a cut-out picture ends in its own soft edge, not in a
// straight cut where its canvas stops.
Image KeptOffBorder(const Image& drawn, int margin = 2);

// A small deterministic random number generator for scattering decorations.
class Dice {
public:
    explicit Dice(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    float Next()  // 0..1
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    unsigned state_;
};

}  // namespace forge::style
