// The racer's race currency, its finish payload and its race score.

#include "game/racers/CharAvatar.h"
#include "game/racers/RaceScore.h"

#include "engine/core/Numbers.h"
#include "game/foundation/SoundController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/BoostsForLevel.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/GameController.h"
#include "game/racers/CharPanel.h"
#include "game/racers/FinishHooks.h"

#include <algorithm>

namespace {
using Kind = ChallengeEvents::Kind;

// Null when no controller exists, so callers test the result and the currency is still counted
// without sound.
SoundController* Sound() { return SoundController::IsExist() ? SoundController::Instance() : nullptr; }
} // namespace

// Adds boosted souls until the racer finishes; after that the total stands still. Racers other
// than the local player get the total only, with no sound and no challenge progress.
void CharAvatar::AddSouls(int additional) {
    if (characterState == CharacterState::FINISH) return;
    const int v = BoostsForLevel::BoostCoinsXFactor(additional);
    Souls = Souls + v;
    if (!isLocalPlayer) return;
    // The size test uses the amount before the boost, so a boost can't turn an ordinary pickup
    // into a big one. An amount equal to kBigSouls is still ordinary. The challenge is credited
    // with the boosted amount.
    if (additional > kBigSouls) {
        if (SoundController* sound = Sound()) sound->PlayBonusSound(SoundController::BIG_COIN);
        ChallengeEvents::AddMData(Kind::collectSoul, v);
        ChallengeEvents::AddMData(Kind::bigSoul, 1);
    } else {
        if (SoundController* sound = Sound()) sound->PlayCoinSound();
        ChallengeEvents::AddMData(Kind::collectSoul, v);
    }
}

// Same total and challenge credit as AddSouls, but silent and never counted as a big soul.
void CharAvatar::AddSoulsBySouls(int additional) {
    if (characterState == CharacterState::FINISH) return;
    const int v = BoostsForLevel::BoostCoinsXFactor(additional);
    Souls = Souls + v;
    if (isLocalPlayer) ChallengeEvents::AddMData(Kind::collectSoul, v);
}

// Unlike souls, gems are taken as given, with no boost factor, and are added in the FINISH state
// too.
void CharAvatar::AddGems(int additional) {
    Gemss = Gemss + additional;
    if (!isLocalPlayer) return;
    if (SoundController* sound = Sound()) sound->PlayBonusSound(SoundController::GEMS);
    ChallengeEvents::AddMData(Kind::gems, additional);
}

// The order is the contract with whoever reads the list: id, souls, gems, kills, deaths, time.
// Kills come before deaths here, while SetFinishData takes deaths first.
engine::ValueList CharAvatar::GetFinishArrayInfo() const {
    return {engine::Value(int32_t{photonID}),
            engine::Value(int32_t{Souls.GetValue()}),
            engine::Value(int32_t{Gemss.GetValue()}),
            engine::Value(int32_t{charStatistic.totalKills.GetValue()}),
            engine::Value(int32_t{charStatistic.totalDeath.GetValue()}),
            engine::Value(levelTime)};
}

// Overwrites the running totals with the final ones. finishPlace has to be set before the call,
// since the trophy reward, the panel row and the score are all derived from it.
void CharAvatar::SetFinishData(int souls, int gems, int deaths, int kills, float time) {
    setEndResurectParrams();
    GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    const int add = game ? game->GetTropy(finishPlace) : 0;
    Souls = souls;
    Gemss = gems;
    levelTime = time;
    raceTime = time;
    charStatistic.totalDeath = deaths;
    charStatistic.totalKills = kills;
    totalDeath = deaths;
    totalKills = kills;
    hasFinishData = true;
    // The panel is filled for every racer, so this stands before the local player's return. It
    // takes the place counted from zero: first place is passed as 0.
    if (CharPanel* panel = charPanel.get())
        panel->SetFinishData(photonLobbyData.trophy, add, souls, gems, deaths, kills, time, isLocalPlayer,
                             finishPlace - 1);
    if (!isLocalPlayer) return;
    PlayerInfo* player = PlayerInfo::Instance();
    if (!player) return;
    // The fraction is cut off, so 83.9 becomes 83. Both the score and timeMilis get these whole
    // seconds.
    const int seconds = engine::TruncToInt(time);
    PlayerInfo::FinishData& last = player->lastFinishData;
    last.trophy = photonLobbyData.trophy;
    last.reward = add;
    last.souls = souls;
    last.gems = gems;
    last.death = deaths;
    last.kills = kills;
    last.timeMilis = seconds;
    last.finishPlace = finishPlace;
    last.finalValue = RaceScore::Score(souls, gems, kills, finishPlace, seconds, player->level());
    PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    player->wasWithBoots = photon && photon->OtherIsBots();
    player->wasCustomRoom = photon && photon->createCustomRoom;
    // The league board takes only races against other players in public rooms.
    if (!player->wasWithBoots && !player->wasCustomRoom) FinishHooks::PostPointScore(last.finalValue.GetValue());
}
