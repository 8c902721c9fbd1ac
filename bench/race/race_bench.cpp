// bench_race: how fast a race runs (Warm-Up unless --race says another).
//
//   bench_race [--race N] [--races N] [--frames N] [--no-gl] [--png FILE] [--players 1|2] [--tournament]
//
// Part 1 runs N practice races of the race headless (no device) with the autopilot steering player 1 until
// the goal, and prints update ticks per second. Part 2 opens a hidden 800 x 600 window on the GL device,
// runs the same race and draws every tick, and prints frames per second (update and draw together, and
// draw alone); --png writes the last frame, --players and --tournament change the drawn race (split
// screen, countdown and HUD of a tournament race). Content comes from the build's generated content directory.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "board/race_board.h"
#include "board/null_board_game.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "math/random.h"
#include "platform/gpu/gpu_device.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game as the bench needs it: one practice player, resources loaded on first use.
class BenchGame : public NullBoardGame {
public:
    // A null graphics makes the headless game, in which the resource lookups below return null.
    // Slots from the player count upwards are inactive: with one player, slot 0 races and slots 1
    // to 3 do not. A tournament clock starts at 9000, which is 90 seconds in the hundredths the
    // report uses; practice starts from 0.
    BenchGame(Graphics* g, int players, bool tournamentRace, int raceNumber)
        : graphics(g), tournament(tournamentRace), race(raceNumber) {
        for (int i = 0; i < 4; ++i) {
            slots[static_cast<std::size_t>(i)].index = i;
            slots[static_cast<std::size_t>(i)].inactive = i >= players;
            slots[static_cast<std::size_t>(i)].clock = tournament ? 9000 : 0;
        }
    }
    // An index outside 0 to 3 throws instead of reading past the array.
    PlayerSlot& Slot(int index) override { return slots.at(static_cast<std::size_t>(index)); }
    bool PracticeMode() const override { return !tournament; }
    int RaceNumber() const override { return race; }
    int SkillScale(int base) const override { return base; }
    Graphics* GetGraphics() override { return graphics; }
    Mesh* FindMesh(std::string_view name) override {
        if (graphics == nullptr) return nullptr;
        // The entry is filled on the first request and reused afterwards. Because the map holds
        // owning pointers, the address handed out stays the same as more meshes are added. The key
        // is the exact spelling, so "Levels\X" and "levels\X" would be loaded separately.
        auto& slot = meshes[std::string(name)];
        if (!slot) {
            // The prefix is seven characters long with its backslash, and the name must go on
            // after it. Such names become a MeshWorld, all others a plain Mesh, and both share one
            // map through the base class.
            const bool isWorld = name.size() > 7 && (name.substr(0, 7) == "Levels\\" || name.substr(0, 7) == "levels\\");
            if (isWorld) {
                auto world = std::make_unique<MeshWorld>(graphics);
                // A world without a file is left unloaded but still stored, so the caller gets an
                // object rather than null.
                if (!platform::ResolveRead(std::string(name) + ".meshworld").empty()) world->LoadWorld(name);
                slot = std::move(world);
            } else {
                auto mesh = std::make_unique<Mesh>(graphics);
                mesh->Load(name, true);
                slot = std::move(mesh);
            }
        }
        return slot.get();
    }
    // Gives null both when FindMesh does and when the name belongs to a plain mesh.
    MeshWorld* FindWorld(std::string_view name) override { return dynamic_cast<MeshWorld*>(FindMesh(name)); }
    Sprite* FindSprite(std::string_view name) override {
        if (graphics == nullptr) return nullptr;
        auto& slot = sprites[std::string(name)];
        if (!slot) {
            std::string file(name);
            // A bare name is looked up in the textures folder, so "a.png" becomes
            // "textures\a.png"; a name with a backslash is used as it is. The map key remains the
            // name as requested.
            if (file.find('\\') == std::string::npos) file = "textures\\" + file;
            // A missing file returns null and leaves the entry empty, so the next request looks
            // for the file again.
            if (platform::ResolveRead(file).empty()) return nullptr;
            slot = std::make_unique<Sprite>(graphics, file.c_str());
        }
        return slot.get();
    }
    Texture* FindTexture(std::string_view name) override {
        Sprite* sprite = FindSprite(name);
        return sprite != nullptr ? sprite->GetTexture() : nullptr;
    }
    Font* FindFont(std::string_view name) override {
        if (graphics == nullptr) return nullptr;
        auto& slot = fonts[std::string(name)];
        if (!slot) slot = std::make_unique<Font>(graphics, std::string(name).c_str());
        return slot.get();
    }
    Mesh* HamsterMesh(int, int frame) override {
        static const char* const kFrames[4] = {"Meshes\\Hamster-Waiting", "Meshes\\Hamster-trot1",
                                               "Meshes\\Hamster-trot2", "Meshes\\Hamster-trot3"};
        // The mask wraps the frame into 0 to 3, so frame 5 shows the same mesh as frame 1. The
        // first argument is ignored: all players share these four meshes.
        return FindMesh(kFrames[frame & 3]);
    }

    Graphics* graphics;
    bool tournament;
    int race;
    std::array<PlayerSlot, 4> slots;
    // These objects are built with the graphics pointer, so the game must be destroyed before the
    // Graphics; main declares it in the inner scope for that.
    std::map<std::string, std::unique_ptr<Mesh>> meshes;
    std::map<std::string, std::unique_ptr<Sprite>> sprites;
    std::map<std::string, std::unique_ptr<Font>> fonts;
};

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

}  // namespace

int main(int argc, char** argv) {
    int race = 1;
    int races = 5;
    int frames = 600;
    bool gl = true;
    std::string png;
    int players = 1;
    bool tournament = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--race") == 0 && i + 1 < argc) race = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--races") == 0 && i + 1 < argc) races = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-gl") == 0) gl = false;
        else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) png = argv[++i];
        else if (std::strcmp(argv[i], "--players") == 0 && i + 1 < argc) players = std::clamp(std::atoi(argv[++i]), 1, 2);
        else if (std::strcmp(argv[i], "--tournament") == 0) tournament = true;
    }
    // The race needs both a table row and a board that can be built. This is checked before the
    // scratch folder is made, so the early return leaves nothing behind.
    const RaceInfo* row = FindRace(race);
    if (row == nullptr || !RaceBoardBuilt(race)) {
        std::fprintf(stderr, "bench_race: race %d has no board\n", race);
        return 1;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("quorbit_bench_race_" + std::to_string(::getpid()));
    for (const char* sub : {"user", "cache", "config"}) std::filesystem::create_directories(scratch / sub);
    platform::SetRoots({QUORBIT_CONTENT_DIR, (scratch / "user").string(), (scratch / "cache").string(),
                        (scratch / "config").string()});

    // Part 1: headless ticks.
    long long ticks = 0;
    int finished = 0;
    double updateSeconds = 0.0;
    int lastClock = 0;
    int lost = 0;
    for (int r = 0; r < races; ++r) {
        // Each race starts from the same seed with a new game and board, so the runs begin alike
        // and their times can be compared.
        gRandom.Seed(1);
        BenchGame game(nullptr, 1, false, race);
        const std::unique_ptr<Board> board = MakeRaceBoard(race, &game);
        board->Start();
        board->EnableAutopilot();
        // Started after the board is built and the autopilot is on, so only update ticks are
        // timed.
        const auto start = Clock::now();
        // 26400 ticks, five minutes at 88 a second, stop a race whose ball never reaches the goal.
        // Its ticks still count towards the rate, but it does not add to the finished races or
        // change the last clock.
        for (int tick = 0; tick < 88 * 300 && !game.slots[0].finished; ++tick) {
            board->Update();
            ++ticks;
        }
        updateSeconds += Seconds(start);
        if (game.slots[0].finished) {
            ++finished;
            lastClock = game.slots[0].clock;
        }
        lost += game.slots[0].breakCount;
    }
    std::printf("bench_race: %s, practice, autopilot, headless\n", row->name);
    std::printf("  races               %d (%d finished, last clock %d hundredths, %d balls lost in all)\n", races,
                finished, lastClock, lost);
    // Dividing by 88 turns the rate into a multiple of real time: 26400 ticks in 0.5 s are 52800 a
    // second, or 600 times real time.
    std::printf("  update ticks        %lld in %.3f s: %.0f ticks per second (%.1f x real time at 88)\n", ticks,
                updateSeconds, static_cast<double>(ticks) / updateSeconds,
                static_cast<double>(ticks) / updateSeconds / 88.0);

    if (!gl) {
        std::filesystem::remove_all(scratch);
        return 0;
    }
    // Part 2: drawn on the GL device.
    // A hidden window of the game's own kind carries the GL context.
    const std::unique_ptr<platform::Window> hidden = platform::Window::CreateHidden("bench_race", 800, 600);
    if (hidden == nullptr) {
        std::fprintf(stderr, "bench_race: no window\n");
        return 1;
    }
    SDL_Window* window = hidden->Handle();
    int status = 0;
    {
        // The inner block destroys the Graphics before the scratch folder is removed and while the
        // hidden window still exists.
        Graphics graphics(nullptr, true);
        std::string deviceError;
        graphics.SetDeviceFactory([window, &deviceError](platform::Window*, int w, int h, std::string* error) {
            auto device = platform::CreateGlDevice(window, w, h, &deviceError);
            if (error != nullptr) *error = deviceError;
            return device;
        });
        graphics.Initialize(nullptr, 800, 600, false);
        if (graphics.InitializeFailed() || graphics.Device() == nullptr) {
            std::fprintf(stderr, "bench_race: no GL device: %s\n", deviceError.c_str());
            status = 1;
        } else {
            // Turns off waiting for the display's refresh; otherwise presenting could hold the
            // frame rate to that of the screen. It acts on the current GL context, so it must
            // follow Initialize.
            SDL_GL_SetSwapInterval(0);
            // Seeded again as in the headless races, whose use of the generator would otherwise
            // carry over into this one.
            gRandom.Seed(1);
            BenchGame game(&graphics, players, tournament, race);
            const std::unique_ptr<Board> board = MakeRaceBoard(race, &game);
            board->Start();
            board->EnableAutopilot();
            double drawSeconds = 0.0;
            const auto start = Clock::now();
            int drawn = 0;
            // Runs for the requested number of frames and does not stop at the goal. One frame is
            // one update, so 600 frames cover about 6.8 seconds of racing.
            for (; drawn < frames; ++drawn) {
                board->Update();
                // Taken after the update, so the drawing total leaves the simulation out while the
                // overall time includes both.
                const auto drawStart = Clock::now();
                graphics.BeginScene();
                graphics.ClearToFogColour();
                board->Draw(&graphics);
                graphics.EndScene();
                graphics.Present(true);
                drawSeconds += Seconds(drawStart);
            }
            const double total = Seconds(start);
            std::printf("bench_race: the same race drawn at 800 x 600 on the GL device\n");
            std::printf("  frames              %d in %.3f s: %.1f frames per second (update + draw)\n", drawn, total,
                        drawn / total);
            // The draw calls are read here, before the profiled frames below add theirs.
            std::printf("  drawing alone       %.1f frames per second; %d draw calls in the last frame\n",
                        drawn / drawSeconds, graphics.RefreshCounters());
            // What each pass costs, measured on frames of their own (measuring waits for the driver at every
            // pass boundary, which the frames above must not pay).
            graphics.Device()->EnableProfile(true);
            // The race carries on from where the timed frames left it, so these sixty frames show
            // a later stretch of the course.
            for (int i = 0; i < 60; ++i) {
                board->Update();
                graphics.BeginScene();
                graphics.ClearToFogColour();
                board->Draw(&graphics);
                graphics.EndScene();
                graphics.Present(true);
            }
            graphics.Device()->EnableProfile(false);
            std::fputs(platform::FormatProfile(graphics.Device()->Profile()).c_str(), stdout);
            // Comes after the profiled frames, so with the default count the picture shows the
            // race after 660 updates, not 600. A failed write makes the exit status 1.
            if (!png.empty() && !graphics.SaveScreenshot(png)) status = 1;
        }
    }
    std::filesystem::remove_all(scratch);
    return status;
}
