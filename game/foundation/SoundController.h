#pragma once

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "game/foundation/AudioClipArray.h"
#include "game/foundation/Singleton.h"

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The one place that knows the game's clips and the mixer: the music and effects switches (kept in
// the plain preferences), positional sources set up like the scene's template source, random clips per
// voice, obstacle and ability, other players' sounds quieter and rate-limited, and the pick-up sounds
// with the rising coin chain.
class SoundController : public Singleton<SoundController> {
    ENGINE_CLASS(SoundController, Singleton<SoundController>)

public:
    enum AudioGroupType { GROUP_MALE = 0, GROUP_FEMALE = 1, GROUP_ANIMAL = 2 };
    // Index into picksClip.
    enum BonusSound { BIG_COIN = 0, ABILITY = 1, GEMS = 2, TROPHY = 3, PICK_TRAIL = 4 };

    // The voice of one kind of character.
    struct AvaAudioGroup {
        AudioGroupType type = GROUP_MALE;
        AudioClipArray jumps, doubleJumps, die, kick;
        static void Reflect(engine::ClassBuilder<AvaAudioGroup>& b);
    };
    // One hit list shared by every obstacle named in it.
    struct HitObstacleSound {
        std::vector<std::string> obstacleNames;
        AudioClipArray hitSound;
        static void Reflect(engine::ClassBuilder<HitObstacleSound>& b);
    };
    struct AbilitySound {
        std::string name;
        AudioClipArray shootSound, runSound, endSound, bonusSound;
        static void Reflect(engine::ClassBuilder<AbilitySound>& b);
    };
    // A volume factor for every play of the named clip.
    struct SoundVolume {
        std::string name;
        float volume = 1.0f;
        static void Reflect(engine::ClassBuilder<SoundVolume>& b);
    };
    struct CoinChainSoundData {
        float coinMaxChainTimeTreshold = 0.2f; // a longer gap starts a new chain
        float coinVolumeStep = 0.03f;          // unused
        float coinPitchStep = 0.03f;           // pitch added per coin of the chain
        float coinStartVolume = 1.0f;          // the random coin volume's upper bound
        float coinVolumeMin = 0.2f;            // and its lower bound
        float coinPitchMax = 1.5f;             // the most pitch the chain adds
        static void Reflect(engine::ClassBuilder<CoinChainSoundData>& b);
    };

    // ---- set on the manager's object ----
    std::vector<AvaAudioGroup> audioAvaGroups;
    std::vector<HitObstacleSound> hitSounds;
    std::vector<AbilitySound> abilitySounds;
    AudioClipArray resurectSounds, hitGrounSounds, stepsSounds;
    engine::AudioMixerGroupPtr mainGroup, musicGroup, soundGroup, soundNetworkGroup;
    engine::Ref<engine::AudioSource> sceneSoundSetting;
    std::vector<SoundVolume> soundVolume;
    std::vector<engine::Ref<engine::AudioSource>> coinsSource, picksSource;
    AudioClipArray coinsClip, picksClip;

    // ---- built at set-up ----
    std::unordered_map<std::string, AudioClipArray> hitSoundsMap;
    std::unordered_map<std::string, AbilitySound> abilitySoundMap;
    std::map<AudioGroupType, AvaAudioGroup> avaAudioGroupsMap;
    std::unordered_map<std::string, float> soundsPower;

    float soundTreshold = 0.3f; // seconds a clip list stays blocked for other players
    float networkVolume = 0.6f; // other players' volume
    engine::AudioClipPtr climb, liana;

    float coinChainTime = 0.0f;
    float coinLastChainTime = 0.0f;
    int coinChainId = 0;
    CoinChainSoundData coinChainSoundData;
    // Blocked clip lists and when each is released, in real seconds since start-up.
    std::map<const void*, double> sortedLimitsGroups;
    int coinIter = 0;
    int pickIter = 0;

    // ---- switches ----
    void SetMusic(bool isOn);
    void SetSounds(bool isOn);
    bool isMusic() const;
    bool isSounds() const;

    // ---- sources ----
    AvaAudioGroup GetAvaAudioGroup(AudioGroupType type);
    engine::AudioSource* CreateSceneAudio(engine::GameObject* holder);
    void SetSceneAudioSetting(engine::AudioSource* audioSource) const;
    // Own sounds (forceGet) at volume 1 through soundGroup, others' at networkVolume through
    // soundNetworkGroup, both times the clip's factor; then the source plays.
    void SetAudio(engine::AudioSource* audioSource, const engine::AudioClipPtr& clip, bool forceGet);

    // ---- voices, hits and abilities (rate-limited for other players) ----
    void SetJumpBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup, int jumpCount, bool forceGet);
    void SetKickAudioBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup, bool forceGet);
    void SetDieAudioBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup, bool forceGet);
    void SetHitAudioBy(engine::AudioSource* audioSource, const std::string& obstacleName, bool forceGet);
    // Type 0 shoot, 1 run (looped), 2 end, 3 bonus.
    void SetAbilityAudioBy(engine::AudioSource* audioSource, const std::string& ability, int type, bool forceGet);
    // The local player's only.
    void SetOntoGroundBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup, bool forceGet);
    void SetRunBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup, bool forceGet);
    void SetResurectBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup, bool forceGet);

    // ---- pick-ups ----
    void PlayCoinSound();
    void PlayCoinSoundNoPitch(float pitch, float volume);
    void PlayGemsSoundNoPitch(float pitch, float volume);
    void PlayBonusSound(BonusSound type);
    void ClearCoinChain();

    engine::AudioMixerGroupPtr GetObstacleSoundMixer() const { return soundGroup; }
    engine::AudioMixerGroupPtr GetCharacterSoundMixer() const { return soundGroup; }
    void Mute() {}
    void UnMute() {}

    void AfterInitInstance() override;
    void Start() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // Algorithm of the blocked lists; abilities never block an empty list.
    void PlayLimited(engine::AudioSource* audioSource, const AudioClipArray& group, bool forceGet,
                     bool blockEmpty = true);
    engine::AudioClipPtr RandomClip(const AudioClipArray& group) const;
    // The next source of a list in turn, advancing its counter; none (logged) when the list is empty.
    engine::AudioSource* NextSource(std::vector<engine::Ref<engine::AudioSource>>& sources, int& counter,
                                    const char* what);
    bool SetMixer(const engine::AudioMixerGroupPtr& group, const char* parameter, bool isOn);
    bool ReadMixer(const engine::AudioMixerGroupPtr& group, const char* parameter) const;
    // Editor-data faults are logged once per name, not on every sound.
    void ReportMissing(const std::string& what);

    std::unordered_set<std::string> reported_;
};

ENGINE_ENUM_NAMES(SoundController::AudioGroupType, {SoundController::GROUP_MALE, "GROUP_MALE"},
                  {SoundController::GROUP_FEMALE, "GROUP_FEMALE"}, {SoundController::GROUP_ANIMAL, "GROUP_ANIMAL"});
ENGINE_ENUM_NAMES(SoundController::BonusSound, {SoundController::BIG_COIN, "BIG_COIN"},
                  {SoundController::ABILITY, "ABILITY"}, {SoundController::GEMS, "GEMS"},
                  {SoundController::TROPHY, "TROPHY"}, {SoundController::PICK_TRAIL, "PICK_TRAIL"});
