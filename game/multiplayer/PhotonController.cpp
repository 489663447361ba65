/*
 * Runs the client's side of a race room, from connecting to the service to recording who finished.
 * Room notices change the roster, and once it is full, or the caller waives that, the master fills
 * the gaps with bots, closes the room and raises START_LEVEL after a delay. Incoming events pass
 * through one dispatcher, which checks shape and sender before the handlers act, and offline the
 * sender runs its own events locally. The start handler seeds both random sources before it plays
 * the level. Finishes are stored on each racer, while the master alone publishes their order as a
 * room property.
 */
#include "game/multiplayer/PhotonController.h"

#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObjects.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/PseodoRandom.h"
#include "game/multiplayer/NetworkTest.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/ProfileHooks.h"
#include "game/profile/AvatarController.h"
#include "game/race/CoinController.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

ENGINE_REGISTER(PhotonController);

namespace {

constexpr float kStartDelay = 1.0f;       // from the start decision to START_LEVEL
constexpr float kBotLeaveDelay = 1.0f;    // a new player takes a bot's place this much later
constexpr float kLateDestroyDelay = 0.2f; // a follower's own copies of the controller's objects go this late
// Upper bound for a finish time in ParseFinish; exactly 1000000 is still accepted, anything larger
// is dropped.
constexpr float kMaxRaceTime = 1.0e6f;

// Reads NONE when there is no game controller, so InLobby is false then and the lobby-only steps
// do nothing.
GameController::GameState GameState() {
    GameController* game = GameController::Instance();
    return game ? game->gameState : GameController::GameState::NONE;
}

// A FINISH_LEVEL content that has the right shape and ranges.
struct FinishInfo {
    // The fields stand in the order of the event's entries. ParseFinish fills the struct by
    // position, so swapping two of them would swap their values without a compile error.
    int photonID, souls, gems, kills, deaths;
    float time;
};

// Expects exactly six entries: racer id, souls, gems, kills, deaths as ints, then the time as a
// float. Any mismatch is logged and gives an empty result, so callers see either a complete record
// or nothing.
std::optional<FinishInfo> ParseFinish(const engine::ValueList& content) {
    if (content.size() != 6) {
        SmartLogger::LogError("PhotonController: FINISH_LEVEL with " + std::to_string(content.size()) +
                              " entries instead of 6; dropped");
        return std::nullopt;
    }
    int ints[5];
    for (int i = 0; i < 5; ++i) {
        const auto v = content[static_cast<size_t>(i)].As<int32_t>();
        if (!v) {
            SmartLogger::LogError("PhotonController: FINISH_LEVEL entry " + std::to_string(i) + " is " +
                                  content[static_cast<size_t>(i)].TypeName() + ", not an int; dropped");
            return std::nullopt;
        }
        ints[i] = *v;
    }
    const auto time = content[5].As<float>();
    // The finite test is needed beside the range test, because a NaN compares false with both
    // bounds and would slip through. The four counts must not be negative; the racer id, ints[0],
    // is not range-checked, since the roster lookup decides whether it exists.
    if (!time || !std::isfinite(*time) || *time < 0.0f || *time > kMaxRaceTime || ints[1] < 0 || ints[2] < 0 ||
        ints[3] < 0 || ints[4] < 0) {
        SmartLogger::LogError("PhotonController: FINISH_LEVEL for racer " + std::to_string(ints[0]) +
                              " with a value out of range; dropped");
        return std::nullopt;
    }
    return FinishInfo{ints[0], ints[1], ints[2], ints[3], ints[4], *time};
}

// START_LEVEL's seeds lie in [-2147483647, 2147483646]: the two ends of the int range are never drawn.
bool SeedsInRange(const std::vector<int32_t>& content) {
    // Indexes the first seven entries without a size test, so the caller must have checked the
    // length, as Dispatch does.
    for (int i = 0; i < PhotonController::seeds_count; ++i)
        if (content[static_cast<size_t>(i)] == std::numeric_limits<int32_t>::min() ||
            content[static_cast<size_t>(i)] == std::numeric_limits<int32_t>::max())
            return false;
    return true;
}

} // namespace

// The two methods registered here are the ones Invoke is given by name in this class, so renaming
// either means changing its string at the Invoke call too.
void PhotonController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("Version", &PhotonController::Version);
    b.Method("SendStartLevelEvent", &PhotonController::SendStartLevelEvent)
        .Method("RemoveFirstBot", &PhotonController::RemoveFirstBot);
}

engine::NetClient& PhotonController::Net() const { return engine::NetClient::Main(); }

bool PhotonController::InLobby() const { return GameState() == GameController::GameState::GAME_LOBBY; }

// ---- set-up

void PhotonController::AfterInitInstance() {
    SetOfflineMode(false);
    networkTest = GetComponent<NetworkTest>();
    photonLobbyData.DeSerialize();
    photonLobbyData.deviceName = PhotonLobbyData::kDeviceAndroid;
    Net().AddListener(this);
    // These hooks capture this controller, so they must not outlive it; OnDestroyEnd clears each
    // of them, together with the listener entry and the path filter.
    ProfileHooks::setCustomRoom = [this](int size, const std::string& name) {
        createCustomRoomSize = size;
        createCustomRoomName = name;
    };
    ProfileHooks::customRoomSize = [this] { return createCustomRoomSize; };
    ProfileHooks::customRoomName = [this] { return createCustomRoomName; };
    ProfileHooks::lobbyUserName = [this] { return photonLobbyData.userNameText; };
    engine::NetObjects::acceptPath = IsNetworkedTemplate;
}

// The first holder whose prefix matches decides the answer. The path must be longer than the
// prefix, so "Abilities/AbilitiesHolder/" alone, with no template name after it, is refused.
bool PhotonController::IsNetworkedTemplate(const std::string& path) {
    if (path == GameController::kRacerTemplate) return true;
    for (const char* holder :
         {AvatarController::kAvatarsHolder, "Abilities/AbilitiesHolder/", CharAvatar::ENVIROMENT_HOLDER}) {
        const std::string prefix = holder;
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
            return CharAvatar::IsPlainTemplateName(prefix, path.substr(prefix.size()));
    }
    return false;
}

void PhotonController::OnDestroyEnd() {
    EndRaceChance();
    Net().RemoveListener(this);
    engine::NetObjects::acceptPath = nullptr;
    ProfileHooks::setCustomRoom = nullptr;
    ProfileHooks::customRoomSize = nullptr;
    ProfileHooks::customRoomName = nullptr;
    ProfileHooks::lobbyUserName = nullptr;
}

// ---- connection

bool PhotonController::offlineMode() const { return Net().OfflineMode(); }

// The connection kind follows the flag: offline, or the server of the settings ("net.host", "net.port").
void PhotonController::SetOfflineMode(bool offline) { Net().SetOfflineMode(offline); }

// The flag is stored before the probe is looked up, so ccu mode changes even when this object has
// no NetworkTest component.
void PhotonController::SetCcuMode(bool on) {
    ccuMode_ = on;
    NetworkTest* probe = networkTest.get();
    if (!probe) return;
    if (on)
        probe->StartNetworkCheck();
    else
        probe->EndNetworkCheck();
}

// A limit of 0 means the room sets none, so the profile's room size is used. Without a profile the
// answer is 1, which leaves place for the own racer and no bots.
int PhotonController::roomSize() const {
    if (const engine::NetRoom* room = Net().CurrentRoom(); room && room->MaxPlayers() != 0) return room->MaxPlayers();
    const PlayerInfo* player = PlayerInfo::Instance();
    return player ? player->roomSize : 1;
}

// The league ends the text, so players of different leagues connect under different versions: 201
// trophies give ".0", 200 give ".1", and no split gives ".-1". A missing profile counts as 0
// trophies, hence league 1.
std::string PhotonController::VersionText(bool cutByTrophy) const {
    int league = -1;
    if (cutByTrophy) {
        const PlayerInfo* player = PlayerInfo::Instance();
        league = League(player ? player->trophy.GetValue() : 0);
    }
    return engine::FormatFloat(Version) + "." + engine::FormatInt(league);
}

// Puts the custom-room choice back to its defaults, so a caller that wants a custom room has to
// set it after this call. It connects only when the client is idle and online, and keeps a
// nickname that is already set.
void PhotonController::MakeRandomConnection(bool cutByTrophy) {
    EndRaceChance();
    createCustomRoom = false;
    createCustomRoomSize = 4;
    stayInLobbyWhileDisconnect = false;
    Net().SetAutomaticallySyncScene(true);
    SetCcuMode(false);
    if (Net().IsIdle() && !Net().OfflineMode()) Net().ConnectUsingSettings(VersionText(cutByTrophy));
    if (Net().NickName().empty()) Net().SetNickName(photonLobbyData.userNameText);
}

void PhotonController::DisonectFromPhoton() {
    showDisconnectPopUp = false;
    // The roster is emptied before the connection closes, while the master role and the networked
    // destroys in ClearData can still take effect.
    ClearData();
    Net().Disconnect();
}

// ---- room notices

void PhotonController::OnJoinedRoom() {
    showDisconnectPopUp = true;
    GameController* game = GameController::Instance();
    if (Net().IsMasterClient() && Net().InRoom())
        Net().SetRoomProperties({{kLevelProperty, engine::Value(int32_t{game->levelSceneid})}});
    // The lobby's placeholder of the own character goes; in ccu mode the bots stay.
    if (!ccuMode_) RemoveAllBots();
    // In ccu mode this frees one place for the own racer that is loaded below. Otherwise the own
    // bots are already gone, and a bot driven by another client is left alone by RemoveBot.
    RemoveFirstBot();
    // This is the one place that clears the flag, so a client accepts one START_LEVEL for each
    // room it joins.
    isLevelStarted_ = false;
    // Must come before the racer is loaded, because the record is copied onto the new racer below
    // and would otherwise carry the previous character, trophies and skin.
    LoadMyLobbyDataFromPlayerInfo();
    if (CharAvatar* old = myAvatar.get()) RemovePlayer(old);
    const PlayerInfo* player = PlayerInfo::Instance();
    CharAvatar* mine = game->LoadAvatar(player ? player->currentCharacter.GetValue() : 0);
    myAvatar = mine;
    if (mine) mine->photonLobbyData = photonLobbyData;
    CheckIfWeCanStartLevel(false);
}

void PhotonController::OnPlayerEntered(const engine::NetPlayer&) {
    if (Net().IsMasterClient())
        for (CharAvatar* racer : Racers()) racer->RefreshOwnership();
    Invoke("RemoveFirstBot", kBotLeaveDelay);
    CheckIfWeCanStartLevel(false);
}

void PhotonController::OnPlayerLeft(const engine::NetPlayer&) {
    RemoveAllBots();
    CancelInvoke(); // a start pending for the full room is off
}

// Clears the race state whatever the cause, but goes to the main menu only when the player was
// online and had not asked to stay in the lobby.
void PhotonController::OnDisconnected(int32_t) {
    ClearData();
    // The room service has no connection-status overlay to switch off.
    if (CoinController::IsExist()) CoinController::Instance()->ClearAllCoin();
    CancelInvoke();
    if (!offlineMode() && !stayInLobbyWhileDisconnect)
        if (GameController* game = GameController::Instance()) game->ToMainMenu();
}

// Only reports bad properties and stores nothing. RoomLevel and FinishOrder repeat the checks on
// every read, so a refused value is ignored there as well.
void PhotonController::OnRoomPropertiesChanged(const engine::ValueTable& changed) {
    const engine::NetRoom* room = Net().CurrentRoom();
    if (!room) return;
    for (const char* key : {kLevelProperty, kFinishProperty}) {
        if (!changed.count(key)) continue;
        const int32_t setter = room->PropertySetter(key);
        if (setter != 0 && setter != room->MasterActor())
            SmartLogger::LogError(std::string("PhotonController: room property \"") + key + "\" set by actor " +
                                  std::to_string(setter) + ", who is not the master; ignored");
        else if (std::string(key) == kLevelProperty && !RoomLevel())
            SmartLogger::LogError("PhotonController: room property \"C0\" is not a level index; ignored");
    }
}

std::optional<int> PhotonController::RoomLevel() const {
    const engine::NetRoom* room = Net().CurrentRoom();
    if (!room) return std::nullopt;
    auto it = room->CustomProperties().find(kLevelProperty);
    if (it == room->CustomProperties().end()) return std::nullopt;
    const int32_t setter = room->PropertySetter(kLevelProperty);
    // A setter of 0 passes, as does the current master; a value set by any other actor reads as no
    // level.
    if (setter != 0 && setter != room->MasterActor()) return std::nullopt;
    const auto level = it->second.As<int32_t>();
    const GameController* game = GameController::Instance();
    if (!level || !game || !game->HasLevel(*level)) return std::nullopt;
    return *level;
}

std::vector<int> PhotonController::FinishOrder() const {
    const engine::NetRoom* room = Net().CurrentRoom();
    if (!room) return {};
    auto it = room->CustomProperties().find(kFinishProperty);
    if (it == room->CustomProperties().end()) return {};
    const int32_t setter = room->PropertySetter(kFinishProperty);
    if (setter != 0 && setter != room->MasterActor()) return {};
    const auto* ids = it->second.Get<std::vector<int32_t>>();
    if (!ids) return {};
    // Repeated ids keep their first place, so {3, 1, 3} is read as {3, 1}.
    std::vector<int> order;
    for (int32_t id : *ids)
        if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    return order;
}

// ---- the start

void PhotonController::CheckIfWeCanStartLevel(bool ignoreRoomSize) {
    // The own racer must exist and the roster must be full, unless ignoreRoomSize waives the
    // second. With room size 4 and three racers, false returns here, while true adds one bot and
    // schedules the start.
    if (!InLobby() || !Net().IsMasterClient()) return;
    if ((static_cast<int>(players.size()) < roomSize() && !ignoreRoomSize) || !myAvatar) return;
    FillWithBots();
    if (Net().InRoom()) {
        Net().SetRoomOpen(false);
        Net().SetRoomVisible(false);
    }
    Invoke("SendStartLevelEvent", kStartDelay);
}

// Starts at once, without the lobby, roster and delay conditions of CheckIfWeCanStartLevel. The
// master test in SendStartLevelEvent still applies.
void PhotonController::ForceStartLevel() {
    FillWithBots();
    if (Net().InRoom()) {
        Net().SetRoomOpen(false);
        Net().SetRoomVisible(false);
    }
    SendStartLevelEvent();
}

void PhotonController::SendStartLevelEvent() {
    if (!Net().IsMasterClient()) {
        SmartLogger::LogError("PhotonController: only the master starts the race");
        return;
    }
    // Fills again because the roster may have shrunk during the start delay, for instance when a
    // delayed RemoveFirstBot ran. It has to precede the content, whose length depends on the
    // number of racers.
    FillWithBots();
    if (!ccuMode_)
        if (NetworkTest* probe = networkTest.get()) probe->EndNetworkCheck();
    // Four racers give 7 + 2 * 4 = 15 entries. The two per racer stay 0, and the receiving side
    // reads just the seven seeds.
    std::vector<int32_t> content(static_cast<size_t>(seeds_count) + 2 * players.size(), 0);
    for (int i = 0; i < seeds_count; ++i)
        content[static_cast<size_t>(i)] = engine::Random::Range(-2147483647, 2147483647);
    Net().RaiseEvent(static_cast<uint8_t>(EventCode::START_LEVEL), engine::Value(content), engine::EventTarget::All);
    // Online the race begins here when the event arrives through OnEvent; offline the handler is
    // called directly.
    if (offlineMode()) OnStartLevelEvent(content);
}

void PhotonController::OnStartLevelEvent(const std::vector<int32_t>& content) {
    if (content.size() < static_cast<size_t>(seeds_count)) {
        SmartLogger::LogError("PhotonController: START_LEVEL with fewer than 7 seeds; dropped");
        return;
    }
    if (!Net().InRoom()) {
        SmartLogger::LogError("PhotonController: START_LEVEL outside a room; ignored");
        return;
    }
    // Every start decision that passes schedules a START_LEVEL; the race keeps the seeds of the first one,
    // so no client re-seeds while its road is being built.
    if (isLevelStarted_) {
        SmartLogger::LogError("PhotonController: a second START_LEVEL in the same room; ignored");
        return;
    }
    stayInLobbyWhileDisconnect = false;
    Net().SetRoomOpen(false);
    Net().SetRoomVisible(false);
    std::vector<int32_t> seeds(content.begin(), content.begin() + seeds_count);
    roomSizeAtStart = static_cast<int>(players.size());
    isLevelStarted_ = true;
    // The race stream is seeded before it becomes the engine's generator, and before the seeds are
    // moved into PseodoRandom, after which the local list must not be read. PlayLevel comes last
    // so the level starts with both sources ready.
    raceChance_.InitState(RaceChanceSeed(seeds, Net().LocalPlayer().actor));
    engine::Random::Use(&raceChance_);
    PseodoRandom::SetSeed(std::move(seeds));
    GameController::Instance()->PlayLevel();
}

uint32_t PhotonController::RaceChanceSeed(const std::vector<int32_t>& seeds, int actor) {
    // FNV-1a over the seeds' bytes and the actor's; the stream's own seeding spreads it further.
    uint32_t h = 2166136261u;
    // Feeds each value in as four bytes, lowest first. The shifts make the result independent of
    // the machine's byte order, and the unsigned product wraps by definition. Seven seeds and the
    // actor make 32 bytes.
    auto mix = [&h](int32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (static_cast<uint32_t>(v) >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
    };
    for (int32_t s : seeds) mix(s);
    mix(actor);
    return h;
}

// Only the race's own stream is put away: a test's stream stays.
void PhotonController::EndRaceChance() {
    if (&engine::Random::Stream() == &raceChance_) engine::Random::Use(nullptr);
}

void PhotonController::StartFinishTimer(const engine::Value&) {
    if (Level* level = GameController::Instance()->GetLevel()) level->ActivateFinishTimer();
}

// Parses the content again although Dispatch already has, because this method is public and can be
// called without it. Every client stores the racer's result; the steps after the master test
// concern the order.
void PhotonController::OnFinishLevelEvent(const engine::ValueList& content) {
    const auto finish = ParseFinish(content);
    if (!finish) return;
    CharAvatar* racer = GetAvatarByPhotonID(finish->photonID);
    if (!racer) return;
    if (racer->hasFinishData) {
        SmartLogger::LogError("PhotonController: a second FINISH_LEVEL for racer " + std::to_string(finish->photonID) +
                              "; dropped");
        return;
    }
    racer->SetFinishData(finish->souls, finish->gems, finish->deaths, finish->kills, finish->time);
    if (!Net().IsMasterClient()) return;
    Level* level = GameController::Instance()->GetLevel();
    if (!level) return;
    // Places follow the order in which finishes reach the master. With {4} in the list, a finish
    // by racer 2 publishes {4, 2}; an id already listed keeps its place.
    if (std::find(level->placeFinalFix.begin(), level->placeFinalFix.end(), finish->photonID) ==
        level->placeFinalFix.end())
        level->placeFinalFix.push_back(finish->photonID);
    if (Net().InRoom())
        Net().SetRoomProperties({{kFinishProperty, engine::Value(std::vector<int32_t>(level->placeFinalFix.begin(),
                                                                                      level->placeFinalFix.end()))}});
}

// ---- race events

void PhotonController::RaiseEvent(EventCode code, const engine::Value& content, engine::EventTarget target) {
    Net().RaiseEvent(static_cast<uint8_t>(code), content, target);
    // Handles the event locally with the own actor as sender; the local flag skips the sender
    // tests in Dispatch, while the content tests still apply.
    if (offlineMode()) Dispatch(static_cast<uint8_t>(code), content, Net().LocalPlayer().actor, true);
}

void PhotonController::OnEvent(uint8_t code, const engine::Value& content, int32_t sender) {
    Dispatch(code, content, sender, false);
}

void PhotonController::Dispatch(uint8_t code, const engine::Value& content, int32_t sender, bool local) {
    const std::string from = " from actor " + std::to_string(sender);
    switch (static_cast<EventCode>(code)) {
    case EventCode::START_LEVEL: {
        const auto* seeds = content.Get<std::vector<int32_t>>();
        if (!seeds || seeds->size() < static_cast<size_t>(seeds_count) || seeds->size() > kMaxStartEntries) {
            SmartLogger::LogError("PhotonController: START_LEVEL" + from + " is not an int array of 7 to " +
                                  std::to_string(kMaxStartEntries) + " entries; dropped");
            return;
        }
        // Sender tests guard received events only. The length was checked just above, which
        // SeedsInRange below relies on.
        if (!local && sender != Net().MasterActor()) {
            SmartLogger::LogError("PhotonController: START_LEVEL" + from + ", who is not the master; dropped");
            return;
        }
        if (!SeedsInRange(*seeds)) {
            SmartLogger::LogError("PhotonController: START_LEVEL" + from + " with a seed out of range; dropped");
            return;
        }
        OnStartLevelEvent(*seeds);
        return;
    }
    case EventCode::END_TIME:
        if (!content.IsNone()) {
            SmartLogger::LogError("PhotonController: END_TIME" + from + " with content; dropped");
            return;
        }
        StartFinishTimer(content);
        return;
    case EventCode::FINISH_LEVEL: {
        const auto* entries = content.Get<engine::ValueList>();
        if (!entries) {
            SmartLogger::LogError("PhotonController: FINISH_LEVEL" + from + " is " + content.TypeName() +
                                  ", not an array; dropped");
            return;
        }
        const auto finish = ParseFinish(*entries);
        if (!finish) return;
        CharAvatar* racer = GetAvatarByPhotonID(finish->photonID);
        if (!racer) return;
        // The racer's current driver must be the sender, so the racer has to be found before the
        // sender can be judged. Actor 0 is refused even if DriverActor returned 0 as well.
        if (!local && (sender == 0 || racer->DriverActor() != sender)) {
            SmartLogger::LogError("PhotonController: FINISH_LEVEL for racer " + std::to_string(finish->photonID) +
                                  from + ", who does not drive it; dropped");
            return;
        }
        OnFinishLevelEvent(*entries);
        return;
    }
    case EventCode::RUN_END:
        if (!content.Is<int32_t>())
            SmartLogger::LogError("PhotonController: RUN_END" + from + " is not a racer id; dropped");
        OnRunEndEvent(content);
        return;
    }
    // Other codes belong to no race event.
}

// ---- the roster

void PhotonController::AddPlayer(CharAvatar* avatar) {
    // A null racer or an id already in the roster changes nothing, so adding the same racer twice
    // is harmless.
    if (!avatar || players.ContainsKey(avatar->photonID)) return;
    // A full roster gives up its first bot for the newcomer. RemoveFirstBot acts only in the
    // lobby; outside it, or with no removable bot, the newcomer is added beyond the room size.
    if (static_cast<int>(players.size()) >= roomSize()) RemoveFirstBot();
    players.Add(avatar->photonID, engine::Ref<CharAvatar>(avatar));
}

void PhotonController::RemovePlayer(CharAvatar* avatar) {
    if (!avatar) {
        RemoveNullPlayers();
        return;
    }
    // Only the racer's own entry: another racer under the same id keeps its place.
    if (const engine::Ref<CharAvatar>* entry = players.Find(avatar->photonID); entry && entry->get() == avatar)
        players.Remove(avatar->photonID);
    // The id is dropped only after the roster lookup above, which still needs it to find the
    // entry.
    avatar->RemovePhotonID();
    engine::GameObject* object = avatar->gameObject();
    if (object && !object->IsDestroyPending()) {
        engine::PhotonView* view = object->GetComponent<engine::PhotonView>();
        // An object without a view, or with instantiation id -1, exists on this client alone and
        // is destroyed locally. Others go through the room, which takes the master or the owner.
        if (!view || view->instantiationId() == -1)
            engine::Object::Destroy(object);
        else if (Net().IsMasterClient() || view->isMine())
            engine::NetObjects::Destroy(object);
        // Otherwise its owner removes it from the room.
    }
    if (myAvatar.get() == avatar) myAvatar = nullptr;
}

// Collects the dead ids first, so that the dictionary is not changed while ForEach walks it.
void PhotonController::RemoveNullPlayers() {
    std::vector<int> gone;
    players.ForEach([&](int id, const engine::Ref<CharAvatar>& racer) {
        if (!racer) gone.push_back(id);
    });
    for (int id : gone) players.Remove(id);
}

// Returns a separate list, which lets callers remove racers from the roster while they loop over
// it.
std::vector<CharAvatar*> PhotonController::Racers() const {
    std::vector<CharAvatar*> out;
    players.ForEach([&](int, const engine::Ref<CharAvatar>& racer) {
        if (CharAvatar* r = racer.get()) out.push_back(r);
    });
    return out;
}

void PhotonController::ClearData() {
    EndRaceChance();
    for (CharAvatar* racer : Racers()) RemovePlayer(racer);
    players.Clear();
    myAvatar = nullptr;
    CancelInvoke();
    // Holds references rather than plain pointers, since destroying one child may take others with
    // it; the loop below skips those that are gone or already pending.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* child : transform()->children()) children.emplace_back(child->gameObject());
    const bool master = Net().IsMasterClient();
    for (const auto& ref : children) {
        engine::GameObject* object = ref.get();
        if (!object || object->IsDestroyPending()) continue;
        if (master)
            engine::NetObjects::Destroy(object);
        else
            engine::Object::Destroy(object, kLateDestroyDelay);
    }
}

void PhotonController::RemoveBot(CharAvatar* bot) {
    if (!bot) return;
    // A bot of the room that another client drives stays: its driver removes it for everybody, and its
    // destroy takes it out of this roster. Dropped here alone, it would race on every other phone but
    // be missing from this one's roster (a joiner gets the room's bots before it hears it has joined).
    const engine::PhotonView* view = engine::PhotonView::Get(bot);
    if (bot->IsNetworked() && view && !Net().IsMasterClient() && !view->isMine()) return;
    RemovePlayer(bot);
}

void PhotonController::RemoveAllBots() {
    if (!InLobby()) return;
    for (CharAvatar* racer : Racers())
        if (racer->isBot) RemoveBot(racer);
}

// Takes the first bot in slot order and stops there, even when RemoveBot leaves that bot in place
// because another client drives it.
void PhotonController::RemoveFirstBot() {
    if (!InLobby()) return;
    for (CharAvatar* racer : Racers())
        if (racer->isBot) return RemoveBot(racer);
}

void PhotonController::RemoveRndBot() {
    if (!InLobby()) return;
    std::vector<CharAvatar*> bots;
    for (CharAvatar* racer : Racers())
        if (racer->isBot) bots.push_back(racer);
    // The upper bound is exclusive: three bots give an index from 0 to 2. The empty test keeps the
    // draw from running on an empty range.
    if (!bots.empty()) RemoveBot(bots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(bots.size())))]);
}

bool PhotonController::HaveBoot() const {
    const auto racers = Racers();
    return std::any_of(racers.begin(), racers.end(), [](const CharAvatar* r) { return r->isBot; });
}

// Judges by skinCharacterID, not isBot: another racer with an id of 0 or more makes the answer
// false. An empty roster gives true.
bool PhotonController::OtherIsBots() const {
    for (const CharAvatar* racer : Racers())
        if (racer != myAvatar.get() && racer->skinCharacterID >= 0) return false;
    return true;
}

// Gives null both for an unknown id and for an entry whose racer no longer exists.
CharAvatar* PhotonController::GetAvatarByPhotonID(int photonID) const {
    const engine::Ref<CharAvatar>* entry = players.Find(photonID);
    return entry ? entry->get() : nullptr;
}

void PhotonController::FillWithBots() {
    // Counted once before the loop, so a roster of 1 in a room of 4 makes three attempts. A full
    // roster gives 0 or less and adds none; a bot that fails to load leaves its place empty.
    const int free = roomSize() - static_cast<int>(players.size());
    GameController* game = GameController::Instance();
    for (int i = 0; i < free; ++i) {
        const NetworkTest* probe = networkTest.get();
        bool plain = true;
        // With a good probe and online, about half the bots take plain from createCustomRoom, so
        // they are non-plain in an ordinary room; the rest are plain. The draw precedes the
        // offline test, so reordering the conditions would change how many numbers are taken from
        // the generator.
        if (probe && probe->isNetworkAwailable && engine::Random::Range(0, 2) == 0 && !offlineMode())
            plain = createCustomRoom;
        PhotonLobbyData record(true, plain);
        CharAvatar* bot = game->LoadBot(record.characterID, plain);
        if (!bot) continue;
        // Marked as a bot before it joins the roster, because the bot removal methods find bots by
        // this flag.
        bot->isBot = true;
        bot->gameObject()->AddComponent<CharBot>();
        bot->photonLobbyData = record;
        AddPlayer(bot);
    }
}

void PhotonController::ReLoadBots() {
    // The lobby's own bots, made before there was a room, become the room's; bots the room already has
    // (the master's, given to a joiner) are in the room already and stay as they are.
    std::vector<CharAvatar*> bots;
    for (CharAvatar* racer : Racers())
        if (racer->isBot && !racer->IsNetworked()) bots.push_back(racer);
    GameController* game = GameController::Instance();
    for (CharAvatar* old : bots) {
        // Copied by value, because the old bot is removed next and its replacement must keep the
        // same record.
        const PhotonLobbyData record = old->photonLobbyData;
        RemovePlayer(old);
        CharAvatar* bot = game->LoadBot(record.characterID, false);
        if (!bot) continue;
        bot->isBot = true;
        bot->gameObject()->AddComponent<CharBot>();
        bot->photonLobbyData = record;
        AddPlayer(bot);
    }
    // The swap may have completed the roster, so the start conditions are tested again.
    CheckIfWeCanStartLevel(false);
}

// Refreshes character, trophies, level and skin and leaves the other fields, such as the user
// name, as they were. Without a profile the previous record stays.
void PhotonController::LoadMyLobbyDataFromPlayerInfo() {
    const PlayerInfo* player = PlayerInfo::Instance();
    if (!player) return;
    photonLobbyData.characterID = player->currentCharacter.GetValue();
    photonLobbyData.trophy = player->trophy.GetValue();
    photonLobbyData.level = player->level();
    photonLobbyData.skinParts = player->GetSkinParts();
}
