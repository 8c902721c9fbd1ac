// Layer "audio": sound effects with voices and distance attenuation, and module music with named tunes.
//
// Hands commands to the platform mixer; the game thread never blocks on the audio thread.
#pragma once
