// The racer's messages from road objects, its name panel, and the bot that takes over a finished player
// who leaves.

#include "game/racers/CharAvatar.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/net/NetObjects.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/EnvObject.h"
#include "game/race/EnvSyncSpawner.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharPanel.h"

#include <cctype>

// A name is accepted only if it can be joined to holder as one plain path segment: a slash or a
// dot fails the character test, so "a/b" is refused before anything is loaded. Empty names and
// names longer than kMaxTemplateName are refused first.
bool CharAvatar::IsPlainTemplateName(const std::string& holder, const std::string& name) {
    if (name.empty() || name.size() > kMaxTemplateName) return false;
    // The loop variable is unsigned because std::isalnum is undefined for negative values, which a
    // plain char holds for bytes above 127 where char is signed.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return engine::Resources::Load(holder + name) != nullptr;
}

void CharAvatar::SpawEnv(const std::string& name, int seed, int networkCachedID, engine::Vector2 pos,
                         const engine::ValueList& data) {
    // Requests travel on the sender's own racer, so one on a racer the sender does not drive is forged.
    if (!FromDriver(SPAW_ENV)) return;
    EnvSyncSpawner::ReciveSpawEnv(name, seed, networkCachedID, pos, data);
}

void CharAvatar::MakeCharPanel() {
    CharPanel* prefab = engine::Resources::Load<CharPanel>(CHAR_PANEL);
    if (!prefab) return; // a bare racer of a test scene floats without a name
    engine::GameObject* copy = engine::Instantiate(prefab->gameObject(), transform(), false);
    charPanel = copy ? copy->GetComponent<CharPanel>() : nullptr;
}

// Works through the alpha alone, so a hidden panel stays active. A racer without a panel ignores
// the call.
void CharAvatar::ShowNamePanel(bool shown) {
    if (CharPanel* panel = charPanel.get()) panel->SetAlpha(shown ? 1.0f : 0.0f);
}

void CharAvatar::ReplaceByBotCopy() {
    if (characterState != CharacterState::FINISH || isBot || isLocalPlayer) return;
    GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (!game || game->gameState != GameController::GameState::GAME_PLAY) return;
    engine::GameObject* prefab = engine::Resources::Load(GameController::kRacerTemplate);
    engine::GameObject* made =
        prefab ? engine::Instantiate(prefab, transform()->position(), engine::Quaternion::identity) : nullptr;
    CharAvatar* bot = made ? made->GetComponent<CharAvatar>() : nullptr;
    if (!bot) {
        SmartLogger::LogError("CharAvatar: no bot could take over finished racer " + photonLobbyData.userNameText);
        return;
    }
    // The bots' brain is its own class; where it is built it drives the copy.
    if (const engine::ClassInfo* brain = engine::ClassInfo::Find("CharBot")) made->AddComponent(*brain);
    bot->isBot = true;
    bot->isLocalPlayer = false;
    made->transform()->SetPosition(transform()->position());
    made->transform()->SetLocalScale(transform()->localScale());
    bot->photonLobbyData = photonLobbyData;
    bot->place = place;
    bot->finishPlace = finishPlace;
    bot->charStatistic = charStatistic;
    bot->totalKills = totalKills;
    bot->totalDeath = totalDeath;
    bot->Souls = Souls;
    bot->Gemss = Gemss;
    bot->levelTime = levelTime;
    bot->raceTime = raceTime;
    bot->hasFinishData = hasFinishData;
    // The guard at the top proved this racer is in FINISH, so the copy gets that state as both
    // previous and current. CharMovement::MoveUpdate does nothing in FINISH, which keeps the copy
    // where it was placed.
    bot->prevState = CharacterState::FINISH;
    bot->characterState = characterState;
    bot->startAsSoul = false;
    if (CharPanel* panel = bot->charPanel.get()) {
        panel->SetInfo(bot->photonLobbyData, false);
        // SetInfo has just started the repeating SetRunData call. Left running, it would hide the
        // badge again as soon as the panel stands beyond x = 1, so it is dropped before the finish
        // data goes in.
        panel->CancelInvoke();
        panel->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        panel->SetAlpha(1.0f);
        // The panel counts places from 0 while finishPlace counts from 1: a winner passes 0 here,
        // which picks the first row height, and SetFinishData adds the 1 back for the row itself.
        panel->SetFinishData(bot->photonLobbyData.trophy, game->GetTropy(finishPlace), Souls, Gemss,
                             charStatistic.totalDeath, charStatistic.totalKills, levelTime, isLocalPlayer,
                             finishPlace - 1);
    }
    bot->isResurecting = false;
    bot->isShowEnded = true;
    bot->immortalPeriod = 0.0f;
    if (Level* level = game->GetLevel()) level->SetIntoFinishPlace(bot);
}
