#pragma once

#include "engine/core/Dictionary.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/net/NetListener.h"
#include "engine/net/NetTypes.h"
#include "game/foundation/Singleton.h"
#include "game/multiplayer/EventCode.h"
#include "game/multiplayer/PhotonLobbyData.h"

#include <optional>
#include <string>
#include <vector>

class CharAvatar;
class NetworkTest;
namespace engine {
class NetClient;
}

// The player's connection to the room service: the version text with the trophy league, the room, the
// master's start decision, the four race events, the level and finish-order room properties, and the
// roster of racers with its bots. When the service cannot be reached the same code runs against the
// client's offline mode (local rooms, bots only); ccu mode is that variant after a refusal for too many
// users. Everything runs on the main thread; the service's notices arrive from the frame loop.
//
// What peers send is outside input: START_LEVEL counts only from the master, FINISH_LEVEL only from the
// client that drives that racer, and "C0" / "fp" only as the master set them; contents of the wrong type,
// length or range are dropped with one logged line.
class PhotonController : public Singleton<PhotonController>, public engine::NetListener {
    ENGINE_CLASS(PhotonController, Singleton<PhotonController>)

public:
    using EventCode = ::EventCode;
    static constexpr int seeds_count = 7;
    static constexpr int kTooManyUsers = 32757; // the service's cause for a refusal past its user cap
    static constexpr const char* kLevelProperty = "C0";
    static constexpr const char* kFinishProperty = "fp";
    // START_LEVEL's content: the seeds, then two entries per racer; longer ones are refused.
    static constexpr size_t kMaxStartEntries = seeds_count + 2 * 32;

    float Version = 1.0f;
    engine::Dictionary<int, engine::Ref<CharAvatar>> players; // the roster by photonID, in slot order
    engine::Ref<CharAvatar> myAvatar;
    // The local player's racer when a controller exists; never makes one (the race's cameras ask it).
    static CharAvatar* LocalAvatar() { return IsExist() ? Instance()->myAvatar.get() : nullptr; }
    PhotonLobbyData photonLobbyData;
    engine::Ref<NetworkTest> networkTest;
    int roomSizeAtStart = 0;
    bool createCustomRoom = false;
    int createCustomRoomSize = 4;
    std::string createCustomRoomName;
    bool showDisconnectPopUp = false;
    bool stayInLobbyWhileDisconnect = false;

    bool isLevelStarted() const { return isLevelStarted_; }
    bool offlineMode() const;
    // The client's offline flag (and with it the connection kind: offline or the configured server).
    void SetOfflineMode(bool offline);
    bool ccuMode() const { return ccuMode_; }
    // On: the probe starts. Off: the probe stops, also one waiting for its next turn.
    void SetCcuMode(bool on);
    // The room's player limit when in a room that has one, else the player's room size.
    int roomSize() const;

    // The version text: Version in its shortest form, ".", and the league (0 above 200 trophies, 1 at 200
    // or fewer, -1 when not split by trophies).
    std::string VersionText(bool cutByTrophy) const;
    static int League(int trophies) { return trophies > 200 ? 0 : 1; }

    void MakeRandomConnection(bool cutByTrophy);
    // An orderly leave: the disconnect pop-up is not wanted, the roster is emptied, the connection closed.
    void DisonectFromPhoton();
    void CheckIfWeCanStartLevel(bool ignoreRoomSize);
    void ForceStartLevel();
    void SendStartLevelEvent();
    // Sends a race event reliably; in offline mode also handles it here at once.
    void RaiseEvent(EventCode code, const engine::Value& content, engine::EventTarget target);
    void OnStartLevelEvent(const std::vector<int32_t>& content);
    // The race's own chance. From the start of a race until its lobby or room is left, the engine's
    // generator (bots, souls, rag-dolls) draws from a stream seeded by the race's seeds and this client's
    // actor number: phones still differ, and a race replayed from the same seeds comes out the same.
    static uint32_t RaceChanceSeed(const std::vector<int32_t>& seeds, int actor);
    static void EndRaceChance();
    void StartFinishTimer(const engine::Value& content);
    void OnFinishLevelEvent(const engine::ValueList& content);
    void OnRunEndEvent(const engine::Value&) {}
    void ForceOnJoinedRoom() { OnJoinedRoom(); }

    // The room's level ("C0") and finish order ("fp") as the master set them; none (or empty) when absent,
    // malformed or set by someone else.
    std::optional<int> RoomLevel() const;
    std::vector<int> FinishOrder() const;

    // ---- the roster
    void AddPlayer(CharAvatar* avatar);
    void RemovePlayer(CharAvatar* avatar);
    void RemoveNullPlayers();
    void ClearData();
    void RemoveAllBots();
    void RemoveFirstBot();
    void RemoveRndBot();
    bool HaveBoot() const;
    bool OtherIsBots() const;
    // The templates a peer may instantiate here: the racer, and plain names of the templates under the
    // character, ability and road-object holders.
    static bool IsNetworkedTemplate(const std::string& path);
    CharAvatar* GetAvatarByPhotonID(int photonID) const;
    // The roster's racers in slot order (the order of the lobby cards).
    std::vector<CharAvatar*> Racers() const;
    // The same walk without a list: what runs every frame uses it, so a race's frames allocate nothing.
    template <class Fn> void ForEachRacer(Fn fn) const {
        players.ForEach([&](int, const engine::Ref<CharAvatar>& racer) {
            if (CharAvatar* r = racer.get()) fn(r);
        });
    }
    void FillWithBots();
    void ReLoadBots();
    void LoadMyLobbyDataFromPlayerInfo();

    void AfterInitInstance() override;
    void OnDestroyEnd() override;

    // Room notices (the connection notices are PhotonEventLestener's).
    void OnJoinedRoom() override;
    void OnPlayerEntered(const engine::NetPlayer& player) override;
    void OnPlayerLeft(const engine::NetPlayer& player) override;
    void OnDisconnected(int32_t cause) override;
    void OnRoomPropertiesChanged(const engine::ValueTable& changed) override;
    void OnEvent(uint8_t code, const engine::Value& content, int32_t sender) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::NetClient& Net() const;
    bool InLobby() const;
    // The race-event dispatch; local is true for the offline run of a sender's own event.
    void Dispatch(uint8_t code, const engine::Value& content, int32_t sender, bool local);
    void RemoveBot(CharAvatar* bot);

    bool isLevelStarted_ = false;
    bool ccuMode_ = false;
    // Process-wide, so the engine's generator never points at a destroyed controller.
    static inline engine::RandomStream raceChance_{0u};
};
