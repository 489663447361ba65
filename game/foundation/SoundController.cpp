/*
 * Plays the game's sounds on sources handed in by callers or, for pick-ups, on preset sources used
 * in turn. AfterInitInstance turns the configured lists into lookup maps, which the Set...By
 * methods need before they can find a clip; Start then applies the stored switches to the mixer.
 * Character, obstacle and ability sounds end in SetAudio, many of them by way of PlayLimited,
 * which shares the table of blocked lists with Update. Coin sounds share a clock that Update
 * advances, so both the blocks and the coin chain depend on Update running every frame.
 */
#include "game/foundation/SoundController.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SmartLogger.h"

#include <algorithm>

ENGINE_REGISTER(SoundController);

namespace {
// In decibels 0 leaves the level unchanged, and -80 is a ten-thousandth of the amplitude, in
// effect silence.
constexpr float kOnDb = 0.0f;
constexpr float kOffDb = -80.0f;
// These two texts serve both as preference keys and as mixer parameter names, so renaming one
// affects the stored switch and the mixer together. The network parameter has no preference of its
// own, because it follows the sounds switch.
constexpr const char* kMusicKey = "volume_m";
constexpr const char* kSoundsKey = "volume_s";
constexpr const char* kNetworkSoundsParameter = "volume_sn";
} // namespace

void SoundController::AvaAudioGroup::Reflect(engine::ClassBuilder<AvaAudioGroup>& b) {
    b.Field("type", &AvaAudioGroup::type)
        .Field("jumps", &AvaAudioGroup::jumps)
        .Field("doubleJumps", &AvaAudioGroup::doubleJumps)
        .Field("die", &AvaAudioGroup::die)
        .Field("kick", &AvaAudioGroup::kick);
}

void SoundController::HitObstacleSound::Reflect(engine::ClassBuilder<HitObstacleSound>& b) {
    b.Field("obstacleNames", &HitObstacleSound::obstacleNames).Field("hitSound", &HitObstacleSound::hitSound);
}

void SoundController::AbilitySound::Reflect(engine::ClassBuilder<AbilitySound>& b) {
    b.Field("name", &AbilitySound::name)
        .Field("shootSound", &AbilitySound::shootSound)
        .Field("runSound", &AbilitySound::runSound)
        .Field("endSound", &AbilitySound::endSound)
        .Field("bonusSound", &AbilitySound::bonusSound);
}

void SoundController::SoundVolume::Reflect(engine::ClassBuilder<SoundVolume>& b) {
    b.Field("name", &SoundVolume::name).Field("volume", &SoundVolume::volume);
}

void SoundController::CoinChainSoundData::Reflect(engine::ClassBuilder<CoinChainSoundData>& b) {
    b.Field("coinMaxChainTimeTreshold", &CoinChainSoundData::coinMaxChainTimeTreshold)
        .Field("coinVolumeStep", &CoinChainSoundData::coinVolumeStep)
        .Field("coinPitchStep", &CoinChainSoundData::coinPitchStep)
        .Field("coinStartVolume", &CoinChainSoundData::coinStartVolume)
        .Field("coinVolumeMin", &CoinChainSoundData::coinVolumeMin)
        .Field("coinPitchMax", &CoinChainSoundData::coinPitchMax);
}

// The quoted names tie the configured data to the members, so they have to change together with
// that data.
void SoundController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("audioAvaGroups", &SoundController::audioAvaGroups)
        .Field("hitSounds", &SoundController::hitSounds)
        .Field("abilitySounds", &SoundController::abilitySounds)
        .Field("resurectSounds", &SoundController::resurectSounds)
        .Field("hitGrounSounds", &SoundController::hitGrounSounds)
        .Field("stepsSounds", &SoundController::stepsSounds)
        .Field("mainGroup", &SoundController::mainGroup)
        .Field("musicGroup", &SoundController::musicGroup)
        .Field("soundGroup", &SoundController::soundGroup)
        .Field("soundNetworkGroup", &SoundController::soundNetworkGroup)
        .Field("sceneSoundSetting", &SoundController::sceneSoundSetting)
        .Field("soundVolume", &SoundController::soundVolume)
        .Field("coinsSource", &SoundController::coinsSource)
        .Field("picksSource", &SoundController::picksSource)
        .Field("coinsClip", &SoundController::coinsClip)
        .Field("picksClip", &SoundController::picksClip)
        .Field("soundTreshold", &SoundController::soundTreshold)
        .Field("networkVolume", &SoundController::networkVolume)
        .Field("climb", &SoundController::climb)
        .Field("liana", &SoundController::liana)
        .Field("coinChainSoundData", &SoundController::coinChainSoundData);
    // These four methods can also be called by name, so a search for direct calls may not find
    // every use.
    b.Method("PlayCoinSound", &SoundController::PlayCoinSound)
        .Method("ClearCoinChain", &SoundController::ClearCoinChain)
        .Method("SetMusic", &SoundController::SetMusic)
        .Method("SetSounds", &SoundController::SetSounds);
}

// ---- set-up and the frame ----

void SoundController::AfterInitInstance() {
    // A name given twice is a mistake in the data: it is reported and the first entry stands, so one
    // slip does not leave the rest of the game silent.
    for (const HitObstacleSound& hit : hitSounds)
        for (const std::string& name : hit.obstacleNames)
            if (!hitSoundsMap.emplace(name, hit.hitSound).second)
                SmartLogger::LogError("SoundController: obstacle \"" + name +
                                      "\" has hit sounds twice; the first are kept");
    // The map keeps its own copy of each group, so changing audioAvaGroups after set-up does not
    // reach GetAvaAudioGroup.
    for (const AvaAudioGroup& group : audioAvaGroups)
        if (!avaAudioGroupsMap.emplace(group.type, group).second)
            SmartLogger::LogError("SoundController: voice group " + std::string(engine::EnumToString(group.type)) +
                                  " is given twice; the first is kept");
    for (const AbilitySound& ability : abilitySounds)
        if (!abilitySoundMap.emplace(ability.name, ability).second)
            SmartLogger::LogError("SoundController: ability \"" + ability.name +
                                  "\" has sounds twice; the first are kept");
    // Keyed by clip name: a clip without an entry plays with no extra factor.
    for (const SoundVolume& v : soundVolume)
        if (!soundsPower.emplace(v.name, v.volume).second)
            SmartLogger::LogError("SoundController: clip \"" + v.name + "\" has a volume twice; the first is kept");
}

// A missing preference counts as 1, so music and sounds are on at the first run; any stored value
// other than 1 means off. The setters write the value back as 1 or -1 and commit it, so every
// start also saves the preferences.
void SoundController::Start() {
    SetMusic(engine::PlayerPrefs::GetInt(kMusicKey, 1) == 1);
    SetSounds(engine::PlayerPrefs::GetInt(kSoundsKey, 1) == 1);
}

void SoundController::Update() {
    coinChainTime += engine::Time::deltaTime();
    double now = engine::Time::realtimeAsDouble();
    // PlayLimited only asks whether a list is present, so this removal is what lifts a block. An
    // entry due at 10.3 stays while now is 10.2 and goes in the first frame at 10.3 or later.
    std::erase_if(sortedLimitsGroups, [now](const auto& entry) { return !(entry.second > now); });
}

// ---- switches ----

bool SoundController::SetMixer(const engine::AudioMixerGroupPtr& group, const char* parameter, bool isOn) {
    // SetMusic and SetSounds ignore the false returned here, so the player's choice is stored even
    // when the mixer group is not configured.
    if (!group || !group->audioMixer()) {
        ReportMissing(std::string("mixer group for \"") + parameter + "\"");
        return false;
    }
    return group->audioMixer()->SetFloat(parameter, isOn ? kOnDb : kOffDb);
}

// The switch state is read from the mixer, not from the preferences. A missing group, a missing
// mixer or an unknown parameter reads as off, and so does any level below 0 dB, such as -3.
bool SoundController::ReadMixer(const engine::AudioMixerGroupPtr& group, const char* parameter) const {
    float value = kOffDb;
    return group && group->audioMixer() && group->audioMixer()->GetFloat(parameter, value) && value >= kOnDb;
}

void SoundController::SetMusic(bool isOn) {
    SetMixer(musicGroup, kMusicKey, isOn);
    engine::PlayerPrefs::SetInt(kMusicKey, isOn ? 1 : -1);
    // A switch is flipped rarely and should survive a crash.
    engine::PlayerPrefs::Save();
}

void SoundController::SetSounds(bool isOn) {
    SetMixer(soundGroup, kSoundsKey, isOn);
    // One switch drives both groups, so other players' sounds go silent together with the player's
    // own; isSounds looks at the own group alone.
    SetMixer(soundNetworkGroup, kNetworkSoundsParameter, isOn);
    engine::PlayerPrefs::SetInt(kSoundsKey, isOn ? 1 : -1);
    engine::PlayerPrefs::Save();
}

bool SoundController::isMusic() const { return ReadMixer(musicGroup, kMusicKey); }

bool SoundController::isSounds() const { return ReadMixer(soundGroup, kSoundsKey); }

// ---- sources ----

SoundController::AvaAudioGroup SoundController::GetAvaAudioGroup(AudioGroupType type) {
    // An unknown type yields a group without clips that still carries the requested type. Callers
    // can pass it on to the jump, kick and die methods, which then stay silent.
    auto it = avaAudioGroupsMap.find(type);
    if (it != avaAudioGroupsMap.end()) return it->second;
    ReportMissing("voice group " + std::to_string(static_cast<int>(type)));
    AvaAudioGroup none;
    none.type = type;
    return none;
}

void SoundController::SetSceneAudioSetting(engine::AudioSource* audioSource) const {
    const engine::AudioSource* from = sceneSoundSetting.get();
    // Without a template the source keeps the settings it already has.
    if (!audioSource || !from) return;
    audioSource->rolloffMode = from->rolloffMode;
    audioSource->minDistance = from->minDistance;
    audioSource->maxDistance = from->maxDistance;
    audioSource->spatialBlend = from->spatialBlend;
    audioSource->reverbZoneMix = from->reverbZoneMix;
}

engine::AudioSource* SoundController::CreateSceneAudio(engine::GameObject* holder) {
    if (!holder) {
        SmartLogger::LogError("SoundController: CreateSceneAudio without an object");
        return nullptr;
    }
    // Each call adds another source to the holder, so a caller that wants to reuse one has to keep
    // the returned pointer.
    auto* source = holder->AddComponent<engine::AudioSource>();
    // Sources made here play only when asked: a pooled object woken again must not replay its last clip.
    source->playOnAwake = false;
    SetSceneAudioSetting(source);
    // This is only the starting group: SetAudio picks the group again on each play.
    source->outputAudioMixerGroup = soundGroup;
    return source;
}

void SoundController::SetAudio(engine::AudioSource* audioSource, const engine::AudioClipPtr& clip, bool forceGet) {
    // A missing clip leaves the source untouched, so whatever it is playing goes on.
    if (!audioSource || !clip) return;
    audioSource->clip = clip;
    audioSource->volume = forceGet ? 1.0f : networkVolume;
    audioSource->outputAudioMixerGroup = forceGet ? soundGroup : soundNetworkGroup;
    // The volume was set afresh above, so the factor does not build up over repeated plays. With a
    // factor of 0.5 an own sound plays at 0.5 and another player's at 0.6 * 0.5 = 0.3.
    if (auto it = soundsPower.find(clip->name()); it != soundsPower.end()) audioSource->volume *= it->second;
    audioSource->Play();
}

engine::AudioClipPtr SoundController::RandomClip(const AudioClipArray& group) const {
    // Callers pass the null clip on to SetAudio or test it themselves, so an empty list means
    // silence, not an error.
    if (group.empty()) return nullptr;
    return group.at(static_cast<size_t>(engine::Random::Range(0, static_cast<int>(group.size()))));
}

// Limits how often one clip list is heard from other players. With the default 0.3 seconds, a play
// at 5.0 blocks the list until about 5.3: another player's sound at 5.1 is dropped, while an own
// sound at 5.1 plays and moves the release to about 5.4.
void SoundController::PlayLimited(engine::AudioSource* audioSource, const AudioClipArray& group, bool forceGet,
                                  bool blockEmpty) {
    if (!audioSource || !group.exists()) return;
    // With blockEmpty set, a list that exists but holds no clips is still entered in the table
    // below; otherwise the call ends here.
    if (!blockEmpty && group.empty()) return;
    if (!forceGet && sortedLimitsGroups.count(group.identity())) return;
    // Own sounds block the list for the others too.
    sortedLimitsGroups[group.identity()] = engine::Time::realtimeAsDouble() + soundTreshold;
    if (engine::AudioClipPtr clip = RandomClip(group)) SetAudio(audioSource, clip, forceGet);
}

void SoundController::SetJumpBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup, int jumpCount,
                                bool forceGet) {
    // Only a count of 0 is a first jump; every other value, negative ones included, takes the
    // double jump list.
    PlayLimited(audioSource, jumpCount == 0 ? avaAudioGroup.jumps : avaAudioGroup.doubleJumps, forceGet);
}

void SoundController::SetKickAudioBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup,
                                     bool forceGet) {
    PlayLimited(audioSource, avaAudioGroup.kick, forceGet);
}

void SoundController::SetDieAudioBy(engine::AudioSource* audioSource, const AvaAudioGroup& avaAudioGroup,
                                    bool forceGet) {
    PlayLimited(audioSource, avaAudioGroup.die, forceGet);
}

void SoundController::SetHitAudioBy(engine::AudioSource* audioSource, const std::string& obstacleName, bool forceGet) {
    // Tested before the lookup, so a call without a source does not report the obstacle as
    // missing.
    if (!audioSource) return;
    auto it = hitSoundsMap.find(obstacleName);
    if (it == hitSoundsMap.end()) {
        ReportMissing("hit sounds for obstacle \"" + obstacleName + "\"");
        return;
    }
    PlayLimited(audioSource, it->second, forceGet);
}

void SoundController::SetAbilityAudioBy(engine::AudioSource* audioSource, const std::string& ability, int type,
                                        bool forceGet) {
    if (!audioSource) return;
    auto it = abilitySoundMap.find(ability);
    if (it == abilitySoundMap.end()) {
        ReportMissing("sounds for ability \"" + ability + "\"");
        return;
    }
    const AbilitySound& sounds = it->second;
    const AudioClipArray* group = nullptr;
    switch (type) {
    case 0:
        group = &sounds.shootSound;
        break;
    case 1:
        group = &sounds.runSound;
        break;
    case 2:
        group = &sounds.endSound;
        break;
    case 3:
        group = &sounds.bonusSound;
        break;
    default:
        // An unknown type leaves before the loop flag is touched, so the source stays as it was.
        return;
    }
    // Assigned for every known type, not just for run: a source that looped type 1 would otherwise
    // repeat its next shoot or end clip as well.
    audioSource->loop = type == 1;
    PlayLimited(audioSource, *group, forceGet, false);
}

// Like SetRunBy and SetResurectBy, this does nothing unless forceGet is set and goes straight to
// SetAudio, so the sound is heard even while its list is blocked.
void SoundController::SetOntoGroundBy(engine::AudioSource* audioSource, const AvaAudioGroup&, bool forceGet) {
    if (forceGet) SetAudio(audioSource, RandomClip(hitGrounSounds), true);
}

void SoundController::SetRunBy(engine::AudioSource* audioSource, const AvaAudioGroup&, bool forceGet) {
    if (forceGet) SetAudio(audioSource, RandomClip(stepsSounds), true);
}

void SoundController::SetResurectBy(engine::AudioSource* audioSource, const AvaAudioGroup&, bool forceGet) {
    if (!forceGet) return;
    if (resurectSounds.exists())
        sortedLimitsGroups[resurectSounds.identity()] = engine::Time::realtimeAsDouble() + soundTreshold;
    SetAudio(audioSource, RandomClip(resurectSounds), true);
}

// ---- pick-ups ----

engine::AudioSource* SoundController::NextSource(std::vector<engine::Ref<engine::AudioSource>>& sources, int& counter,
                                                 const char* what) {
    if (sources.empty()) {
        ReportMissing(what);
        return nullptr;
    }
    // The counter only grows; wrapping past 2^31 uses must not give a negative index.
    size_t index = static_cast<uint32_t>(counter) % sources.size();
    // The counter moves on before the source is tested, so a lost source costs one silent turn and
    // the next call tries the following one. With three sources the indexes run 0, 1, 2, 0.
    counter = engine::WrapAdd(counter, 1);
    engine::AudioSource* source = sources[index].get();
    if (!source) ReportMissing(std::string(what) + " " + std::to_string(index));
    return source;
}

// Raises the pitch while coins follow each other quickly. With the default 0.2 seconds, a coin
// after a long pause starts a chain at id 0 and pitch 1.0; the next one 0.1 seconds later gets id
// 1 and pitch 1.03, the third 1.06.
void SoundController::PlayCoinSound() {
    const CoinChainSoundData& d = coinChainSoundData;
    // The gap has to be taken before the last time is overwritten, or it would always be zero.
    float gap = coinChainTime - coinLastChainTime;
    coinLastChainTime = coinChainTime;
    if (gap > d.coinMaxChainTimeTreshold) {
        // Restarting the clock with each chain also keeps the float small, so short frame times
        // are added with little rounding.
        coinChainTime = 0.0f;
        coinLastChainTime = 0.0f;
        coinChainId = 0;
    } else {
        coinChainId = engine::WrapAdd(coinChainId, 1);
    }
    // The chain has already been advanced, so a coin without a source or clip still counts towards
    // the pitch of the next one.
    engine::AudioSource* source = NextSource(coinsSource, coinIter, "coin source");
    if (!source) return;
    engine::AudioClipPtr clip = RandomClip(coinsClip);
    if (!clip) return;
    source->clip = clip;
    // The cap applies to the added part, not to the whole pitch: with the defaults the rise ends
    // at 50 coins (50 * 0.03 = 1.5), at a pitch of 2.5.
    source->pitch = 1.0f + std::min(d.coinPitchStep * static_cast<float>(coinChainId), d.coinPitchMax);
    source->volume = engine::Random::Range(d.coinVolumeMin, d.coinStartVolume);
    source->Stop();
    source->Play();
}

// Leaves the coin chain alone but takes its turn from the same counter as PlayCoinSound, so the
// two spread over one set of sources.
void SoundController::PlayCoinSoundNoPitch(float pitch, float volume) {
    engine::AudioSource* source = NextSource(coinsSource, coinIter, "coin source");
    if (!source) return;
    engine::AudioClipPtr clip = RandomClip(coinsClip);
    if (!clip) return;
    source->clip = clip;
    source->pitch = pitch;
    source->volume = volume;
    source->Play();
}

void SoundController::PlayGemsSoundNoPitch(float pitch, float volume) {
    // Gems and bonus sounds share this counter, so a burst of both still moves from source to
    // source.
    engine::AudioSource* source = NextSource(picksSource, pickIter, "pick-up source");
    if (!source) return;
    engine::AudioClipPtr clip = picksClip.at(GEMS);
    if (!clip) return;
    source->clip = clip;
    source->pitch = pitch;
    source->volume = volume;
    source->Play();
}

void SoundController::PlayBonusSound(BonusSound type) {
    engine::AudioSource* source = NextSource(picksSource, pickIter, "pick-up source");
    if (!source) return;
    int index = static_cast<int>(type);
    // The enum value is used directly as the clip index, so the order of picksClip must match
    // BonusSound. With three clips, TROPHY (3) is refused. This error is logged on each call,
    // unlike those that go through ReportMissing.
    if (index < 0 || static_cast<size_t>(index) >= picksClip.size()) {
        SmartLogger::LogError("SoundController: no pick-up clip for bonus sound " + std::to_string(index));
        return;
    }
    engine::AudioClipPtr clip = picksClip.at(static_cast<size_t>(index));
    if (!clip) return;
    source->clip = clip;
    source->Play();
}

// Both times must be cleared together. If only the clock went back to 0 while the last coin stood
// at 7.5, the gap would be -7.5, which is not above the limit, and the old chain would go on.
void SoundController::ClearCoinChain() {
    coinChainTime = 0.0f;
    coinLastChainTime = 0.0f;
    coinChainId = 0;
}

void SoundController::ReportMissing(const std::string& what) {
    // insert reports true only for a text not seen before. The full text is the key, so each lost
    // source, named with its index, gets its own single message during the life of this object.
    if (reported_.insert(what).second) SmartLogger::LogError("SoundController: no " + what + " in the sound data");
}
