#pragma once

#include "engine/net/NetListener.h"
#include "engine/net/NetRoom.h"
#include "engine/net/NetTransport.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetView.h"
#include "engine/net/wire/WireMessage.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The client of the room service: connection, rooms, properties, networked objects, remote calls,
// raised events and state streams, and the same interface in-process in offline mode.
//
// Everything happens on the caller's thread. Online, what arrives is handled in Service(), which the
// frame loop calls every frame: notices go to the listeners there, in the order the server sent them,
// never inside the call that caused them. In offline mode the client is the master of a local room and
// notices come at once, inside the call; raised events are not delivered (senders handle their own).
//
// Networked objects are made by the object factory the game installs: the client asks it for a view
// whenever an object enters the room (also for its own instantiations) and routes calls and states to
// that view.
class NetClient {
public:
    using ObjectFactory = std::function<NetView*(const NetObjectInfo&)>;

    NetClient();
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // The process's client: the one the frame loop services and the game's components use.
    static NetClient& Main();

    // ---- connection
    // Connects to the server of the settings "net.host" and "net.port" with a version text; only clients
    // with equal version texts meet. False when not idle or in offline mode.
    bool ConnectUsingSettings(const std::string& version);
    bool Connect(const std::string& host, uint16_t port, const std::string& version);
    // Leaves the room and closes the connection; OnDisconnected(kNone) follows. Offline: leaves the local
    // room and reports the disconnect at once.
    void Disconnect();
    NetState State() const { return state_; }
    // Created or disconnected: a connect may start.
    bool IsIdle() const { return state_ == NetState::Idle || state_ == NetState::Disconnected; }
    bool IsConnected() const;
    bool InRoom() const { return state_ == NetState::Joined && room_ != nullptr; }

    bool OfflineMode() const { return offline_; }
    // Switching on drops an online session quietly (its undelivered notices too) and reports only
    // "connected to master", at once; switching off leaves the local room. Setting the current value
    // does nothing.
    void SetOfflineMode(bool offline);

    bool AutoJoinLobby() const { return autoJoinLobby_; }
    void SetAutoJoinLobby(bool value) { autoJoinLobby_ = value; }
    // Kept for the game; the client does not load scenes.
    bool AutomaticallySyncScene() const { return syncScene_; }
    void SetAutomaticallySyncScene(bool value) { syncScene_ = value; }
    bool JoinLobby();

    const std::string& NickName() const { return local_.nickName; }
    void SetNickName(const std::string& name);

    // Round trip to the server in milliseconds (0 offline or before the first measurement).
    int Ping() const;
    // The network time in seconds, the same on every client of a server within a few milliseconds.
    double Time() const;
    int TimeSamples() const { return timeSamples_; }

    // State sends per second of the objects this client acts for (setting "net.send_rate", default 10).
    int SendRate() const { return sendRate_; }
    void SetSendRate(int perSecond);
    // Sends the states of the objects this client acts for now, off the wall-clock cadence: for runs that
    // drive their own clock (a send rate of 0 then leaves the cadence wholly to the caller).
    void SendStatesNow();

    // ---- rooms (offline, a request while in the local room leaves it and makes the new one)
    bool JoinRandomRoom(int maxPlayers = 0);
    // An empty name lets the server name the room.
    bool CreateRoom(const std::string& name, const NetRoomOptions& options = {});
    bool JoinOrCreateRoom(const std::string& name, const NetRoomOptions& options = {});
    bool JoinRoom(const std::string& name);
    bool LeaveRoom();
    NetRoom* CurrentRoom() { return InRoom() ? room_.get() : nullptr; }
    const NetRoom* CurrentRoom() const { return InRoom() ? room_.get() : nullptr; }
    const NetPlayer& LocalPlayer() const { return local_; }
    bool IsMasterClient() const;
    int32_t MasterActor() const { return room_ ? room_->master_ : 0; }

    // A none value removes a key. Applied here at once; every member (this one too) hears of it.
    bool SetRoomProperties(const ValueTable& props);
    bool SetPlayerProperties(const ValueTable& props);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);

    // ---- events
    bool RaiseEvent(uint8_t code, const Value& content, EventTarget target);

    // ---- networked objects
    void SetObjectFactory(ObjectFactory factory) { factory_ = std::move(factory); }
    // Creates an object owned by this client on every client of the room; the local copy at once.
    // None outside a room or when the factory makes nothing.
    NetView* Instantiate(const std::string& path, Vector3 position, Quaternion rotation, int32_t group = 0,
                         ValueList data = {});
    // The same for an object owned by the room (master only).
    NetView* InstantiateRoomObject(const std::string& path, Vector3 position, Quaternion rotation, int32_t group = 0,
                                   ValueList data = {});
    // Removes the object from the room, on every client (owner or master only).
    bool Destroy(int32_t viewId);
    bool TransferOwnership(int32_t viewId, int32_t newOwner);
    // Binds a view to an object id before the factory runs the object's creation hooks, so calls made
    // from them reach it; the client binds whatever the factory returns otherwise.
    void BindView(NetView* view, int32_t viewId);
    const NetObjectInfo* FindObject(int32_t viewId) const;
    // The actor that acts for the object: its owner, or the master for the room's objects (0: unknown).
    int32_t ControllerOf(int32_t viewId) const;
    bool IsMine(int32_t viewId) const;
    std::vector<int32_t> ObjectIds() const;

    bool Rpc(int32_t viewId, const std::string& method, RpcTarget target, const ValueList& args = {});
    // Sends what is queued now instead of at the next Service().
    void SendOutgoingCommands();

    // ---- notices
    void AddListener(NetListener* listener);
    void RemoveListener(NetListener* listener);

    // Receives, delivers notices, runs calls and states, sends due states and keeps the clock in step.
    void Service();

    // Drops the connection without a word to the server, as a crashed process would: for tests of what
    // the others see.
    void AbandonConnection();

private:
    friend class NetView;
    struct ObjectEntry {
        NetObjectInfo info;
        NetView* view = nullptr;
    };

    using Clock = std::chrono::steady_clock;
    double LocalNow() const;

    // Online plumbing.
    void HandleEvent(NetTransport::Event& event);
    void HandleMessage(wire::Message& message);
    struct Handler;
    bool SendMessage(const wire::Message& message, bool reliable = true);
    void FinishConnection(int32_t cause);
    void RequestTime();

    // Notices: queued online, at once offline.
    void Notify(std::function<void(NetListener&)> call);
    void DeliverPending();

    // Rooms.
    // Offline, a request while in the local room leaves it first.
    bool CanRequestRoom(const char* what);
    void EnterRoom(const wire::Joined& joined);
    void EnterLocalRoom(const std::string& name, const NetRoomOptions& options);
    void ClearRoom();
    static void ApplyProps(ValueTable& target, const ValueTable& change);
    static void NoteSetter(NetRoom& room, const ValueTable& change, int32_t actor);

    // Objects.
    NetView* InstantiateObject(const std::string& path, Vector3 position, Quaternion rotation, int32_t group,
                               ValueList data, bool roomOwned);
    NetView* MakeView(const NetObjectInfo& info);
    void AddObject(const NetObjectInfo& info);
    void RemoveObject(int32_t viewId);
    void Detach(NetView* view);
    void RunRpc(int32_t viewId, const std::string& method, const ValueList& args, const NetMessageInfo& info);
    void SendStates();

    NetState state_ = NetState::Idle;
    bool offline_ = false;
    bool autoJoinLobby_ = false;
    bool syncScene_ = false;
    std::string version_;
    NetPlayer local_;
    std::unique_ptr<NetRoom> room_;

    std::unique_ptr<NetTransport> transport_;
    bool welcomed_ = false;
    bool closeRequested_ = false;
    NetState stateBeforeJoin_ = NetState::ConnectedToMaster;
    double deadline_ = 0; // for the welcome while connecting, for the close while disconnecting

    Clock::time_point start_;
    double timeOffset_ = 0;
    double bestRoundTrip_ = 1e9;
    double lastRoundTrip_ = 0;
    int timeSamples_ = 0;
    int timeRequests_ = 0;
    double nextTimeRequest_ = 0;

    int sendRate_ = 10;
    double nextStateSend_ = 0;

    std::map<int32_t, ObjectEntry> objects_;
    int32_t nextOwnId_ = 0;
    int32_t lastRoomId_ = 0;
    ObjectFactory factory_;

    std::vector<NetListener*> listeners_;
    std::deque<std::function<void(NetListener&)>> pending_;
    bool servicing_ = false;
};

} // namespace engine
