// Layer "game": the game application, settings and save files, menus, tournament, time trials, party mode, high scores and options.
//
// The top layer: it may use everything below and nothing includes it.
#pragma once
