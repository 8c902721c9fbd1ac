// Layer "graphics": the graphics device wrapper, textures, sprites, fonts, the resource loader and flag cloth.
//
// Draws through the platform's GPU device only. Knows nothing of worlds, balls or boards.
#pragma once
