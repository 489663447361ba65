#include "game/race/GameController.h"

#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObjects.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/BackGroundCamera.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(GameController);

void GameController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("mainCamera", &GameController::mainCamera)
        .Field("backGroundCamera", &GameController::backGroundCamera)
        .Field("scaleCharacterFactor", &GameController::scaleCharacterFactor)
        .Field("levelSceneid", &GameController::levelSceneid)
        .Field("levelCount", &GameController::levelCount)
        .Field("lobbyColors", &GameController::lobbyColors)
        .Field("levels", &GameController::levels)
        .Field("tutorLevel", &GameController::tutorLevel);
    b.Method("PlayLevel", &GameController::PlayLevel).Method("ToMainMenu", &GameController::ToMainMenu);
}

void GameController::SetLevel(Level* level) { level_ = level; }

void GameController::LoadLevelList() {
    if (levels.empty()) {
        for (const char* path : kLevelPaths) {
            Level* level = engine::Resources::Load<Level>(path);
            if (!level) {
                SmartLogger::LogError(std::string("GameController: no level template '") + path + "'");
                continue;
            }
            levels.emplace_back(level);
        }
        if (!levels.empty()) levelCount = static_cast<int>(levels.size());
    }
    if (!tutorLevel) tutorLevel = engine::Resources::Load<Level>(kTutorLevelPath);
}

Level* GameController::LevelTemplate(int id) {
    LoadLevelList();
    if (id == -1) return tutorLevel.get();
    if (id < 0 || id >= static_cast<int>(levels.size())) {
        SmartLogger::LogError("GameController: no level " + std::to_string(id));
        return nullptr;
    }
    return levels[id].get();
}

Level* GameController::CurrentLevel() { return IsExist() ? Instance()->GetLevel() : nullptr; }

void GameController::ConnectToLvl(bool /*mapChange*/) {
    CancelInvoke();
    gameState = GameState::GAME_LOBBY;
    PhotonController* photon = PhotonController::Instance();
    photon->SetOfflineMode(false);
    photon->MakeRandomConnection(true);
}

void GameController::ConnectToLvlWithFriends(bool /*mapChange*/) {
    CancelInvoke();
    gameState = GameState::GAME_LOBBY;
    PhotonController* photon = PhotonController::Instance();
    photon->SetOfflineMode(false);
    photon->MakeRandomConnection(false);
}

void GameController::ConnectTotutorial() {
    gameState = GameState::GAME_LOBBY;
    levelSceneid = -1;
    PhotonController* photon = PhotonController::Instance();
    photon->SetOfflineMode(true);
    engine::NetClient& net = engine::NetClient::Main();
    if (net.InRoom()) net.LeaveRoom();
    const PlayerInfo* player = PlayerInfo::Instance();
    net.CreateRoom("offline", {.maxPlayers = player ? player->roomSize : 1});
    photon->ForceStartLevel();
}

void GameController::PlayLevel() {
    if (gameState != GameState::GAME_LOBBY) return;
    if (auto level = PhotonController::Instance()->RoomLevel()) levelSceneid = *level;
    gameState = GameState::GAME_PLAY;
    ++race;
}

void GameController::ToMainMenu() {
    if (gameState == GameState::GAME_MAIN_MENU) return;
    ToMainMenuForce();
}

void GameController::ToMainMenuForce() {
    gameState = GameState::GAME_MAIN_MENU;
    if (Level* level = GetLevel()) engine::Object::Destroy(level->gameObject());
    SetLevel(nullptr);
}

CharAvatar* GameController::LoadAvatar(int characterID) { return MakeRacer(characterID, false); }

CharAvatar* GameController::LoadBot(int characterID, bool useBotSkin) {
    if (gameState == GameState::GAME_MAIN_MENU) return nullptr;
    return MakeRacer(useBotSkin ? -1 : characterID, true);
}

CharAvatar* GameController::MakeRacer(int characterID, bool bot) {
    engine::NetClient& net = engine::NetClient::Main();
    engine::GameObject* object = nullptr;
    if (net.InRoom()) {
        object = engine::NetObjects::Instantiate(kRacerTemplate, {}, {}, 0, CharAvatar::CreationData(characterID, bot));
    } else if (engine::GameObject* original = engine::Resources::Load(kRacerTemplate)) {
        object = engine::Instantiate(original, {}, {}, nullptr, [&](engine::GameObject* copy) {
            if (CharAvatar* racer = copy->GetComponent<CharAvatar>()) {
                racer->isBot = bot;
                racer->skinCharacterID = characterID;
            }
        });
    } else {
        SmartLogger::LogError(std::string("GameController: no racer template '") + kRacerTemplate + "'");
    }
    return object ? object->GetComponent<CharAvatar>() : nullptr;
}
