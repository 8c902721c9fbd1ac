// The systems as the App owns them: built from the App's settings store and
// update rate, deleted by the App before its settings store, which they save to.
#include "app/app.h"
#include "audio/audio_fixture.h"
#include "audio/music_system.h"
#include "audio/sound_system.h"

#include <gtest/gtest.h>

#include <limits>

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

// A volume that is not a number, infinite or outside 0..1 (a hand-edited or damaged file) reads as the
// default, reaches no conversion, and the default is what is written back.
TEST_F(AppAudio, DamagedVolumesReadAsTheirDefaultsAndAreWrittenBackHealed)
{
    const float damaged[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1.5f, -0.25f, 3.0e38f};
    for (float value : damaged) {
        SCOPED_TRACE(value);
        {
            SettingsStore seed;
            seed.SetKey("Quorbit\\Damaged Audio");
            seed.Open();
            seed.WriteFloat("Sound Volume", value);
            seed.WriteFloat("Music Volume", value);
            seed.Close();
        }
        {
            App app;
            app.settings->SetKey("Quorbit\\Damaged Audio");
            app.updatesPerSecond = 88;
            app.sound = std::make_unique<SoundSystem>(app);
            app.music = std::make_unique<MusicSystem>(app);
            EXPECT_FLOAT_EQ(static_cast<SoundSystem*>(app.sound.get())->masterVolume, 1.0f);
            EXPECT_FLOAT_EQ(static_cast<MusicSystem*>(app.music.get())->volume, 0.8f);
        }
        SettingsStore check;
        check.SetKey("Quorbit\\Damaged Audio");
        check.Open();
        EXPECT_FLOAT_EQ(check.ReadFloat("Sound Volume"), 1.0f);
        EXPECT_FLOAT_EQ(check.ReadFloat("Music Volume"), 0.8f);
        check.Close();
    }
}

}  // namespace
