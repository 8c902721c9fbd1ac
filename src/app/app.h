// The application object: window, subsystems, gadgets and the main loop.
//
// Exactly one App exists, as a global of the program; the game derives its
// application from it and overrides the Create* operations to supply its
// graphics, sound, music and input systems (app_services.h). The entry point
// calls Initialize, Run and Quit, in that order.
//
// The App keeps three trace texts (stepText, objectText, operationText) that
// always point at string literals or a gadget's name, so a fault report can
// read what the program was doing at any moment.
//
// Run is a fixed-rate loop: updates at updatesPerSecond, draws at most
// drawsPerSecond times a second, updates first; at most nine updates run back
// to back before a draw is considered, a backlog never exceeds one second,
// and drawing stops while a full-screen application is inactive. The loop's
// clock, yield and window messages come from a LoopSource, which tests
// replace to drive it tick by tick.
//
// Single-threaded: everything runs on the thread that called Initialize.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/app_services.h"
#include "app/frame_profile.h"
#include "app/gadget.h"
#include "app/settings_store.h"
#include "platform/cursor.h"
#include "platform/launch_options.h"
#include "platform/safe_text.h"
#include "platform/window.h"
#include "platform/window_events.h"

// Where the main loop gets time and messages from.
class LoopSource {
public:
    virtual ~LoopSource() = default;
    // The millisecond tick.
    virtual std::uint32_t Now() = 0;
    // Gives up the rest of the time slice.
    virtual void Yield() = 0;
    // Takes the next waiting window message; false when none waits.
    virtual bool PollMessage(platform::WindowMessage& message) = 0;
    // SDL id of the window under the pointer; 0 for none.
    virtual std::uint32_t WindowUnderPointer() = 0;
};

// The real clock and SDL's messages.
class SystemLoopSource : public LoopSource {
public:
    std::uint32_t Now() override;
    void Yield() override;
    bool PollMessage(platform::WindowMessage& message) override;
    std::uint32_t WindowUnderPointer() override;
};

// For headless runs: time advances 1 ms per yield and never otherwise, so the
// loop runs as fast as the machine allows with the same update and draw
// pattern as in real time. No messages.
class SimulatedLoopSource : public LoopSource {
public:
    std::uint32_t Now() override { return now; }
    void Yield() override { ++now; }
    bool PollMessage(platform::WindowMessage&) override { return false; }
    std::uint32_t WindowUnderPointer() override { return 0; }
    std::uint32_t now = 0;
};

// The name of a display format given by its Direct3D 8 number ("D3DFMT_R5G6B5" for 23), "(unknown)" for
// numbers that are no display or texture format. Safe inside a signal handler.
const char* FormatName(int formatCode);

class App {
public:
    App();
    // Deletes the gadget manager (and every gadget in it), then graphics,
    // sound, music and input, the window and the settings store.
    virtual ~App();                                                            // slot 0
    // The start-up steps "App::Initialize(1)" .. "(12)", then "(Ok)".
    // instance: the parsed command line (null: defaults).
    virtual void Initialize(const platform::LaunchOptions* instance, const char* commandLine);   // 1
    // Writes "Fullscreen", "Screen Width" and "Screen Height".
    virtual void SaveSettings();                                               // 2
    // Reads those three values that exist (and make sense).
    virtual void LoadSettings();                                               // 3
    // quit = true, then SaveSettings into the store, which stays open until
    // the App is destroyed, so the file is written once for the whole quit.
    virtual void Quit();                                                       // 4
    // The main loop, until quit.
    virtual void Run();                                                        // 5
    // Creates the main window (none when headless), destroying any old one.
    virtual void CreateAppWindow();                                            // 6
    // Starts the window system (none when headless).
    virtual void RegisterWindowClass();                                        // 7
    // One fixed update: pointer crossing, sound, music, input, gadgets.
    virtual void Update();                                                     // 8
    // Begin scene, clear to the fog colour.
    virtual void BeginDraw();                                                  // 9
    // Every gadget's Draw.
    virtual void Draw();                                                       // 10
    // End scene.
    virtual void EndDraw();                                                    // 11
    // The four systems: none in the base; the game supplies them.
    virtual void CreateGraphics();                                             // 12
    virtual void CreateSound();                                                // 13
    virtual void CreateMusic();                                                // 14
    virtual void CreateInput();                                                // 15
    virtual void CreateExtras();                                               // 16: nothing
    // loadedCount = loadTotal, loadFinished = true.
    virtual void FinishLoad();                                                 // 17
    // Adds the start-up splash gadget.
    virtual void ShowSplash();                                                 // 18
    // Called by the splash gadget when it ends: nothing.
    virtual void SplashDone();                                                 // 19
    virtual void KeyPress(int key);                                            // 20: to the focus gadget
    virtual void KeyRelease(int key);                                          // 21: to the focus gadget
    virtual void KeyChar(int character);                                       // 22: to the focus gadget
    // Mouse events arrive in pixels of the picture (the window procedure maps
    // window positions through the letterbox); gadgets get logical,
    // gadget-relative pixels, the interceptor (if any) picture pixels.
    virtual void MouseDown(int x, int y, int button);                          // 23
    // Forgets every held button and the pressed gadget; ends the capture.
    virtual void CancelMouse();                                                // 24
    virtual void MouseUp(int x, int y, int button);                            // 25
    virtual void MouseMove(int x, int y);                                      // 26
    virtual void MouseDrag(int x, int y);                                      // 27
    virtual void MouseWheel(int delta);                                        // 28
    // MouseMove again at the last pointer position, so hover and cursor follow
    // gadgets that came or went.
    virtual void RefreshMouse();                                               // 29
    // Called by graphics after a device reset: nothing.
    virtual void DeviceRestored();                                             // 30
    // Shows cursor, or the wait cursor while busy.
    virtual void SetCursor(platform::Cursor* shown);                           // 31
    virtual void ClearBusy();                                                  // 32: busyCount = 0
    virtual void SetBusy(bool on);                                             // 33: count up or down, never below 0
    virtual void RefreshScale();                                               // 34: SetLogicalSize again
    // The logical (design) resolution; mouse scales = screen / logical.
    virtual void SetLogicalSize(int width, int height);                        // 35
    // Cancels the mouse and tells every gadget and the music.
    virtual void Activate(bool isActive);                                      // 36
    // Keeps a copy of the command-line text (null stays null).
    virtual void SetCommandLine(const char* text);                             // 37
    // True skips all App handling of the message.
    virtual bool FilterMessage(platform::Window* messageWindow, const platform::WindowMessage& message);  // 38
    // A copy of stepText.
    virtual std::string GetStep();                                             // 39

    // The fault report's description of the program: the elements PRODUCT, VERSION, RUNTIME, FULLSCREEN,
    // DXDISPLAY, RESOLUTION, SAFEMODE, OS, DDRAW, D3D8, D3D9, DSOUND, CURRENTOBJECT, CURRENTOPERATION and
    // EXTENDED_INFO, in that order, as tagged text.
    std::string CrashInfo() const;
    // The same into a fixed buffer, without allocating: safe inside a signal handler. The OS and library
    // texts are those platform::GatherSystemInfo found (empty before it ran).
    void WriteCrashInfo(platform::SafeText& report) const;

    // Switches between full screen and a window while running: the player's choice (Alt+Enter, the
    // options screen), kept as the "Fullscreen" setting.
    void SetFullscreen(bool on);
    // The window procedure: one message, handled by the App's table.
    void WindowProcedure(const platform::WindowMessage& message);
    // Replaces the loop's clock and message source (not owned; null: the
    // system's, or the simulated one when headless).
    void SetLoopSource(LoopSource* source) { loopSource = source; }

    // Fields, in the frame's order.
    const platform::LaunchOptions* instance = nullptr;
    std::unique_ptr<platform::Window> window;
    std::uint32_t windowUnderCursor = 0;
    platform::ClientRect clientRect;
    const char* title = "Quorbit";
    std::string versionText;
    float versionNumber = 0;
    std::unique_ptr<SettingsStore> settings;
    std::string settingsKey;
    bool fullscreen = false;
    bool quit = false;
    bool active = true;
    std::int32_t screenWidth = 640, screenHeight = 480;
    std::uint32_t updateClock = 0;
    std::int32_t updateInterval = 10;
    std::int32_t updatesPerSecond = 100;
    std::int32_t drawsPerSecond = 75;
    std::unique_ptr<AppGraphics> graphics;
    std::unique_ptr<AppSound> sound;
    std::unique_ptr<AppMusic> music;
    std::unique_ptr<AppInput> input;
    std::unique_ptr<GadgetManager> gadgets;
    Gadget* mouseDownGadget = nullptr;
    std::int32_t updateCount = 0;
    std::int32_t captureCount = 0;
    std::int32_t framesThisSecond = 0;
    char fpsText[20] = {};
    bool computeFps = false;
    bool altEnterLatch = false;
    MouseInterceptor* mouseInterceptor = nullptr;
    std::unique_ptr<std::string> commandLine;
    std::int32_t mouseX = 0, mouseY = 0;
    std::int32_t previousMouseX = 0, previousMouseY = 0;
    bool buttonHeld[3] = {};
    std::int32_t loadedCount = 0, loadTotal = 1;
    bool loadFinished = false;
    platform::Cursor* cursor = nullptr;
    std::unique_ptr<platform::Cursor> arrowCursor, waitCursor, handCursor, textCursor, blankCursor;
    std::int32_t busyCount = 0;
    std::int32_t logicalWidth = 640, logicalHeight = 480;
    float mouseScaleX = 1, mouseScaleY = 1;
    std::uint32_t startTick = 0;
    const char* stepText = "(none)";
    const char* objectText = "";
    const char* operationText = "Startup";

    // Additions of this build.
    platform::LaunchOptions launch;    // a copy of *instance (defaults without one)
    std::int32_t updateLimit = 0;      // --frames: quit after this many updates (0: no limit)
    std::unique_ptr<FrameProfile> profile;  // --profile: when frames were shown and what they cost
    // The display mode loaded from the settings, and whether this run's mode is the command line's
    // (--windowed) rather than the player's: until the player switches (SetFullscreen), the loaded mode is
    // what is saved, so a command-line option applies to its own run only.
    bool fullscreenSetting = false;
    bool modeFromCommandLine = false;
    bool settingsHeld = false;         // Quit holds the settings store open until the destructor
    LoopSource* loopSource = nullptr;  // null: the system's (simulated when headless)

    // Next tick at which the frame-rate sample is taken; one per process.
    static std::uint32_t nextFpsTick;

    // The text of the start-up failure message box.
    static const char* const kGraphicsErrorCaption;
    static const char* const kGraphicsErrorText;

    // Ends the process after a start-up failure; tests replace it.
    std::function<void(int)> endProcess;

private:
    struct PicturePoint {
        int x, y;
    };
    // A pointer message's window position in pixels of the picture (the screenWidth x screenHeight frame
    // as the window shows it, letterboxed); the window procedure hands these to the mouse operations.
    PicturePoint ToPicture(const platform::WindowMessage& message) const;
    LoopSource& Source();
    void MoveToWindowPosition();
    // The gadget-relative logical point of window point (x, y).
    static int Relative(int logical, float origin) { return static_cast<int>(static_cast<float>(logical) - origin); }

    SystemLoopSource systemSource_;
    SimulatedLoopSource simulatedSource_;
};
