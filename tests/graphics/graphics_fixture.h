// Shared test fixture: a content root in a fresh directory, a Graphics on a recording null device, a
// captured debug log, and helpers that write small images and font directories there.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/debug_log.h"
#include "graphics/graphics.h"
#include "graphics/recording_device.h"
#include "platform/image/png_writer.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "support/test_dir.h"

// Pixels of a solid colour, 4 bytes each.
inline std::vector<std::uint8_t> SolidPixels(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                             std::uint8_t a = 255)
{
    // The width becomes size_t before the multiplication, so the product is worked out in that
    // type and not in int. A 4 x 4 image gives 64 bytes, and a zero width or height gives an empty
    // vector.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = a;
    }
    return rgba;
}

// SetUp points the process-wide path roots and debug log at places owned by one test, and TearDown
// puts the log back. A derived fixture that overrides either must call the one here. The recorder
// can be used only after MakeGraphics.
class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetHeadless(true);
        std::filesystem::create_directories(dir.Path() / "content");
        std::filesystem::create_directories(dir.Path() / "user");
        platform::SetRoots({(dir.Path() / "content").string(), (dir.Path() / "user").string(),
                            (dir.Path() / "cache").string(), (dir.Path() / "config").string()});
        // The temporary file is open for both writing and reading, which lets LogLines read back
        // what the log wrote through the same stream.
        logFile = std::tmpfile();
        // gDebugLog outlives the fixture, so its old values are kept here for TearDown to restore.
        savedMonitor = gDebugLog.monitor;
        savedConnected = gDebugLog.connected;
        gDebugLog.monitor = logFile;
        gDebugLog.connected = true;
        gDebugLog.beginPending = false;  // the session banner is not part of what the tests read
    }

    void TearDown() override
    {
        // Graphics goes first, while the log still points at an open file, so a line logged during
        // its destruction has somewhere to go.
        graphics.reset();
        // The old stream is put back before logFile is closed, so the global is not left pointing
        // at a closed file.
        gDebugLog.monitor = savedMonitor;
        gDebugLog.connected = savedConnected;
        std::fclose(logFile);
    }

    // Graphics at width x height on a recording null device.
    Graphics& MakeGraphics(int width = 800, int height = 600, bool wantStencil = true,
                           std::vector<platform::DisplayMode> modes = {})
    {
        // A second call in one test destroys the earlier Graphics, so references and the recorder
        // pointer from the first call must not be used afterwards.
        graphics = std::make_unique<Graphics>(nullptr, wantStencil);
        // The factory must be set before Initialize asks for a device. It notes the raw pointer
        // and then gives ownership away.
        graphics->SetDeviceFactory([this, modes](platform::Window*, int w, int h, std::string*) {
            auto device = std::make_unique<RecordingDevice>(platform::CreateNullDevice(w, h, modes));
            recorder = device.get();
            return device;
        });
        graphics->Initialize(nullptr, width, height, false);
        return *graphics;
    }

    // The log lines written since the fixture started (or since the last ClearLog).
    std::vector<std::string> LogLines()
    {
        // C requires a flush or a reposition between writing and reading one stream. The seek to
        // the end below does the same for the way back, and lets later log lines append.
        std::fflush(logFile);
        std::rewind(logFile);
        std::vector<std::string> lines;
        // A line longer than 4095 characters comes back as several entries.
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, logFile) != nullptr) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        std::fseek(logFile, 0, SEEK_END);
        return lines;
    }

    void ClearLog()
    {
        // Closing a temporary file deletes it, so clearing means opening a new one and pointing
        // the log at it again.
        std::fclose(logFile);
        logFile = std::tmpfile();
        gDebugLog.monitor = logFile;
    }

    // Writes a solid PNG below the content root (relative path with '/').
    void WriteImage(const std::string& relative, int width, int height, std::uint8_t r = 255, std::uint8_t g = 255,
                    std::uint8_t b = 255, std::uint8_t a = 255, bool withAlpha = true)
    {
        WritePixels(relative, width, height, SolidPixels(width, height, r, g, b, a), withAlpha);
    }

    void WritePixels(const std::string& relative, int width, int height, const std::vector<std::uint8_t>& rgba,
                     bool withAlpha = true)
    {
        const std::filesystem::path path = dir.Path() / "content" / relative;
        std::filesystem::create_directories(path.parent_path());
        // WritePng gets only a pointer, so rgba must hold width * height * 4 bytes. A failed
        // ASSERT leaves this helper but not the calling test, which runs on.
        ASSERT_TRUE(platform::WritePng(path.string(), width, height, rgba.data(), withAlpha));
    }

    void WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        const std::filesystem::path path = dir.Path() / "content" / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps newline bytes as they are. The stream closes on return, so the file is
        // complete for the caller.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    TestDir dir;
    std::unique_ptr<Graphics> graphics;
    // Not owned: null until MakeGraphics runs its factory, and dangling once graphics is reset.
    RecordingDevice* recorder = nullptr;
    std::FILE* logFile = nullptr;
    std::FILE* savedMonitor = nullptr;
    bool savedConnected = false;
};
