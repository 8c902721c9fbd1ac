// The full-screen window on a bare X server (Xvfb, no window manager): nobody else resizes or places it, so
// the window itself must cover the whole display, also after switching back from a window.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/window.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

// An Xvfb of 1024 x 768 on a display number it picks itself; stopped with the test.
class BareXServer {
public:
    BareXServer()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        // The server writes its display number and a line feed once it listens.
        std::string number;
        for (char c = 0; pid_ > 0 && number.size() < 12;) {
            ssize_t got = read(pipeEnds[0], &c, 1);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0 || c == '\n') {
                break;
            }
            number += c;
        }
        close(pipeEnds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    ~BareXServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Geometry {
    int x = -1, y = -1;
    unsigned width = 0, height = 0;
};

// Where the X server has the window, after SDL has handled what the server sent.
Geometry XGeometry(SDL_Window* window)
{
    for (int i = 0; i < 20; ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Geometry geometry;
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return geometry;
    }
    XSync(info.info.x11.display, False);
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned border = 0, depth = 0;
    XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &geometry.width, &geometry.height,
                 &border, &depth);
    XTranslateCoordinates(info.info.x11.display, info.info.x11.window, root, 0, 0, &geometry.x, &geometry.y, &child);
    return geometry;
}

TEST(WindowOnABareXServer, FullScreenCoversTheWholeDisplay)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
    }
    BareXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    {
        // The game's own request: an 800 x 600 picture, full screen.
        // A freshly started server on a busy machine may still refuse the first GL window: try a few times.
        std::unique_ptr<platform::Window> window;
        for (int attempt = 0; attempt < 5 && window == nullptr; ++attempt) {
            if (attempt > 0) {
                SDL_Delay(300);
            }
            window = platform::Window::Create("bare", 1, 1, 800, 600, true);
        }
        ASSERT_NE(window, nullptr) << SDL_GetError();
        Geometry shown = XGeometry(window->Handle());
        EXPECT_EQ(shown.width, 1024u);
        EXPECT_EQ(shown.height, 768u);
        EXPECT_EQ(shown.x, 0);
        EXPECT_EQ(shown.y, 0);
        // To a window and back to full screen, as Alt+Enter does.
        window->SetFullscreenMode(false);
        window->SetClientSize(800, 600);
        window->Move(63, 63);
        shown = XGeometry(window->Handle());
        EXPECT_EQ(shown.width, 800u);
        EXPECT_EQ(shown.height, 600u);
        window->SetFullscreenMode(true);
        shown = XGeometry(window->Handle());
        EXPECT_EQ(shown.width, 1024u);
        EXPECT_EQ(shown.height, 768u);
        EXPECT_EQ(shown.x, 0);
        EXPECT_EQ(shown.y, 0);
        // What SDL reports is what the server shows, so the picture is letterboxed onto all of it.
        int width = 0, height = 0;
        SDL_GetWindowSize(window->Handle(), &width, &height);
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 768);
    }
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace
