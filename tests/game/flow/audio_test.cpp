#include "FlowFixture.h"
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "game/services/AudioManager.h"

#include <vector>

using namespace flowtest;

namespace {
AudioManager& addAudio(Farm& farm) {
    // All 19 clips carry the same type, so a test that plays another type by number shows that the
    // number, not the type, finds the clip.
    for (int i = 1; i <= 19; ++i)
        farm.store.sounds.push_back(
            SoundAudioClipData{SoundType::ButtonClick2, ClipRef{"s" + std::to_string(i)}});
    // The order counts: Day2 comes last, and the first test expects the music source to hold that
    // clip after start-up.
    farm.store.music = {
        MusicAudioClipData{MusicType::Intro, {"intro"}}, MusicAudioClipData{MusicType::Night, {"night"}},
        MusicAudioClipData{MusicType::Day1, {"day1"}}, MusicAudioClipData{MusicType::Day2, {"day2"}}};
    nf::Object& o = farm.rt.createObject("AudioManager");
    auto& music = o.addComponent<nf::AudioSource>();
    auto& audio = o.addComponent<AudioManager>();
    audio.musicAudioSources = &music;
    return audio;
}
} // namespace

TEST(Audio, FirstStartWritesBothSwitchesOnAndMakesOneSourcePerSound) {
    Farm farm;
    AudioManager& audio = addAudio(farm);
    farm.frames(1);
    EXPECT_TRUE(farm.rt.settings().hasKey("MutedMusic"));
    // The fallback 7 tells a stored 0 from a missing key.
    EXPECT_EQ(farm.rt.settings().getInt("MutedSound", 7), 0);
    ASSERT_EQ(audio.SoundSources().size(), 19u);
    // Names count from 1 and positions from 0, so position 4 holds "s5".
    EXPECT_EQ(audio.SoundSources()[4]->clip()->name(), "s5");
    EXPECT_EQ(audio.SoundSources()[4]->priority(), 0);
    EXPECT_EQ(audio.musicAudioSources->clip()->name(), "day2") << "left holding the last entry";
}

TEST(Audio, SoundsArePlayedByPositionAndTheSwitchSilencesThem) {
    Farm farm;
    AudioManager& audio = addAudio(farm);
    farm.frames(1);
    struct Case {
        SoundType type;
        int number;
        int position;
    };
    // The position is the number less one: 2 gives 1, 19 gives 18, the last source.
    for (const Case& c : {Case{SoundType::ButtonClick2, 2, 1}, Case{SoundType::CollectCoin19, 19, 18},
                          Case{SoundType::UIClose17, 17, 16}}) {
        audio.PlaySoundAtType(c.type, c.number);
        EXPECT_EQ(audio.LastSoundPlayed(), c.position);
        EXPECT_TRUE(audio.SoundSources()[size_t(c.position)]->isPlaying());
    }
    // Index 19 is one past the end and -1 lies before the start, so the last played position stays
    // at the 16 left by the loop.
    audio.PlaySoundAtIndex(19);
    audio.PlaySoundAtIndex(-1);
    EXPECT_EQ(audio.LastSoundPlayed(), 16) << "outside the list: nothing";

    farm.rt.settings().setInt("MutedSound", 1);
    audio.SetSoundVolume();
    for (const auto& s : audio.SoundSources())
        EXPECT_EQ(s->volume(), 0);
    // Source 3 has not been played before in this test, so a playing state could come only from
    // this call.
    audio.PlaySoundAtIndex(3);
    EXPECT_FALSE(audio.SoundSources()[3]->isPlaying()) << "muted: no effect plays";
    farm.rt.settings().setInt("MutedSound", 0);
    audio.SetSoundVolume();
    for (const auto& s : audio.SoundSources())
        EXPECT_EQ(s->volume(), 1);
}

TEST(Audio, MusicSwitchesWithDayAndNightAndHonoursTheMusicSwitch) {
    Farm farm;
    AudioManager& audio = addAudio(farm);
    farm.store.day() = 3;
    farm.addController();
    farm.dayFrames(2);
    nf::AudioSource& music = *audio.musicAudioSources;
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.loop());
    EXPECT_EQ(music.clip()->name(), "day1") << "odd days";
    farm.nightFrames(2);
    EXPECT_EQ(music.clip()->name(), "night");
    EXPECT_TRUE(music.isPlaying());
    farm.store.day() = 4;
    farm.dayFrames(2);
    EXPECT_EQ(music.clip()->name(), "day2");

    CallbackSystemExtension::PostEvent(nullptr, EventID::StopBackGroundMusic);
    EXPECT_EQ(music.volume(), 0) << "muted while a video plays";
    farm.rt.settings().setInt("MutedMusic", 1);
    CallbackSystemExtension::PostEvent(nullptr, EventID::PlayBackGroundMusic);
    EXPECT_EQ(music.volume(), 0) << "not raised while the music switch is off";
    farm.rt.settings().setInt("MutedMusic", 0);
    CallbackSystemExtension::PostEvent(nullptr, EventID::PlayBackGroundMusic);
    EXPECT_EQ(music.volume(), 1);
}

TEST(Audio, TheMusicSwitchChangesOnlyTheVolumeOfTheTrackThatPlays) {
    Farm farm;
    AudioManager& audio = addAudio(farm);
    farm.store.day() = 3;
    farm.addController();
    farm.dayFrames(2);
    nf::AudioSource& music = *audio.musicAudioSources;
    ASSERT_TRUE(music.isPlaying());
    ASSERT_EQ(music.clip()->name(), "day1");
    // The buffer holds two floats for each of the 22050 mixed frames. Mixing is what moves the
    // track's time on, so the later frames, which do not mix, must leave it where it is.
    std::vector<float> samples(2 * 22050);
    farm.rt.system<nf::AudioMixer>().mix(samples.data(), 22050); // half a second of it
    const double into = music.time();
    ASSERT_GT(into, 0.4);

    for (int muted : {1, 0}) {
        farm.rt.settings().setInt("MutedMusic", muted);
        audio.SetMusicVolume();
        EXPECT_TRUE(music.isPlaying()) << "switch " << muted;
        EXPECT_EQ(music.clip()->name(), "day1") << "switch " << muted;
        EXPECT_EQ(music.volume(), muted ? 0.0f : 1.0f);
        // These frames give the day handling a chance to restart the track, which would show as a
        // time back near zero.
        farm.dayFrames(2);
        EXPECT_TRUE(music.isPlaying()) << "switch " << muted;
        EXPECT_NEAR(music.time(), into, 1e-6) << "the same track goes on, not from its beginning";
    }
}

TEST(Audio, AfterADataResetTheSurvivingPlayerPlaysMusicAndSoundAgain) {
    Farm farm;
    AudioManager& audio = addAudio(farm);
    farm.store.day() = 3;
    farm.addController();
    farm.rt.settings().setInt("MutedMusic", 1);
    farm.rt.settings().setInt("MutedSound", 1);
    farm.frames(1);
    farm.dayFrames(2);
    nf::AudioSource& music = *audio.musicAudioSources;
    ASSERT_FALSE(music.isPlaying()) << "the music switch is off";
    ASSERT_EQ(audio.SoundSources()[1]->volume(), 0);

    // The reset empties the store (both switches read on again); the audio player lives on.
    farm.rt.settings().deleteAll();
    farm.dayFrames(2);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.volume(), 1);
    audio.PlaySoundAtIndex(1);
    EXPECT_TRUE(audio.SoundSources()[1]->isPlaying());
    EXPECT_EQ(audio.SoundSources()[1]->volume(), 1);
}
