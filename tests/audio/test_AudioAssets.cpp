/*
 * Checks how audio clips, mixers and the references to them are loaded from content files. Each
 * test writes WAV or JSON files into the private content folder, loads them through the engine and
 * compares the objects, the log or both. The error cases share one pattern: the broken part is
 * logged by name, while the rest of the file still loads.
 */
#include "tests/audio/AudioFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Instantiate.h"

#include <sndfile.h>

using namespace engine;

class AudioAssetsTest : public AudioFixture {
protected:
    // A 16-bit WAV of a rising ramp under the content folder.
    void WriteWav(const std::string& relative, int frames, int channels = 1, int rate = 22050) {
        // Sample i holds i * 7, so a test can tell from one value that the data came through:
        // index 3 must read 21. With the 2205 samples used below the ramp ends at 15428, well
        // inside the 16-bit range.
        auto path = content_ / relative;
        std::filesystem::create_directories(path.parent_path());
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<short> data(static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<short>(i * 7);
        // The count here is in frames, not single values: 100 stereo frames take 200 shorts from
        // data.
        sf_writef_short(f, data.data(), frames);
        sf_close(f);
    }
};

TEST_F(AudioAssetsTest, ClipsLoadFromContentByPathAndAreCached) {
    WriteWav("Sounds/coin_1.wav", 2205);
    WriteWav("Sounds/wide.wav", 100, 2, 44100);
    AudioClipPtr coin = AudioClip::Load("coin_1"); // a bare name is a clip of the sound folder
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "coin_1");
    EXPECT_EQ(coin->samples(), 2205u);
    // 2205 frames at 22050 Hz last 0.1 s.
    EXPECT_FLOAT_EQ(coin->length(), 0.1f);
    EXPECT_EQ(coin->data()[3], 21);
    // Comparing pointers shows that all three spellings reach one cached clip, not equal copies.
    EXPECT_EQ(AudioClip::Load("/Sounds/coin_1"), coin);
    EXPECT_EQ(AudioClip::Load("Sounds/coin_1"), coin);
    AudioClipPtr wide = AudioClip::Load("Sounds/wide.wav");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->channels(), 2);
    // samples() counts per channel, so the stereo file reports 100, not 200.
    EXPECT_EQ(wide->samples(), 100u);
    EXPECT_FALSE(Log::Contains("audio clip"));
}

TEST_F(AudioAssetsTest, BadClipPathsAreLoggedAndGiveNone) {
    Write("Sounds/broken.wav", "RIFF but not really a sound");
    const char* bad[] = {"Sounds/missing", "../outside", "Sounds/broken", ""};
    for (const char* path : bad) {
        // Cleared for each path, so that every failure has to log a message of its own.
        Log::Clear();
        EXPECT_EQ(AudioClip::Load(path), nullptr) << path;
        EXPECT_TRUE(Log::Contains("audio clip")) << path;
    }
}

TEST_F(AudioAssetsTest, TemplatesReferenceClipsAndGroupsAndCopiesShareThem) {
    WriteWav("Sounds/jump.wav", 1000);
    // The group reference is the mixer's path, a colon and the group's name. "Mixers/Test" is
    // found through the fixture's registration, as no such file is written.
    Write("Resources/Speaker.json", R"({"name": "Speaker", "components": [{"type": "AudioSource",
        "clip": "Sounds/jump", "outputAudioMixerGroup": "Mixers/Test:Sound", "volume": 0.7,
        "playOnAwake": false, "rolloffMode": "Linear", "spatialBlend": 1, "minDistance": 3}]})");
    auto* tmpl = Resources::Load<AudioSource>("Speaker");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(Log::Contains("Speaker"));
    auto* copy = Instantiate(tmpl);
    EXPECT_EQ(copy->clip, AudioClip::Load("Sounds/jump"));
    // The copy points at the very group the fixture made; neither clip nor group is duplicated.
    EXPECT_EQ(copy->outputAudioMixerGroup, sound_);
    EXPECT_EQ(copy->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(copy->minDistance, 3.0f);
    EXPECT_FALSE(copy->isPlaying());
}

TEST_F(AudioAssetsTest, BrokenReferencesInTemplatesNameTheFieldAndTheRestLoads) {
    // Here the form is right but the targets don't exist; in the second file the group lacks the
    // colon form and the clip has the wrong JSON type.
    Write("Resources/Bad.json", R"({"name": "Bad", "components": [{"type": "AudioSource",
        "clip": "Sounds/none", "outputAudioMixerGroup": "Mixers/Test:Nowhere", "volume": 0.3}]})");
    Write("Resources/Bad2.json", R"({"name": "Bad2", "components": [{"type": "AudioSource",
        "clip": 5, "outputAudioMixerGroup": "Sound"}]})");
    auto* bad = Resources::Load<AudioSource>("Bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->clip, nullptr);
    EXPECT_EQ(bad->outputAudioMixerGroup, nullptr);
    EXPECT_FLOAT_EQ(bad->volume, 0.3f);
    EXPECT_TRUE(Log::Contains("clip: no audio clip \"Sounds/none\""));
    EXPECT_TRUE(Log::Contains("has no group \"Nowhere\""));
    ASSERT_NE(Resources::Load<AudioSource>("Bad2"), nullptr);
    EXPECT_TRUE(Log::Contains("needs the form"));
}

TEST_F(AudioAssetsTest, MixerParametersReadBackExactlyAndRefuseNonsense) {
    // Compared exactly, not nearly: the level is kept in dB. At -80 dB the gain is 0, from which
    // the level could not be worked out again.
    for (float v : {0.0f, -80.0f, -3.25f, 12.5f}) {
        ASSERT_TRUE(mixer_->SetFloat("volume_s", v));
        float got = 1234.0f;
        ASSERT_TRUE(mixer_->GetFloat("volume_s", got));
        EXPECT_EQ(got, v);
    }
    // A failed read must leave the caller's variable alone, hence the odd starting value.
    float untouched = 7.0f;
    EXPECT_FALSE(mixer_->GetFloat("volume_x", untouched));
    EXPECT_EQ(untouched, 7.0f);
    EXPECT_FALSE(mixer_->SetFloat("volume_x", 0.0f));
    EXPECT_TRUE(Log::Contains("no exposed parameter \"volume_x\""));
    EXPECT_FALSE(mixer_->SetFloat("volume_s", std::nanf("")));
    EXPECT_TRUE(mixer_->ClearFloat("volume_s"));
    // The 7 turns into 0, which shows both that the read succeeded and that a cleared parameter is
    // back at 0 dB.
    mixer_->GetFloat("volume_s", untouched);
    EXPECT_EQ(untouched, 0.0f);
    // Gain is 10^(dB/20), which would be 0.0001 at -80 dB; from there down it is cut to exact
    // silence.
    EXPECT_EQ(AudioMixerGroup::DbToGain(-80.0f), 0.0f);
    EXPECT_EQ(AudioMixerGroup::DbToGain(-200.0f), 0.0f);
    EXPECT_FLOAT_EQ(AudioMixerGroup::DbToGain(0.0f), 1.0f);
    EXPECT_NEAR(AudioMixerGroup::DbToGain(100.0f), 10.0f, 1e-4); // held at +20 dB
}

TEST_F(AudioAssetsTest, MixerFilesBuildGroupsAndLogTheirMistakes) {
    // Entries 3, 4 and 5 are wrong on purpose, as is "volume_q"; the log checks below rely on
    // these positions, so add new groups at the end.
    Write("Mixers/Game.json", R"({"groups": [
        {"name": "Music", "volume": -3},
        {"name": "Effects"},
        {"name": "Network", "parent": "Effects"},
        {"name": "Orphan", "parent": "Nobody"},
        {"name": "Music"},
        {"name": "Loud", "volume": "very"}],
      "exposed": {"volume_m": "Music", "volume_sn": "Network", "volume_q": "Nowhere"}})");
    auto mixer = AudioMixer::Load("Mixers/Game");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->name(), "Game");
    auto network = mixer->FindGroup("Network");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->parent()->name(), "Effects");
    // A group without a parent hangs below the built-in Master.
    EXPECT_EQ(network->parent()->parent()->name(), "Master");
    float v = 0.0f;
    ASSERT_TRUE(mixer->GetFloat("volume_m", v));
    // The repeated "Music" has no volume; reading -3 shows that the first entry stayed in force.
    EXPECT_EQ(v, -3.0f);
    mixer->SetFloat("volume_sn", -6.0f);
    ASSERT_TRUE(mixer->FindGroup("Effects") != nullptr);
    // Gain multiplies up the parents: 10^(-6/20) = 0.501187 for Network, times 1 for Effects and
    // Master at 0 dB.
    EXPECT_NEAR(network->Gain(), 0.501187f, 1e-5);
    EXPECT_EQ(mixer->FindGroup("Orphan"), nullptr);
    EXPECT_TRUE(Log::Contains("groups[3]: group \"Orphan\""));
    EXPECT_TRUE(Log::Contains("groups[4]: group \"Music\" repeated"));
    EXPECT_TRUE(Log::Contains("groups[5]: volume"));
    EXPECT_TRUE(Log::Contains("\"volume_q\" names no group"));
    // A group handle keeps its mixer alive after the cache forgets it.
    AudioMixer::UnloadAll();
    // With the test's own pointer gone too, network is the handle that still holds the mixer.
    mixer.reset();
    EXPECT_EQ(network->audioMixer()->name(), "Game");
    EXPECT_EQ(AudioMixer::Load("Mixers/None"), nullptr);
}
