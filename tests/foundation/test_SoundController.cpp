/*
 * Drives SoundController through whole engine frames and judges it by what a null audio output
 * records: clip, pitch, volume, gain, loop flag and mixer group. The fixture builds a mixer, short
 * clips, a preference store and a content folder; Manager() then writes a JSON template there and
 * lets the singleton load it. Sound requests take effect in a frame, so a test first makes its
 * calls and then runs Frames or Played before looking. Time also moves only with those frames,
 * which makes the gaps for coin chains and rate limits exact.
 */
#include "game/foundation/SoundController.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/prefs/PrefsTestFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include "tests/support/GameReset.h"

using engine::AudioSource;

namespace {

// A small sound set: two voice kinds, three obstacles over two hit lists, one ability with an empty
// bonus list, two coin and two pick-up sources, and a clip with a volume factor.
const char* kManager = R"({"name": "Sound", "components": [{"type": "SoundController",
  "audioAvaGroups": [
    {"type": "GROUP_MALE", "jumps": ["Sounds/jump_m"], "doubleJumps": ["Sounds/djump_m"],
     "die": ["Sounds/die_m"], "kick": ["Sounds/kick_m"]},
    {"type": "GROUP_FEMALE", "jumps": ["Sounds/jump_f"], "die": ["Sounds/die_f"]}],
  "hitSounds": [{"obstacleNames": ["Saw", "Spikes"], "hitSound": ["Sounds/hit_sharp"]},
                {"obstacleNames": ["Fire"], "hitSound": ["Sounds/hit_fire"]}],
  "abilitySounds": [{"name": "Magnet", "shootSound": ["Sounds/magnet_on"], "runSound": ["Sounds/magnet_hum"],
                     "endSound": ["Sounds/magnet_off"], "bonusSound": []}],
  "resurectSounds": ["Sounds/rise"], "hitGrounSounds": ["Sounds/land"], "stepsSounds": ["Sounds/step"],
  "mainGroup": "Mixers/Test:Master", "musicGroup": "Mixers/Test:Music", "soundGroup": "Mixers/Test:Sound",
  "soundNetworkGroup": "Mixers/Test:SoundNetwork",
  "sceneSoundSetting": {"ref": "Template", "component": "AudioSource"},
  "soundVolume": [{"name": "loud", "volume": 0.5}],
  "coinsSource": [{"ref": "Coin0", "component": "AudioSource"}, {"ref": "Coin1", "component": "AudioSource"}],
  "picksSource": [{"ref": "Pick0", "component": "AudioSource"}, {"ref": "Pick1", "component": "AudioSource"}],
  "coinsClip": ["Sounds/coin"],
  "picksClip": ["Sounds/big_coin", "Sounds/ability", "Sounds/gems", "Sounds/trophy", "Sounds/trail"]}],
 "children": [
  {"name": "Template", "components": [{"type": "AudioSource", "playOnAwake": false, "spatialBlend": 1,
    "rolloffMode": "Linear", "minDistance": 5, "maxDistance": 30, "reverbZoneMix": 0.25}]},
  {"name": "Coin0", "components": [{"type": "AudioSource", "playOnAwake": false, "outputAudioMixerGroup": "Mixers/Test:Sound"}]},
  {"name": "Coin1", "components": [{"type": "AudioSource", "playOnAwake": false, "outputAudioMixerGroup": "Mixers/Test:Sound"}]},
  {"name": "Pick0", "components": [{"type": "AudioSource", "playOnAwake": false, "outputAudioMixerGroup": "Mixers/Test:Sound"}]},
  {"name": "Pick1", "components": [{"type": "AudioSource", "playOnAwake": false, "outputAudioMixerGroup": "Mixers/Test:Sound"}]}]})";

// Owns the surroundings a SoundController needs. They must be ready before the first Instance
// call, because the manager takes its template, clips, mixer groups and stored switches from them.
class SoundControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetGameWorldQuietly();
        engine::Settings::Reload();
        // Clips and mixers are held in registries that outlast a test, so both are emptied before
        // new ones are registered.
        engine::AudioClip::UnloadAll();
        engine::AudioMixer::UnloadAll();
        out_ = &engine::AudioSystem::Get().UseNullOutput();
        engine::PlayerPrefs::Open(prefs_.Path());

        // The content folder lies inside the preference folder, so the two share one temporary
        // place.
        content_ = std::filesystem::path(prefs_.Path()) / "content";
        std::filesystem::create_directories(content_ / "Resources/Singleton");
        ::setenv("RUNNER_CONTENT_DIR", content_.c_str(), 1);

        mixer_ = engine::AudioMixer::Create("Test");
        // The group names must match the "Mixers/Test:..." references in the template, and the
        // exposed names below are the ones the tests read through Param.
        for (const char* g : {"Music", "Sound", "SoundNetwork"}) mixer_->AddGroup(g);
        mixer_->ExposeParameter("volume_m", "Music");
        mixer_->ExposeParameter("volume_s", "Sound");
        mixer_->ExposeParameter("volume_sn", "SoundNetwork");
        engine::AudioMixer::Register("Mixers/Test", mixer_);
        for (const char* name : {"jump_m",   "djump_m",   "die_m",      "kick_m",     "jump_f", "die_f",  "hit_sharp",
                                 "hit_fire", "magnet_on", "magnet_hum", "magnet_off", "rise",   "land",   "step",
                                 "loud",     "coin",      "big_coin",   "ability",    "gems",   "trophy", "trail"}) {
            std::vector<float> samples(2205, 0.1f); // 0.1 s
            engine::AudioClip::Register(std::string("Sounds/") + name, engine::AudioClip::Create(name, samples, 22050));
        }
    }
    void TearDown() override {
        // The world is torn down first, while the preference store is still open and the content
        // folder is still set.
        testsupport::ResetGameWorld();
        engine::PlayerPrefs::Close();
        engine::Log::SetEcho(true);
        ::unsetenv("RUNNER_CONTENT_DIR");
    }

    // The manager from the fixture's template, after its first frame.
    SoundController* Manager(const std::string& data = kManager) {
        // The template has to be on disk before Instance is called, as that call loads it. Once a
        // manager exists, Instance returns it again, so new data needs a reset world and reset
        // singleton types first.
        std::ofstream(content_ / "Resources/Singleton/SoundController.json") << data;
        SoundController* sc = SoundController::Instance();
        Frames(1);
        return sc;
    }
    static void Frames(int n) {
        // Fixed steps of 1/60 s: 6 frames are 0.1 s and 30 frames are 0.5 s.
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }
    AudioSource* Speaker(const char* name = "Racer") {
        auto* s = engine::GameObject::Create(name)->AddComponent<AudioSource>();
        // Without this the source could start by itself and add an entry to the played list.
        s->playOnAwake = false;
        return s;
    }
    float Param(const char* name) {
        // A value no switch produces, so a read that leaves v untouched can't pass for 0 or -80.
        float v = 1234.0f;
        EXPECT_TRUE(mixer_->GetFloat(name, v));
        return v;
    }
    // What started in the next frame.
    std::vector<engine::NullAudioOutput::Played> Played() {
        // Older records are dropped first, but requests made since the last frame are still
        // pending and show up in the result. The list is copied, so a later ClearPlayed doesn't
        // change it.
        out_->ClearPlayed();
        Frames(1);
        return {out_->played().begin(), out_->played().end()};
    }

    PrefsTestFolder prefs_;
    std::filesystem::path content_;
    // Not owned: it points at the output held by the AudioSystem and is set anew in each SetUp.
    engine::NullAudioOutput* out_ = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer_;
};

TEST_F(SoundControllerTest, SwitchesStartFromTheStoreAndWriteItAndTheMixer) {
    struct Case {
        const char* what;
        int music, sounds; // 0: key missing
        bool musicOn, soundsOn;
    };
    const Case cases[] = {
        {"missing keys count as on", 0, 0, true, true},
        {"1 is on, -1 is off", 1, -1, true, false},
        {"-1 music off", -1, 1, false, true},
        {"anything but 1 is off", 7, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switches are read when a manager starts, so each case needs a new one. Resetting the
        // types after clearing the world matters, since a singleton type whose object was
        // destroyed makes no new object. The store is emptied last, before this case's keys go in.
        engine::World::Get().Clear();
        SingletonBase::ResetAllTypes();
        engine::PlayerPrefs::DeleteAll();
        // Zero stands for an absent key here, so a stored 0 is not covered by this table.
        if (c.music) engine::PlayerPrefs::SetInt("volume_m", c.music);
        if (c.sounds) engine::PlayerPrefs::SetInt("volume_s", c.sounds);
        SoundController* sc = Manager();
        EXPECT_EQ(sc->isMusic(), c.musicOn);
        EXPECT_EQ(sc->isSounds(), c.soundsOn);
        // On is 0 dB, the unchanged level, and off is -80 dB. One sounds switch drives both
        // volume_s and volume_sn.
        EXPECT_EQ(Param("volume_m"), c.musicOn ? 0.0f : -80.0f);
        EXPECT_EQ(Param("volume_s"), c.soundsOn ? 0.0f : -80.0f);
        EXPECT_EQ(Param("volume_sn"), c.soundsOn ? 0.0f : -80.0f);
        // Starting up also rewrites the store in its two-value form: a stored 7 for music reads as
        // off and becomes -1, and an absent key becomes 1.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("volume_m"), c.musicOn ? 1 : -1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("volume_s"), c.soundsOn ? 1 : -1);
    }
}

TEST_F(SoundControllerTest, SwitchesPersistAcrossRestarts) {
    SoundController* sc = Manager();
    sc->SetMusic(false);
    sc->SetSounds(false);
    EXPECT_FALSE(sc->isMusic());
    EXPECT_FALSE(sc->isSounds());
    EXPECT_EQ(Param("volume_sn"), -80.0f);
    // Only what reached the file counts: reopen the store as a new run would.
    engine::PlayerPrefs::Close();
    engine::World::Get().Clear();
    SingletonBase::ResetAllTypes();
    // The mixer outlives the manager, so its old -80 would satisfy the later checks even if the
    // new manager set nothing. Clearing the parameters makes the new manager's work visible.
    mixer_->ClearFloat("volume_m");
    mixer_->ClearFloat("volume_s");
    engine::PlayerPrefs::Open(prefs_.Path());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("volume_m"), -1);
    // Manager() writes the same template again; only the reopened store carries the switches over.
    sc = Manager();
    EXPECT_FALSE(sc->isMusic());
    EXPECT_EQ(Param("volume_m"), -80.0f);
    EXPECT_EQ(Param("volume_s"), -80.0f);
    sc->SetMusic(true);
    EXPECT_TRUE(sc->isMusic());
    EXPECT_EQ(Param("volume_m"), 0.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("volume_m"), 1);
}

TEST_F(SoundControllerTest, MutedEffectsReachNoSpeaker) {
    SoundController* sc = Manager();
    sc->SetSounds(false);
    AudioSource* own = Speaker("Own");
    AudioSource* other = Speaker("Other");
    sc->SetAudio(own, engine::AudioClip::Load("Sounds/land"), true);
    sc->SetAudio(other, engine::AudioClip::Load("Sounds/step"), false);
    auto played = Played();
    // Muted sounds still start and are recorded; the mixer brings their gain to 0. Checking that
    // nothing played would therefore be the wrong test.
    ASSERT_EQ(played.size(), 2u);
    for (const auto& p : played) EXPECT_EQ(p.gain, 0.0f) << p.clip;
}

TEST_F(SoundControllerTest, CoinChainRisesInPitchAndResets) {
    SoundController* sc = Manager();
    Frames(30); // a pause before the first coin
    std::vector<float> pitches;
    std::vector<std::string> sources;
    // Plays one coin and runs one frame, so a coin takes 1/60 s on top of the Frames call that
    // follows it.
    auto coin = [&] {
        sc->PlayCoinSound();
        auto played = Played();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, "coin");
        EXPECT_GE(played[0].volume, 0.2f);
        EXPECT_LE(played[0].volume, 1.0f);
        pitches.push_back(played[0].pitch);
    };
    for (int i = 0; i < 4; ++i) {
        coin();
        Frames(5); // 0.1 s between coins with the frame in coin()
    }
    // The last coin's own frame, the 5 frames in the loop and these 9 make 15 frames, or 0.25 s.
    // That gap ends the chain, while the 6 frames between earlier coins did not.
    Frames(9); // 0.25 s since the last coin
    coin();
    EXPECT_NEAR(pitches[0], 1.0f, 1e-6);
    EXPECT_NEAR(pitches[1], 1.03f, 1e-6);
    EXPECT_NEAR(pitches[2], 1.06f, 1e-6);
    // Each further coin in a chain adds 0.03, so the fourth has 1 + 3 * 0.03 = 1.09.
    EXPECT_NEAR(pitches[3], 1.09f, 1e-6);
    EXPECT_NEAR(pitches[4], 1.0f, 1e-6);
    // The two coin sources take turns.
    EXPECT_EQ(sc->coinIter, 5);

    // A long chain stops rising at 2.5 (the fiftieth coin).
    pitches.clear();
    // The coin just before came only one frame earlier, so this loop carries on its chain and
    // starts at 1.03. Index 48 has 1 + 49 * 0.03 = 2.47, index 49 reaches 1 + 50 * 0.03 = 2.5, and
    // the pitch stays there through index 54.
    for (int i = 0; i < 55; ++i) {
        coin();
        Frames(2);
    }
    EXPECT_NEAR(pitches[49], 2.5f, 1e-5);
    EXPECT_NEAR(pitches[54], 2.5f, 1e-5);
    EXPECT_LT(pitches[48], 2.5f);

    // Cleared, the next coin is the chain's second (the gap to 0 is small); after a pause it is first.
    pitches.clear();
    sc->ClearCoinChain();
    // Three frames are 0.05 s, still inside the chain's gap; the 20 frames after the second clear
    // are 0.33 s and fall outside it.
    Frames(3);
    coin();
    sc->ClearCoinChain();
    Frames(20);
    coin();
    EXPECT_NEAR(pitches[0], 1.03f, 1e-6);
    EXPECT_NEAR(pitches[1], 1.0f, 1e-6);
}

TEST_F(SoundControllerTest, OtherPlayersSoundsAreRateLimitedPerClipList) {
    SoundController* sc = Manager();
    // Every racer copies its kind's group; the copies share the lists.
    SoundController::AvaAudioGroup a = sc->GetAvaAudioGroup(SoundController::GROUP_MALE);
    SoundController::AvaAudioGroup b = sc->GetAvaAudioGroup(SoundController::GROUP_MALE);
    SoundController::AvaAudioGroup f = sc->GetAvaAudioGroup(SoundController::GROUP_FEMALE);
    AudioSource* ra = Speaker("A");
    AudioSource* rb = Speaker("B");
    AudioSource* rf = Speaker("F");
    // Counts the starts of jump_m since the last ClearPlayed, whichever racer made them.
    auto jumps = [&] { return out_->PlayedClip("jump_m").size(); };

    // The number after the group picks the list: 0 is the jump, 1 the double jump. The last
    // argument says whether the sound belongs to the local player.
    sc->SetJumpBy(ra, a, 0, false);
    sc->SetJumpBy(rf, f, 0, false); // another kind has its own list
    Frames(6);
    sc->SetJumpBy(rb, b, 0, false); // 0.1 s later: blocked
    sc->SetJumpBy(rb, b, 1, false); // the double jump list is another list
    Frames(15);                     // 0.35 s after the first
    sc->SetJumpBy(rb, b, 0, false);
    Frames(1);
    // The first call and the one after 6 + 15 = 21 frames sounded; the one at 0.1 s did not. The
    // copies a and b share a limit because it belongs to the clip list, not to the group object or
    // the speaker.
    EXPECT_EQ(jumps(), 2u);
    EXPECT_EQ(out_->PlayedClip("jump_f").size(), 1u);
    EXPECT_EQ(out_->PlayedClip("djump_m").size(), 1u);

    // The local player always sounds, and blocks the list for the others.
    out_->ClearPlayed();
    // Half a second lets the limit left by the earlier jumps run out.
    Frames(30);
    sc->SetJumpBy(ra, a, 0, true);
    Frames(1);
    // Only one frame after the previous jump, yet it must sound because it is the local player's.
    // The other racer's call on the next line is the one held back, so the count comes to 2.
    sc->SetJumpBy(ra, a, 0, true);
    sc->SetJumpBy(rb, b, 0, false);
    Frames(1);
    EXPECT_EQ(jumps(), 2u);
    const auto own = out_->PlayedClip("jump_m");
    EXPECT_EQ(own[0].group, "Sound");
    EXPECT_FLOAT_EQ(own[0].volume, 1.0f);

    // Obstacles sharing one hit list share the limit.
    sc->SetHitAudioBy(ra, "Saw", false);
    sc->SetHitAudioBy(rb, "Spikes", false);
    sc->SetHitAudioBy(rf, "Fire", false);
    Frames(1);
    // Saw and Spikes name the same entry in the template, so the second request is blocked. Fire
    // has an entry of its own and sounds in the same frame.
    EXPECT_EQ(out_->PlayedClip("hit_sharp").size(), 1u);
    EXPECT_EQ(out_->PlayedClip("hit_fire").size(), 1u);
    EXPECT_EQ(out_->PlayedClip("hit_sharp")[0].group, "SoundNetwork");
    // Other players are heard at 0.6 and through their own mixer group, against 1.0 in "Sound" for
    // the local player.
    EXPECT_FLOAT_EQ(out_->PlayedClip("hit_sharp")[0].volume, 0.6f);
}

TEST_F(SoundControllerTest, ClipVolumeFactorsApplyToOwnAndOthersSounds) {
    SoundController* sc = Manager();
    auto loud = engine::AudioClip::Load("Sounds/loud");
    sc->SetAudio(Speaker("Own"), loud, true);
    sc->SetAudio(Speaker("Other"), loud, false);
    auto played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
    // The clip's factor multiplies the level for other players: 0.5 * 0.6 = 0.3.
    EXPECT_FLOAT_EQ(played[1].volume, 0.3f);
}

TEST_F(SoundControllerTest, AbilitySoundsByKindLoopOnlyWhileRunning) {
    SoundController* sc = Manager();
    AudioSource* fx = Speaker("Ability");
    AudioSource* loop = Speaker("AbilityLoop");
    // The kind picks the list: 0 is shootSound, 1 is runSound and 3 is bonusSound. Only the
    // running sound is expected to loop.
    sc->SetAbilityAudioBy(loop, "Magnet", 1, true);
    sc->SetAbilityAudioBy(fx, "Magnet", 0, true);
    auto played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "magnet_hum");
    EXPECT_TRUE(played[0].loop);
    EXPECT_EQ(played[1].clip, "magnet_on");
    EXPECT_FALSE(played[1].loop);
    // Unknown kinds and the empty bonus list play nothing; an empty list is never blocked.
    sc->SetAbilityAudioBy(fx, "Magnet", 4, true);
    sc->SetAbilityAudioBy(fx, "Magnet", -1, true);
    sc->SetAbilityAudioBy(fx, "Magnet", 3, true);
    EXPECT_TRUE(Played().empty());
    // The two entries are the run and shoot lists played above. The empty bonus list must not get
    // one, or a limit would be kept for a list that can't sound.
    EXPECT_EQ(sc->sortedLimitsGroups.size(), 2u);
}

TEST_F(SoundControllerTest, MissingNamesAreLoggedOnceAndPlayNothing) {
    SoundController* sc = Manager();
    AudioSource* s = Speaker();
    // Repeating the requests shows that the log keeps one line per name, not one per call.
    for (int i = 0; i < 3; ++i) {
        sc->SetHitAudioBy(s, "Lava", true);
        sc->SetAbilityAudioBy(s, "Teleport", 0, true);
    }
    // The template has no GROUP_ANIMAL entry. The group that comes back still has to be usable, as
    // SetJumpBy is then called with it.
    SoundController::AvaAudioGroup none = sc->GetAvaAudioGroup(SoundController::GROUP_ANIMAL);
    sc->SetJumpBy(s, none, 0, true);
    sc->SetKickAudioBy(s, sc->GetAvaAudioGroup(SoundController::GROUP_FEMALE), true); // no kick list
    // Without a speaker the call must simply do nothing, even though "Saw" has a sound.
    sc->SetHitAudioBy(nullptr, "Saw", true);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(engine::Log::Count("obstacle \"Lava\""), 1);
    EXPECT_EQ(engine::Log::Count("ability \"Teleport\""), 1);
    EXPECT_EQ(engine::Log::Count("voice group 2"), 1);
}

TEST_F(SoundControllerTest, RepeatedNamesInTheDataAreLoggedAndTheFirstKept) {
    std::string data = kManager;
    // Puts text right behind the first match of a list's opening. The added entries thus come
    // before the template's own, and it is the template's entries that count as the repeats.
    auto insert = [&](const std::string& after, const std::string& text) {
        size_t at = data.find(after);
        ASSERT_NE(at, std::string::npos);
        data.insert(at + after.size(), text);
    };
    insert(R"("hitSounds": [)", R"({"obstacleNames": ["Fire", "Ice"], "hitSound": ["Sounds/step"]}, )");
    insert(R"("abilitySounds": [)", R"({"name": "Magnet", "shootSound": ["Sounds/rise"]}, )");
    insert(R"("soundVolume": [)", R"({"name": "loud", "volume": 0.25}, {"name": "loud", "volume": 0.9}, )");
    insert(R"("audioAvaGroups": [)", R"({"type": "GROUP_FEMALE", "jumps": ["Sounds/land"]}, )");
    SoundController* sc = Manager(data);
    EXPECT_TRUE(engine::Log::Contains("obstacle \"Fire\" has hit sounds twice"));
    EXPECT_TRUE(engine::Log::Contains("ability \"Magnet\" has sounds twice"));
    EXPECT_TRUE(engine::Log::Contains("clip \"loud\" has a volume twice"));
    EXPECT_TRUE(engine::Log::Contains("voice group GROUP_FEMALE is given twice"));
    // The first entries stand, and the entries after the repeat are still there.
    EXPECT_EQ(sc->hitSoundsMap.at("Fire").at(0)->name(), "step");
    EXPECT_EQ(sc->hitSoundsMap.at("Ice").at(0)->name(), "step");
    EXPECT_EQ(sc->hitSoundsMap.at("Saw").at(0)->name(), "hit_sharp");
    EXPECT_EQ(sc->abilitySoundMap.at("Magnet").shootSound.at(0)->name(), "rise");
    // Three factors now exist for this clip, in the order 0.25, 0.9 and the template's 0.5; the
    // first wins.
    EXPECT_FLOAT_EQ(sc->soundsPower.at("loud"), 0.25f);
    EXPECT_EQ(sc->GetAvaAudioGroup(SoundController::GROUP_FEMALE).jumps.at(0)->name(), "land");
    // GROUP_MALE stands between the two GROUP_FEMALE entries and must not be lost with the repeat.
    EXPECT_TRUE(sc->avaAudioGroupsMap.count(SoundController::GROUP_MALE));
}

TEST_F(SoundControllerTest, PickUpSoundsTakeTheirSourcesInTurn) {
    SoundController* sc = Manager();
    // Takes the first pick-up source and sets its pitch and volume; the trophy sound then goes to
    // the second, which is still at pitch 1.
    sc->PlayGemsSoundNoPitch(1.2f, 0.6f);
    sc->PlayBonusSound(SoundController::TROPHY);
    auto played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "gems");
    EXPECT_FLOAT_EQ(played[0].pitch, 1.2f);
    EXPECT_FLOAT_EQ(played[0].volume, 0.6f);
    EXPECT_EQ(played[1].clip, "trophy");
    EXPECT_FLOAT_EQ(played[1].pitch, 1.0f);
    // The third use is the first source again, which keeps its pitch and volume.
    sc->PlayBonusSound(SoundController::BIG_COIN);
    played = Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "big_coin");
    EXPECT_FLOAT_EQ(played[0].pitch, 1.2f);
    // Coins have their own sources and turn count, so this call doesn't move the pick-up turn.
    sc->PlayCoinSoundNoPitch(0.8f, 0.6f);
    played = Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "coin");
    EXPECT_FLOAT_EQ(played[0].pitch, 0.8f);
    // A short pick-up list is logged, not a crash.
    sc->picksClip = AudioClipArray({engine::AudioClip::Load("Sounds/big_coin")});
    // The bonus sound's number is its index in picksClip: PICK_TRAIL is 4, but the list now ends
    // at index 0.
    sc->PlayBonusSound(SoundController::PICK_TRAIL);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(engine::Log::Contains("no pick-up clip for bonus sound 4"));
}

TEST_F(SoundControllerTest, SceneAudioCopiesTheTemplateAndPlaysOnlyWhenAsked) {
    SoundController* sc = Manager();
    auto* obstacle = engine::GameObject::Create("Obstacle");
    // The settings expected below are those of the Template child in the JSON. The mixer group is
    // not given there, yet the new source must end up in soundGroup.
    AudioSource* s = sc->CreateSceneAudio(obstacle);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject(), obstacle);
    EXPECT_EQ(s->rolloffMode, engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(s->minDistance, 5.0f);
    EXPECT_FLOAT_EQ(s->maxDistance, 30.0f);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(s->reverbZoneMix, 0.25f);
    EXPECT_EQ(s->outputAudioMixerGroup, sc->soundGroup);
    EXPECT_EQ(sc->GetObstacleSoundMixer(), sc->soundGroup);
    sc->SetHitAudioBy(s, "Saw", true);
    // Lets the hit sound start, so that the source has a last clip it could replay when its object
    // is switched off and on.
    Frames(1);
    obstacle->SetActive(false);
    obstacle->SetActive(true);
    EXPECT_EQ(Played().size(), 0u); // woken again, it does not replay its last clip
    EXPECT_EQ(sc->CreateSceneAudio(nullptr), nullptr);
}

TEST_F(SoundControllerTest, OnlyTheLocalPlayerLandsStepsAndRises) {
    SoundController* sc = Manager();
    auto group = sc->GetAvaAudioGroup(SoundController::GROUP_MALE);
    AudioSource* s = Speaker();
    sc->SetOntoGroundBy(s, group, false);
    sc->SetRunBy(s, group, false);
    sc->SetResurectBy(s, group, false);
    EXPECT_TRUE(Played().empty());
    // A separate speaker for each sound keeps the three starts independent within one frame.
    sc->SetOntoGroundBy(Speaker("A"), group, true);
    sc->SetRunBy(Speaker("B"), group, true);
    sc->SetResurectBy(Speaker("C"), group, true);
    auto played = Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "land");
    EXPECT_EQ(played[1].clip, "step");
    EXPECT_EQ(played[2].clip, "rise");
    // Limits are keyed by the list's identity, and a local player's sound is entered there too.
    EXPECT_EQ(sc->sortedLimitsGroups.count(sc->resurectSounds.identity()), 1u);
}

TEST_F(SoundControllerTest, ShippedSoundsLoadCompleteAndPlayTheMusic) {
    ::setenv("RUNNER_CONTENT_DIR", RUNNER_CONTENT_DIR, 1);
    // Instance is called directly because Manager() would write the small test template, while
    // this test wants the shipped one. The quoted RUNNER_CONTENT_DIR above is the environment
    // variable; the bare word is a build-time macro holding the path.
    SoundController* sc = SoundController::Instance();
    Frames(1);
    ASSERT_NE(sc, nullptr);
    // Other managers' templates in the folder are not this test's business.
    for (const auto& e : engine::Log::Entries())
        for (const char* mine : {"SoundController", "audio clip", "mixer"})
            if (e.text.find(mine) != std::string::npos) ADD_FAILURE() << e.text;
    // A clip that failed to load leaves a null in its list, so a list that isn't empty may still
    // be incomplete; each place is checked.
    auto complete = [](const AudioClipArray& list, const std::string& what) {
        EXPECT_FALSE(list.empty()) << what;
        for (size_t i = 0; i < list.size(); ++i) EXPECT_NE(list.at(i), nullptr) << what << " [" << i << "]";
    };
    for (auto kind : {SoundController::GROUP_MALE, SoundController::GROUP_FEMALE, SoundController::GROUP_ANIMAL}) {
        // g is a copy, so the list pointers below are valid only inside this loop's body.
        auto g = sc->GetAvaAudioGroup(kind);
        for (const auto* list : {&g.jumps, &g.doubleJumps, &g.die, &g.kick}) complete(*list, "voice");
    }
    // Names other code asks for: unnamed obstacles and the abilities named in the rules.
    ASSERT_TRUE(sc->hitSoundsMap.count(""));
    for (const char* name : {"Flying", "Gravity Ray", "Meteor Rain", "Meteor"}) {
        ASSERT_TRUE(sc->abilitySoundMap.count(name)) << name;
        complete(sc->abilitySoundMap.at(name).shootSound, name);
        complete(sc->abilitySoundMap.at(name).endSound, name);
    }
    complete(sc->coinsClip, "coins");
    complete(sc->picksClip, "picks");
    // One clip for each bonus sound number, 0 to 4.
    EXPECT_EQ(sc->picksClip.size(), 5u);
    for (const auto* list : {&sc->resurectSounds, &sc->hitGrounSounds, &sc->stepsSounds}) complete(*list, "body");
    EXPECT_NE(sc->climb, nullptr);
    for (const auto& s : sc->coinsSource) EXPECT_NE(s.get(), nullptr);
    for (const auto& s : sc->picksSource) EXPECT_NE(s.get(), nullptr);
    EXPECT_NE(sc->sceneSoundSetting.get(), nullptr);

    // Music loops through the music group and falls silent with its switch.
    ASSERT_FALSE(out_->played().empty());
    EXPECT_EQ(out_->played().front().group, "Music");
    EXPECT_TRUE(out_->played().front().loop);
    sc->SetMusic(false);
    Frames(1);
    auto live = out_->LiveVoices();
    // Muting doesn't stop the music: its voice stays alive at gain 0.
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].params.gain, 0.0f);

    // Every shipped file is small, mono and at the game's rate.
    size_t total = 0;
    for (const auto& f : std::filesystem::directory_iterator(std::string(RUNNER_CONTENT_DIR) + "/Sounds")) {
        total += std::filesystem::file_size(f.path());
        // Decodes the file on disk directly instead of asking for a clip by name, as the fixture
        // has registered its own short clips under names such as "Sounds/coin".
        auto clip = engine::AudioClip::Decode(f.path().string(), f.path().stem().string());
        ASSERT_NE(clip, nullptr) << f.path();
        EXPECT_EQ(clip->channels(), 1) << f.path();
        EXPECT_EQ(clip->frequency(), 22050) << f.path();
        EXPECT_LE(clip->length(), 15.0f) << f.path();
    }
    // The limit is 2 MiB for the whole folder.
    EXPECT_LT(total, 2u * 1024 * 1024);
}

} // namespace
