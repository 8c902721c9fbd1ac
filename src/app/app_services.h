// What the App needs from the subsystems that live above it.
//
// Graphics, input and audio are built on the app layer, so the App cannot
// name their classes. Each of them derives from one of these interfaces; the
// App owns them through these types and calls nothing else. The App's Create*
// operations make none of them; the game application overrides those
// operations and hands back its real systems.
#pragma once

class Graphics;   // the graphics device of the graphics layer; gadgets draw with it

namespace platform {
class Window;
}

// What a fault report says about the display device. Filled from plain fields only, so it may be asked
// for inside a signal handler.
struct AppDisplayFacts {
    bool present = false;     // false: no device (yet)
    int formatCode = 0;       // the display format as its Direct3D 8 number (0: unknown)
    bool colorMode16 = false;
    bool safeMode = false;
};

class AppGraphics {
public:
    virtual ~AppGraphics() = default;
    // Creates the device for window (null: headless) at width x height;
    // InitializeFailed() tells afterwards whether start-up must stop.
    virtual void Initialize(platform::Window* window, int width, int height, bool fullscreen) = 0;
    virtual bool InitializeFailed() const = 0;
    // Rebuilds the device for a new size or display mode.
    virtual void Reset(platform::Window* window, int width, int height, bool fullscreen) = 0;
    // Re-creates lost device state after a full-screen application is re-activated.
    virtual void Restore() = 0;
    // World transform = identity (done before every update and every draw).
    virtual void SetWorldIdentity() = 0;
    virtual void BeginScene() = 0;
    // Clears the frame to the fog colour (and depth, and stencil when present).
    virtual void ClearToFogColour() = 0;
    virtual void EndScene() = 0;
    // Presents the whole back buffer.
    virtual void PresentFrame() = 0;
    // Keeps a copy of the option text from the command line.
    virtual void SetOptionText(const char* text) = 0;
    // The object handed to every gadget's Draw (null for devices that draw nothing).
    virtual Graphics* DrawTarget() = 0;
    // Writes the last drawn frame as a PNG file at path; false when there is no frame to write.
    virtual bool SaveScreenshot(const char* /*path*/) { return false; }
    // Measures the passes of the next frame (the device waits for the driver at each pass boundary, so a
    // measured frame is slower than a plain one); off again with false.
    virtual void MeasureNextFrame(bool /*on*/) {}
    // The display facts of a fault report: the back buffer's format in full screen, the desktop's in a
    // window. Must not allocate or lock (it runs inside the fault handler).
    virtual AppDisplayFacts DisplayFacts() const { return {}; }
};

class AppSound {
public:
    virtual ~AppSound() = default;
    // Once per fixed update, before music and input.
    virtual void Update() = 0;
};

class AppMusic {
public:
    virtual ~AppMusic() = default;
    // Once per fixed update, after sound.
    virtual void Update() = 0;
    // The application gained (true) or lost (false) the activation.
    virtual void Activate(bool active) = 0;
};

class AppInput {
public:
    virtual ~AppInput() = default;
    // Once per fixed update, after music.
    virtual void Update() = 0;
};
