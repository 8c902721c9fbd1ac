// The sound effects: one recipe for every sound the game loads, each matched
// in loudness, click-free at its edges or seamless as a loop, distinct from
// the others, and written in a file the game's readers load back.
#include "audio/wav_file.h"
#include "game/resource_list.h"
#include "platform/audio/ogg_decoder.h"
#include "sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

using namespace forge;
using synth::Signal;

// Every effect rendered once for all the tests here.
const std::map<std::string, Signal>& Rendered()
{
    static const std::map<std::string, Signal> rendered = [] {
        std::map<std::string, Signal> all;
        for (const SoundRecipe& recipe : SoundRecipes()) {
            all[recipe.name] = RenderSound(recipe);
        }
        return all;
    }();
    return rendered;
}

const SoundRecipe& Recipe(const std::string& name)
{
    for (const SoundRecipe& recipe : SoundRecipes()) {
        if (name == recipe.name) {
            return recipe;
        }
    }
    ADD_FAILURE() << "no recipe " << name;
    return SoundRecipes()[0];
}

std::string SoundName(const char* gameName)
{
    std::string name(gameName);
    const std::size_t slash = name.find_last_of("\\/");
    EXPECT_EQ(name.substr(0, slash), "sounds") << gameName;
    return name.substr(slash + 1);
}

double Rms(const Signal& s, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
}

TEST(SoundBank, HasARecipeForEverySoundTheGameLoadsAndNoOther)
{
    std::set<std::string> loaded;
    for (const ResourceEntry& entry : GameResourceList()) {
        if (entry.kind == ResourceKind::Sound) {
            loaded.insert(SoundName(entry.name));
        }
    }
    for (const LoadedFile& file : OtherLoadedFiles()) {
        if (file.kind == FileKind::Sound) {
            loaded.insert(SoundName(file.name));
        }
    }
    std::set<std::string> made;
    for (const SoundRecipe& recipe : SoundRecipes()) {
        EXPECT_TRUE(made.insert(recipe.name).second) << "two recipes named " << recipe.name;
    }
    EXPECT_EQ(made, loaded);
    EXPECT_GE(loaded.size(), 61u);
}

TEST(SoundBank, TheLoopingVoicesHaveLoops)
{
    for (const char* name : {"roll", "fan-blow", "creakyplatform", "saw", "sawspeedy", "sizzle", "wheelcreak"}) {
        EXPECT_TRUE(Recipe(name).looping) << name;
    }
}

TEST(SoundBank, EverySoundIsLoudnessMatchedAndShort)
{
    for (const auto& [name, signal] : Rendered()) {
        EXPECT_NEAR(synth::Loudness(signal), kSoundLoudness, 1.0) << name;
        EXPECT_LE(synth::Peak(signal), kSoundCeiling + 1e-4) << name;
        EXPECT_GE(synth::Seconds(signal), 0.05) << name;
        EXPECT_LE(synth::Seconds(signal), 3.5) << name;
        double sum = 0.0;
        for (float s : signal) {
            sum += s;
        }
        EXPECT_LT(std::fabs(sum / static_cast<double>(signal.size())), 0.02) << name << " has a DC offset";
    }
}

TEST(SoundBank, OneShotsStartAndEndInSilenceLoopsJoinSeamlessly)
{
    for (const SoundRecipe& recipe : SoundRecipes()) {
        const Signal& s = Rendered().at(recipe.name);
        if (!recipe.looping) {
            EXPECT_LT(std::fabs(s.front()), 0.01) << recipe.name;
            EXPECT_LT(std::fabs(s.back()), 0.01) << recipe.name;
            continue;
        }
        // The step across the seam is like the steps inside, and the level
        // on both sides of it matches.
        std::vector<double> steps;
        for (std::size_t i = 1; i < s.size(); ++i) {
            steps.push_back(std::fabs(s[i] - s[i - 1]));
        }
        std::sort(steps.begin(), steps.end());
        const double typicalLarge = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(s.back() - s.front()), typicalLarge) << recipe.name;
        const std::size_t w = synth::Frames(0.05);
        const double before = Rms(s, s.size() - w, s.size());
        const double after = Rms(s, 0, w);
        EXPECT_LT(std::fabs(20.0 * std::log10((before + 1e-6) / (after + 1e-6))), 6.0) << recipe.name;
    }
}

// Energy in octave bands and the duration: sounds that share a fingerprint
// are the same recipe twice.
std::array<double, 9> Fingerprint(const Signal& signal)
{
    std::array<double, 9> bands{};
    double edge = 62.5;
    for (std::size_t b = 0; b < 8; ++b, edge *= 2.0) {
        Signal band = signal;
        synth::BandPass(band, synth::Constant(edge * 1.41), 1.4);
        bands[b] = 10.0 * std::log10(Rms(band, 0, band.size()) + 1e-9);
    }
    bands[8] = 10.0 * synth::Seconds(signal);
    return bands;
}

TEST(SoundBank, NoTwoSoundsAreAlike)
{
    std::vector<std::pair<std::string, std::array<double, 9>>> prints;
    for (const auto& [name, signal] : Rendered()) {
        prints.emplace_back(name, Fingerprint(signal));
    }
    for (std::size_t i = 0; i < prints.size(); ++i) {
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            double distance = 0.0;
            for (std::size_t b = 0; b < 9; ++b) {
                distance += std::fabs(prints[i].second[b] - prints[j].second[b]);
            }
            EXPECT_GT(distance, 3.0) << prints[i].first << " and " << prints[j].first << " sound alike";
        }
    }
}

TEST(SoundBank, FilesDecodeToWhatWasRenderedWithStableBytes)
{
    for (const char* name : {"collide", "bell", "roll", "sizzle", "NeonFlicker"}) {
        const SoundRecipe& recipe = Recipe(name);
        const Signal& signal = Rendered().at(name);
        const SoundFile file = EncodeSound(recipe, signal);
        EXPECT_EQ(EncodeSound(recipe, signal).bytes, file.bytes) << name;
        if (recipe.looping) {
            // Loops are exact: the WAV reader gives back every sample.
            EXPECT_EQ(file.gamePath, std::string("sounds\\") + name + ".wav");
            const WavLoad load = ParseWav(file.bytes);
            ASSERT_EQ(load.error, WavError::None) << name;
            EXPECT_EQ(load.pcm.samples, synth::ToPcm(signal).samples) << name;
        } else {
            EXPECT_EQ(file.gamePath, std::string("sounds\\") + name + ".ogg");
            const auto pcm = platform::DecodeOgg(file.bytes);
            ASSERT_TRUE(pcm.has_value()) << name;
            EXPECT_EQ(pcm->channels, 1);
            EXPECT_EQ(pcm->sampleRate, synth::kRate);
            EXPECT_EQ(pcm->FrameCount(), signal.size()) << name;
            EXPECT_NEAR(synth::Loudness(synth::FromPcm(*pcm)), kSoundLoudness, 1.0) << name;
        }
    }
}

// The build's content was written by a separate run of the tool: this
// process must render and encode the very same bytes.
TEST(SoundBank, EveryRunWritesTheSameBytes)
{
    for (const char* name : {"crumble", "ballbreak", "fan-blow", "whistle"}) {
        const SoundFile file = EncodeSound(Recipe(name), Rendered().at(name));
        std::string relative = file.gamePath;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::ifstream in(std::filesystem::path(QUORBIT_CONTENT_DIR) / relative, std::ios::binary);
        const std::vector<std::uint8_t> built{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(built, file.bytes) << name;
    }
}

}  // namespace

TEST(SoundBank, SteadyLoopsHoldOneLevelAllTheWayRound)
{
    // Played on a looping voice, the join comes round once per loop: a join that swells or dips is heard as
    // a pulse at the loop's rate. The level in every quarter second of the loop, read across the join as
    // the voice plays it, stays within 1 dB. (The two creaks are excluded: they creak once per turn.)
    for (const char* name : {"roll", "fan-blow", "saw", "sawspeedy", "sizzle"}) {
        const Signal& s = Rendered().at(name);
        ASSERT_TRUE(Recipe(name).looping) << name;
        const std::size_t window = synth::Frames(0.25), hop = synth::Frames(0.01);
        ASSERT_GT(s.size(), window) << name;
        double quietest = 1e9, loudest = -1e9;
        for (std::size_t start = 0; start < s.size(); start += hop) {
            double sum = 0.0;
            for (std::size_t i = 0; i < window; ++i) {
                const double x = s[(start + i) % s.size()];
                sum += x * x;
            }
            const double db = 10.0 * std::log10(sum / static_cast<double>(window) + 1e-12);
            quietest = std::min(quietest, db);
            loudest = std::max(loudest, db);
        }
        EXPECT_LE(loudest - quietest, 1.0) << name;
    }
}

TEST(SoundBank, TheLoopJoinKeepsRepeatingContentAtItsLevel)
{
    // A tone of whole cycles per loop, joined over a long crossfade: equal gain leaves it as it was,
    // equal power swells the middle of the join by 3 dB.
    const double loop = 1.0, fade = 0.4;
    const Signal tone = synth::Tone(synth::Wave::Sine, loop + fade, synth::Constant(200.0));
    const std::size_t mid = synth::Frames(fade / 2), w = synth::Frames(0.02);
    const double steady = Rms(tone, synth::Frames(0.6), synth::Frames(0.6) + w);
    const struct {
        synth::Join join;
        double least, most;  // dB at the middle of the join against the steady level
    } cases[] = {{synth::Join::EqualGain, -0.1, 0.1}, {synth::Join::EqualPower, 2.5, 3.2}};
    for (const auto& c : cases) {
        const Signal joined = synth::SeamlessLoop(tone, loop, fade, c.join);
        const double db = 20.0 * std::log10(Rms(joined, mid - w / 2, mid + w / 2) / steady);
        EXPECT_GE(db, c.least) << static_cast<int>(c.join);
        EXPECT_LE(db, c.most) << static_cast<int>(c.join);
    }
}

TEST(SoundBank, TheRollCarriesInTheMiddleOfTheRange)
{
    // Small speakers give little below 300 Hz: the roll's energy between 500 Hz and 4 kHz is at least
    // that of everything under 250 Hz.
    const Signal& roll = Rendered().at("roll");
    Signal low = roll;
    synth::LowPass(low, synth::Constant(250.0));
    Signal mid = roll;
    synth::HighPass(mid, synth::Constant(500.0));
    synth::LowPass(mid, synth::Constant(4000.0));
    EXPECT_GE(Rms(mid, 0, mid.size()), Rms(low, 0, low.size()));
}
