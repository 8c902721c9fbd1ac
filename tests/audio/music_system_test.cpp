// Module music: players on a module built by the test, tunes started from
// jukebox positions, fades counted in updates, activation, the volume
// setting and the load failures with their log lines.
#include "audio/music_system.h"

#include "app/debug_log.h"
#include "audio/audio_fixture.h"
#include "platform/audio/module_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Collects what the debug log writes while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // The global log is redirected rather than replaced, so its previous file and connected
        // flag are kept here for the destructor to put back.
        file_ = std::tmpfile();
        savedMonitor_ = gDebugLog.monitor;
        savedConnected_ = gDebugLog.connected;
        gDebugLog.monitor = file_;
        gDebugLog.connected = true;
    }
    ~LogCapture()
    {
        // The log gets its old stream back before the temporary file is closed, so gDebugLog is
        // not left pointing at a closed FILE.
        gDebugLog.monitor = savedMonitor_;
        gDebugLog.connected = savedConnected_;
        std::fclose(file_);
    }
    std::string Text()
    {
        // C requires a flush or a reposition between writing and reading the same stream.
        // Rewinding makes the result cover everything since construction, and reading through to
        // end of file lets later log writes follow.
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[512];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
        {
            text.append(buffer, got);
        }
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    std::FILE* savedMonitor_ = nullptr;
    bool savedConnected_ = false;
};

// The two-tune module with its order list padded to 30 entries; order 26
// plays pattern 3 of tune B's loop.
std::vector<std::uint8_t> LongModule()
{
    platform::ModuleSong song = audio_test::TwoTuneSong();
    // Valid positions become 0 to 29. That puts the jukebox's hex 1A (26) inside the list and hex
    // 40 (64) outside it; the added entries play pattern 0.
    song.orders.resize(30, 0);
    song.orders[26] = 3;
    return platform::WriteXm(song);
}

// Gives the tests a new MusicSystem on the base fixture's output_, together with a module file and
// a jukebox file in the content directory. Sound is produced by calling Render, and fades advance
// by calling Update, so a test decides exactly how far each has gone.
class MusicSystemTest : public audio_test::AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // The bytes are XM although the name ends in mo3, so a successful load depends on the
        // content and not on the extension.
        WriteContent("music/music.mo3", LongModule());
        // HEX values are read in base 16. "Tune B" and "tune b" differ in letter case alone but
        // have positions 2 and 0, so the position that starts playing tells which entry a lookup
        // found.
        WriteContentText("jukebox.xml",
                         "<SONG><NAME>Tune A</NAME><HEX>0</HEX></SONG>"
                         "<SONG><NAME>Tune B</NAME><HEX>2</HEX></SONG>"
                         "<SONG><NAME>tune b</NAME><HEX>0</HEX></SONG>"
                         "<SONG><NAME>Far</NAME><HEX>1A</HEX></SONG>"
                         "<SONG><NAME>Past The End</NAME><HEX>40</HEX></SONG>");
        // The system receives the address of the update rate, not its value, which lets a test
        // change the rate after construction. There is no settings store here.
        music_ = std::make_unique<MusicSystem>(nullptr, &updatesPerSecond_, output_);
    }
    void TearDown() override
    {
        // The system was built on output_ from the base fixture, so it goes first and the base is
        // torn down after it.
        music_.reset();
        AudioTest::TearDown();
    }
    // Returns null when the load fails, which callers must assert before use. The path differs
    // from the written file in letter case and slash direction, so each call also relies on
    // content names being resolved loosely.
    MusicPlayer* LoadPlayer()
    {
        MusicPlayer* player = music_->Load("MUSIC\\Music.mo3");
        if (player != nullptr)
        {
            player->ReadJukebox("jukebox.xml");
        }
        return player;
    }
    // Asks the mixer rather than the player, so the checks see what is really being mixed. Tests
    // render a few frames after a command before they rely on this.
    platform::ModuleStatus Status(MusicPlayer* player) { return Mixer().GetModuleStatus(player->Module()); }

    std::int32_t updatesPerSecond_ = 88;
    std::unique_ptr<MusicSystem> music_;
};

TEST_F(MusicSystemTest, PlayStartsTheFirstSongOfThatNameFromItsPosition)
{
    MusicPlayer* player = LoadPlayer();
    ASSERT_NE(player, nullptr);
    // Songs with a repeated name or an unusable position stay in the list; they are dealt with
    // when played, not when read.
    ASSERT_EQ(player->Songs().size(), 5u);
    EXPECT_EQ(player->fileName, "MUSIC\\Music.mo3");

    player->Play("TUNE B", true);  // letter case ignored; the first "tune b" wins
    Render(512);
    EXPECT_TRUE(Status(player).playing);
    EXPECT_EQ(Status(player).order, audio_test::kTuneBOrder);
    EXPECT_EQ(player->currentVolume, 1.0f);
    EXPECT_EQ(Status(player).gain, 1.0f);
    EXPECT_GT(audio_test::Rms(Render(4096)), 100.0);

    // Started without a Stop while Tune B is looping: the new position replaces the old tune.
    player->Play("Far", false);  // written as 1A: order 26
    Render(512);
    EXPECT_EQ(Status(player).order, 26);

    // Stopping first matters for the two checks below: if the tune were still running, a refused
    // Play could not be told from a successful one.
    player->Stop();
    Render(16);
    EXPECT_FALSE(Status(player).playing);
    player->Play("nobody", true);  // no such song: nothing
    Render(16);
    EXPECT_FALSE(Status(player).playing);
    player->Play("Past The End", true);  // a position beyond the order list plays nothing
    Render(16);
    EXPECT_FALSE(Status(player).playing);
}

TEST_F(MusicSystemTest, LoopOrOnce)
{
    MusicPlayer* player = LoadPlayer();
    ASSERT_NE(player, nullptr);
    player->Play("Tune B", false);
    // This is two seconds at 44100 frames a second, more than double the tune's length. The
    // looping case below renders the same amount, so the flag alone accounts for the different
    // result.
    Render(44100 * 2);  // the intro and the loop once take 0.96 s
    EXPECT_FALSE(Status(player).playing);
    player->Play("Tune B", true);
    Render(44100 * 2);
    EXPECT_TRUE(Status(player).playing);
    EXPECT_NE(Status(player).order, audio_test::kTuneBOrder);  // back in the loop, never the intro
}

TEST_F(MusicSystemTest, FadesTakeTheirDurationInUpdates)
{
    MusicPlayer* player = LoadPlayer();
    ASSERT_NE(player, nullptr);
    player->FadeIn("Tune A", 1.0f, true);
    EXPECT_FLOAT_EQ(player->fadeStep, 0.0088f);  // 88 / (1 x 100) x 0.01
    EXPECT_EQ(player->currentVolume, 0.0f);
    Render(16);
    EXPECT_TRUE(Status(player).playing);
    // The tune is already running at gain 0, because the volume rises in Update and none has been
    // called yet.
    EXPECT_EQ(Status(player).gain, 0.0f);
    int updates = 0;
    // The limit of 1000 turns a fade that never finishes into a failed count instead of a hanging
    // test.
    while (player->fadingIn && updates < 1000)
    {
        music_->Update();
        ++updates;
        // After 57 steps the volume is 57 x 0.0088 = 0.5016, which is 50 in whole percent. The
        // tolerance below allows one percent either way.
        if (updates == 57)
        {
            Render(1);
            EXPECT_NEAR(Status(player).gain, 0.50f, 0.011f);  // half way, in whole percent
        }
    }
    // 1 / 0.0088 is 113.6, so step 114 is the first to reach full volume. The sum would be 1.0032,
    // and the exact 1.0 expected next shows that it is capped.
    EXPECT_EQ(updates, 114);
    EXPECT_EQ(player->currentVolume, 1.0f);
    Render(1);
    EXPECT_EQ(Status(player).gain, 1.0f);

    updatesPerSecond_ = 100;  // the rate is read when a fade starts
    player->FadeOut(0.5f);
    // With the new rate the same formula gives 100 / (0.5 x 100) x 0.01 = 0.02.
    EXPECT_FLOAT_EQ(player->fadeStep, 0.02f);
    updates = 0;
    while (player->fadingOut && updates < 1000)
    {
        music_->Update();
        ++updates;
    }
    EXPECT_NEAR(updates, 50, 1);  // 1 / 0.02, give or take the float sum
    Render(16);
    EXPECT_FALSE(Status(player).playing);  // a finished fade-out stops the tune
    EXPECT_EQ(player->currentVolume, 0.0f);
}

TEST_F(MusicSystemTest, InactiveApplicationIsSilentAndRegainsTheSetting)
{
    MusicPlayer* player = LoadPlayer();
    ASSERT_NE(player, nullptr);
    music_->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(Mixer().MusicVolume(), 0.6f);
    player->FadeIn("Tune A", 2.0f, true);
    // The step here is 88 / (2 x 100) x 0.01 = 0.0044, so 20 updates bring the fade to about
    // 0.088: audible, yet far from finished when the application goes inactive.
    for (int i = 0; i < 20; ++i)
    {
        music_->Update();
    }
    const float fadeVolume = player->currentVolume;

    music_->Activate(false);
    EXPECT_EQ(Mixer().MusicVolume(), 0.0f);
    Render(512);
    EXPECT_EQ(audio_test::Rms(Render(2048)), 0.0);  // silent at once
    EXPECT_EQ(player->currentVolume, fadeVolume);   // the fade's own volume is untouched

    music_->Activate(true);
    // The 0.6 is not passed in again, so the system must have remembered it while the mixer's
    // volume was 0.
    EXPECT_FLOAT_EQ(Mixer().MusicVolume(), 0.6f);
    EXPECT_GT(audio_test::Rms(Render(2048)), 0.0);
}

TEST_F(MusicSystemTest, CloneLoadsTheFileAgainWithTheSameSongs)
{
    MusicPlayer* player = LoadPlayer();
    ASSERT_NE(player, nullptr);
    // This song is in the list but not in the jukebox file. Finding it in the clone proves that
    // the songs come from the player and not from reading the file again.
    player->AddSong("Extra", 1);
    MusicPlayer* clone = player->Clone();
    ASSERT_NE(clone, nullptr);
    // A separate module is what lets the two players hold different positions and gains in the
    // mixer. The clone is also registered with the system, which then counts two players.
    EXPECT_NE(clone->Module(), player->Module());
    ASSERT_EQ(clone->Songs().size(), player->Songs().size());
    EXPECT_EQ(clone->Songs().back().name, "Extra");
    EXPECT_EQ(clone->Songs().back().position, 1);
    EXPECT_EQ(music_->Players().size(), 2u);

    // Both play at once, each at its own tune and volume.
    player->Play("Tune A", true);
    clone->FadeIn("Tune B", 1.0f, true);
    Render(1024);
    EXPECT_EQ(Status(player).order, audio_test::kTuneAOrder);
    EXPECT_EQ(Status(clone).order, audio_test::kTuneBOrder);
    EXPECT_EQ(Status(clone).gain, 0.0f);
    EXPECT_EQ(Status(player).gain, 1.0f);
}

TEST_F(MusicSystemTest, LoadFailuresAreLoggedAndGiveNoPlayer)
{
    std::vector<std::uint8_t> corrupt = LongModule();
    // Keeps the first 120 bytes, so the file starts like a real module and then breaks off.
    corrupt.resize(120);
    WriteContent("music/corrupt.xm", corrupt);
    WriteContentText("music/text.mo3", "this is not a module at all, only words");
    LogCapture log;
    EXPECT_EQ(music_->Load("music\\absent.mo3"), nullptr);
    EXPECT_EQ(music_->Load("music\\corrupt.xm"), nullptr);
    EXPECT_EQ(music_->Load("music\\text.mo3"), nullptr);
    // A failed load leaves no half-built player behind in the list.
    EXPECT_TRUE(music_->Players().empty());
    const std::string text = log.Text();
    EXPECT_NE(text.find("Music Initialization Error: The file could not be opened.\n"), std::string::npos) << text;
    const std::string format = "Music Initialization Error: The file's format is not recognised/supported.\n";
    const auto first = text.find(format);
    ASSERT_NE(first, std::string::npos) << text;
    // Searching from one past the first match demands a second line, since both the cut module and
    // the text file fail for their format.
    EXPECT_NE(text.find(format, first + 1), std::string::npos) << text;
}

TEST(MusicReasons, CodesMapOntoTheirTexts)
{
    EXPECT_STREQ(MusicSystem::LoadReason(2, "f"), "The file could not be opened.");
    EXPECT_STREQ(MusicSystem::LoadReason(6, "f"), "The file's format is not recognised/supported.");
    EXPECT_STREQ(MusicSystem::LoadReason(1, "f"), "There is insufficent memory.");
    EXPECT_STREQ(MusicSystem::LoadReason(8, "f"), "BASS_Init has not been successfully called.");
    EXPECT_STREQ(MusicSystem::LoadReason(-1, "f"), "Some other mystery problem!");
    // A load code without a text of its own returns the name passed in. StartupReason has no name
    // to fall back on, so its unknown code 99 gets the same text as -1.
    EXPECT_STREQ(MusicSystem::LoadReason(40, "music\\music.mo3"), "music\\music.mo3");
    EXPECT_STREQ(MusicSystem::StartupReason(3),
                 "There is no available device driver... the device may already be in use.");
    EXPECT_STREQ(MusicSystem::StartupReason(14), "BASS has already been initialized.");
    EXPECT_STREQ(MusicSystem::StartupReason(-1), "Some other mystery problem!");
    EXPECT_STREQ(MusicSystem::StartupReason(99), "Some other mystery problem!");
}

TEST_F(MusicSystemTest, WithoutAudioTheStartIsReportedAndLoadsFail)
{
    // Capturing must begin before the system is built, because the constructor itself reports the
    // missing output.
    LogCapture log;
    std::vector<std::string> shown;
    std::int32_t rate = 88;
    MusicSystem music(nullptr, &rate, nullptr, [&](const char* caption, const char* text) {
        shown.push_back(std::string(caption) + "|" + text);
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Music Interface Error|The BASS music interface could not initialize because:\n\n"
                        "[Some other mystery problem!]\n\nMusic will not play during the game.");
    // The fixture has written this file, so the load fails for want of an output and not for want
    // of a file.
    EXPECT_EQ(music.Load("music\\music.mo3"), nullptr);
    music.Activate(false);
    music.Update();
    const std::string text = log.Text();
    EXPECT_NE(text.find("Music Initialization Error: Some other mystery problem!\n"), std::string::npos);
    EXPECT_NE(text.find("Music Initialization Error: BASS_Init has not been successfully called.\n"),
              std::string::npos);
}

class MusicSettings : public audio_test::AudioTest
{
};

TEST_F(MusicSettings, MusicVolumeIsLoadedSavedAndSetAtStart)
{
    SettingsStore settings;
    settings.SetKey("Quorbit\\Music Test");
    std::int32_t rate = 88;
    {
        // The inner scope ends this system before the store is read, so the check holds whether
        // the volume is written by SetVolume or on destruction.
        MusicSystem music(&settings, &rate, output_);
        EXPECT_FLOAT_EQ(music.volume, 0.8f);  // absent: the default
        EXPECT_FLOAT_EQ(Mixer().MusicVolume(), 0.8f);
        music.SetVolume(0.35f);
    }
    settings.Open();
    EXPECT_FLOAT_EQ(settings.ReadFloat("Music Volume"), 0.35f);
    settings.Close();
    // 0.35 differs from the default 0.8, so a system that ignored the saved value would be caught
    // here.
    MusicSystem again(&settings, &rate, output_);
    EXPECT_FLOAT_EQ(again.volume, 0.35f);
    EXPECT_FLOAT_EQ(Mixer().MusicVolume(), 0.35f);
}

}  // namespace
