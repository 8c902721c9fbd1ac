// Graphics inside an App: start-up step texts, the App's screen size and logical scales, the settings
// store, and the App told after a reset; and a failed start-up leaving the flag the App reads.
#include <gtest/gtest.h>

#include "app/app.h"
#include "graphics/graphics_fixture.h"

namespace {

// Counts the DeviceRestored calls it receives, so a test can tell one notification from two, and
// see that a failed reset sends none.
class CountingApp : public App {
public:
    void DeviceRestored() override { restored++; }
    int restored = 0;
};

class AppLinkTest : public GraphicsFixture {
protected:
    // Hands the fixture's app to a new Graphics and replaces its device factory. The factory has
    // to be in place before Initialize, which the caller runs afterwards. With deviceWorks false
    // it returns a null device and leaves recorder unset, so such a test must not touch recorder.
    Graphics& MakeAppGraphics(bool deviceWorks = true)
    {
        graphics = std::make_unique<Graphics>(&app, true);
        // deviceWorks is captured by value because the parameter is gone by the time the factory
        // runs.
        graphics->SetDeviceFactory([this, deviceWorks](platform::Window*, int w, int h, std::string*) {
            std::unique_ptr<platform::GpuDevice> device;
            if (deviceWorks) {
                auto recording = std::make_unique<RecordingDevice>(platform::CreateNullDevice(w, h));
                // The raw pointer has to be taken before the move empties recording. Ownership
                // passes on with the return value, so recorder is usable only while that device
                // lives.
                recorder = recording.get();
                device = std::move(recording);
            }
            return device;
        });
        return *graphics;
    }

    CountingApp app;
};

TEST_F(AppLinkTest, StartUpLeavesItsLastStepText)
{
    Graphics& g = MakeAppGraphics();
    g.Initialize(nullptr, 800, 600, false);
    EXPECT_FALSE(g.InitializeFailed());
    EXPECT_STREQ(app.stepText, "Graphics::Initialize(27)");
}

TEST_F(AppLinkTest, NoDeviceStopsAtTheDeviceStepWithTheFlagSet)
{
    Graphics& g = MakeAppGraphics(false);
    testing::internal::CaptureStderr();
    g.Initialize(nullptr, 800, 600, false);
    // The captured output is dropped, which keeps the expected failure message out of the test
    // log.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g.InitializeFailed());
    // The text stays at the step that failed, 3, instead of running on to 27 as in a complete
    // start.
    EXPECT_STREQ(app.stepText, "Graphics::Initialize(3)");
}

TEST_F(AppLinkTest, ScreenSizeAndLogicalScalesComeFromTheApp)
{
    app.screenWidth = 1024;
    app.screenHeight = 768;
    // 1024 / 800 and 768 / 600 both give 1.28, the factor in the checks below.
    app.SetLogicalSize(800, 600);
    Graphics& g = MakeAppGraphics();
    g.Initialize(nullptr, 1024, 768, false);
    // Split (1, 1) selects the part starting at half the screen, 1024 / 2 = 512, with half the
    // height, 768 / 2 = 384. ToScreenX(100) therefore gives 128 + 512 = 640.
    g.SetSplit(1, 1);
    EXPECT_EQ(recorder->GetViewport().x, 512);
    EXPECT_EQ(recorder->GetViewport().height, 384);
    EXPECT_FLOAT_EQ(g.ToScreenX(100.0f), 100.0f * 1.28f + 512.0f);
    // Back at split (0, 0) the 512 offset is gone: the left edge lands at 100 x 1.28 = 128 and the
    // bottom edge at (50 + 10) x 1.28.
    g.SetSplit(0, 0);
    g.FillRect(Rect(100, 50, 10, 10), Colour(1, 1, 1, 1));
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->draws[0].screen[0].x, 128.0f);
    EXPECT_FLOAT_EQ(recorder->draws[0].screen[3].y, 60.0f * 1.28f);
}

TEST_F(AppLinkTest, SettingsAreReadAtStartAndWrittenAtTheEnd)
{
    // The values must be stored before Initialize reads them. ColorMode is left out on purpose, to
    // show that a missing entry keeps the field's default.
    app.settings->SetKey("Test\\Graphics");
    app.settings->Open();
    app.settings->WriteFloat("Texture Quality", 1.0f);
    app.settings->WriteBool("SafeMode", true);
    app.settings->Close();

    Graphics& g = MakeAppGraphics();
    g.Initialize(nullptr, 800, 600, false);
    EXPECT_FLOAT_EQ(g.textureQuality, 1.0f);
    EXPECT_TRUE(g.safeMode);
    EXPECT_TRUE(g.colorMode16);  // absent: the default stays
    EXPECT_FLOAT_EQ(recorder->State().mipLodBias, 2.0f);
    g.textureQuality = 0.0f;
    g.colorMode16 = false;
    // Destroying the Graphics is what writes the fields back, so the store is reopened after this.
    // The fallbacks 9.0 and true differ from the values expected, so a missing entry can't pass
    // for a stored one.
    graphics.reset();

    app.settings->Open();
    EXPECT_FLOAT_EQ(app.settings->ReadFloat("Texture Quality", 9.0f), 0.0f);
    EXPECT_FALSE(app.settings->ReadBool("ColorMode", true));
    EXPECT_TRUE(app.settings->Exists("ColorMode"));
    app.settings->Close();
}

TEST_F(AppLinkTest, ResetTellsTheApp)
{
    Graphics& g = MakeAppGraphics();
    g.Initialize(nullptr, 800, 600, false);
    app.screenWidth = 640;
    app.screenHeight = 480;
    g.Reset(nullptr, 640, 480, false);
    EXPECT_EQ(app.restored, 1);
    EXPECT_EQ(recorder->GetViewport().width, 640);
    // Reset has already notified the app once by itself; a direct Restore notifies it again, which
    // makes two.
    g.Restore();
    EXPECT_EQ(app.restored, 2);
}

TEST_F(AppLinkTest, FailedResetShowsTheResultAndEnds)
{
    Graphics& g = MakeAppGraphics();
    g.Initialize(nullptr, 800, 600, false);
    // -1 means that no end was requested. The handler notes the exit code, so the test process
    // goes on running.
    int ended = -1;
    app.endProcess = [&ended](int code) { ended = code; };
    testing::internal::CaptureStderr();
    g.Reset(nullptr, 0, 0, false);  // no target of that size can be made
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes, "Graphics::Reset: D3DERR_NOTAVAILABLE\n");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(app.restored, 0);
}

// The App making this Graphics on its real window: the GL device on that window, or, when none can be
// made, the device box, then the App's own box and the end of the process.
class GraphicsApp : public App {
public:
    // Without failDevice no factory is set, and Graphics makes its usual device on the window. The
    // replacement factory must be set before the object is stored in graphics, since start-up goes
    // on from there.
    void CreateGraphics() override
    {
        auto made = std::make_unique<Graphics>(this, true);
        if (failDevice) {
            made->SetDeviceFactory([](platform::Window*, int, int, std::string* error) {
                *error = "no usable context";
                return std::unique_ptr<platform::GpuDevice>();
            });
        }
        graphics = std::move(made);
    }
    bool failDevice = false;
};

TEST_F(AppLinkTest, AppStartUpMakesTheDeviceOnItsWindowOrEnds)
{
    // GTEST_SKIP returns from the test body, so a skip in the first round also leaves out the
    // second.
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "no device" : "GL device");
        GraphicsApp started;
        started.failDevice = fail;
        started.settingsKey = "Test\\Start";
        int ended = -1;
        started.endProcess = [&ended](int code) { ended = code; };
        platform::LaunchOptions options;
        options.windowed = true;
        testing::internal::CaptureStderr();
        started.Initialize(&options, "");
        const std::string boxes = testing::internal::GetCapturedStderr();
        if (started.window == nullptr) {
            GTEST_SKIP() << "no window can be made here";
        }
        Graphics* g = started.graphics->DrawTarget();
        ASSERT_NE(g, nullptr);
        // A device that can't be made here is a reason to skip only in the round that wanted one;
        // in the other round the failure is the expected result.
        if (!fail && g->InitializeFailed()) {
            GTEST_SKIP() << "no GL context here: " << boxes;
        }
        EXPECT_EQ(g->InitializeFailed(), fail);
        if (fail) {
            EXPECT_NE(ended, -1);
            EXPECT_NE(boxes.find(std::string(Graphics::kDeviceErrorCaption) + ": "), std::string::npos) << boxes;
            // A caption that is absent gives npos, the largest value, and would pass this
            // comparison; the next check rules that out.
            EXPECT_LT(boxes.find(Graphics::kDeviceErrorCaption), boxes.find(App::kGraphicsErrorCaption)) << boxes;
            EXPECT_NE(boxes.find(App::kGraphicsErrorCaption), std::string::npos) << boxes;
        } else {
            EXPECT_EQ(ended, -1);
            EXPECT_EQ(g->Device()->TargetWidth(), started.screenWidth);
            EXPECT_EQ(g->Device()->TargetHeight(), started.screenHeight);
            EXPECT_TRUE(g->hasStencil);
        }
    }
}

}  // namespace
