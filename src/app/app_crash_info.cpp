// App::CrashInfo and the format names of the fault report. Everything on the WriteCrashInfo path runs
// inside the fault handler: it reads fields and formats with SafeText, and allocates nothing.
#include "app/app.h"

#include "platform/clock.h"
#include "platform/system_info.h"

// Turns the App's fields, the graphics system's display facts and the platform's library texts
// into one flat run of tagged elements. WriteCrashInfo does all the formatting, into a buffer its
// caller supplies; CrashInfo wraps it for ordinary code, so both give the same text. FormatName
// maps a number to a string literal through a switch, so it needs no table set up beforehand, and
// gaps in the numbering such as 32 and 33 fall through to the default.
const char* FormatName(int formatCode)
{
    switch (formatCode) {
    case 20: return "D3DFMT_R8G8B8";
    case 21: return "D3DFMT_A8R8G8B8";
    case 22: return "D3DFMT_X8R8G8B8";
    case 23: return "D3DFMT_R5G6B5";
    case 24: return "D3DFMT_X1R5G5B5";
    case 25: return "D3DFMT_A1R5G5B5";
    case 26: return "D3DFMT_A4R4G4B4";
    case 27: return "D3DFMT_R3G3B2";
    case 28: return "D3DFMT_A8";
    case 29: return "D3DFMT_A8R3G3B2";
    case 30: return "D3DFMT_X4R4G4B4";
    case 31: return "D3DFMT_A2B10G10R10";
    case 34: return "D3DFMT_G16R16";
    case 40: return "D3DFMT_A8P8";
    case 41: return "D3DFMT_P8";
    case 50: return "D3DFMT_L8";
    case 51: return "D3DFMT_A8L8";
    case 52: return "D3DFMT_A4L4";
    default: return "(unknown)";
    }
}

namespace {

// For values built from several appends. The matching CloseElement must be given the same name,
// since nothing pairs the two.
void OpenElement(platform::SafeText& report, const char* name)
{
    report.Append('<');
    report.Append(name);
    report.Append('>');
}

void CloseElement(platform::SafeText& report, const char* name)
{
    report.Append("</");
    report.Append(name);
    report.Append('>');
}

}  // namespace

// No branch skips an element, however early the fault: title and the trace texts start as
// literals, and graphics may still be null.
void App::WriteCrashInfo(platform::SafeText& report) const
{
    report.AppendElement("PRODUCT", title);
    report.AppendElement("VERSION", versionText.c_str());

    // Whole seconds since construction; hours are not wrapped at a day.
    std::uint32_t seconds = (platform::TickCount() - startTick) / 1000;
    OpenElement(report, "RUNTIME");
    // For example, 90061 seconds give hours 25, minutes 1 and seconds 1.
    report.AppendUnsigned(seconds / 3600, 2);
    report.Append(':');
    report.AppendUnsigned((seconds / 60) % 60, 2);
    report.Append(':');
    report.AppendUnsigned(seconds % 60, 2);
    CloseElement(report, "RUNTIME");

    report.AppendElement("FULLSCREEN", fullscreen ? "true" : "false");
    // Without graphics the default facts stand in, with present and safeMode false, so the lines
    // below need no null check of their own.
    AppDisplayFacts display = graphics != nullptr ? graphics->DisplayFacts() : AppDisplayFacts{};
    report.AppendElement("DXDISPLAY", display.present ? FormatName(display.formatCode) : "(no device)");
    OpenElement(report, "RESOLUTION");
    report.AppendDecimal(screenWidth);
    report.Append(" x ");
    report.AppendDecimal(screenHeight);
    report.Append(" : ");
    report.Append(display.present ? (display.colorMode16 ? "16" : "32") : "(no device)");
    CloseElement(report, "RESOLUTION");
    report.AppendElement("SAFEMODE", display.safeMode ? "true" : "false");
    report.AppendElement("OS", platform::OsDescription());
    report.AppendElement("DDRAW", platform::LibraryVersion(platform::ReportLibrary::Display));
    report.AppendElement("D3D8", platform::LibraryVersion(platform::ReportLibrary::GraphicsDispatch));
    report.AppendElement("D3D9", platform::LibraryVersion(platform::ReportLibrary::GraphicsDriver));
    report.AppendElement("DSOUND", platform::LibraryVersion(platform::ReportLibrary::Sound));
    report.AppendElement("CURRENTOBJECT", objectText);
    report.AppendElement("CURRENTOPERATION", operationText);
    // What GetStep returns, read directly: GetStep makes a copy, which the fault handler must not.
    report.AppendElement("EXTENDED_INFO", stepText);
}

std::string App::CrashInfo() const
{
    // The string gets its full size first because SafeText writes straight into its storage; the
    // resize below cuts off the unused zero bytes.
    std::string buffer(16 * 1024, '\0');
    platform::SafeText report(buffer.data(), buffer.size());
    WriteCrashInfo(report);
    buffer.resize(report.Length());
    return buffer;
}
