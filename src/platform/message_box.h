// Modal messages for start-up failures and bad content.
//
// The text always goes to stderr, so a headless run or a run without a
// display still says what went wrong; with a display the SDL box is shown too.
#pragma once

namespace platform {

// Writes "caption: text" to stderr, then shows a modal SDL box unless the
// process is headless (SetHeadless) or has no display.
void ShowMessageBox(const char* caption, const char* text);

// True for --headless runs: no window, no boxes, no GPU.
void SetHeadless(bool headless);
bool IsHeadless();

// Whether a window could appear anywhere: a real video driver (not offscreen or dummy) and a display.
bool HasDisplay();

}  // namespace platform
