// Layer "board": the race and arena boards, named regions, camera, level catalogue, overlays and level machinery.
//
// A board owns its world, balls, objects and effects. It reaches the game only through the interface the game hands it.
#pragma once
