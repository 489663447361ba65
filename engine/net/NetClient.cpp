#include "engine/net/NetClient.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/wire/WireValue.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace wire_ = engine::wire;

namespace {

constexpr int kTimeBurst = 5; // quick clock samples right after the welcome
constexpr double kTimeBurstGap = 0.1;
constexpr double kTimeGap = 2.0;    // then one every so often
constexpr double kCloseGrace = 1.5; // an orderly close that takes longer is cut short
constexpr size_t kStatesPerMessage = 64;
constexpr const char* kLocalRoomName = "offline room";

uint8_t AudienceOf(EventTarget target) {
    switch (target) {
    case EventTarget::Others:
        return static_cast<uint8_t>(wire_::Audience::Others);
    case EventTarget::All:
        return static_cast<uint8_t>(wire_::Audience::All);
    case EventTarget::MasterClient:
        return static_cast<uint8_t>(wire_::Audience::Master);
    }
    return 0;
}

size_t EncodedSize(const Value& value) { return wire_::WireValue::Encode(value).size(); }

wire_::RoomOptions ToWire(const NetRoomOptions& o) {
    return {.maxPlayers = o.maxPlayers, .isOpen = o.isOpen, .isVisible = o.isVisible, .props = o.customProperties};
}

NetObjectInfo ToInfo(const wire_::Instantiated& m) {
    return {.viewId = m.viewId,
            .owner = m.owner,
            .creator = m.creator,
            .path = m.path,
            .position = m.pos,
            .rotation = m.rot,
            .group = m.group,
            .data = m.data,
            .timestamp = m.serverTime};
}

// A name cut to the wire's limit on a character boundary.
std::string FitName(const std::string& name) {
    if (name.size() <= wire_::WireLimits::kMaxName) return name;
    size_t n = wire_::WireLimits::kMaxName;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

bool CheckName(const std::string& name, const char* what) {
    if (name.size() <= wire_::WireLimits::kMaxName) return true;
    Log::Error(std::string("net: ") + what + " longer than " + std::to_string(wire_::WireLimits::kMaxName) +
               " bytes: '" + name.substr(0, 32) + "...'");
    return false;
}

} // namespace

const char* NetStateName(NetState state) {
    switch (state) {
    case NetState::Idle:
        return "Idle";
    case NetState::Connecting:
        return "Connecting";
    case NetState::ConnectedToMaster:
        return "ConnectedToMaster";
    case NetState::InLobby:
        return "InLobby";
    case NetState::Joining:
        return "Joining";
    case NetState::Joined:
        return "Joined";
    case NetState::Leaving:
        return "Leaving";
    case NetState::Disconnecting:
        return "Disconnecting";
    case NetState::Disconnected:
        return "Disconnected";
    }
    return "?";
}

NetListener::~NetListener() {
    const std::vector<NetClient*> clients = clients_;
    for (NetClient* client : clients) client->RemoveListener(this);
}

NetView::~NetView() {
    if (client_) client_->Detach(this);
}

NetClient::NetClient() : start_(Clock::now()) {
    sendRate_ = std::clamp(Settings::GetInt("net.send_rate", 10), 0, 100);
    local_.isLocal = true;
}

NetClient::~NetClient() {
    for (NetListener* listener : listeners_) std::erase(listener->clients_, this);
    for (auto& [id, entry] : objects_)
        if (entry.view) entry.view->client_ = nullptr;
    if (transport_) transport_->CloseNow();
}

NetClient& NetClient::Main() {
    static NetClient client;
    return client;
}

double NetClient::LocalNow() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

double NetClient::Time() const { return LocalNow() + (offline_ ? 0.0 : timeOffset_); }

int NetClient::Ping() const {
    if (offline_ || !welcomed_ || timeSamples_ == 0) return 0;
    return static_cast<int>(std::lround(lastRoundTrip_ * 1000.0));
}

void NetClient::SetSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 0, 100); }

void NetClient::SendStatesNow() {
    if (!welcomed_ || !InRoom() || state_ == NetState::Disconnecting) return;
    const int rate = sendRate_;
    sendRate_ = rate > 0 ? rate : 1; // SendStates paces by the rate; the cadence it sets is left unused
    SendStates();
    sendRate_ = rate;
    if (transport_) transport_->Flush();
}

bool NetClient::IsConnected() const {
    if (offline_) return true;
    switch (state_) {
    case NetState::ConnectedToMaster:
    case NetState::InLobby:
    case NetState::Joining:
    case NetState::Joined:
    case NetState::Leaving:
        return true;
    default:
        return false;
    }
}

bool NetClient::IsMasterClient() const {
    if (offline_) return true;
    return InRoom() && local_.actor == room_->master_;
}

// ---- connection

bool NetClient::ConnectUsingSettings(const std::string& version) {
    const int port = Settings::GetInt("net.port", 5055);
    if (port <= 0 || port > 65535) {
        Log::Error("net: the setting net.port is not a port: " + std::to_string(port));
        return false;
    }
    return Connect(Settings::GetString("net.host", "127.0.0.1"), static_cast<uint16_t>(port), version);
}

bool NetClient::Connect(const std::string& host, uint16_t port, const std::string& version) {
    if (offline_) {
        Log::Error("net: cannot connect in offline mode");
        return false;
    }
    if (!IsIdle()) {
        Log::Error(std::string("net: connect while ") + NetStateName(state_));
        return false;
    }
    if (!CheckName(version, "version text")) return false;
    const int timeoutMs = std::max(100, Settings::GetInt("net.connect_timeout_ms", 5000));
    transport_ = std::make_unique<NetTransport>();
    // A lossy line on purpose, for trials and tests: "net.loss_percent" of what the server sends is dropped.
    const double lossPercent = Settings::GetDouble("net.loss_percent", 0.0);
    if (lossPercent > 0.0)
        transport_->SetIncomingLoss(lossPercent / 100.0, static_cast<uint32_t>(Settings::GetInt("net.loss_seed", 1)));
    if (!transport_->Open(host, port, static_cast<uint32_t>(timeoutMs))) {
        transport_.reset();
        state_ = NetState::Disconnected;
        Notify([](NetListener& l) { l.OnConnectFailed(NetCause::kServerUnreachable); });
        return false;
    }
    version_ = version;
    state_ = NetState::Connecting;
    welcomed_ = false;
    closeRequested_ = false;
    deadline_ = LocalNow() + timeoutMs / 1000.0 + 1.0;
    return true;
}

void NetClient::Disconnect() {
    if (offline_) {
        ClearRoom();
        state_ = NetState::ConnectedToMaster;
        Notify([](NetListener& l) { l.OnDisconnected(NetCause::kNone); });
        return;
    }
    if (!transport_ || state_ == NetState::Disconnecting) return;
    closeRequested_ = true;
    state_ = NetState::Disconnecting;
    transport_->Close();
    deadline_ = LocalNow() + kCloseGrace;
}

void NetClient::AbandonConnection() {
    if (!transport_) return;
    transport_->Abandon();
    transport_.reset();
    ClearRoom();
    welcomed_ = false;
    state_ = NetState::Disconnected;
}

void NetClient::SetOfflineMode(bool offline) {
    if (offline == offline_) return;
    if (offline) {
        // The online session ends quietly: what it had still to say no longer applies, and a disconnect
        // notice here would tear down the game that is going on offline.
        if (transport_) transport_->CloseNow();
        transport_.reset();
        pending_.clear();
        ClearRoom();
        welcomed_ = false;
        closeRequested_ = false;
        offline_ = true;
        state_ = NetState::ConnectedToMaster;
        Notify([](NetListener& l) { l.OnConnectedToMaster(); });
    } else {
        ClearRoom();
        offline_ = false;
        state_ = NetState::Idle;
    }
}

bool NetClient::JoinLobby() {
    if (!offline_ && state_ != NetState::ConnectedToMaster) {
        Log::Error(std::string("net: join lobby while ") + NetStateName(state_));
        return false;
    }
    if (!offline_) state_ = NetState::InLobby;
    Notify([](NetListener& l) { l.OnJoinedLobby(); });
    return true;
}

void NetClient::SetNickName(const std::string& name) {
    local_.nickName = FitName(name);
    if (room_) {
        auto it = room_->players_.find(local_.actor);
        if (it != room_->players_.end()) it->second.nickName = local_.nickName;
    }
    if (!offline_ && welcomed_) SendMessage(wire_::SetNickName{.nickName = local_.nickName});
}

void NetClient::Service() {
    if (servicing_) return;
    servicing_ = true;
    DeliverPending();
    NetTransport::Event event;
    while (transport_ && transport_->Poll(event)) {
        HandleEvent(event);
        DeliverPending();
    }
    if (transport_) {
        const double now = LocalNow();
        if (state_ == NetState::Connecting && now > deadline_) {
            transport_->Abandon();
            FinishConnection(NetCause::kServerUnreachable);
        } else if (state_ == NetState::Disconnecting && now > deadline_) {
            transport_->Abandon();
            FinishConnection(NetCause::kNone);
        } else if (welcomed_ && state_ != NetState::Disconnecting) {
            if (now >= nextTimeRequest_) RequestTime();
            if (InRoom() && sendRate_ > 0 && now >= nextStateSend_) SendStates();
        }
        if (transport_) transport_->Flush();
    }
    DeliverPending();
    servicing_ = false;
}

void NetClient::SendOutgoingCommands() {
    if (transport_) transport_->Flush();
}

bool NetClient::SendMessage(const wire_::Message& message, bool reliable) {
    if (!transport_ || !welcomed_) return false;
    const std::string bytes = wire_::WireMessage::Encode(message);
    if (bytes.size() > wire_::WireLimits::kMaxClientMessageBytes) {
        Log::Error("net: a message of " + std::to_string(bytes.size()) + " bytes is over the limit; not sent");
        return false;
    }
    return transport_->Send(bytes, reliable);
}

void NetClient::RequestTime() {
    SendMessage(wire_::TimeRequest{.clientTime = LocalNow()});
    ++timeRequests_;
    nextTimeRequest_ = LocalNow() + (timeRequests_ < kTimeBurst ? kTimeBurstGap : kTimeGap);
}

void NetClient::HandleEvent(NetTransport::Event& event) {
    switch (event.kind) {
    case NetTransport::Event::Connected:
        if (!closeRequested_)
            transport_->Send(wire_::WireMessage::Encode(wire_::Hello{.version = version_, .nickName = local_.nickName}),
                             true);
        break;
    case NetTransport::Event::Disconnected: {
        int32_t cause = static_cast<int32_t>(event.data);
        if (closeRequested_)
            cause = NetCause::kNone;
        else if (cause == 0)
            cause = welcomed_ ? NetCause::kTimedOut : NetCause::kServerUnreachable;
        FinishConnection(cause);
        break;
    }
    case NetTransport::Event::Received: {
        if (state_ == NetState::Disconnecting) break;
        wire_::Message message;
        std::string error;
        if (wire_::WireMessage::Decode(event.bytes, wire_::WireLimits::kMaxServerMessageBytes, message, &error) !=
                wire_::DecodeResult::Ok ||
            wire_::IsFromClient(wire_::TypeOf(message))) {
            Log::Error("net: dropped a bad message from the server: " + (error.empty() ? "a client message" : error));
            break;
        }
        HandleMessage(message);
        break;
    }
    default:
        break;
    }
}

void NetClient::FinishConnection(int32_t cause) {
    const bool wasWelcomed = welcomed_;
    const bool requested = closeRequested_;
    ClearRoom();
    transport_.reset();
    welcomed_ = false;
    closeRequested_ = false;
    state_ = NetState::Disconnected;
    if (wasWelcomed || requested) {
        Notify([cause](NetListener& l) { l.OnDisconnected(cause); });
    } else {
        Log::Error(std::string("net: could not connect: ") + NetCause::Name(cause));
        Notify([cause](NetListener& l) { l.OnConnectFailed(cause); });
    }
}

// ---- messages from the server

struct NetClient::Handler {
    NetClient& c;

    void operator()(wire_::Welcome& m) {
        if (c.welcomed_) return;
        c.welcomed_ = true;
        c.timeOffset_ = m.serverTime - c.LocalNow();
        c.bestRoundTrip_ = 1e9;
        c.timeSamples_ = 0;
        c.timeRequests_ = 0;
        c.nextTimeRequest_ = 0;
        c.transport_->SetTimeout(static_cast<uint32_t>(std::max(100, Settings::GetInt("net.timeout_ms", 5000))));
        if (!c.local_.customProperties.empty())
            c.SendMessage(wire_::SetPlayerProps{.props = c.local_.customProperties});
        c.RequestTime();
        c.Notify([](NetListener& l) { l.OnConnectedToService(); });
        if (c.autoJoinLobby_) {
            c.state_ = NetState::InLobby;
            c.Notify([](NetListener& l) { l.OnJoinedLobby(); });
        } else {
            c.state_ = NetState::ConnectedToMaster;
            c.Notify([](NetListener& l) { l.OnConnectedToMaster(); });
        }
    }
    void operator()(wire_::TimeReply& m) {
        const double now = c.LocalNow();
        const double rtt = now - m.clientTime;
        if (rtt < 0 || rtt > 30) return;
        c.lastRoundTrip_ = rtt;
        ++c.timeSamples_;
        // The fastest recent answer gives the best estimate; the bar rises slowly so the clock can follow.
        c.bestRoundTrip_ *= 1.2;
        if (rtt <= c.bestRoundTrip_) {
            c.bestRoundTrip_ = rtt;
            c.timeOffset_ = m.serverTime + rtt / 2 - now;
        }
    }
    void operator()(wire_::Joined& m) {
        if (c.room_) return Log::Error("net: joined a room while in one; ignored");
        if (m.actor <= 0 || m.actor > NetIds::kMaxActor || m.lastRoomViewId < 0 ||
            m.lastRoomViewId >= NetIds::kPerActor)
            return Log::Error("net: the server gave a bad actor number or object id; the join is ignored");
        c.EnterRoom(m);
    }
    void operator()(wire_::JoinFailed& m) {
        if (c.state_ == NetState::Joining) c.state_ = c.stateBeforeJoin_;
        const int32_t cause = m.cause;
        const std::string text = m.message;
        switch (static_cast<wire_::JoinOp>(m.op)) {
        case wire_::JoinOp::Random:
            c.Notify([=](NetListener& l) { l.OnJoinRandomFailed(cause, text); });
            break;
        case wire_::JoinOp::Create:
            c.Notify([=](NetListener& l) { l.OnCreateRoomFailed(cause, text); });
            break;
        default:
            c.Notify([=](NetListener& l) { l.OnJoinRoomFailed(cause, text); });
            break;
        }
    }
    void operator()(wire_::Left&) {
        c.ClearRoom();
        c.state_ = NetState::ConnectedToMaster;
        c.Notify([](NetListener& l) { l.OnLeftRoom(); });
    }
    void operator()(wire_::PlayerEntered& m) {
        if (!c.room_) return;
        NetPlayer player{.actor = m.player.actor, .nickName = m.player.nickName, .customProperties = m.player.props};
        c.room_->players_[player.actor] = player;
        c.Notify([player](NetListener& l) { l.OnPlayerEntered(player); });
    }
    void operator()(wire_::PlayerLeft& m) {
        if (!c.room_) return;
        auto it = c.room_->players_.find(m.actor);
        if (it == c.room_->players_.end()) return;
        NetPlayer player = it->second;
        c.room_->players_.erase(it);
        c.Notify([player](NetListener& l) { l.OnPlayerLeft(player); });
    }
    void operator()(wire_::MasterSwitched& m) {
        if (!c.room_) return;
        c.room_->master_ = m.master;
        const NetPlayer* found = c.room_->FindPlayer(m.master);
        NetPlayer master = found ? *found : NetPlayer{.actor = m.master};
        c.Notify([master](NetListener& l) { l.OnMasterClientSwitched(master); });
    }
    void operator()(wire_::NickChanged& m) {
        if (!c.room_) return;
        auto it = c.room_->players_.find(m.actor);
        if (it != c.room_->players_.end()) it->second.nickName = m.nickName;
    }
    void operator()(wire_::RoomPropsChanged& m) {
        if (!c.room_) return;
        ApplyProps(c.room_->props_, m.props);
        NoteSetter(*c.room_, m.props, m.sender);
        c.Notify([props = std::move(m.props)](NetListener& l) { l.OnRoomPropertiesChanged(props); });
    }
    void operator()(wire_::RoomFlagsChanged& m) {
        if (!c.room_) return;
        c.room_->open_ = m.open;
        c.room_->visible_ = m.visible;
    }
    void operator()(wire_::PlayerPropsChanged& m) {
        if (!c.room_) return;
        auto it = c.room_->players_.find(m.actor);
        if (it == c.room_->players_.end()) return;
        ApplyProps(it->second.customProperties, m.props);
        if (m.actor == c.local_.actor) ApplyProps(c.local_.customProperties, m.props);
        NetPlayer player = it->second;
        c.Notify([player, props = std::move(m.props)](NetListener& l) { l.OnPlayerPropertiesChanged(player, props); });
    }
    void operator()(wire_::Instantiated& m) {
        if (!c.room_) return;
        if (m.viewId <= 0) return Log::Error("net: the server sent an object with a bad id");
        if (c.objects_.count(m.viewId)) return Log::Error("net: object " + std::to_string(m.viewId) + " came twice");
        NetObjectInfo info = ToInfo(m);
        c.AddObject(info);
        c.MakeView(info);
    }
    void operator()(wire_::Destroyed& m) { c.RemoveObject(m.viewId); }
    void operator()(wire_::OwnerChanged& m) {
        auto it = c.objects_.find(m.viewId);
        if (it == c.objects_.end()) return;
        const int32_t old = it->second.info.owner;
        if (old == m.owner) return;
        it->second.info.owner = m.owner;
        if (NetView* view = it->second.view) view->OnNetOwnerChanged(m.owner, old);
    }
    void operator()(wire_::RpcRelay& m) {
        c.RunRpc(m.viewId, m.method, m.args, {.sender = m.sender, .viewId = m.viewId, .timestamp = m.serverTime});
    }
    void operator()(wire_::EventRelay& m) {
        const uint8_t code = m.code;
        const int32_t sender = m.sender;
        c.Notify([code, sender, content = std::move(m.content)](NetListener& l) { l.OnEvent(code, content, sender); });
    }
    void operator()(wire_::StreamRelay& m) {
        for (wire_::StreamEntry& entry : m.entries) {
            auto it = c.objects_.find(entry.viewId);
            // Only the owner's states count; one from anyone else is stale (ownership just moved) or forged.
            if (it == c.objects_.end() || !it->second.view || c.ControllerOf(entry.viewId) != m.sender) continue;
            NetStream stream = NetStream::ForReading(std::move(entry.values));
            it->second.view->OnNetStreamRead(stream,
                                             {.sender = m.sender, .viewId = entry.viewId, .timestamp = m.sendTime});
        }
    }
    void operator()(wire_::Refused& m) {
        // The server turned a request down (a bound reached, master only); what it concerned is logged.
        Log::Error("net: the server refused a request (" + std::string(NetCause::Name(m.cause)) + "): " + m.message);
    }
    template <class T> void operator()(T&) {}
};

void NetClient::HandleMessage(wire_::Message& message) { std::visit(Handler{*this}, message); }

// ---- notices

void NetClient::AddListener(NetListener* listener) {
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
    listener->clients_.push_back(this);
}

void NetClient::RemoveListener(NetListener* listener) {
    if (std::erase(listeners_, listener) > 0) std::erase(listener->clients_, this);
}

void NetClient::Notify(std::function<void(NetListener&)> call) {
    if (!offline_) {
        pending_.push_back(std::move(call));
        return;
    }
    // A listener may remove itself or another while this runs.
    const std::vector<NetListener*> listeners = listeners_;
    for (NetListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
}

void NetClient::DeliverPending() {
    while (!pending_.empty()) {
        std::function<void(NetListener&)> call = std::move(pending_.front());
        pending_.pop_front();
        const std::vector<NetListener*> listeners = listeners_;
        for (NetListener* l : listeners)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
    }
}

// ---- rooms

bool NetClient::CanRequestRoom(const char* what) {
    if (offline_) {
        // One local room at a time: a new request leaves the old one first.
        if (InRoom()) {
            ClearRoom();
            state_ = NetState::ConnectedToMaster;
            Notify([](NetListener& l) { l.OnLeftRoom(); });
        }
        return true;
    }
    if (state_ == NetState::ConnectedToMaster || state_ == NetState::InLobby) return true;
    Log::Error(std::string("net: ") + what + " while " + NetStateName(state_));
    return false;
}

bool NetClient::JoinRandomRoom(int maxPlayers) {
    if (!CanRequestRoom("join a random room")) return false;
    if (offline_) {
        EnterLocalRoom(kLocalRoomName, {.maxPlayers = maxPlayers});
        return true;
    }
    stateBeforeJoin_ = state_;
    state_ = NetState::Joining;
    return SendMessage(wire_::JoinRandom{.maxPlayers = maxPlayers});
}

bool NetClient::CreateRoom(const std::string& name, const NetRoomOptions& options) {
    if (!CheckName(name, "room name") || !CanRequestRoom("create a room")) return false;
    if (offline_) {
        EnterLocalRoom(name.empty() ? kLocalRoomName : name, options);
        return true;
    }
    stateBeforeJoin_ = state_;
    state_ = NetState::Joining;
    return SendMessage(wire_::CreateRoom{.name = name, .options = ToWire(options)});
}

bool NetClient::JoinOrCreateRoom(const std::string& name, const NetRoomOptions& options) {
    if (name.empty()) {
        Log::Error("net: join or create a room needs a name");
        return false;
    }
    if (!CheckName(name, "room name") || !CanRequestRoom("join or create a room")) return false;
    if (offline_) {
        EnterLocalRoom(name, options);
        return true;
    }
    stateBeforeJoin_ = state_;
    state_ = NetState::Joining;
    return SendMessage(wire_::JoinOrCreate{.name = name, .options = ToWire(options)});
}

bool NetClient::JoinRoom(const std::string& name) {
    if (!CheckName(name, "room name") || !CanRequestRoom("join a room")) return false;
    if (offline_) {
        EnterLocalRoom(name, {});
        return true;
    }
    stateBeforeJoin_ = state_;
    state_ = NetState::Joining;
    return SendMessage(wire_::JoinRoom{.name = name});
}

bool NetClient::LeaveRoom() {
    if (!InRoom()) {
        Log::Error("net: leave a room while in none");
        return false;
    }
    if (offline_) {
        ClearRoom();
        state_ = NetState::ConnectedToMaster;
        Notify([](NetListener& l) { l.OnLeftRoom(); });
        return true;
    }
    state_ = NetState::Leaving;
    return SendMessage(wire_::LeaveRoom{});
}

void NetClient::EnterRoom(const wire_::Joined& joined) {
    room_.reset(new NetRoom(*this));
    room_->name_ = joined.room;
    room_->maxPlayers_ = joined.options.maxPlayers;
    room_->open_ = joined.options.isOpen;
    room_->visible_ = joined.options.isVisible;
    room_->props_ = joined.options.props;
    room_->master_ = joined.master;
    local_.actor = joined.actor;
    for (const wire_::PlayerEntry& p : joined.players) {
        const bool isLocal = p.actor == joined.actor;
        room_->players_[p.actor] = {
            .actor = p.actor, .nickName = p.nickName, .customProperties = p.props, .isLocal = isLocal};
        if (isLocal) local_.customProperties = p.props;
    }
    state_ = NetState::Joined;
    nextOwnId_ = NetIds::FirstOf(joined.actor);
    lastRoomId_ = joined.lastRoomViewId;
    nextStateSend_ = LocalNow();
    if (joined.created) Notify([](NetListener& l) { l.OnCreatedRoom(); });
    Notify([](NetListener& l) { l.OnJoinedRoom(); });
}

void NetClient::EnterLocalRoom(const std::string& name, const NetRoomOptions& options) {
    room_.reset(new NetRoom(*this));
    room_->name_ = name;
    room_->maxPlayers_ = options.maxPlayers;
    room_->open_ = options.isOpen;
    room_->visible_ = options.isVisible;
    room_->props_ = options.customProperties;
    NoteSetter(*room_, options.customProperties, 1);
    room_->master_ = 1;
    local_.actor = 1;
    room_->players_[1] = local_;
    state_ = NetState::Joined;
    nextOwnId_ = NetIds::FirstOf(1);
    lastRoomId_ = 0;
    Notify([](NetListener& l) { l.OnCreatedRoom(); });
    Notify([](NetListener& l) { l.OnJoinedRoom(); });
}

void NetClient::ClearRoom() {
    // The local copies go with the room; views are detached first so their teardown cannot reach back.
    std::vector<NetView*> views;
    for (auto& [id, entry] : objects_) {
        if (!entry.view) continue;
        entry.view->client_ = nullptr;
        views.push_back(entry.view);
    }
    objects_.clear();
    room_.reset();
    local_.actor = -1;
    for (NetView* view : views) view->OnNetDestroy();
}

void NetClient::NoteSetter(NetRoom& room, const ValueTable& change, int32_t actor) {
    for (const auto& [key, value] : change) {
        if (value.IsNone())
            room.setters_.erase(key);
        else
            room.setters_[key] = actor;
    }
}

void NetClient::ApplyProps(ValueTable& target, const ValueTable& change) {
    for (const auto& [key, value] : change) {
        if (value.IsNone())
            target.erase(key);
        else
            target[key] = value;
    }
}

bool NetClient::SetRoomProperties(const ValueTable& props) {
    if (!InRoom()) {
        Log::Error("net: room properties set outside a room");
        return false;
    }
    if (props.empty()) return true;
    ValueTable next = room_->props_;
    ApplyProps(next, props);
    if (EncodedSize(Value(next)) > wire_::WireLimits::kMaxRoomPropsBytes) {
        Log::Error("net: room properties would grow past the limit; not set");
        return false;
    }
    room_->props_ = std::move(next);
    NoteSetter(*room_, props, local_.actor);
    if (offline_) {
        Notify([props](NetListener& l) { l.OnRoomPropertiesChanged(props); });
        return true;
    }
    return SendMessage(wire_::SetRoomProps{.props = props});
}

bool NetClient::SetPlayerProperties(const ValueTable& props) {
    if (props.empty()) return true;
    ValueTable next = local_.customProperties;
    ApplyProps(next, props);
    if (EncodedSize(Value(next)) > wire_::WireLimits::kMaxPlayerPropsBytes) {
        Log::Error("net: player properties would grow past the limit; not set");
        return false;
    }
    local_.customProperties = std::move(next);
    if (room_) {
        auto it = room_->players_.find(local_.actor);
        if (it != room_->players_.end()) it->second.customProperties = local_.customProperties;
    }
    if (offline_) {
        if (InRoom()) Notify([player = local_, props](NetListener& l) { l.OnPlayerPropertiesChanged(player, props); });
        return true;
    }
    if (welcomed_) return SendMessage(wire_::SetPlayerProps{.props = props});
    return true; // sent with the next welcome
}

bool NetClient::SetRoomOpen(bool open) {
    // Only the master may change the room's flags; the server refuses anyone else, so the copy stays true.
    if (!InRoom() || !IsMasterClient()) return false;
    room_->open_ = open;
    return offline_ || SendMessage(wire_::SetRoomFlags{.open = open ? 1 : 0});
}

bool NetClient::SetRoomVisible(bool visible) {
    // Only the master may change the room's flags; the server refuses anyone else, so the copy stays true.
    if (!InRoom() || !IsMasterClient()) return false;
    room_->visible_ = visible;
    return offline_ || SendMessage(wire_::SetRoomFlags{.visible = visible ? 1 : 0});
}

// ---- events

bool NetClient::RaiseEvent(uint8_t code, const Value& content, EventTarget target) {
    if (!InRoom()) {
        Log::Error("net: event " + std::to_string(code) + " raised outside a room");
        return false;
    }
    if (offline_) return true; // offline, the sender handles its own events
    return SendMessage(wire_::RaiseEvent{.code = code, .audience = AudienceOf(target), .content = content});
}

// ---- objects

NetView* NetClient::Instantiate(const std::string& path, Vector3 position, Quaternion rotation, int32_t group,
                                ValueList data) {
    return InstantiateObject(path, position, rotation, group, std::move(data), false);
}

NetView* NetClient::InstantiateRoomObject(const std::string& path, Vector3 position, Quaternion rotation, int32_t group,
                                          ValueList data) {
    return InstantiateObject(path, position, rotation, group, std::move(data), true);
}

NetView* NetClient::InstantiateObject(const std::string& path, Vector3 position, Quaternion rotation, int32_t group,
                                      ValueList data, bool roomOwned) {
    if (!InRoom()) {
        Log::Error("net: cannot instantiate '" + path + "' outside a room");
        return nullptr;
    }
    if (path.empty() || path.size() > wire_::WireLimits::kMaxPath) {
        Log::Error("net: bad template path for a networked object");
        return nullptr;
    }
    if (roomOwned && !IsMasterClient()) {
        Log::Error("net: only the master creates room objects ('" + path + "')");
        return nullptr;
    }
    int32_t id;
    if (roomOwned) {
        if (lastRoomId_ + 1 >= NetIds::kPerActor) {
            Log::Error("net: the room has used up its object ids");
            return nullptr;
        }
        id = ++lastRoomId_;
    } else {
        if (nextOwnId_ > NetIds::LastOf(local_.actor)) {
            Log::Error("net: this client has used up its object ids in the room");
            return nullptr;
        }
        id = nextOwnId_++;
    }
    NetObjectInfo info{.viewId = id,
                       .owner = roomOwned ? 0 : local_.actor,
                       .creator = local_.actor,
                       .path = path,
                       .position = position,
                       .rotation = rotation,
                       .group = group,
                       .data = std::move(data),
                       .timestamp = Time()};
    if (!offline_ && !SendMessage(wire_::Instantiate{.viewId = id,
                                                     .roomOwned = roomOwned,
                                                     .path = info.path,
                                                     .pos = position,
                                                     .rot = rotation,
                                                     .group = group,
                                                     .data = info.data})) {
        Log::Error("net: could not send the instantiation of '" + path + "'");
        return nullptr;
    }
    AddObject(info);
    NetView* view = MakeView(info);
    if (!view) {
        Log::Error("net: '" + path + "' made no networked object here; removed from the room");
        if (objects_.count(id)) Destroy(id);
    }
    return view;
}

void NetClient::AddObject(const NetObjectInfo& info) {
    objects_[info.viewId] = ObjectEntry{.info = info};
    if (NetIds::IsRoomId(info.viewId)) lastRoomId_ = std::max(lastRoomId_, info.viewId);
}

void NetClient::BindView(NetView* view, int32_t viewId) {
    auto it = objects_.find(viewId);
    if (!view || it == objects_.end()) return;
    if (it->second.view && it->second.view != view) it->second.view->client_ = nullptr;
    it->second.view = view;
    view->client_ = this;
    view->viewId_ = viewId;
}

NetView* NetClient::MakeView(const NetObjectInfo& info) {
    if (!factory_) {
        Log::Error("net: no object factory for '" + info.path + "'");
        return nullptr;
    }
    NetView* view = factory_(info);
    // The factory may have bound the view itself, or the object may already be gone again.
    auto it = objects_.find(info.viewId);
    if (!view || it == objects_.end()) return nullptr;
    if (it->second.view != view) BindView(view, info.viewId);
    return view;
}

void NetClient::RemoveObject(int32_t viewId) {
    auto it = objects_.find(viewId);
    if (it == objects_.end()) return;
    NetView* view = it->second.view;
    objects_.erase(it);
    if (view) {
        view->client_ = nullptr;
        view->OnNetDestroy();
    }
}

void NetClient::Detach(NetView* view) {
    auto it = objects_.find(view->viewId_);
    if (it != objects_.end() && it->second.view == view) it->second.view = nullptr;
    view->client_ = nullptr;
}

const NetObjectInfo* NetClient::FindObject(int32_t viewId) const {
    auto it = objects_.find(viewId);
    return it == objects_.end() ? nullptr : &it->second.info;
}

int32_t NetClient::ControllerOf(int32_t viewId) const {
    auto it = objects_.find(viewId);
    if (it == objects_.end()) return 0;
    return it->second.info.owner ? it->second.info.owner : MasterActor();
}

bool NetClient::IsMine(int32_t viewId) const { return InRoom() && ControllerOf(viewId) == local_.actor; }

std::vector<int32_t> NetClient::ObjectIds() const {
    std::vector<int32_t> ids;
    for (const auto& [id, entry] : objects_) ids.push_back(id);
    return ids;
}

bool NetClient::Destroy(int32_t viewId) {
    if (!InRoom() || !objects_.count(viewId)) {
        Log::Error("net: destroy of object " + std::to_string(viewId) + ", which is not in the room");
        return false;
    }
    if (ControllerOf(viewId) != local_.actor && !IsMasterClient()) {
        Log::Error("net: object " + std::to_string(viewId) + " is neither this client's nor is this client the master");
        return false;
    }
    if (!offline_) SendMessage(wire_::Destroy{.viewId = viewId});
    RemoveObject(viewId);
    return true;
}

bool NetClient::TransferOwnership(int32_t viewId, int32_t newOwner) {
    auto it = objects_.find(viewId);
    if (!InRoom() || it == objects_.end()) {
        Log::Error("net: ownership of object " + std::to_string(viewId) + ", which is not in the room");
        return false;
    }
    if (ControllerOf(viewId) != local_.actor && !IsMasterClient()) {
        Log::Error("net: object " + std::to_string(viewId) + " is not this client's to give away");
        return false;
    }
    if (newOwner != 0 && !room_->players_.count(newOwner)) {
        Log::Error("net: ownership to actor " + std::to_string(newOwner) + ", who is not in the room");
        return false;
    }
    const int32_t old = it->second.info.owner;
    it->second.info.owner = newOwner;
    if (!offline_) SendMessage(wire_::TransferOwner{.viewId = viewId, .owner = newOwner});
    if (old != newOwner && it->second.view) it->second.view->OnNetOwnerChanged(newOwner, old);
    return true;
}

bool NetClient::Rpc(int32_t viewId, const std::string& method, RpcTarget target, const ValueList& args) {
    if (!InRoom()) {
        Log::Error("net: call '" + method + "' outside a room");
        return false;
    }
    if (method.empty() || !CheckName(method, "method name")) return false;
    if (!objects_.count(viewId)) {
        Log::Error("net: call '" + method + "' on object " + std::to_string(viewId) + ", which is not in the room");
        return false;
    }
    const NetMessageInfo self{.sender = local_.actor, .viewId = viewId, .timestamp = Time()};
    const bool isMaster = IsMasterClient();
    if (offline_) {
        if (target != RpcTarget::Others && target != RpcTarget::OthersBuffered) RunRpc(viewId, method, args, self);
        return true;
    }
    auto send = [&](wire_::Audience audience, bool buffered) {
        return SendMessage(wire_::Rpc{.viewId = viewId,
                                      .audience = static_cast<uint8_t>(audience),
                                      .buffered = buffered,
                                      .method = method,
                                      .args = args});
    };
    switch (target) {
    case RpcTarget::All: {
        const bool sent = send(wire_::Audience::Others, false);
        RunRpc(viewId, method, args, self);
        return sent;
    }
    case RpcTarget::Others:
        return send(wire_::Audience::Others, false);
    case RpcTarget::MasterClient:
        if (!isMaster) return send(wire_::Audience::Master, false);
        RunRpc(viewId, method, args, self);
        return true;
    case RpcTarget::AllBuffered: {
        const bool sent = send(wire_::Audience::Others, true);
        RunRpc(viewId, method, args, self);
        return sent;
    }
    case RpcTarget::OthersBuffered:
        return send(wire_::Audience::Others, true);
    case RpcTarget::AllViaServer:
        return send(wire_::Audience::All, false);
    case RpcTarget::AllBufferedViaServer:
        return send(wire_::Audience::All, true);
    }
    return false;
}

void NetClient::RunRpc(int32_t viewId, const std::string& method, const ValueList& args, const NetMessageInfo& info) {
    auto it = objects_.find(viewId);
    if (it == objects_.end() || !it->second.view) {
        Log::Error("net: call '" + method + "' for object " + std::to_string(viewId) + ", which has no copy here");
        return;
    }
    it->second.view->OnNetRpc(method, args, info);
}

void NetClient::SendStates() {
    const double now = LocalNow();
    const double gap = 1.0 / sendRate_;
    nextStateSend_ = nextStateSend_ + gap < now ? now + gap : nextStateSend_ + gap;

    std::vector<int32_t> mine;
    for (const auto& [id, entry] : objects_)
        if (entry.view && ControllerOf(id) == local_.actor) mine.push_back(id);
    wire_::StreamBatch batch{.sendTime = Time()};
    auto flush = [&] {
        if (batch.entries.empty()) return;
        SendMessage(batch, false);
        batch.entries.clear();
    };
    for (int32_t id : mine) {
        auto it = objects_.find(id);
        if (it == objects_.end() || !it->second.view) continue;
        NetStream stream = NetStream::ForWriting();
        it->second.view->OnNetStreamWrite(stream, {.sender = local_.actor, .viewId = id, .timestamp = batch.sendTime});
        if (stream.Count() == 0) continue;
        batch.entries.push_back({.viewId = id, .values = stream.TakeValues()});
        if (batch.entries.size() >= kStatesPerMessage) flush();
    }
    flush();
}

} // namespace engine
