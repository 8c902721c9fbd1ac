// Sound effects: decibel mapping, voice rotation, attenuation, file choice,
// repeats and the master volume, all mixed into buffers with no device.
#include "audio/sound_system.h"

#include "audio/audio_fixture.h"
#include "audio/ogg_writer.h"
#include "audio/wav_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using audio_test::AudioTest;

// Results are in hundredths of a decibel, with 0 for full volume and -10000 for silence. The rows
// 0.045 and 0.043 bracket the cut: the first still gives -1988, the second drops straight to
// -10000. Zero and negative volumes, which have no logarithm, land on silence too.
TEST(ToDecibels, FollowsTheLogarithmicCurveAndCutsToSilence)
{
    struct Row
    {
        float volume;
        int hundredths;
    };
    const Row rows[] = {{1.0f, 0},      {0.5f, -605},    {0.25f, -1138}, {0.1f, -1682},
                        {0.045f, -1988}, {0.043f, -10000}, {0.0f, -10000}, {-0.5f, -10000}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(ToDecibels(row.volume), row.hundredths) << row.volume;
    }
}

// Builds a SoundSystem on the base fixture's output_ and records the messages it would show, so a
// test can also assert that nothing was reported. Calls on sounds and voices take effect in the
// mixer, where Status reads them back after a Render.
class SoundSystemTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        sounds_ = std::make_unique<SoundSystem>(nullptr, output_);
        // The sink writes into this fixture's messages_. It is installed after construction, so it
        // records what is reported from here on.
        sounds_->SetMessageSink([this](const char* caption, const char* text) {
            messages_.emplace_back(caption, text);
        });
    }
    void TearDown() override
    {
        sounds_.reset();
        AudioTest::TearDown();
    }
    // Writes a WAV in which every sample has the same value, so a rendered sample is simply that
    // value times the gain. The name is passed to Load without its extension, and voices counts
    // the duplicates beside the loaded voice: 3 gives four in total.
    Sound* LoadConstant(const char* name, int voices, std::int16_t value = 8000, std::size_t frames = 4410)
    {
        WriteContent(std::string("sounds/") + name + ".wav", EncodeWav(audio_test::Constant(value, frames)));
        return sounds_->Load((std::string("sounds\\") + name).c_str(), voices);
    }
    // Voice numbers start at 0, which is the voice loaded from the file; the duplicates follow it.
    platform::VoiceStatus Status(Sound* sound, int voice)
    {
        return Mixer().GetVoiceStatus(sound->GetVoice(voice)->Id());
    }

    std::unique_ptr<SoundSystem> sounds_;
    std::vector<std::pair<std::string, std::string>> messages_;
};

TEST_F(SoundSystemTest, PlaysRotateThroughTheVoicesAndWrap)
{
    Sound* sound = LoadConstant("bump", 3);
    ASSERT_EQ(sound->VoiceCount(), 4);  // the loaded voice and three duplicates
    std::vector<int> used;
    // Five plays on four voices make the last one wrap. The sound is 4410 frames long and only 40
    // are rendered, so earlier voices are still playing and the playing flag alone could not
    // identify the newest.
    for (int play = 0; play < 5; ++play)
    {
        // A distinct volume per play shows which voice took it.
        const float volume = 1.0f - 0.1f * static_cast<float>(play);
        sound->Play(volume);
        Render(8);
        for (int voice = 0; voice < sound->VoiceCount(); ++voice)
        {
            const auto status = Status(sound, voice);
            // Exact comparison of floats works because the expected gain goes through the same
            // conversion as the played one.
            if (status.playing && status.gain == platform::GainFromHundredthsOfDecibel(ToDecibels(volume)))
            {
                used.push_back(voice + 1);
            }
        }
    }
    EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 4, 1}));
    EXPECT_EQ(Status(sound, 0).starts, 2u);
    EXPECT_EQ(Status(sound, 3).starts, 1u);
    // NextVoice counts from 0, so after the wrapped play on voice 0 the next in turn is 1.
    EXPECT_EQ(sound->NextVoice(), 1);
}

TEST_F(SoundSystemTest, MasterVolumeScalesThePlayedVolume)
{
    Sound* sound = LoadConstant("click", 0, 20000);
    sound->Play(1.0f);
    auto out = Render(4);
    EXPECT_EQ(Status(sound, 0).gain, 1.0f);
    EXPECT_EQ(out[0], 20000);

    // Stopping the voice and putting it back to full gain ensures that the reduced gain checked
    // below comes from the second Play.
    sound->GetVoice(0)->Stop();
    sound->GetVoice(0)->SetDecibels(0);
    sounds_->masterVolume = 0.5f;
    sound->Play(1.0f);
    out = Render(4);
    // The volumes are multiplied before conversion: 1.0 x 0.5 = 0.5 gives -605, a gain of about
    // 0.4983, and so a sample near 9966 instead of 20000.
    const float gain = platform::GainFromHundredthsOfDecibel(-605);
    EXPECT_NEAR(gain, 0.4983f, 1e-4f);
    EXPECT_FLOAT_EQ(Status(sound, 0).gain, gain);
    EXPECT_NEAR(out[0], 20000 * gain, 1.0);

    // Master volume 0 plays nothing at all, not even a rotation step.
    sounds_->masterVolume = 0.0f;
    // The voice may still be playing from the call before, so the number of starts is compared
    // rather than the playing flag.
    const auto startsBefore = Status(sound, 0).starts;
    sound->Play(1.0f);
    Render(4);
    EXPECT_EQ(Status(sound, 0).starts, startsBefore);
}

TEST_F(SoundSystemTest, DisabledSystemAdvancesTheRotationButPlaysNothing)
{
    Sound* sound = LoadConstant("roll", 1);
    sounds_->enabled = false;
    sound->Play(1.0f);
    // This call goes straight to a voice and bypasses the rotation, so it shows that the switch
    // also silences direct plays. The rotation step expected below comes from Play alone.
    sound->GetVoice(1)->PlayLooping(1.0f);
    Render(16);
    EXPECT_FALSE(Status(sound, 0).playing);
    EXPECT_FALSE(Status(sound, 1).playing);
    EXPECT_EQ(sound->NextVoice(), 1);
}

TEST_F(SoundSystemTest, NearerOfTwoListenersDecidesTheAttenuation)
{
    sounds_->listenerCount = 2;
    sounds_->listeners[0] = Vector3(7000.0f, 0.0f, 0.0f);
    sounds_->listeners[1] = Vector3(0.0f, 100.0f, 0.0f);
    // Listener 0 is 7000 away and out of range, listener 1 is 100 away. The result, about 0.983,
    // also fixes the default distances: near at 0 and far at 6000.
    EXPECT_FLOAT_EQ(sounds_->Attenuation(0.0f, 0.0f, 0.0f), 1.0f - 100.0f / 6000.0f);

    // Listeners past listenerCount do not count; with none the sound is out of range.
    sounds_->listenerCount = 1;
    // Only listener 0 is left, and 7000 lies beyond the far distance, where the result is 0 and
    // not negative.
    EXPECT_EQ(sounds_->Attenuation(0.0f, 0.0f, 0.0f), 0.0f);
    sounds_->listenerCount = 0;
    EXPECT_EQ(sounds_->Attenuation(0.0f, 0.0f, 0.0f), 0.0f);

    // Inside the near distance: full; linear between near and far.
    sounds_->listenerCount = 1;
    sounds_->listeners[0] = Vector3(0.0f, 0.0f, 50.0f);
    sounds_->nearDistance = 60.0f;
    EXPECT_EQ(sounds_->Attenuation(0.0f, 0.0f, 0.0f), 1.0f);
    sounds_->nearDistance = 40.0f;
    sounds_->farDistance = 140.0f;
    // The distance is 50, so 1 - (50 - 40) / (140 - 40) = 0.9.
    EXPECT_FLOAT_EQ(sounds_->Attenuation(0.0f, 0.0f, 0.0f), 0.9f);
    // A zero span counts as 1 instead of dividing by zero.
    sounds_->nearDistance = 50.0f;
    sounds_->farDistance = 50.0f;
    // The distance equals both limits, so the fall-off is (50 - 50) / 1 = 0 and the volume stays
    // full.
    EXPECT_EQ(sounds_->Attenuation(0.0f, 0.0f, 0.0f), 1.0f);
}

TEST_F(SoundSystemTest, PlayAtScalesTheVolumeByTheAttenuation)
{
    Sound* sound = LoadConstant("thwomp", 0);
    sounds_->listenerCount = 1;
    sounds_->listeners[0] = Vector3(0.0f, 0.0f, 0.0f);
    sound->PlayAt(Vector3(3000.0f, 0.0f, 0.0f), 1.0f);  // half way to the far distance
    Render(4);
    // The attenuation is 1 - 3000 / 6000 = 0.5. It scales the volume before the decibel
    // conversion, not the finished gain.
    EXPECT_FLOAT_EQ(Status(sound, 0).gain, platform::GainFromHundredthsOfDecibel(ToDecibels(0.5f)));
}

TEST_F(SoundSystemTest, OggIsChosenOverWavAndMissingFilesGiveNoVoices)
{
    WriteContent("sounds/Both.wav", EncodeWav(audio_test::Constant(100, 1000)));
    const auto ogg = EncodeOgg(audio_test::Sine(440.0, 22050, 2205), 0.4f, 7);
    ASSERT_FALSE(ogg.empty());
    WriteContent("sounds/Both.ogg", ogg);
    Sound* both = sounds_->Load("SOUNDS\\both", 0);  // names resolve without regard to case
    ASSERT_EQ(both->VoiceCount(), 1);
    both->Play(1.0f);
    const auto out = Render(8820);
    EXPECT_GT(audio_test::Rms(out), 3000.0);  // the loud sine, not the quiet constant
    // 2205 frames at 22050 Hz last 4410 output frames.
    EXPECT_EQ(audio_test::Rms(std::vector<std::int16_t>(out.begin() + 4500 * 2, out.end())), 0.0);

    // A missing file still yields a Sound, one without voices, so callers can play it without a
    // null check. It also passes without a message, unlike a WAV that exists but is broken.
    Sound* missing = sounds_->Load("sounds\\nothing", 4);
    EXPECT_EQ(missing->VoiceCount(), 0);
    missing->Play(1.0f);  // nothing to play, nothing breaks
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SoundSystemTest, CorruptOggStaysSilentWithoutAMessage)
{
    auto ogg = EncodeOgg(audio_test::Sine(440.0, 22050, 22050), 0.4f, 3);
    ASSERT_GT(ogg.size(), 200u);
    std::vector<std::uint8_t> truncated(ogg.begin(), ogg.begin() + 60);
    std::vector<std::uint8_t> scrambled = ogg;
    // The exclusive-or with a nonzero value changes every third byte starting at byte 0, so even
    // the tag that opens an Ogg page is damaged.
    for (std::size_t i = 0; i < scrambled.size(); i += 3)
    {
        scrambled[i] ^= 0xa5;
    }
    const std::vector<std::uint8_t> junk(3000, 0x4f);
    const std::vector<std::vector<std::uint8_t>> cases = {truncated, scrambled, junk, {}};
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const std::string name = "broken" + std::to_string(i);
        WriteContent("sounds/" + name + ".ogg", cases[i]);
        // A WAV beside it is not a fallback: the OGG exists, so it is the one loaded.
        WriteContent("sounds/" + name + ".wav", EncodeWav(audio_test::Constant(100, 100)));
        Sound* sound = sounds_->Load(("sounds\\" + name).c_str(), 2);
        EXPECT_EQ(sound->VoiceCount(), 0) << i;
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SoundSystemTest, RepeatsPlayAgainQuieterEachTimeAndEnd)
{
    Sound* sound = LoadConstant("ping", 0, 8000, 44100);
    // The arguments are the first volume, the updates until the first play and the updates between
    // plays. Plays therefore fall on updates 1, 4, 7, 10 and 13, well within the 40 below.
    sounds_->AddRepeat(sound, 0.9f, 1, 3);
    std::vector<float> heard;  // the volume each play was given
    std::uint32_t starts = 0;
    for (int update = 0; update < 40; ++update)
    {
        sounds_->Update();
        Render(4);
        const auto status = Status(sound, 0);
        // The sound outlasts the whole loop, so the voice keeps playing throughout and only its
        // start count reveals a new play.
        if (status.starts != starts)
        {
            starts = status.starts;
            heard.push_back(status.gain);
        }
    }
    // Each play is 0.2 quieter than the one before. After 0.1 the next volume would be below zero,
    // which ends the repeat and removes its entry.
    const float expected[] = {0.9f, 0.7f, 0.5f, 0.3f, 0.1f};
    ASSERT_EQ(heard.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(heard[i], platform::GainFromHundredthsOfDecibel(ToDecibels(expected[i]))) << i;
    }
    EXPECT_EQ(sounds_->RepeatCount(), 0u);
}

TEST_F(SoundSystemTest, RepeatsWaitForTheirCountdownAndInterval)
{
    Sound* sound = LoadConstant("tick", 0, 8000, 44100);
    sounds_->AddRepeat(sound, 0.5f, 3, 4);
    std::vector<int> playedAt;
    std::uint32_t starts = 0;
    for (int update = 1; update <= 12; ++update)
    {
        sounds_->Update();
        Render(2);
        if (Status(sound, 0).starts != starts)
        {
            starts = Status(sound, 0).starts;
            playedAt.push_back(update);
        }
    }
    // Countdown 3 runs out on the third update; then every fourth; 0.5, 0.3, 0.1.
    EXPECT_EQ(playedAt, (std::vector<int>{3, 7, 11}));
    // A further play would have been due on update 15. The entry is already gone by update 12, so
    // it does not linger until that turn.
    EXPECT_EQ(sounds_->RepeatCount(), 0u);
}

TEST_F(SoundSystemTest, SetMasterVolumeSetsEveryVoiceAndStopAllStopsThem)
{
    Sound* a = LoadConstant("a", 1);
    Sound* b = LoadConstant("b", 0);
    a->GetVoice(1)->PlayLooping(1.0f);
    b->Play(1.0f);
    sounds_->SetMasterVolume(0.5f);
    Render(4);
    // Setting a voice's volume multiplies it by the master, and here the value set is the new
    // master itself: 0.5 x 0.5 = 0.25. Voice 0 of a gets it as well, although it has not been
    // played.
    const float squared = platform::GainFromHundredthsOfDecibel(ToDecibels(0.25f));
    EXPECT_FLOAT_EQ(Status(a, 0).gain, squared);
    EXPECT_FLOAT_EQ(Status(a, 1).gain, squared);
    EXPECT_FLOAT_EQ(Status(b, 0).gain, squared);
    EXPECT_EQ(sounds_->masterVolume, 0.5f);
    EXPECT_TRUE(Status(a, 1).playing);
    EXPECT_TRUE(Status(a, 1).looping);

    sounds_->StopAll();
    EXPECT_EQ(audio_test::Rms(Render(64)), 0.0);
    EXPECT_FALSE(Status(a, 1).playing);
    EXPECT_FALSE(Status(b, 0).playing);
}

TEST_F(SoundSystemTest, VoiceVolumeAndLoopingFollowTheMaster)
{
    Sound* sound = LoadConstant("hum", 0, 10000, 100);
    sounds_->masterVolume = 0.5f;
    Voice* voice = sound->GetVoice(0);
    voice->PlayLooping(1.0f);
    Render(250);
    EXPECT_TRUE(Status(sound, 0).playing);  // 100 frames, still going after 250
    EXPECT_FLOAT_EQ(Status(sound, 0).gain, platform::GainFromHundredthsOfDecibel(-605));
    // The new volume reaches a voice that is already looping, and it is scaled by the master too:
    // 0.25 x 0.5 = 0.125.
    voice->SetVolume(0.25f);
    Render(1);
    EXPECT_FLOAT_EQ(Status(sound, 0).gain, platform::GainFromHundredthsOfDecibel(ToDecibels(0.125f)));
    voice->Stop();
    Render(1);
    EXPECT_FALSE(Status(sound, 0).playing);
}

TEST_F(AudioTest, SoundVolumeIsLoadedAndSaved)
{
    SettingsStore settings;
    settings.SetKey("Quorbit\\Sound Test");
    {
        SoundSystem sounds(&settings, output_);
        EXPECT_EQ(sounds.masterVolume, 1.0f);  // absent: the default
        // The value differs from the default 1.0, so the second system below can match it only by
        // reading the store. The scope ends the first system before that.
        sounds.SetMasterVolume(0.3f);
    }
    settings.Open();
    EXPECT_FLOAT_EQ(settings.ReadFloat("Sound Volume"), 0.3f);
    settings.Close();
    SoundSystem again(&settings, output_);
    EXPECT_FLOAT_EQ(again.masterVolume, 0.3f);
}

TEST_F(AudioTest, WithoutAMixerEverythingIsANoOp)
{
    WriteContent("sounds/x.wav", EncodeWav(audio_test::Constant(100, 100)));
    SoundSystem sounds(nullptr, nullptr);
    int messages = 0;
    sounds.SetMessageSink([&](const char*, const char*) { ++messages; });
    // The file exists, yet without a mixer there are no voices to create. The Sound is still
    // returned, which keeps the calls below valid.
    Sound* sound = sounds.Load("sounds\\x", 3);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->VoiceCount(), 0);
    sound->Play(1.0f);
    sounds.AddRepeat(sound, 1.0f, 0, 1);
    sounds.Update();
    sounds.StopAll();
    EXPECT_EQ(messages, 0);
    // With no voices there is nothing to rotate through, so the position stays at 0, unlike in a
    // disabled system.
    EXPECT_EQ(sound->NextVoice(), 0);
}

}  // namespace
