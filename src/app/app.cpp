// The application object and its main loop; see app.h.
#include "app/app.h"

#include <cmath>

#include <cstdio>
#include <cstdlib>

#include "app/splash_gadget.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/stop_signal.h"
#include "platform/virtual_keys.h"

// Static, so it is shared by every App in the process. Starting at zero makes the first pass of
// Run whose clock reads above zero open a new counting second at once.
std::uint32_t App::nextFpsTick = 0;

const char* const App::kGraphicsErrorCaption = "Graphics Initialization Error";
const char* const App::kGraphicsErrorText =
    "Quorbit was not able to initialize its graphics device!  Quorbit requires OpenGL 3.3 or better to run.  "
    "Install or update the graphics driver of this computer and try again.";

namespace {

// Screen sizes a settings file may ask for; anything else keeps the default.
constexpr std::int32_t kMinScreenSize = 64;
constexpr std::int32_t kMaxScreenSize = 16384;

}  // namespace

std::uint32_t SystemLoopSource::Now()
{
    return platform::TickCount();
}

void SystemLoopSource::Yield()
{
    platform::YieldProcessor();
}

bool SystemLoopSource::PollMessage(platform::WindowMessage& message)
{
    return platform::PollWindowMessage(message);
}

std::uint32_t SystemLoopSource::WindowUnderPointer()
{
    return platform::WindowUnderPointer();
}

// The cursor field only borrows from the owned cursors made here, so it must point at one of them
// or be null. endProcess is a replaceable callable; the default does not return, but callers still
// return after it in case a replacement does.
App::App()
    : endProcess([](int exitCode) { std::exit(exitCode); })
{
    stepText = "(none)";
    operationText = "Startup";
    objectText = "";
    startTick = platform::TickCount();
    settings = std::make_unique<SettingsStore>();
    gadgets = std::make_unique<GadgetManager>(this);
    arrowCursor = std::make_unique<platform::Cursor>(platform::CursorShape::Arrow);
    waitCursor = std::make_unique<platform::Cursor>(platform::CursorShape::Wait);
    handCursor = std::make_unique<platform::Cursor>(platform::CursorShape::Hand);
    textCursor = std::make_unique<platform::Cursor>(platform::CursorShape::IBeam);
    blankCursor = std::make_unique<platform::Cursor>(platform::CursorShape::Blank);
    cursor = arrowCursor.get();
    // Gives the mouse scale a valid value before any settings are read; Initialize works it out
    // again once the screen size is known.
    App::SetLogicalSize(640, 480);
}

// The order is deliberate: gadgets go first, while the graphics, sound, music and input are still
// there, and the settings go after all of these, so values saved during their teardown still find
// a store.
App::~App()
{
    gadgets.reset();
    graphics.reset();
    sound.reset();
    music.reset();
    input.reset();
    window.reset();
    settings.reset();
    commandLine.reset();
}

// The order matters: options and settings decide the size and mode, the window is opened from
// those, and graphics starts on that window. stepText is set before each stage, so after a failure
// GetStep names the stage that was running.
void App::Initialize(const platform::LaunchOptions* options, const char* text)
{
    stepText = "App::Initialize(1)";
    SetCommandLine(text);
    instance = options;
    launch = options != nullptr ? *options : platform::LaunchOptions{};
    // Zero or less means no limit; Run stops by itself only for a positive count.
    updateLimit = launch.frames;
    if (launch.profile) {
        profile = std::make_unique<FrameProfile>();
    }
    platform::SetHeadless(launch.headless);

    stepText = "App::Initialize(2)";
    settings->SetKey(settingsKey.c_str());

    stepText = "App::Initialize(3)";
    LoadSettings();
    // The player's own choice is what the settings keep; --windowed only overrides it for this run.
    fullscreenSetting = fullscreen;
    if (launch.windowed) {
        fullscreen = false;
        modeFromCommandLine = true;
    }
    // The size just loaded may differ from the one the constructor used, and a stale scale would
    // put every click in the wrong place.
    RefreshScale();

    stepText = "App::Initialize(4)";
    RegisterWindowClass();
    stepText = "App::Initialize(5)";
    CreateAppWindow();
    stepText = "App::Initialize(6)";
    CreateGraphics();
    stepText = "App::Initialize(7)";
    CreateInput();
    stepText = "App::Initialize(8)";
    CreateSound();
    stepText = "App::Initialize(9)";
    CreateMusic();
    stepText = "App::Initialize(10)";
    CreateExtras();

    stepText = "App::Initialize(11)";
    if (graphics != nullptr) {
        // Without a window, as in a headless run, this passes null.
        graphics->Initialize(window.get(), screenWidth, screenHeight, fullscreen);
        if (graphics->InitializeFailed()) {
            platform::ShowMessageBox(kGraphicsErrorCaption, kGraphicsErrorText);
            endProcess(1);
            // Reached only when endProcess returns; the option text below is then skipped.
            return;
        }
    }

    stepText = "App::Initialize(12)";
    if (commandLine != nullptr && graphics != nullptr) {
        // Everything after the first dash is passed on as one text, later dashes included: "-a -b"
        // gives "a -b". With no dash nothing is set.
        std::size_t dash = commandLine->find('-');
        if (dash != std::string::npos) {
            graphics->SetOptionText(commandLine->c_str() + dash + 1);
        }
    }
    stepText = "App::Initialize(Ok)";
}

// While --windowed is in force the stored mode is the one loaded at startup, not the one on
// screen. A later SetFullscreen ends the override, and from then on the current mode is saved.
void App::SaveSettings()
{
    settings->Open();
    settings->WriteBool("Fullscreen", modeFromCommandLine ? fullscreenSetting : fullscreen);
    settings->WriteInt("Screen Width", screenWidth);
    settings->WriteInt("Screen Height", screenHeight);
    settings->Close();
}

// Values absent from the store leave the fields as they were, so the defaults hold on a first run.
void App::LoadSettings()
{
    settings->Open();
    if (settings->Exists("Fullscreen")) {
        fullscreen = settings->ReadBool("Fullscreen", fullscreen);
    }
    // A size no display has (a damaged file) keeps the default.
    auto readSize = [&](const char* valueName, std::int32_t& field) {
        if (settings->Exists(valueName)) {
            std::int32_t value = settings->ReadInt(valueName, field);
            // Both ends are allowed, and width and height are judged separately: a stored 1024 by
            // 20 takes the width 1024 and keeps the default height.
            if (value >= kMinScreenSize && value <= kMaxScreenSize) {
                field = value;
            }
        }
    };
    readSize("Screen Width", screenWidth);
    readSize("Screen Height", screenHeight);
    settings->Close();
}

void App::Quit()
{
    quit = true;
    // The store stays open from here until the App is destroyed: this save and those the subsystems make
    // as they go all land in memory, and the store writes its file once, when it is deleted last.
    if (!settingsHeld) {
        // Guards the extra Open, so a second call to Quit saves again without opening the store
        // once more.
        settingsHeld = true;
        settings->Open();
    }
    SaveSettings();
}

// A source set from outside wins, then the simulated one for headless runs, then the real system.
// Update asks here too, so the clock, the messages and the pointer window come from the same
// source.
LoopSource& App::Source()
{
    if (loopSource != nullptr) {
        return *loopSource;
    }
    if (launch.headless) {
        return simulatedSource_;
    }
    return systemSource_;
}

// Each pass handles the waiting messages and then does one thing: a single update if one is due,
// otherwise a draw if one is due. Updates come first, so game time keeps its pace when drawing is
// slow.
void App::Run()
{
    LoopSource& source = Source();
    // Whole milliseconds: 60 draws a second gives 16. It is read once, so a change of
    // drawsPerSecond during the run has no effect, whereas the update interval is worked out again
    // on every pass.
    const std::int32_t drawInterval = drawsPerSecond > 0 ? 1000 / drawsPerSecond : 1000;
    std::uint32_t lastDraw = 0;
    std::int32_t updatesSinceDraw = 0;
    updateClock = source.Now();

    while (!quit) {
        if (platform::StopRequested()) {
            // Ctrl-C or SIGTERM: end the run as a close would, so Quit still saves the settings.
            quit = true;
            break;
        }
        source.Yield();
        updateInterval = updatesPerSecond > 0 ? 1000 / updatesPerSecond : 1000;
        operationText = "Background";

        std::uint32_t now = source.Now();
        if (now > nextFpsTick) {
            if (computeFps) {
                std::snprintf(fpsText, sizeof fpsText, "%d", framesThisSecond);
            }
            // Cleared even when the rate is not shown, so turning computeFps on later does not
            // report a count built up over many seconds.
            framesThisSecond = 0;
            nextFpsTick = now + 1000;
        }

        platform::WindowMessage message;
        while (source.PollMessage(message)) {
            // A handled message may have ended the run; the messages still queued are then left
            // unhandled.
            if (quit) {
                return;
            }
            WindowProcedure(message);
        }
        if (quit) {
            return;
        }

        now = source.Now();
        // The signed difference stays right when the tick counter wraps. An update may start up to
        // 5 ms early. The counter rises only when an update is due, so at most nine run in a row:
        // the tenth due pass falls through to the draw step, which keeps the picture moving on a
        // slow machine.
        if (static_cast<std::int32_t>(now - updateClock) >= updateInterval - 5 && ++updatesSinceDraw < 10) {
            ++updateCount;
            operationText = "Update";
            if (graphics != nullptr) {
                graphics->SetWorldIdentity();
            }
            Update();
            // Moves by one interval rather than to now, so a late update is caught up and the
            // average rate holds.
            updateClock += static_cast<std::uint32_t>(updateInterval);
            // Caps the backlog at one second. If now is 5000 and the clock stands at 2010 after a
            // long stall, it jumps to 4000 and the time before that is dropped.
            if (static_cast<std::int32_t>(now - updateClock) > 1000) {
                updateClock = now - 1000;
            }
            if (updateLimit > 0 && updateCount >= updateLimit) {
                quit = true;
            }
            // Returns to the loop test, so an update that reaches the limit is not followed by a
            // draw.
            continue;
        }

        operationText = "Draw";
        updatesSinceDraw = 0;
        if (now > lastDraw + static_cast<std::uint32_t>(drawInterval) - 5) {
            // A fullscreen game in the background is not drawn, while a windowed one is. The draw
            // schedule below moves on in both cases.
            if (graphics != nullptr && (active || !fullscreen)) {
                const FrameProfile::Clock::time_point drawStart = FrameProfile::Clock::now();
                const bool measured = profile && profile->MeasureNext();
                // MeasureNext is asked once for each drawn frame and only with a profile; the
                // graphics measurement is switched on for that frame alone and off again after it
                // is presented.
                if (measured) {
                    graphics->MeasureNextFrame(true);
                }
                ++framesThisSecond;
                graphics->SetWorldIdentity();
                BeginDraw();
                Draw();
                EndDraw();
                graphics->PresentFrame();
                if (measured) {
                    graphics->MeasureNextFrame(false);
                }
                if (profile) {
                    profile->FrameDrawn(drawStart, FrameProfile::Clock::now(), measured);
                }
            }
            // The draw clock keeps the schedule of the draws' starts: it moves
            // on by one interval per draw, so the 5 ms slack lets a draw start
            // early without raising the long-run rate above drawsPerSecond. A
            // draw that starts more than an interval late restarts the schedule
            // at its own start, so slow frames are not followed by a burst.
            if (static_cast<std::int32_t>(now - lastDraw) < 2 * drawInterval) {
                // With a 16 ms interval and lastDraw at 1000, a draw at 1012 moves the schedule to
                // 1016, while one at 1032 restarts it at 1032.
                lastDraw += static_cast<std::uint32_t>(drawInterval);
            } else {
                lastDraw = now;
            }
        }
    }
}

void App::RegisterWindowClass()
{
    if (!launch.headless) {
        platform::RegisterWindowClass("KestrelWindow");
    }
}

// A headless run leaves the window null, which is why the other methods test it before use.
void App::CreateAppWindow()
{
    window.reset();
    if (launch.headless) {
        return;
    }
    if (fullscreen) {
        window = platform::Window::Create(title, 1, 1, screenWidth, screenHeight, true);
    } else {
        window = platform::Window::Create(title, 63, 63, screenWidth, screenHeight, false);
    }
    if (window == nullptr) {
        platform::ShowMessageBox("Window Creation Error", "Quorbit was not able to open its window.");
        endProcess(1);
        return;
    }
    // The window is created one pixel away from its final place, so this move is a real change of
    // position.
    if (fullscreen) {
        window->Move(0, 0);
    } else {
        window->Move(64, 64);
    }
    window->SetPictureSize(screenWidth, screenHeight);
    clientRect = window->GetClientRect();
    platform::EnableTextInput();
}

void App::Update()
{
    std::uint32_t under = Source().WindowUnderPointer();
    std::uint32_t mainWindow = window != nullptr ? window->Id() : 0;
    // Gadgets are told only when the pointer crosses the edge of the main window, in either
    // direction; a change between two other windows is ignored. An id of zero stands for having no
    // window.
    if (under != windowUnderCursor && mainWindow != 0 && (under == mainWindow || windowUnderCursor == mainWindow)) {
        gadgets->PointerLeft();
    }
    windowUnderCursor = under;
    if (sound != nullptr) {
        sound->Update();
    }
    if (music != nullptr) {
        music->Update();
    }
    if (input != nullptr) {
        input->Update();
    }
    // Gadgets come last, so they act on input already refreshed in this same update.
    gadgets->UpdateAll();
}

void App::BeginDraw()
{
    if (graphics != nullptr) {
        graphics->BeginScene();
        graphics->ClearToFogColour();
    }
}

void App::Draw()
{
    gadgets->DrawAll(graphics != nullptr ? graphics->DrawTarget() : nullptr);
}

void App::EndDraw()
{
    if (graphics != nullptr) {
        graphics->EndScene();
    }
}

// These creation steps do nothing here, so the matching pointers stay null unless they are filled
// elsewhere; the rest of the class tests them for that reason.
void App::CreateGraphics() {}
void App::CreateSound() {}
void App::CreateMusic() {}
void App::CreateInput() {}
void App::CreateExtras() {}

void App::FinishLoad()
{
    if (profile) {
        profile->LoadingDone();
    }
    // Forces the progress to its full value, even if fewer items were counted than expected.
    loadedCount = loadTotal;
    loadFinished = true;
}

void App::ShowSplash()
{
    gadgets->Add(new SplashGadget(this, !platform::ResolveRead(SplashGadget::kBrandImage).empty()));
}

void App::SplashDone() {}

void App::KeyPress(int key)
{
    gadgets->KeyPress(key);
}

void App::KeyRelease(int key)
{
    gadgets->KeyRelease(key);
}

void App::KeyChar(int character)
{
    gadgets->KeyChar(character);
}

// Takes picture pixels. Gadgets work in logical units, so with a scale of 2 a click at 300 becomes
// 150; the interceptor gets the unscaled position instead and keeps the press from the gadgets.
void App::MouseDown(int x, int y, int button)
{
    // Keeps the index inside the three-entry button arrays. MouseUp makes the same test, so an
    // ignored press and its release both leave captureCount alone.
    if (button < 0 || button > 2) {
        return;
    }
    ++captureCount;
    platform::CaptureMouse(true);
    buttonHeld[button] = true;
    mouseX = static_cast<int>(static_cast<float>(x) / mouseScaleX);
    mouseY = static_cast<int>(static_cast<float>(y) / mouseScaleY);
    if (mouseInterceptor != nullptr) {
        operationText = "MouseDown";
        objectText = "Mouse Interceptor";
        mouseInterceptor->MouseDown(x, y, button);
        return;
    }
    // Remembered so that MouseUp can send the release to the same gadget, even if the pointer has
    // moved off it.
    mouseDownGadget = gadgets->GadgetAt(static_cast<float>(mouseX), static_cast<float>(mouseY));
    if (Gadget* gadget = mouseDownGadget) {
        operationText = "MouseDown";
        objectText = gadget->name;
        gadget->buttonDown[button] = true;
        gadget->MouseDown(Relative(mouseX, gadget->x), Relative(mouseY, gadget->y), button);
    }
}

// Forgets a press without sending a release to the gadget; only an interceptor is told. The count
// is held at zero, so a button release arriving afterwards does no harm to it.
void App::CancelMouse()
{
    if (--captureCount <= 0) {
        captureCount = 0;
        platform::CaptureMouse(false);
    }
    mouseDownGadget = nullptr;
    buttonHeld[0] = buttonHeld[1] = buttonHeld[2] = false;
    if (mouseInterceptor != nullptr) {
        operationText = "MouseUp";
        objectText = "Mouse Interceptor";
        mouseInterceptor->MouseUp();
    }
}

void App::MouseUp(int x, int y, int button)
{
    if (button < 0 || button > 2) {
        return;
    }
    // Capture lasts until the last held button is up, so releasing one of two buttons does not end
    // a drag.
    if (--captureCount <= 0) {
        captureCount = 0;
        platform::CaptureMouse(false);
    }
    if (mouseInterceptor != nullptr) {
        operationText = "MouseUp";
        objectText = "Mouse Interceptor";
        mouseInterceptor->MouseUp();
        mouseDownGadget = nullptr;
        return;
    }
    // The gadget may have been removed since the press, so the manager is asked before the pointer
    // is followed.
    if (Gadget* gadget = mouseDownGadget; gadget != nullptr && gadgets->Contains(gadget)) {
        operationText = "MouseUp";
        objectText = gadget->name;
        gadget->buttonDown[button] = false;
        int logicalX = static_cast<int>(static_cast<float>(x) / mouseScaleX);
        int logicalY = static_cast<int>(static_cast<float>(y) / mouseScaleY);
        gadget->MouseUp(Relative(logicalX, gadget->x), Relative(logicalY, gadget->y), button);
    }
    mouseDownGadget = nullptr;
    buttonHeld[button] = false;
}

void App::MouseMove(int x, int y)
{
    previousMouseX = mouseX;
    previousMouseY = mouseY;
    mouseX = static_cast<int>(static_cast<float>(x) / mouseScaleX);
    mouseY = static_cast<int>(static_cast<float>(y) / mouseScaleY);
    if (mouseInterceptor != nullptr) {
        mouseInterceptor->MouseMove(x, y);
        return;
    }
    Gadget* gadget = gadgets->UpdateHover(static_cast<float>(mouseX), static_cast<float>(mouseY));
    if (gadget != nullptr) {
        operationText = "MouseMove";
        objectText = gadget->name;
        gadget->MouseMove(Relative(mouseX, gadget->x), Relative(mouseY, gadget->y));
    } else {
        // Only the field changes here; the arrow appears when the next SetCursor message shows it.
        cursor = arrowCursor.get();
    }
}

void App::MouseDrag(int x, int y)
{
    previousMouseX = mouseX;
    previousMouseY = mouseY;
    mouseX = static_cast<int>(static_cast<float>(x) / mouseScaleX);
    mouseY = static_cast<int>(static_cast<float>(y) / mouseScaleY);
    if (mouseInterceptor != nullptr) {
        operationText = "MouseDrag";
        objectText = "Mouse Interceptor";
        mouseInterceptor->MouseDrag(x, y);
        return;
    }
    Gadget* gadget = gadgets->UpdateHover(static_cast<float>(mouseX), static_cast<float>(mouseY));
    if (gadget != nullptr) {
        operationText = "MouseDrag";
        objectText = gadget->name;
        // The drag goes to the gadget now under the pointer, not the one that was pressed, once
        // for each held button.
        for (int button = 0; button < 3; ++button) {
            if (buttonHeld[button]) {
                gadget->MouseDrag(Relative(mouseX, gadget->x), Relative(mouseY, gadget->y), button);
            }
        }
    }
}

void App::MouseWheel(int delta)
{
    // The wheel message is used only for its delta, so the last known mouse position picks the
    // gadget.
    Gadget* gadget = gadgets->GadgetAt(static_cast<float>(mouseX), static_cast<float>(mouseY));
    if (gadget != nullptr) {
        gadget->MouseWheel(Relative(mouseX, gadget->x), Relative(mouseY, gadget->y), delta);
    }
}

// Replays the current position so hover is worked out again when the gadgets change under a still
// pointer. MouseMove divides by the scale, so it is multiplied in first: 150 at scale 2 goes in as
// 300.
void App::RefreshMouse()
{
    MouseMove(static_cast<int>(static_cast<float>(mouseX) * mouseScaleX),
              static_cast<int>(static_cast<float>(mouseY) * mouseScaleY));
}

void App::DeviceRestored() {}

// While busy the requested shape is not remembered. Ending the busy state changes no cursor by
// itself, so the caller must set one again.
void App::SetCursor(platform::Cursor* shown)
{
    cursor = busyCount <= 0 ? shown : waitCursor.get();
    if (cursor != nullptr) {
        cursor->Show();
    }
}

void App::ClearBusy()
{
    busyCount = 0;
}

// Calls nest: each on needs its own off, and a surplus off is ignored. ClearBusy drops all levels
// at once.
void App::SetBusy(bool on)
{
    if (on) {
        ++busyCount;
    } else if (busyCount > 0) {
        --busyCount;
    }
}

void App::RefreshScale()
{
    SetLogicalSize(logicalWidth, logicalHeight);
}

// The scale is picture pixels per logical unit: 1280 by 960 over 640 by 480 gives 2. An unset
// screen size or a logical size of zero or less gives 1, which also avoids a division by zero.
void App::SetLogicalSize(int width, int height)
{
    logicalWidth = width;
    logicalHeight = height;
    if ((screenWidth == -1 && screenHeight == -1) || width <= 0 || height <= 0) {
        mouseScaleX = 1;
        mouseScaleY = 1;
    } else {
        mouseScaleX = static_cast<float>(screenWidth) / static_cast<float>(width);
        mouseScaleY = static_cast<float>(screenHeight) / static_cast<float>(height);
    }
}

void App::Activate(bool isActive)
{
    if (quit) {
        return;
    }
    // A button released while another program has the focus may never be reported, so held buttons
    // are forgotten on every change.
    CancelMouse();
    gadgets->AppActivated(isActive);
    if (music != nullptr) {
        music->Activate(isActive);
    }
}

void App::SetCommandLine(const char* text)
{
    commandLine = text != nullptr ? std::make_unique<std::string>(text) : nullptr;
}

// Returning true would stop WindowProcedure from handling the message.
bool App::FilterMessage(platform::Window*, const platform::WindowMessage&)
{
    return false;
}

std::string App::GetStep()
{
    return stepText != nullptr ? stepText : "";
}

void App::SetFullscreen(bool on)
{
    fullscreen = on;
    // The mode is now a choice made during the run, so SaveSettings may store it.
    modeFromCommandLine = false;
    if (window != nullptr) {
        window->SetPictureSize(screenWidth, screenHeight);  // the options may have changed the resolution
    }
    if (graphics != nullptr) {
        graphics->Reset(window.get(), screenWidth, screenHeight, on);
    }
    RefreshScale();
    if (on) {
        if (window != nullptr) {
            // The window covers the display; the picture keeps its size and is letterboxed onto it.
            window->SetFullscreenMode(true);
            window->Show();
        }
    } else {
        if (window != nullptr) {
            window->SetFullscreenMode(false);
        }
        // The device is reset again once the window has its frame back.
        if (graphics != nullptr) {
            graphics->Reset(window.get(), screenWidth, screenHeight, on);
        }
        if (window != nullptr) {
            window->SetClientSize(screenWidth, screenHeight);
            window->Move(63, 63);
            window->Show();
        }
    }
    CancelMouse();
}

// Floor rather than a plain cast, because the pointer can lie left of or above a letterboxed
// picture: -0.5 must become -1, outside, where a cast would give 0, inside.
App::PicturePoint App::ToPicture(const platform::WindowMessage& message) const
{
    if (window == nullptr) {
        return {message.x, message.y};
    }
    const platform::PictureMapping map = window->PictureMap();
    return {static_cast<int>(std::floor(map.ToPictureX(message.x))),
            static_cast<int>(std::floor(map.ToPictureY(message.y)))};
}

void App::WindowProcedure(const platform::WindowMessage& message)
{
    using platform::MessageType;
    if (FilterMessage(window.get(), message)) {
        return;
    }
    std::uint32_t mainWindow = window != nullptr ? window->Id() : 0;
    switch (message.type) {
    case MessageType::Move:
    case MessageType::Size:
        if (window != nullptr) {
            clientRect = window->GetClientRect();
        }
        break;
    case MessageType::Close:
        // Only raises the flag; Run sees it once this handler returns.
        quit = true;
        break;
    case MessageType::ActivateApp:
        if (quit) {
            break;
        }
        if (message.windowId == mainWindow) {
            // Only messages for the main window change this flag, which Run uses to decide on
            // drawing. Those for another window, like KillFocus below, deactivate the gadgets and
            // music but leave it alone.
            active = message.active;
            if (fullscreen && active && graphics != nullptr) {
                graphics->Restore();
            }
            Activate(active);
        } else {
            Activate(false);
        }
        break;
    case MessageType::KillFocus:
        Activate(false);
        break;
    case MessageType::SetCursor:
        if (cursor != nullptr) {
            cursor->Show();
        }
        break;
    case MessageType::KeyDown:
        KeyPress(message.key);
        break;
    case MessageType::KeyUp:
        KeyRelease(message.key);
        break;
    case MessageType::Char:
        KeyChar(message.character);
        break;
    case MessageType::SysKeyDown:
        // A held key repeats this message, so the latch allows one switch per press; any SysKeyUp
        // frees it.
        if (message.key == platform::kVkReturn && !altEnterLatch) {
            SetFullscreen(!fullscreen);
            altEnterLatch = true;
        }
        break;
    case MessageType::SysKeyUp:
        altEnterLatch = false;
        break;
    case MessageType::MouseMove: {
        const PicturePoint at = ToPicture(message);
        // A held button, not the message itself, makes a move a drag.
        if (captureCount > 0) {
            MouseDrag(at.x, at.y);
        } else {
            MouseMove(at.x, at.y);
        }
        break;
    }
    case MessageType::ButtonDown: {
        const PicturePoint at = ToPicture(message);
        MouseDown(at.x, at.y, message.button);
        break;
    }
    case MessageType::ButtonUp: {
        const PicturePoint at = ToPicture(message);
        MouseUp(at.x, at.y, message.button);
        break;
    }
    case MessageType::MouseWheel:
        MouseWheel(message.delta);
        break;
    }
}
