// ReportWindow: the window of the report process, drawn with the game's own graphics device.
//
// Shows the CrashReporter's state: the introduction, the red "Error Report:" band (blue "Sending Error
// Report..." once a send has begun), the report box (dark red, one line per report element, scrolled by
// the wheel or a click in its bar) or in its place the status box (dark blue), and the "Send Report" and
// "Close <title>" buttons. A button acts when it is pressed and released over it, while enabled. Its own
// loop alternates messages, the upload check and drawing until the window is closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/gadget.h"
#include "crash/crash_reporter.h"
#include "graphics/graphics.h"
#include "platform/window.h"
#include "platform/window_events.h"

class Font;

namespace crash {

class ReportWindow {
public:
    // Client size: the report window's 500 x 460 less its frame and caption.
    static constexpr int kWidth = 494;
    static constexpr int kHeight = 432;
    static constexpr int kReportEditId = 300;
    static constexpr int kStatusEditId = 400;

    ReportWindow(CrashReporter& reporter, std::string lines);
    ~ReportWindow();
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;

    // Makes the window, the device and the font; false when there is no window.
    bool Open();
    // One pass: every waiting message (stopping once closed), the upload check, a frame when one is due.
    void Step();
    // Runs Step until the reporter is closed, or for frames passes when frames > 0.
    void Run(int frames = 0);
    void HandleMessage(const platform::WindowMessage& message);
    void Draw();
    bool SaveScreenshot(const std::string& path);
    // False when the window's font did not load (the window then shows no text).
    bool HasText() const;

    static Rect SendButtonRect() { return Rect(10, 385, kWidth / 2 - 15, 30); }
    static Rect CloseButtonRect() { return Rect(kWidth / 2 + 5, 385, kWidth / 2 - 15, 30); }
    static Rect EditRect() { return Rect(15, 110, kWidth - 30, 260); }
    // The lines of the shown box after wrapping, and the first one shown.
    const std::vector<std::string>& ShownLines() const { return shownLines_; }
    int FirstLine() const { return firstLine_; }

private:
    enum class Button { None, Send, Close };

    Button ButtonAt(int x, int y) const;
    void Press(Button button);
    void Rewrap();
    int VisibleLineCount() const;
    void Scroll(int lines);
    void DrawButton(const Rect& rect, const std::string& label, bool enabled, bool pressed);
    void DrawEdit(const Rect& rect, const Colour& background);
    void DrawFrame(const Rect& rect, const Colour& topLeft, const Colour& bottomRight);

    CrashReporter& reporter_;
    std::string lines_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<Font> font_;
    std::vector<std::string> shownLines_;
    std::string wrappedFor_;   // the text shownLines_ was made from
    std::vector<std::string> introLines_;
    int firstLine_ = 0;
    Button held_ = Button::None;
    int pointerX_ = -1, pointerY_ = -1;
    std::uint32_t lastDraw_ = 0;
};

// The report process's window for reporter: opens it and runs its loop until closed. False when no
// window could be made (the caller then reports on standard error). textShown tells whether the window
// could draw text.
bool ShowReportWindow(CrashReporter& reporter, const std::string& lines, int frames = 0,
                      const std::string& screenshot = "", bool* textShown = nullptr);

}  // namespace crash
