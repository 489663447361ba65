/*
 * Takes the player from the menu through lobby, level build, start and result, and back. A lobby
 * call picks a level and connects; PlayLevel builds it through StartLoadlevel, whose callback
 * AfterlevelLoaded queues CheckRunAction, which waits for the players and starts the race.
 * StartRace takes the stake and FinishRace returns it with the result. gameState guards PlayLevel
 * and ToMainMenu, sceneData holds the pending request, and the level's isStarted lets a start and
 * a result count once. Timers must be cleared through CancelTimedCalls, which keeps a waiting
 * save.
 */
#include "game/race/GameController.h"
#include "game/racers/abilities/AbilitiesController.h"

#include "engine/core/Application.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObjects.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/AnaliticsProxy.h"
#include "game/foundation/PopUpController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"
#include "game/race/BackGroundCamera.h"
#include "game/race/BoostsForLevel.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/CoinController.h"
#include "game/race/EnvPoolHolder.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"

#include <algorithm>
#include <cctype>

ENGINE_REGISTER(GameController);

namespace {

using Kind = ChallengeEvents::Kind;
using Menu = RaceScreen::Menu;

constexpr float kLobbyZoom = 2.0f;
constexpr float kCameraHoldAfterBuild = 0.25f;

// Whether one of the racer's direct children carries an ability of that class (abilities run as
// children of their owner). A class that is not part of this program is never held.
bool HoldsAbility(const CharAvatar* racer, const char* className) {
    const engine::ClassInfo* type = engine::ClassInfo::Find(className);
    if (!type) return false;
    for (engine::Transform* child : racer->transform()->children())
        for (const auto& c : child->gameObject()->components())
            if (c->GetClass().IsSubclassOf(*type)) return true;
    return false;
}

// The line-up's name order: letters compared without case first, so the order is the same on every
// phone whatever its language settings.
bool NameAfter(const std::string& a, const std::string& b) {
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF, which a plain char can hold for non-ASCII letters.
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = lower(static_cast<unsigned char>(a[i]));
        const char y = lower(static_cast<unsigned char>(b[i]));
        // True when a comes later in the alphabet, so sorting with this function puts "Bob" before
        // "anna".
        if (x != y) return x > y;
    }
    if (a.size() != b.size()) return a.size() > b.size();
    // Reached when the names differ in case alone or not at all. Identical names give false, as a
    // sort comparison must.
    return a > b;
}

PhotonController* Photon() { return PhotonController::Instance(); }

} // namespace

void GameController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("startLevelPeriod", &GameController::startLevelPeriod)
        .Field("MenuSceneName", &GameController::MenuSceneName)
        .Field("levelSceneid", &GameController::levelSceneid)
        .Field("levels", &GameController::levels)
        .Field("tutorLevel", &GameController::tutorLevel)
        .Field("mainCamera", &GameController::mainCamera)
        .Field("backGroundCamera", &GameController::backGroundCamera)
        .Field("lobbyColors", &GameController::lobbyColors)
        .Field("startRoomSizeMaxCheching", &GameController::startRoomSizeMaxCheching)
        .Field("scaleCharacterFactor", &GameController::scaleCharacterFactor);
    b.Method("ConnectToLvl", &GameController::ConnectToLvl)
        .Method("ConnectToLvlWithFriends", &GameController::ConnectToLvlWithFriends)
        .Method("ConnectTotutorial", &GameController::ConnectTotutorial)
        .Method("PlayLevel", &GameController::PlayLevel)
        .Method("ToMainMenu", &GameController::ToMainMenu)
        .Method("ToMainMenuForce", &GameController::ToMainMenuForce)
        .Method("EndLvl", &GameController::EndLvl)
        .Method("LoadMainMenu", &GameController::LoadMainMenu)
        .Method("sendCloth", &GameController::sendCloth)
        .Method("CheckRunAction", &GameController::CheckRunAction)
        .Method("delayCallFinishRace", &GameController::delayCallFinishRace)
        .Method("loadMainMenu", &GameController::loadMainMenu);
}

// ---- set-up

void GameController::AfterInitInstance() {
    avatarController = AvatarController::Main();
    LoadLevelList();
    if (PlayerInfo* player = PlayerInfo::Instance()) player->DeSerialize();
    gameState = GameState::GAME_MAIN_MENU;
    engine::Application::SetTargetFrameRate(60);
    engine::Application::KeepScreenOn(true);
}

void GameController::Start() {
    if (SkinController* catalogue = SkinController::Instance())
        SmartLogger::Log("SkinController preinitialized: " + catalogue->gameObject()->name());
    RaceScreen::ShowMenu(Menu::MAIN, true);
    ChallengeEvents::UpdateChallangeMenuState();
}

void GameController::OnApplicationPause(bool paused) {
    PlayerInfo* player = PlayerInfo::Instance();
    if (!player) return;
    if (paused)
        player->GAEndSession();
    else
        player->GAStartSession();
}

void GameController::OnApplicationQuit() {
    if (PlayerInfo* player = PlayerInfo::Instance()) player->GAEndSession();
}

void GameController::SetLevel(Level* level) { level_ = level; }

void GameController::LoadLevelList() {
    // A list that is already filled is kept; the built-in paths serve only an empty one.
    if (levels.empty()) {
        for (const char* path : kLevelPaths) {
            Level* level = engine::Resources::Load<Level>(path);
            if (!level) {
                SmartLogger::LogError(std::string("GameController: no level template '") + path + "'");
                continue;
            }
            levels.emplace_back(level);
        }
    }
    if (!tutorLevel) tutorLevel = engine::Resources::Load<Level>(kTutorLevelPath);
}

// Ids are positions in levels, and -1 is the tutorial. Any other id gives null and a logged error,
// which the getters below turn into an empty name, difficulty 0 or no preview.
Level* GameController::LevelTemplate(int id) {
    Level* found = nullptr;
    if (id == -1)
        found = tutorLevel.get();
    else if (id >= 0 && id < LevelCount())
        found = levels[static_cast<size_t>(id)].get();
    if (!found)
        SmartLogger::LogError("GameController: no level template for level " + engine::FormatInt(id) +
                              "; no level is built");
    return found;
}

std::string GameController::GetLevelNameByLevelID(int id) {
    const Level* level = LevelTemplate(id);
    return level ? level->sceneName : std::string();
}

int GameController::GetLevelDifficultByLevelID(int id) {
    const Level* level = LevelTemplate(id);
    return level ? level->difficult() : 0;
}

std::shared_ptr<engine::Sprite> GameController::GetLevelPreviewByLevelID(int id) {
    const Level* level = LevelTemplate(id);
    return level ? level->mapPreview : nullptr;
}

Level* GameController::CurrentLevel() { return IsExist() ? Instance()->GetLevel() : nullptr; }

// ---- the lobby and the level choice

void GameController::ConnectToLvl(bool mapChange) {
    // Timers left from an earlier race would otherwise fire in the lobby.
    CancelTimedCalls();
    // Skinning quality is per renderer here (four bones unless a renderer says otherwise); nothing to set.
    gameState = GameState::GAME_LOBBY;
    RaceScreen::ShowMenu(Menu::LOBBY, true);
    ReadRace();
    // Chosen before connecting: an offline or fallback connection joins at once, and the room's master
    // publishes the level as it joins.
    if (mapChange) ChooseLevel();
    PhotonController* photon = Photon();
    photon->SetOfflineMode(false);
    photon->MakeRandomConnection(true);
    if (MainCamera* camera = mainCamera.get()) {
        camera->cameraZoomFactor = kLobbyZoom;
        camera->Clear();
    }
}

// Differs from ConnectToLvl in the menu it shows and in passing false to MakeRandomConnection. The
// level is again chosen before connecting, for the same reason.
void GameController::ConnectToLvlWithFriends(bool mapChange) {
    CancelTimedCalls();
    gameState = GameState::GAME_LOBBY;
    RaceScreen::ShowMenu(Menu::LOBBY_ROOM, true);
    ReadRace();
    if (mapChange) ChooseLevel();
    PhotonController* photon = Photon();
    photon->SetOfflineMode(false);
    photon->MakeRandomConnection(false);
    if (MainCamera* camera = mainCamera.get()) {
        camera->cameraZoomFactor = kLobbyZoom;
        camera->Clear();
    }
}

void GameController::ConnectTotutorial() {
    CancelTimedCalls();
    gameState = GameState::GAME_LOBBY;
    RaceScreen::ShowMenu(Menu::GAME, true);
    if (MainCamera* camera = mainCamera.get()) {
        camera->cameraZoomFactor = kLobbyZoom;
        camera->Clear();
    }
    // LevelTemplate maps -1 to tutorLevel.
    levelSceneid = -1;
    PhotonController* photon = Photon();
    // A friends' room asked for earlier would take the local connection back online and leave the
    // tutorial without its room.
    photon->createCustomRoom = false;
    photon->SetOfflineMode(true);
    engine::NetClient& net = engine::NetClient::Main();
    // A client still in a room has to leave it before it can create the tutorial's.
    if (net.InRoom()) net.LeaveRoom();
    const PlayerInfo* player = PlayerInfo::Instance();
    net.CreateRoom(kTutorialRoom, {.maxPlayers = player ? player->roomSize : uint8_t{1}});
    photon->ForceStartLevel();
}

void GameController::ReadRace() {
    // A value of -1 means not read yet. After the first read the member is used, and StartRace
    // keeps it and the stored count in step.
    if (race != -1) return;
    race = engine::PlayerPrefs::GetInt(kRaceKey, 0);
    if (race < 0) {
        SmartLogger::LogError("GameController: a stored race count below 0 (" + engine::FormatInt(race) +
                              ") counts as 0");
        race = 0;
    }
}

void GameController::ChooseLevel() {
    const int count = LevelCount();
    // The race count walks through levelChain first; past its end the levels are taken in turn.
    if (race >= 0 && race < static_cast<int>(levelChain.size())) {
        levelSceneid = levelChain[static_cast<size_t>(race)];
    } else {
        levelRollID = engine::WrapAdd(levelRollID, 1);
        // The second remainder keeps a negative roll in range: with 5 levels, -7 gives -2, then 3.
        levelSceneid = count > 0 ? ((levelRollID % count) + count) % count : 0;
    }
    if (count == 0) {
        SmartLogger::LogError("GameController: no race levels are set; level 0 is asked for");
        levelSceneid = 0;
    } else if (!HasLevel(levelSceneid) || levelSceneid < 0) {
        // Negative chain entries end up here too, since -1 would select the tutorial.
        SmartLogger::LogError("GameController: the level chain names level " + engine::FormatInt(levelSceneid) +
                              ", which does not exist; level 0 is played");
        levelSceneid = 0;
    }
}

// ---- the race's start

void GameController::PlayLevel() {
    // The state set below makes a second call do nothing until the lobby is entered again.
    if (gameState != GameState::GAME_LOBBY) return;
    PhotonController* photon = Photon();
    // A level published by the room replaces the local choice, so clients in one room build the
    // same level.
    if (auto roomLevel = photon->RoomLevel()) levelSceneid = *roomLevel;
    CancelTimedCalls();
    // Taken before the build, so AfterlevelLoaded can count the build time as part of the waiting
    // period.
    startLevelTime = engine::Time::time();
    gameState = GameState::GAME_PLAY;
    if (AbilitiesController::IsExist()) AbilitiesController::Instance()->ClearAll();
    // Nothing is deferred here: the build and its callback have both run when this call returns.
    StartLoadlevel(LoadSceneSata([this] { AfterlevelLoaded(); }, kLevelRequest, engine::Value(int32_t{levelSceneid})));
    MainCamera* camera = mainCamera.get();
    if (camera) camera->Clear();
    SetUpPos();
    // The cameras are fixed after SetUpPos, because it moves the racers.
    if (camera) camera->FixPos();
    if (BackGroundCamera* back = backGroundCamera.get()) back->FixPos();
    ChallengeEvents::BeginRace();
    ChallengeEvents::UpdateChallangeMenuState();
    if (const PlayerInfo* player = PlayerInfo::Instance()) {
        ChallengeEvents::AddMSubFactor("character", static_cast<float>(player->currentCharacter));
        ChallengeEvents::AddMSubFactor("skin", static_cast<float>(player->currentSkin));
    }
    // Queued after the load, because AfterlevelLoaded cancels the timed calls and would drop it.
    Invoke("sendCloth", 1.0f);
}

// Holds one request at a time. With none pending, next is recorded and carried out at once. With
// one pending, that one is closed and its callback run, and next is not recorded.
void GameController::StartLoadlevel(LoadSceneSata next) {
    if (!sceneData) {
        sceneData.emplace(std::move(next));
        RaceScreen::SetEventSystem(false);
        LoadLevel();
        return;
    }
    // Cleared first, so a callback that asks for a level again is carried out rather than looping here.
    LoadSceneSata::SceneLoadedDelegate callback = sceneData->sceneLoadedDelegate;
    sceneData.reset();
    if (callback) callback();
}

Level* GameController::LevelTemplate(const engine::Value& data) {
    const auto index = data.As<int32_t>();
    if (!index) {
        SmartLogger::LogError(std::string("GameController: a level request whose index is ") + data.TypeName() +
                              "; no level is built");
        return nullptr;
    }
    return LevelTemplate(*index);
}

// Always ends with the event system back on and the request cleared, also when no level could be built:
// a request left recorded would swallow every later one.
void GameController::LoadLevel() {
    if (PopUpController::IsExist()) PopUpController::Instance()->CloseAll();
    if (Level* old = GetLevel()) {
        old->Clear();
        engine::Object::Destroy(old->gameObject());
    }
    // Dropped before the build, so a request that builds nothing leaves no pointer to the
    // destroyed level.
    SetLevel(nullptr);
    const std::string name = sceneData->sceneName;
    SmartLogger::Log("start loading level : " + name);
    // A request under any other name builds nothing: the old level goes and the callback runs.
    if (name == kLevelRequest)
        if (Level* original = LevelTemplate(sceneData->data))
            SetLevel(engine::Instantiate(original, transform(), true));
    SmartLogger::Log("Complete Level Loading");
    RaceScreen::SetEventSystem(true);
    // Copied because a callback that asks for a level resets sceneData in StartLoadlevel, which
    // would destroy the stored delegate while it runs.
    LoadSceneSata::SceneLoadedDelegate callback = sceneData->sceneLoadedDelegate;
    if (callback) callback();
    sceneData.reset();
}

void GameController::AfterlevelLoaded() {
    RaceScreen::ShowMenu(Menu::GAME, true);
    // With a period of 5 s, a build that took 2 s leaves a countdown of 3 s, and one that took 7 s
    // leaves none.
    const float delay = std::max(0.0f, startLevelPeriod - (engine::Time::time() - startLevelTime));
    for (CharAvatar* racer : Photon()->Racers()) racer->ShowUpFromPortal();
    // Comes before the Invoke below, which it would otherwise cancel; it also removes a check left
    // from an earlier load.
    CancelTimedCalls();
    startRoomSizeCheching = 0;
    SmartLogger::Log("AfterlevelLoaded");
    RaceScreen::StartCountdown(delay);
    Invoke("CheckRunAction", delay);
    if (MainCamera* camera = mainCamera.get()) {
        camera->Clear();
        camera->DisableCameraFor(kCameraHoldAfterBuild);
    }
}

void GameController::SetUpPos() {
    std::vector<CharAvatar*> racers = Photon()->Racers();
    // Stable, so racers equal in trophies and name keep their roster order on every phone.
    std::stable_sort(racers.begin(), racers.end(), [](const CharAvatar* a, const CharAvatar* b) {
        // A racer with 30 trophies stands ahead of one with 20; names matter only on a tie.
        if (a->photonLobbyData.trophy != b->photonLobbyData.trophy)
            return a->photonLobbyData.trophy > b->photonLobbyData.trophy;
        return NameAfter(a->photonLobbyData.userNameText, b->photonLobbyData.userNameText);
    });
    // The first racer stands at x 0 and each next one kLineUpStep further towards negative x, so
    // the third is at -2 * kLineUpStep.
    for (size_t i = 0; i < racers.size(); ++i)
        racers[i]->transform()->SetPosition({-kLineUpStep * static_cast<float>(i), 0.0f, 0.0f});
}

// A part the catalogue does not know is skipped with a logged error; the other parts still count.
void GameController::sendCloth() {
    const PlayerInfo* player = PlayerInfo::Instance();
    if (!player) return;
    if (player->skinParts.ContainsKey(SkinPartType::HAIR)) ChallengeEvents::AddMData(Kind::runWAHC, 1);
    SkinController* catalogue = SkinController::Instance();
    player->skinParts.ForEach([&](SkinPartType, const IntEnc& partID) {
        const SkinPartInfo* part = catalogue ? catalogue->GetSkinPart(partID.GetValue()) : nullptr;
        if (!part) {
            SmartLogger::LogError("GameController: the worn part " + engine::FormatInt(partID.GetValue()) +
                                  " is not in the catalogue; no challenge event for it");
            return;
        }
        ChallengeEvents::AddMData(Kind::runWithSkinPart, 1, part->shopInfo.itemID);
    });
}

// Checks again every kCheckPeriod until the players list reaches the room size. With
// startRoomSizeMaxCheching at 3, two short counts each queue another check, and the third starts
// the race without the missing players.
void GameController::CheckRunAction() {
    PhotonController* photon = Photon();
    const int needed = photon->roomSize();
    const bool missing = static_cast<int>(photon->players.size()) < needed;
    if (missing) {
        ++startRoomSizeCheching;
        if (startRoomSizeCheching < startRoomSizeMaxCheching) {
            Invoke("CheckRunAction", kCheckPeriod);
            return;
        }
    }
    CancelTimedCalls();
    if (missing) SmartLogger::LogError("ERROR: SOME PLAYERS LOADED LEVEL FOR TO LONG");
    StartRunAction();
}

void GameController::StartRunAction() {
    RaceScreen::StopCountdown();
    RaceScreen::StopLevelEndCountdown();
    PhotonController* photon = Photon();
    photon->RemoveNullPlayers();
    for (CharAvatar* racer : photon->Racers()) racer->BeginRunAction();
    StartRace();
}

void GameController::StartRace() {
    Level* level = GetLevel();
    // A second call for the same level must not take the stake or raise the race count again.
    if (!level || level->isStarted) return;
    level->isStarted = true;
    PlayerInfo* player = PlayerInfo::Instance();
    // The stake comes off now and is returned by FinishRace, so a race whose result is not booked
    // leaves it taken. The total stops at 0.
    if (player) player->trophy = std::max(0, (player->trophy - kStake).GetValue());
    ReadRace();
    // Relies on ReadRace just before: with race still at -1, this would store 0 over the real
    // count.
    engine::PlayerPrefs::SetInt(kRaceKey, engine::WrapAdd(race, 1));
    if (player) {
        // The trophies are written by themselves first, because the full save below runs only with
        // a started session and a loaded profile.
        player->trophy.SerializeStr(kTrophyKey);
        if (player->startSession && player->isDeserialize) player->Serrialize(true);
    }
    race = engine::WrapAdd(race, 1);
    AnaliticsProxy::StartRace(race);
    PhotonController* photon = Photon();
    engine::NetClient& net = engine::NetClient::Main();
    // One client draws the number and shares it as a room property; separate draws could differ
    // between clients.
    if (net.IsMasterClient() || photon->offlineMode()) {
        const int gem = engine::Random::Range(0, level->maxGems);
        if (net.InRoom()) net.SetRoomProperties({{kGemProperty, engine::Value(int32_t{gem})}});
    }
}

// ---- the race's result

void GameController::FinishRace() {
    Level* level = GetLevel();
    // Pairs with StartRace: without a started race there is no stake to return and no result to
    // book.
    if (!level || !level->isStarted) return;
    CharAvatar* me = Photon()->myAvatar.get();
    PlayerInfo* player = PlayerInfo::Instance();
    if (!me || !player) {
        SmartLogger::LogError("GameController: a race finished without the local racer or the profile; not booked");
        return;
    }
    // Cleared only once the racer and the profile are known to exist, so the early return above
    // leaves the race open for a later call. From here on a repeated call books nothing.
    level->isStarted = false;
    const int place = me->finishPlace;

    int streak = 0;
    if (place == 1) {
        // A win extends the stored streak; for any other place, the 0 above is stored and ends it.
        streak = engine::WrapAdd(engine::PlayerPrefs::GetInt(kWinStreakKey, 0), 1);
        engine::PlayerPrefs::SetInt(kWinTotalKey, engine::WrapAdd(engine::PlayerPrefs::GetInt(kWinTotalKey, 0), 1));
    }
    engine::PlayerPrefs::SetInt(kWinStreakKey, streak);
    ChallengeEvents::SetData(Kind::winInRow, streak);

    player->trophy = player->trophy + kStake;
    // Kept so the trophy event below counts only what the place brought, without the returned
    // stake. From 100, a gain of 10 reports 10, and a loss of 5 reports 0.
    const IntEnc afterStake = player->trophy;
    player->trophy = std::max(0, (player->trophy + GetTropy(place)).GetValue());
    ChallengeEvents::SetData(Kind::totalTrophy, player->trophy.GetValue());

    // The kinds of the challenge system's "finish with" tasks.
    struct Held {
        const char* ability;
        int kind;
    };
    for (const Held& held : {Held{"Magnet", 0}, Held{"Shield", 2}, Held{"Flying", 1}, Held{"SpeedUp", 3}})
        if (HoldsAbility(me, held.ability)) ChallengeEvents::AddMData(Kind::finishWith, 1, held.kind);
    ChallengeEvents::AddMData(Kind::trophy, std::max(0, (player->trophy - afterStake).GetValue()));
    ChallengeEvents::AddMData(Kind::finishRounds, 1);
    if (place == 1) ChallengeEvents::AddMData(Kind::winRounds, 1);

    player->souls = player->souls + me->Souls;
    player->gems = player->gems + me->Gemss;
    // The save waits for kSaveDelay; if the timers are cleared before that, CancelTimedCalls saves
    // at once.
    Invoke("delayCallFinishRace", kSaveDelay);
    AnaliticsProxy::EndRace(place, me->Souls, me->Gemss, player->trophy.GetValue(), player->level());
}

int GameController::GetTropy(int finishPlace) const {
    const PhotonController* photon = Photon();
    // Custom rooms and races against bots neither give nor take trophies.
    if (photon->createCustomRoom || photon->OtherIsBots()) return 0;
    if (finishPlace < 1) {
        SmartLogger::LogError("GameController: trophies asked for finish place " + engine::FormatInt(finishPlace) +
                              "; none given");
        return 0;
    }
    const int r = photon->roomSizeAtStart;
    // This is 5 * (r - finishPlace - 1): with r at 4, places 1, 2 and 3 give 10, 5 and 0.
    int value = engine::WrapMul(engine::WrapSub(engine::WrapSub(r, finishPlace), 1), 5);
    // From place 4 on the room size cancels out and 15 - 5 * finishPlace remains: -5 for place 4
    // and -10 for place 5, whatever r is.
    if (finishPlace >= 4) value = engine::WrapAdd(value, engine::WrapSub(20, engine::WrapMul(5, r)));
    const int trophies =
        engine::TruncToInt(BoostsForLevel::BoostTrophyAtPlaceFactor(static_cast<float>(value), finishPlace));
    // A result of 0, such as place 3 of 4 when the boost leaves it at 0, becomes 2, so a counted
    // race always changes the score.
    return trophies == 0 ? 2 : trophies;
}

// Flushed: a result that waits for the next commit is lost when the phone ends the game in between.
void GameController::delayCallFinishRace() {
    if (PlayerInfo* player = PlayerInfo::Instance()) player->Serrialize(true);
}

void GameController::CancelTimedCalls() {
    // Read before CancelInvoke, which drops the queued save along with the other timers; the save
    // is then made up for immediately.
    const bool savePending = IsInvoking("delayCallFinishRace");
    CancelInvoke();
    if (savePending) delayCallFinishRace();
}

// ---- back to the menu

void GameController::ToMainMenu() {
    if (gameState == GameState::GAME_MAIN_MENU) return;
    ToMainMenuForce();
}

void GameController::ToMainMenuForce() {
    gameState = GameState::GAME_MAIN_MENU;
    PhotonController::EndRaceChance();
    // While the application quits, the state is still set and EndRaceChance still called, but no
    // load is begun.
    if (engine::Application::isQuitting()) return;
    // Going through the loader removes the race level before ShowMainMenu clears the pool and the
    // coins.
    StartLoadlevel(LoadSceneSata([this] { ShowMainMenu(); }, MenuSceneName));
}

void GameController::ShowMainMenu() {
    CancelTimedCalls();
    if (EnvPoolHolder::IsExist()) EnvPoolHolder::Instance()->Clear();
    if (CoinController::IsExist()) CoinController::Instance()->ClearAllCoin();
    RaceScreen::ShowMenu(Menu::MAIN, true);
}

void GameController::EndLvl() {
    gameState = GameState::GAME_END;
    RaceScreen::ShowMenu(Menu::END, true);
}

// The menu comes through a timer, so a CancelTimedCalls within that 0.01 s drops it.
void GameController::LoadMainMenu() { Invoke("loadMainMenu", 0.01f); }

void GameController::loadMainMenu() { RaceScreen::ShowMenu(Menu::MAIN, true); }

// ---- racers

CharAvatar* GameController::LoadAvatar(int characterID) { return MakeRacer(characterID, false); }

CharAvatar* GameController::LoadBot(int characterID, bool useBotSkin) {
    // No bot is made once the game is back in the main menu, so callers must expect null.
    if (gameState == GameState::GAME_MAIN_MENU) return nullptr;
    // With useBotSkin set, characterID is ignored and -1 is passed instead.
    return MakeRacer(useBotSkin ? -1 : characterID, true);
}

CharMesh* GameController::LoadAvatarMesh(int characterID) {
    return AvatarController::Main()->GenAvatarMeshByID(characterID);
}

CharAvatar* GameController::MakeRacer(int characterID, bool bot) {
    return AvatarController::Main()->GenAvatarByID(characterID, bot);
}
