// The game's sound effects as synthesis recipes.
//
// Every effect the game loads ("sounds\<name>") has one recipe here. One-shot
// effects are written as OGG Vorbis, looping ones as WAV so that the loop
// point stays sample-exact. Every effect is matched to one loudness so that
// the game's volumes mean the same thing for all of them.
#pragma once

#include "synth.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace forge {

struct SoundRecipe {
    const char* name;  // as the game names it below "sounds\", without extension
    bool looping;      // played with a looping voice: must run on seamlessly
    synth::Signal (*make)();
};

inline constexpr double kSoundLoudness = -15.0;  // dBFS, synth::Loudness
inline constexpr double kSoundCeiling = 0.944;   // -0.5 dBFS

std::span<const SoundRecipe> SoundRecipes();

// The recipe's signal, loudness-matched and with click-free edges (one-shots)
// or an exact loop (looping effects).
synth::Signal RenderSound(const SoundRecipe& recipe);

// "sounds\<name>.ogg" or "sounds\<name>.wav" and its bytes.
struct SoundFile {
    std::string gamePath;
    std::vector<std::uint8_t> bytes;
};
SoundFile EncodeSound(const SoundRecipe& recipe, const synth::Signal& rendered);

}  // namespace forge
