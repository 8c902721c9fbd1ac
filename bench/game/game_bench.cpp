// bench_game: the whole game on one race, as a player runs it.
//
//   bench_game [--race N] [--players 1|2] [--updates N] [--warm-shader-cache] [--game PATH] [--data DIR]
//
// Starts the quorbit executable in a window (an offscreen one when there is no display) on practice race N
// (default 1, Warm-Up) with the autopilot steering, for N updates (default 1760: the loading and about
// twenty seconds of racing at 88 updates a second), with --profile, and prints what the game reports: the
// time to the menu and the longest loading frame, the race's frames per second, its longest frame and the
// frames over 13.3 ms, the drawing time per frame, resident memory and the cost of each pass. Every run
// has fresh user, cache and settings folders, so the driver's shader cache starts empty unless
// --warm-shader-cache keeps one between runs. Pin it to two cores with taskset to see a small machine.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
    std::string game = QUORBIT_GAME;
    std::string data = QUORBIT_CONTENT_DIR;
    std::string race = "1";
    std::string players = "1";
    std::string updates = "1760";
    bool warm = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--race" && hasValue) race = argv[++i];
        else if (arg == "--players" && hasValue) players = argv[++i];
        else if (arg == "--updates" && hasValue) updates = argv[++i];
        else if (arg == "--game" && hasValue) game = argv[++i];
        else if (arg == "--data" && hasValue) data = argv[++i];
        else if (arg == "--warm-shader-cache") warm = true;
        else {
            std::fprintf(stderr,
                         "usage: bench_game [--race N] [--players 1|2] [--updates N] [--warm-shader-cache] "
                         "[--game PATH] [--data DIR]\n");
            return 2;
        }
    }
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("quorbit_bench_game_" + std::to_string(::getpid()));
    const fs::path kept = fs::temp_directory_path() / "quorbit_bench_game_shader_cache";
    for (const char* sub : {"user", "cache", "config"}) fs::create_directories(scratch / sub);

    // The environment: ours, with the game's folders replaced, and an offscreen window without a display.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        for (const char* drop : {"XDG_DATA_HOME=", "XDG_CACHE_HOME=", "XDG_CONFIG_HOME=", "MESA_SHADER_CACHE_DIR="}) {
            if (entry.rfind(drop, 0) == 0) goto skip;
        }
        env.push_back(entry);
    skip:;
    }
    env.push_back("XDG_DATA_HOME=" + (scratch / "user").string());
    env.push_back("XDG_CACHE_HOME=" + (scratch / "cache").string());
    env.push_back("XDG_CONFIG_HOME=" + (scratch / "config").string());
    if (warm) {
        fs::create_directories(kept);
        env.push_back("MESA_SHADER_CACHE_DIR=" + kept.string());
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0') &&
        std::getenv("SDL_VIDEODRIVER") == nullptr) {
        env.push_back("SDL_VIDEODRIVER=offscreen");
    }
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) env.push_back("SDL_AUDIODRIVER=dummy");

    std::vector<std::string> args = {game,      "--data",      data,      "--windowed", "--practice", race,
                                     "--autopilot", "--players", players, "--frames",   updates,      "--profile"};
    std::vector<char*> argvOut, envOut;
    for (std::string& a : args) argvOut.push_back(a.data());
    argvOut.push_back(nullptr);
    for (std::string& e : env) envOut.push_back(e.data());
    envOut.push_back(nullptr);

    std::printf("bench_game: race %s, %s player(s), %s updates, %s shader cache\n", race.c_str(), players.c_str(),
                updates.c_str(), warm ? "a kept" : "an empty");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, game.c_str(), nullptr, nullptr, argvOut.data(), envOut.data()) != 0) {
        std::fprintf(stderr, "bench_game: cannot start %s\n", game.c_str());
        fs::remove_all(scratch);
        return 1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("bench_game: the game ran %.2f s and ended with %d\n", seconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    fs::remove_all(scratch);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
