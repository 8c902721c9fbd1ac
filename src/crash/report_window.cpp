// ReportWindow; see report_window.h.
#include "crash/report_window.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "graphics/font.h"
#include "graphics/graphics.h"
#include "platform/clock.h"

namespace crash {
namespace {

// Draws and runs the fault report window by hand: there are no native controls, and the buttons
// are hit-tested against the same rectangles they are drawn from. Open builds window, device and
// font in that order; Run repeats Step, which drains messages, lets the CrashReporter check its
// upload and draws when a frame is due. The reporter's flags decide the colours, the text in the
// box and when the loop ends. Draw calls Rewrap first, so a switch from report to status text
// shows in the next frame.
constexpr int kDrawIntervalMs = 16;
constexpr int kScrollBarWidth = 16;
constexpr int kTextInset = 4;

Colour Rgb(int r, int g, int b)
{
    return Colour(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f);
}

const Colour kButtonFace = Rgb(212, 208, 200);
const Colour kShadow = Rgb(128, 128, 128);
const Colour kDarkShadow = Rgb(64, 64, 64);
const Colour kWhite = Rgb(255, 255, 255);
const Colour kBlack = Rgb(0, 0, 0);
const Colour kDisabledText = Rgb(128, 128, 128);

// text split at "\r\n" (and at a lone "\n").
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
    }
    // A final newline adds no empty line, while inner blank lines stay: "a\n\nb" gives "a", "" and
    // "b".
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

ReportWindow::ReportWindow(CrashReporter& reporter, std::string lines) : reporter_(reporter), lines_(std::move(lines))
{
}

ReportWindow::~ReportWindow()
{
    // Released in the reverse of Open's order, because the font was made from the device and the
    // device was set up on the window.
    font_.reset();
    graphics_.reset();
    window_.reset();
}

bool ReportWindow::Open()
{
    platform::RegisterWindowClass("VelmoraCrashWindow");
    window_ = platform::Window::Create(WithTitle(text::kCaption, reporter_.title).c_str(), 100, 100, kWidth, kHeight,
                                       false);
    if (window_ == nullptr) return false;
    graphics_ = std::make_unique<Graphics>(nullptr, false);
    graphics_->Initialize(window_.get(), kWidth, kHeight, false);
    if (graphics_->InitializeFailed()) {
        // The half-built device goes before its window, and false sends the caller to stderr.
        graphics_.reset();
        window_.reset();
        return false;
    }
    font_ = std::make_unique<Font>(graphics_.get(), "fonts\\arialnarrow12bold");
    window_->Show();
    Rewrap();
    return true;
}

void ReportWindow::Rewrap()
{
    const std::string& text = reporter_.statusShown ? reporter_.statusText : lines_;
    // Draw comes here for every frame, so unchanged text returns early and the scroll position
    // survives.
    if (text == wrappedFor_ && !shownLines_.empty()) return;
    wrappedFor_ = text;
    shownLines_.clear();
    // With a 464 pixel box, a 16 pixel bar and two insets of 4, lines wrap at 440.
    float width = static_cast<float>(EditRect().width - kScrollBarWidth - 2 * kTextInset);
    for (const std::string& line : SplitLines(text)) {
        std::string wrapped = font_ != nullptr && !font_->IsEmpty() ? font_->WrapText(line.c_str(), width) : line;
        // The added newline makes an empty line come back as one empty piece instead of none,
        // which keeps blank rows in the report.
        for (const std::string& piece : SplitLines(wrapped + "\n")) shownLines_.push_back(piece);
    }
    // New text starts at the top; the old offset could lie past its end.
    firstLine_ = 0;
    if (introLines_.empty()) {
        std::string intro = WithTitle(text::kIntroduction, reporter_.title);
        std::string wrapped = font_ != nullptr && !font_->IsEmpty() ? font_->WrapText(intro.c_str(), kWidth - 20.0f)
                                                                    : intro;
        introLines_ = SplitLines(wrapped + "\n");
    }
}

int ReportWindow::VisibleLineCount() const
{
    int lineHeight = font_ != nullptr && font_->lineHeight > 0 ? font_->lineHeight : 15;
    // At the fallback height of 15 this is (260 - 8) / 15, cut to 16 whole lines; at least 1 keeps
    // paging moving.
    return std::max(1, static_cast<int>((EditRect().height - 2 * kTextInset) / static_cast<float>(lineHeight)));
}

void ReportWindow::Scroll(int lines)
{
    // With 40 lines and 16 visible the last start is 24; a text that fits gives 0 and cannot
    // scroll.
    int last = std::max(0, static_cast<int>(shownLines_.size()) - VisibleLineCount());
    firstLine_ = std::clamp(firstLine_ + lines, 0, last);
}

ReportWindow::Button ReportWindow::ButtonAt(int x, int y) const
{
    auto px = static_cast<float>(x);
    auto py = static_cast<float>(y);
    if (SendButtonRect().PointIn(px, py)) return Button::Send;
    if (CloseButtonRect().PointIn(px, py)) return Button::Close;
    return Button::None;
}

void ReportWindow::Press(Button button)
{
    // A disabled Send is ignored here, so HandleMessage need not check it.
    if (button == Button::Send && reporter_.sendEnabled) {
        reporter_.SendReport();
    } else if (button == Button::Close) {
        reporter_.Close();
    }
}

void ReportWindow::HandleMessage(const platform::WindowMessage& message)
{
    switch (message.type) {
    case platform::MessageType::Close:
        reporter_.Close();
        break;
    case platform::MessageType::MouseMove:
        pointerX_ = message.x;
        pointerY_ = message.y;
        break;
    case platform::MessageType::ButtonDown:
        pointerX_ = message.x;
        pointerY_ = message.y;
        if (message.button != 0) break;
        // The button under the press is remembered in held_, and the release decides whether it
        // counts.
        held_ = ButtonAt(message.x, message.y);
        if (held_ == Button::None) {
            // A click in the scroll bar pages up or down.
            Rect edit = EditRect();
            Rect bar(edit.x + edit.width - kScrollBarWidth, edit.y, kScrollBarWidth, edit.height);
            if (bar.PointIn(static_cast<float>(message.x), static_cast<float>(message.y))) {
                // The box runs from y 110 to 370, so a click above 240 pages up and one from 240
                // down pages down.
                Scroll(message.y < edit.y + edit.height / 2 ? -VisibleLineCount() : VisibleLineCount());
            }
        }
        break;
    case platform::MessageType::ButtonUp:
        if (message.button != 0) break;
        // Sliding off before letting go cancels the click, since the release must hit the same
        // button.
        if (held_ != Button::None && ButtonAt(message.x, message.y) == held_) Press(held_);
        held_ = Button::None;
        break;
    case platform::MessageType::MouseWheel:
        Scroll(message.delta > 0 ? -3 : 3);
        break;
    case platform::MessageType::KeyDown:
        // Up, Down, Page Up and Page Down scroll the box.
        if (message.key == 0x26) Scroll(-1);
        if (message.key == 0x28) Scroll(1);
        if (message.key == 0x21) Scroll(-VisibleLineCount());
        if (message.key == 0x22) Scroll(VisibleLineCount());
        break;
    default:
        break;
    }
}

void ReportWindow::Step()
{
    platform::WindowMessage message;
    while (!reporter_.closed && platform::PollWindowMessage(message)) HandleMessage(message);
    // A message may have closed the reporter, so no upload check or drawing follows.
    if (reporter_.closed) return;
    reporter_.EvaluateUpload();
    std::uint32_t now = platform::TickCount();
    // The unsigned difference survives the tick's wrap: now 5 and lastDraw_ 0xFFFFFFFB give 10.
    if (graphics_ != nullptr && now - lastDraw_ >= kDrawIntervalMs) {
        Draw();
        lastDraw_ = now;
    }
}

void ReportWindow::Run(int frames)
{
    for (int pass = 0; !reporter_.closed && (frames <= 0 || pass < frames); ++pass) {
        Step();
        if (frames > 0) {
            // A counted run draws on each pass whatever the interval says, so a frame exists for
            // the screenshot.
            Draw();
        } else {
            // The short sleep keeps an idle window from spinning a processor core.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

void ReportWindow::DrawFrame(const Rect& rect, const Colour& topLeft, const Colour& bottomRight)
{
    graphics_->FillRect(rect.x, rect.y, rect.width, 1, topLeft);
    graphics_->FillRect(rect.x, rect.y, 1, rect.height, topLeft);
    // The bottom and right edges come last and own the corners they share with the other two.
    graphics_->FillRect(rect.x, rect.y + rect.height - 1, rect.width, 1, bottomRight);
    graphics_->FillRect(rect.x + rect.width - 1, rect.y, 1, rect.height, bottomRight);
}

void ReportWindow::DrawButton(const Rect& rect, const std::string& label, bool enabled, bool pressed)
{
    graphics_->FillRect(rect, kButtonFace);
    if (pressed) {
        DrawFrame(rect, kDarkShadow, kWhite);
    } else {
        DrawFrame(rect, kWhite, kDarkShadow);
        DrawFrame(Rect(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2), kButtonFace, kShadow);
    }
    if (font_ == nullptr) return;
    float shift = pressed ? 1.0f : 0.0f;
    float y = rect.y + (rect.height - static_cast<float>(font_->lineHeight)) / 2 + shift;
    // A white copy one pixel right and down under the grey label gives the engraved look of a
    // disabled button.
    if (!enabled) font_->DrawTextCentred(label.c_str(), rect.x + rect.width / 2 + 1, y + 1, kWhite);
    font_->DrawTextCentred(label.c_str(), rect.x + rect.width / 2 + shift, y, enabled ? kBlack : kDisabledText);
}

void ReportWindow::DrawEdit(const Rect& rect, const Colour& background)
{
    graphics_->FillRect(rect, background);
    DrawFrame(rect, kShadow, kWhite);
    DrawFrame(Rect(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2), kDarkShadow, kButtonFace);
    Rect bar(rect.x + rect.width - 2 - kScrollBarWidth, rect.y + 2, kScrollBarWidth, rect.height - 4);
    graphics_->FillRect(bar, Rgb(236, 233, 216));
    int total = static_cast<int>(shownLines_.size());
    int visible = VisibleLineCount();
    // With 40 lines, 16 visible and a 256 pixel bar the thumb is 102.4 high; at the last start,
    // 24, its top is 153.6 and it ends exactly at the bottom.
    float thumbHeight = total > visible ? bar.height * static_cast<float>(visible) / static_cast<float>(total) : bar.height;
    float thumbTop = total > visible ? bar.height * static_cast<float>(firstLine_) / static_cast<float>(total) : 0;
    Rect thumb(bar.x + 1, bar.y + thumbTop, bar.width - 2, std::max(8.0f, thumbHeight));
    graphics_->FillRect(thumb, kButtonFace);
    DrawFrame(thumb, kWhite, kDarkShadow);
    if (font_ == nullptr) return;
    float y = rect.y + kTextInset;
    for (int i = firstLine_; i < total && i < firstLine_ + visible; ++i) {
        font_->DrawText(shownLines_[static_cast<std::size_t>(i)].c_str(), rect.x + kTextInset, y, kWhite);
        y += static_cast<float>(font_->lineHeight);
    }
}

void ReportWindow::Draw()
{
    if (graphics_ == nullptr) return;
    Rewrap();
    graphics_->BeginScene();
    graphics_->Clear(kButtonFace.r, kButtonFace.g, kButtonFace.b);
    graphics_->Set2D();
    const float w = kWidth;
    const float h = kHeight;
    graphics_->FillRect(0, 0, w, 1, kWhite);
    graphics_->FillRect(0, 0, 1, h, kWhite);
    graphics_->FillRect(w - 1, 0, 1, h, Rgb(128, 128, 255));
    graphics_->FillRect(0, h - 1, w, 1, Rgb(128, 128, 255));
    Colour band = reporter_.sending ? Rgb(0, 0, 255) : Rgb(255, 0, 0);
    // The band is 295 high and lies behind the edit box, which is drawn over it later.
    graphics_->FillRect(10, 80, w - 20, 375 - 80, band);
    if (font_ != nullptr) {
        float y = 10;
        for (const std::string& line : introLines_) {
            // Introduction lines that would run into the band at y 80 are left out.
            if (y + static_cast<float>(font_->lineHeight) > 80) break;
            font_->DrawText(line.c_str(), 10, y, kBlack);
            y += static_cast<float>(font_->lineHeight);
        }
        font_->DrawText(reporter_.sending ? text::kBandSending : text::kBandReport, 12, 92, kWhite);
    }
    DrawEdit(EditRect(), reporter_.statusShown ? Rgb(0, 0, 100) : Rgb(100, 0, 0));
    bool overSend = ButtonAt(pointerX_, pointerY_) == Button::Send;
    bool overClose = ButtonAt(pointerX_, pointerY_) == Button::Close;
    // A held button looks pressed only while the pointer is over it, matching what a release would
    // do.
    DrawButton(SendButtonRect(), text::kSendButton, reporter_.sendEnabled,
               held_ == Button::Send && overSend && reporter_.sendEnabled);
    DrawButton(CloseButtonRect(), WithTitle(text::kCloseButton, reporter_.title), true,
               held_ == Button::Close && overClose);
    graphics_->EndScene();
    graphics_->PresentFrame();
}

bool ReportWindow::SaveScreenshot(const std::string& path)
{
    return graphics_ != nullptr && graphics_->SaveScreenshot(path);
}

bool ReportWindow::HasText() const
{
    return font_ != nullptr && !font_->IsEmpty();
}

bool ShowReportWindow(CrashReporter& reporter, const std::string& lines, int frames, const std::string& screenshot,
                      bool* textShown)
{
    ReportWindow window(reporter, lines);
    if (!window.Open()) return false;
    // Read before Run so the caller learns whether text was visible however the loop ends.
    if (textShown != nullptr) *textShown = window.HasText();
    window.Run(frames);
    if (!screenshot.empty()) window.SaveScreenshot(screenshot);
    return true;
}

}  // namespace crash
