// The race pictures (one per race, 256 x 256, the card in the middle 168 x 168),
// shared by the generators that draw them alone and those that lay all fifteen
// out on a screen.
#pragma once

#include "image.h"
#include "typeface.h"

namespace forge {

inline constexpr int kRacePictureSize = 256;
inline constexpr int kRaceCardSize = 168;
inline constexpr int kRaceCardInset = (kRacePictureSize - kRaceCardSize) / 2;

// Race 0-14 in tournament order.
Image RacePicture(Typeface& typeface, int race);

// The emblem of race 0-14 (a slope, steps, a squiggle, a swirl, a tower...),
// drawn in ink in a square of side s at (x, y); and the race's two colours.
void RaceMotif(Image& image, int race, float x, float y, float s, Color ink);
Color RaceColourTop(int race);
Color RaceColourBottom(int race);

}  // namespace forge
