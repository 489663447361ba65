/*
 * Checks when an AudioSource starts and stops voices and which gain and pan they get. Play only
 * asks for a voice; the recording output receives it at the end of the next frame, so the tests
 * call Frames before they look. In that output played() is the history of all starts, while
 * voiceCount() and LiveVoice show what sounds now. Gain is the product of source volume, mixer
 * levels and distance fading.
 */
#include "tests/audio/AudioFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Instantiate.h"

using namespace engine;

class AudioSourceTest : public AudioFixture {
protected:
    // playOnAwake goes off before a frame has run, so the source stays silent until the test calls
    // Play.
    AudioSource* Source(const char* name = "Speaker") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
};

TEST_F(AudioSourceTest, PlayStartsAtFrameEndAndRecordsWhatPlayed) {
    auto* s = Source();
    s->clip = Clip("beep", 0.1f);
    s->outputAudioMixerGroup = sound_;
    s->volume = 0.4f;
    s->pitch = 1.5f;
    Frames(3);
    s->Play();
    EXPECT_TRUE(s->isPlaying()); // asked for: playing from the caller's point of view
    EXPECT_TRUE(out_->played().empty());
    Frames(1);
    ASSERT_EQ(out_->played().size(), 1u);
    const auto& p = out_->played().front();
    EXPECT_EQ(p.clip, "beep");
    EXPECT_EQ(p.group, "Sound");
    EXPECT_FLOAT_EQ(p.volume, 0.4f);
    // volume is the source's own setting and gain the final level. They agree here because the
    // Sound group and Master stand at 0 dB, a factor of 1.
    EXPECT_FLOAT_EQ(p.gain, 0.4f);
    EXPECT_FLOAT_EQ(p.pitch, 1.5f);
    EXPECT_FALSE(p.loop);
    // Three idle frames and the one that started the voice make 4/60 s.
    EXPECT_NEAR(p.time, 4.0 / 60.0, 1e-9);
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOverPitchUnlessLooping) {
    auto* once = Source("Once");
    once->clip = Clip("short", 0.1f);
    once->pitch = 0.5f; // 0.2 s of playback: 12 frames
    auto* looped = Source("Looped");
    looped->clip = once->clip;
    looped->loop = true;
    once->Play();
    looped->Play();
    // The voice begins at the end of the first frame, so 12 frames don't yet use up its 0.2 s; two
    // more do.
    Frames(12);
    EXPECT_TRUE(once->isPlaying());
    Frames(2);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_EQ(AudioSystem::Get().voiceCount(), 1u);
}

TEST_F(AudioSourceTest, PlayRestartsOneShotsOverlapStopEndsAll) {
    auto* s = Source();
    s->clip = Clip("music", 10.0f);
    auto click = Clip("click", 1.0f);
    s->Play();
    Frames(1);
    s->Play(); // restarts: still one main voice
    s->PlayOneShot(click, 0.5f);
    s->PlayOneShot(click, 0.5f);
    Frames(1);
    // One restarted main voice plus two overlapping one-shots.
    EXPECT_EQ(out_->voiceCount(), 3u);
    auto clicks = out_->PlayedClip("click");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_TRUE(clicks[0].oneShot);
    EXPECT_FLOAT_EQ(clicks[0].volume, 0.5f);
    // The history counts both starts of the music, though the second replaced the first.
    EXPECT_EQ(out_->PlayedClip("music").size(), 2u);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Stop needs no frame to take effect, and it ends the one-shots as well.
    EXPECT_EQ(out_->voiceCount(), 0u);
}

TEST_F(AudioSourceTest, AnotherClipCutsTheOldOne) {
    auto* s = Source();
    s->clip = Clip("first", 5.0f);
    s->Play();
    Frames(1);
    // Changing the clip ends the running voice but doesn't start the new one; that takes another
    // Play.
    s->clip = Clip("second", 5.0f);
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(out_->voiceCount(), 0u);
}

// Three sources that must not start: one without a clip, one disabled component and one on an
// inactive object. None of the requests may reach the output, even after a frame.
TEST_F(AudioSourceTest, SilentWhereNothingMayPlay) {
    auto* noClip = Source("NoClip");
    noClip->Play();
    auto* disabled = Source("Disabled");
    disabled->clip = Clip("a");
    disabled->SetEnabled(false);
    disabled->Play();
    auto* inactive = Source("Inactive");
    inactive->clip = Clip("b");
    inactive->gameObject()->SetActive(false);
    inactive->Play();
    Frames(1);
    EXPECT_TRUE(out_->played().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndDisablingStops) {
    auto* tmpl = GameObject::CreateTemplate("Jingle");
    // Added without the Source helper, so playOnAwake keeps its default and the copy starts
    // without a Play call.
    auto* s = tmpl->AddComponent<AudioSource>();
    s->clip = Clip("jingle", 5.0f);
    s->loop = true;
    auto* copy = Instantiate(s);
    Frames(1);
    ASSERT_EQ(out_->played().size(), 1u); // the template itself never plays
    EXPECT_TRUE(copy->isPlaying());
    copy->gameObject()->SetActive(false);
    EXPECT_FALSE(copy->isPlaying());
    copy->gameObject()->SetActive(true);
    Frames(1);
    // Activating again starts a second voice, so the history grows from 1 to 2.
    EXPECT_EQ(out_->played().size(), 2u);
    Object::Destroy(copy->gameObject());
    Frames(1);
    EXPECT_EQ(out_->voiceCount(), 0u);
}

TEST_F(AudioSourceTest, MixerLevelsReachPlayingVoices) {
    auto* s = Source();
    s->clip = Clip("loop", 5.0f);
    s->loop = true;
    s->outputAudioMixerGroup = music_;
    s->Play();
    Frames(1);
    // Level and volume change after the voice has started, so the gain must be worked out anew on
    // later frames.
    ASSERT_TRUE(mixer_->SetFloat("volume_m", -80.0f));
    s->volume = 0.5f;
    Frames(1);
    ASSERT_NE(LiveVoice("loop"), nullptr);
    EXPECT_EQ(LiveVoice("loop")->params.gain, 0.0f);
    ASSERT_TRUE(mixer_->SetFloat("volume_m", -6.0f));
    Frames(1);
    // Source volume times group gain: 0.5 * 10^(-6/20) = 0.2506.
    EXPECT_NEAR(LiveVoice("loop")->params.gain, 0.5f * 0.501187f, 1e-5);
    // The master above every group silences them all.
    mixer_->ExposeParameter("master", "Master");
    ASSERT_TRUE(mixer_->SetFloat("master", -80.0f));
    Frames(1);
    EXPECT_EQ(LiveVoice("loop")->params.gain, 0.0f);
}

TEST_F(AudioSourceTest, PlacedSoundsFadeWithDistanceAndPanTowardTheirSide) {
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    auto clip = Clip("step", 5.0f);
    struct Case {
        AudioRolloffMode mode;
        float x, blend, gain;
    };
    // Linear gain is (max - d) / (max - min): at 14 that is (24 - 14) / 20 = 0.5. Logarithmic gain
    // is min / d, so 4 / 8 = 0.5. The blend mixes with full level: at 30 with blend 0.5 it is 0.5
    // * 1 + 0.5 * 0 = 0.5.
    const Case cases[] = {
        {AudioRolloffMode::Linear, 3.0f, 1.0f, 1.0f},  // inside min distance
        {AudioRolloffMode::Linear, 14.0f, 1.0f, 0.5f}, // half way from 4 to 24
        {AudioRolloffMode::Linear, 30.0f, 1.0f, 0.0f}, // beyond the max
        {AudioRolloffMode::Linear, 30.0f, 0.0f, 1.0f}, // not positional
        {AudioRolloffMode::Linear, 30.0f, 0.5f, 0.5f}, // half placed
        {AudioRolloffMode::Logarithmic, 8.0f, 1.0f, 0.5f},
        {AudioRolloffMode::Logarithmic, 100.0f, 1.0f, 4.0f / 24.0f}, // held at the max distance
    };
    for (const Case& c : cases) {
        auto* s = Source();
        s->clip = clip;
        s->rolloffMode = c.mode;
        s->minDistance = 4.0f;
        s->maxDistance = 24.0f;
        s->spatialBlend = c.blend;
        // If depth counted, the first case would be 5.83 away instead of 3, outside the min
        // distance, and its gain would drop below 1.
        s->transform()->SetPosition({-c.x, 0.0f, 5.0f}); // z (depth) does not count
        s->Play();
        Frames(1);
        const auto& p = out_->played().back();
        EXPECT_NEAR(p.gain, c.gain, 1e-5) << "x " << c.x << " blend " << c.blend;
        // All sources share the clip "step", and LiveVoice returns the first match. A source left
        // over from this loop could be taken for the one on the right below.
        Object::DestroyImmediate(s->gameObject());
    }
    auto* right = Source();
    right->clip = clip;
    right->spatialBlend = 1.0f;
    right->transform()->SetPosition({6.0f, 0.0f, 0.0f});
    right->Play();
    Frames(1);
    EXPECT_GT(LiveVoice("step")->params.pan, 0.0f);
}
