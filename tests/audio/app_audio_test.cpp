// The systems as the App owns them: built from the App's settings store and
// update rate, deleted by the App before its settings store, which they save to.
#include "app/app.h"
#include "audio/audio_fixture.h"
#include "audio/music_system.h"
#include "audio/sound_system.h"

#include <gtest/gtest.h>

namespace {

class AppAudio : public audio_test::AudioTest
{
};

TEST_F(AppAudio, SystemsReadTheirSettingsFromTheAppAndSaveThemOnDestruction)
{
    {
        SettingsStore seed;
        seed.SetKey("Quorbit\\App Audio");
        seed.Open();
        seed.WriteFloat("Sound Volume", 0.4f);
        seed.WriteFloat("Music Volume", 0.2f);
        seed.Close();
    }
    {
        App app;
        app.settings->SetKey("Quorbit\\App Audio");
        app.updatesPerSecond = 88;
        auto sound = std::make_unique<SoundSystem>(app);
        auto music = std::make_unique<MusicSystem>(app);
        EXPECT_FLOAT_EQ(sound->masterVolume, 0.4f);
        EXPECT_FLOAT_EQ(music->volume, 0.2f);
        EXPECT_EQ(music->UpdatesPerSecond(), 88);
        ASSERT_NE(sound->Mixer(), nullptr);
        EXPECT_EQ(sound->Mixer(), music->Mixer());  // one shared output
        sound->SetMasterVolume(0.7f);
        music->SetVolume(0.9f);
        app.sound = std::move(sound);
        app.music = std::move(music);
    }
    SettingsStore check;
    check.SetKey("Quorbit\\App Audio");
    check.Open();
    EXPECT_FLOAT_EQ(check.ReadFloat("Sound Volume"), 0.7f);
    EXPECT_FLOAT_EQ(check.ReadFloat("Music Volume"), 0.9f);
    check.Close();
}

}  // namespace
