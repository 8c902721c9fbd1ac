// App::CrashInfo: the program's part of a fault report, its elements in order and their text forms.
#include <regex>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/tag_reader.h"
#include "app_fixture.h"
#include "platform/clock.h"
#include "platform/system_info.h"

namespace {

// Lets a test choose the display facts behind the report while everything else is merely recorded.
class FactsGraphics : public RecordingGraphics {
public:
    AppDisplayFacts DisplayFacts() const override { return facts; }
    AppDisplayFacts facts;
};

// Reads the report back through TagReader, so the tests compare names and contents in order
// instead of raw text. A null tag ends the loop.
std::vector<std::pair<std::string, std::string>> Elements(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> elements;
    TagReader reader;
    reader.OpenString(text.c_str());
    while (std::unique_ptr<Tag> tag = reader.Next()) elements.emplace_back(tag->name, tag->content);
    return elements;
}

TEST(AppCrashInfoTest, NamesTheProgramTheDisplayAndTheTraceTextsInOrder)
{
    platform::GatherSystemInfo();
    App app;
    app.title = "Quorbit Test";
    app.versionText = "V1.2";
    app.fullscreen = true;
    app.screenWidth = 1024;
    app.screenHeight = 768;
    auto graphics = std::make_unique<FactsGraphics>();
    // Format 23 must come back both as the D3DFMT_R5G6B5 name and as the 16 at the end of the
    // resolution.
    graphics->facts = AppDisplayFacts{true, 23, true, true};
    app.graphics = std::move(graphics);
    app.objectText = "Board";
    app.operationText = "Draw";
    app.stepText = "App::Initialize(Ok)";
    // 3725 s is 1 h 2 min 5 s. The extra 400 ms put the start inside that second, so the few
    // milliseconds until CrashInfo runs do not move the text on to 01:02:06.
    app.startTick = platform::TickCount() - 3725 * 1000 - 400;

    auto elements = Elements(app.CrashInfo());
    std::vector<std::string> names;
    for (const auto& [name, content] : elements) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"PRODUCT", "VERSION", "RUNTIME", "FULLSCREEN", "DXDISPLAY",
                                               "RESOLUTION", "SAFEMODE", "OS", "DDRAW", "D3D8", "D3D9", "DSOUND",
                                               "CURRENTOBJECT", "CURRENTOPERATION", "EXTENDED_INFO"}));
    // The checks below go by index, so a wrong count has to stop the test here; the name
    // comparison above would let it run on.
    ASSERT_EQ(elements.size(), 15u);
    EXPECT_EQ(elements[0].second, "Quorbit Test");
    EXPECT_EQ(elements[1].second, "V1.2");
    EXPECT_EQ(elements[2].second, "01:02:05");
    EXPECT_EQ(elements[3].second, "true");
    EXPECT_EQ(elements[4].second, "D3DFMT_R5G6B5");
    EXPECT_EQ(elements[5].second, "1024 x 768 : 16");
    EXPECT_EQ(elements[6].second, "true");
    // The system's name and build number depend on the machine, so only the fixed middle part is
    // compared.
    EXPECT_NE(elements[7].second.find(" - Build "), std::string::npos);
    // Each library is found with a version, found without one, or "(not found)".
    for (int i = 8; i < 12; ++i) {
        // The starred class also matches empty text, which is how a library found without a
        // version appears.
        EXPECT_TRUE(std::regex_match(elements[i].second, std::regex(R"(\(not found\)|[0-9.]*)"))) << elements[i].second;
    }
    EXPECT_EQ(elements[12].second, "Board");
    EXPECT_EQ(elements[13].second, "Draw");
    EXPECT_EQ(elements[14].second, "App::Initialize(Ok)");
}

TEST(AppCrashInfoTest, RuntimeHoursDoNotWrapAndTheDisplayPartsHaveFallbacks)
{
    struct Case {
        std::uint32_t seconds;
        const char* runtime;
    };
    App app;
    // The last case is 360061 s, or 100 h, 1 min and 1 s: hours go past 24 and may take three
    // digits.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3725, "01:02:05"},
                          Case{25 * 3600, "25:00:00"}, Case{100 * 3600 + 61, "100:01:01"}}) {
        app.startTick = platform::TickCount() - c.seconds * 1000;
        EXPECT_EQ(Elements(app.CrashInfo())[2].second, c.runtime);
    }
    // Without a device yet, and with a format the table does not know.
    auto elements = Elements(app.CrashInfo());
    EXPECT_EQ(elements[4].second, "(no device)");
    // No Initialize has run, so the size is the App's default, and the missing device replaces the
    // colour depth as well.
    EXPECT_EQ(elements[5].second, "640 x 480 : (no device)");
    EXPECT_EQ(elements[6].second, "false");
    auto graphics = std::make_unique<FactsGraphics>();
    // An unlisted format loses its name only; the resolution still ends in a depth, 32.
    graphics->facts = AppDisplayFacts{true, 99, false, false};
    app.graphics = std::move(graphics);
    elements = Elements(app.CrashInfo());
    EXPECT_EQ(elements[4].second, "(unknown)");
    EXPECT_EQ(elements[5].second, "640 x 480 : 32");
    EXPECT_STREQ(FormatName(22), "D3DFMT_X8R8G8B8");
    EXPECT_STREQ(FormatName(52), "D3DFMT_A4L4");
    EXPECT_STREQ(FormatName(0), "(unknown)");
}

}  // namespace
