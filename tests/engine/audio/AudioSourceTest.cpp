// AudioSourceTest: playback follows the clip's length on real time; one-shots; clamps; bad clips.
#include "engine/audio/AudioSource.h"

#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Plays synthetic clips through an AudioSource, steps the engine by hand and compares isPlaying,
// the one-shot count and mixed samples with values worked out beforehand. The source helper turns
// playOnAwake off, so playback starts where a test calls Play. Time passes through frames and
// runFor, except in the mixer test, which pulls samples directly. The WAV test works on bytes
// alone and needs no engine.
class AudioSourceTest : public test::EngineHarness {
protected:
    AudioSource& source(std::shared_ptr<AudioClip> clip, bool loop = false) {
        GameObject& g = GameObject::create("Speaker");
        auto& s = g.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }
    // One sample stands for one millisecond, so clip(0.5f) holds 500 samples, each at the constant
    // level 0.5.
    static std::shared_ptr<AudioClip> clip(float seconds) {
        return AudioClip::create("beep", std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.5f), 1000);
    }
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
    AudioSource& s = source(clip(0.5f));
    s.Play();
    int framesPlaying = 0;
    // The cap of 60 frames, 3 s in all, ends the loop even if playback never does; the check after
    // it then fails.
    for (int i = 0; i < 60 && s.isPlaying(); ++i) {
        frames(1, 0.05);
        // Asked again after the step, so the frame that ends the clip is not counted: ten steps
        // cover 0.5 s and nine count.
        if (s.isPlaying()) ++framesPlaying;
    }
    EXPECT_FALSE(s.isPlaying());
    EXPECT_NEAR(framesPlaying, 9, 1);  // 0.5 s at 0.05 s a frame
}

TEST_F(AudioSourceTest, LoopingPlaysOnAndStopEnds) {
    AudioSource& s = source(clip(0.2f), true);
    s.Play();
    // Five times the clip's length, so a source that ignored loop would have stopped.
    runFor(1.0);
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeWhenTheGameIsPaused) {
    AudioSource& s = source(clip(0.5f));
    Time::setTimeScale(0.00099f);
    s.Play();
    // At this scale 0.7 s is under a millisecond of game time, so only a real-time clock can
    // finish the clip.
    runFor(0.7);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndDeactivationSilences) {
    AudioSource& s = source(clip(2));
    s.setVolume(1.7f);
    EXPECT_EQ(s.volume(), 1.0f);
    s.setVolume(-3);
    EXPECT_EQ(s.volume(), 0.0f);
    s.Play();
    s.PlayOneShot(clip(1));
    EXPECT_EQ(s.oneShotsPlaying(), 1);
    // No frame has run, so both sounds still have time left and only the deactivation can end
    // them.
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, ClipAtPointPlaysOnceAndCleansUp) {
    AudioSource::PlayClipAtPoint(clip(0.3f), {1, 2, 3}, 0.5f);
    frames(1);
    GameObject* g = GameObject::find("One shot audio");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->getComponent<AudioSource>()->isPlaying());
    runFor(0.5);
    EXPECT_EQ(GameObject::find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, MixHoldsWhatPlaysAtItsVolume) {
    AudioSource& s = source(clip(1));
    s.setVolume(0.5f);
    s.Play();
    std::vector<float> out(2 * 64);
    AudioSystem::current()->mix(out.data(), 64, 1000);
    EXPECT_FLOAT_EQ(out[10], 0.25f);  // sample 0.5 × volume 0.5, both channels
    EXPECT_FLOAT_EQ(out[11], 0.25f);
    s.Stop();
    // The buffer still holds 0.25 from the first mix, so a zero shows that mix overwrites old
    // samples.
    AudioSystem::current()->mix(out.data(), 64, 1000);
    EXPECT_EQ(out[10], 0.0f);
}

TEST(AudioClipTest, WavDecodingRejectsDamagedFiles) {
    std::vector<float> mono;
    int rate = 0;
    std::string why;
    EXPECT_FALSE(decodeWav("RIFF\x10\0\0\0WAVEjunk", mono, rate, &why));
    EXPECT_FALSE(decodeWav("not audio", mono, rate, &why));
    // A minimal 16-bit mono file with two samples.
    std::string wav("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data\x04\0\0\0\x00\x40\x00\xc0", 48);
    ASSERT_TRUE(decodeWav(wav, mono, rate, &why)) << why;
    EXPECT_EQ(rate, 44100);
    ASSERT_EQ(mono.size(), 2u);
    EXPECT_FLOAT_EQ(mono[0], 0.5f);
    EXPECT_FLOAT_EQ(mono[1], -0.5f);
}

}  // namespace
}  // namespace ovalune
