#pragma once

#include "engine/core/Value.h"
#include "engine/net/wire/WireLimits.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::wire {

// Every message of the room service is one msgpack array: its type number, then its fields in the
// order the struct's Visit lists them. Types below 64 go from a client to the server, the rest back.
enum class MsgType : uint8_t {
    Hello = 1,
    TimeRequest,
    SetNickName,
    JoinRandom,
    CreateRoom,
    JoinOrCreate,
    JoinRoom,
    LeaveRoom,
    SetRoomProps,
    SetPlayerProps,
    SetRoomFlags,
    Instantiate,
    Destroy,
    TransferOwner,
    Rpc,
    RaiseEvent,
    StreamBatch,

    Welcome = 64,
    TimeReply,
    Joined,
    JoinFailed,
    Left,
    PlayerEntered,
    PlayerLeft,
    MasterSwitched,
    NickChanged,
    RoomPropsChanged,
    RoomFlagsChanged,
    PlayerPropsChanged,
    Instantiated,
    Destroyed,
    OwnerChanged,
    RpcRelay,
    EventRelay,
    StreamRelay,
    Refused,
};

// Who a call or an event goes to, as the server sees it. "All" includes the sender (the server echoes
// it back); a call the sender runs at once itself goes out as Others.
enum class Audience : uint8_t { Others = 0, All = 1, Master = 2 };
inline constexpr uint8_t kAudienceCount = 3;

// Which request a JoinFailed answers.
enum class JoinOp : uint8_t { Random = 0, Create = 1, JoinOrCreate = 2, Join = 3 };
inline constexpr uint8_t kJoinOpCount = 4;

// Each struct lists its fields once in Visit, which serves the encoder, the decoder and the field counter.

struct RoomOptions {
    int32_t maxPlayers = 0; // 0: the server's own bound
    bool isOpen = true;
    bool isVisible = true;
    ValueTable props;
    template <class V> void Visit(V& v) { v.Int(maxPlayers), v.Bool(isOpen), v.Bool(isVisible), v.Table(props); }
};

struct PlayerEntry {
    int32_t actor = 0;
    std::string nickName;
    ValueTable props;
    template <class V> void Visit(V& v) { v.Int(actor), v.Name(nickName), v.Table(props); }
};

struct StreamEntry {
    int32_t viewId = 0;
    ValueList values;
    template <class V> void Visit(V& v) { v.Int(viewId), v.List(values); }
};

#define WIRE_MESSAGE(Name) static constexpr MsgType kType = MsgType::Name;

// ---- client to server

struct Hello {
    WIRE_MESSAGE(Hello)
    int32_t protocol = WireLimits::kProtocol;
    std::string version;
    std::string nickName;
    template <class V> void Visit(V& v) { v.Int(protocol), v.Name(version), v.Name(nickName); }
};

struct TimeRequest {
    WIRE_MESSAGE(TimeRequest)
    double clientTime = 0;
    template <class V> void Visit(V& v) { v.Double(clientTime); }
};

struct SetNickName {
    WIRE_MESSAGE(SetNickName)
    std::string nickName;
    template <class V> void Visit(V& v) { v.Name(nickName); }
};

struct JoinRandom {
    WIRE_MESSAGE(JoinRandom)
    int32_t maxPlayers = 0; // 0: any size
    template <class V> void Visit(V& v) { v.Int(maxPlayers); }
};

struct CreateRoom {
    WIRE_MESSAGE(CreateRoom)
    std::string name; // empty: the server names the room
    RoomOptions options;
    template <class V> void Visit(V& v) { v.Name(name), v.Sub(options); }
};

struct JoinOrCreate {
    WIRE_MESSAGE(JoinOrCreate)
    std::string name;
    RoomOptions options;
    template <class V> void Visit(V& v) { v.Name(name), v.Sub(options); }
};

struct JoinRoom {
    WIRE_MESSAGE(JoinRoom)
    std::string name;
    template <class V> void Visit(V& v) { v.Name(name); }
};

struct LeaveRoom {
    WIRE_MESSAGE(LeaveRoom)
    template <class V> void Visit(V&) {}
};

struct SetRoomProps {
    WIRE_MESSAGE(SetRoomProps)
    ValueTable props; // a none value removes the key
    template <class V> void Visit(V& v) { v.Table(props); }
};

struct SetPlayerProps {
    WIRE_MESSAGE(SetPlayerProps)
    ValueTable props;
    template <class V> void Visit(V& v) { v.Table(props); }
};

struct SetRoomFlags {
    WIRE_MESSAGE(SetRoomFlags)
    int32_t open = -1; // -1 unchanged, 0 false, 1 true
    int32_t visible = -1;
    template <class V> void Visit(V& v) { v.Int(open), v.Int(visible); }
};

struct Instantiate {
    WIRE_MESSAGE(Instantiate)
    int32_t viewId = 0;
    bool roomOwned = false;
    std::string path;
    Vector3 pos;
    Quaternion rot;
    int32_t group = 0;
    ValueList data;
    template <class V> void Visit(V& v) {
        v.Int(viewId), v.Bool(roomOwned), v.Path(path), v.Vec3(pos), v.Quat(rot), v.Int(group), v.List(data);
    }
};

struct Destroy {
    WIRE_MESSAGE(Destroy)
    int32_t viewId = 0;
    template <class V> void Visit(V& v) { v.Int(viewId); }
};

struct TransferOwner {
    WIRE_MESSAGE(TransferOwner)
    int32_t viewId = 0;
    int32_t owner = 0; // 0: the room
    template <class V> void Visit(V& v) { v.Int(viewId), v.Int(owner); }
};

struct Rpc {
    WIRE_MESSAGE(Rpc)
    int32_t viewId = 0;
    uint8_t audience = 0; // Audience
    bool buffered = false;
    std::string method;
    ValueList args;
    template <class V> void Visit(V& v) {
        v.Int(viewId), v.Byte(audience), v.Bool(buffered), v.Name(method), v.List(args);
    }
};

struct RaiseEvent {
    WIRE_MESSAGE(RaiseEvent)
    uint8_t code = 0;
    uint8_t audience = 0; // Audience
    Value content;
    template <class V> void Visit(V& v) { v.Byte(code), v.Byte(audience), v.Any(content); }
};

struct StreamBatch {
    WIRE_MESSAGE(StreamBatch)
    double sendTime = 0; // the sender's network time
    std::vector<StreamEntry> entries;
    template <class V> void Visit(V& v) { v.Double(sendTime), v.Entries(entries); }
};

// ---- server to client

struct Welcome {
    WIRE_MESSAGE(Welcome)
    double serverTime = 0;
    template <class V> void Visit(V& v) { v.Double(serverTime); }
};

struct TimeReply {
    WIRE_MESSAGE(TimeReply)
    double clientTime = 0;
    double serverTime = 0;
    template <class V> void Visit(V& v) { v.Double(clientTime), v.Double(serverTime); }
};

struct Joined {
    WIRE_MESSAGE(Joined)
    std::string room;
    int32_t actor = 0;
    int32_t master = 0;
    bool created = false;
    int32_t lastRoomViewId = 0; // highest room-object id ever used here, so a new master never reuses one
    RoomOptions options;
    std::vector<PlayerEntry> players; // everyone in the room, the joiner included
    template <class V> void Visit(V& v) {
        v.Name(room), v.Int(actor), v.Int(master), v.Bool(created), v.Int(lastRoomViewId), v.Sub(options),
            v.Players(players);
    }
};

struct JoinFailed {
    WIRE_MESSAGE(JoinFailed)
    uint8_t op = 0; // JoinOp
    int32_t cause = 0;
    std::string message;
    template <class V> void Visit(V& v) { v.Byte(op), v.Int(cause), v.Text(message); }
};

struct Left {
    WIRE_MESSAGE(Left)
    template <class V> void Visit(V&) {}
};

struct PlayerEntered {
    WIRE_MESSAGE(PlayerEntered)
    PlayerEntry player;
    template <class V> void Visit(V& v) { v.Sub(player); }
};

struct PlayerLeft {
    WIRE_MESSAGE(PlayerLeft)
    int32_t actor = 0;
    template <class V> void Visit(V& v) { v.Int(actor); }
};

struct MasterSwitched {
    WIRE_MESSAGE(MasterSwitched)
    int32_t master = 0;
    template <class V> void Visit(V& v) { v.Int(master); }
};

struct NickChanged {
    WIRE_MESSAGE(NickChanged)
    int32_t actor = 0;
    std::string nickName;
    template <class V> void Visit(V& v) { v.Int(actor), v.Name(nickName); }
};

struct RoomPropsChanged {
    WIRE_MESSAGE(RoomPropsChanged)
    int32_t sender = 0;
    ValueTable props; // a none value: the key was removed
    template <class V> void Visit(V& v) { v.Int(sender), v.Table(props); }
};

struct RoomFlagsChanged {
    WIRE_MESSAGE(RoomFlagsChanged)
    int32_t sender = 0;
    bool open = true;
    bool visible = true;
    template <class V> void Visit(V& v) { v.Int(sender), v.Bool(open), v.Bool(visible); }
};

struct PlayerPropsChanged {
    WIRE_MESSAGE(PlayerPropsChanged)
    int32_t actor = 0;
    ValueTable props;
    template <class V> void Visit(V& v) { v.Int(actor), v.Table(props); }
};

struct Instantiated {
    WIRE_MESSAGE(Instantiated)
    int32_t viewId = 0;
    int32_t owner = 0; // 0: the room
    int32_t creator = 0;
    std::string path;
    Vector3 pos;
    Quaternion rot;
    int32_t group = 0;
    ValueList data;
    double serverTime = 0;
    template <class V> void Visit(V& v) {
        v.Int(viewId), v.Int(owner), v.Int(creator), v.Path(path), v.Vec3(pos), v.Quat(rot), v.Int(group), v.List(data),
            v.Double(serverTime);
    }
};

struct Destroyed {
    WIRE_MESSAGE(Destroyed)
    int32_t viewId = 0;
    template <class V> void Visit(V& v) { v.Int(viewId); }
};

struct OwnerChanged {
    WIRE_MESSAGE(OwnerChanged)
    int32_t viewId = 0;
    int32_t owner = 0;
    template <class V> void Visit(V& v) { v.Int(viewId), v.Int(owner); }
};

struct RpcRelay {
    WIRE_MESSAGE(RpcRelay)
    int32_t sender = 0;
    int32_t viewId = 0;
    std::string method;
    ValueList args;
    double serverTime = 0;
    template <class V> void Visit(V& v) {
        v.Int(sender), v.Int(viewId), v.Name(method), v.List(args), v.Double(serverTime);
    }
};

struct EventRelay {
    WIRE_MESSAGE(EventRelay)
    int32_t sender = 0;
    uint8_t code = 0;
    Value content;
    template <class V> void Visit(V& v) { v.Int(sender), v.Byte(code), v.Any(content); }
};

struct StreamRelay {
    WIRE_MESSAGE(StreamRelay)
    int32_t sender = 0;
    double sendTime = 0;
    std::vector<StreamEntry> entries;
    template <class V> void Visit(V& v) { v.Int(sender), v.Double(sendTime), v.Entries(entries); }
};

// A request the server turned down although it was well formed (a bound of the room or of the sender
// reached, an action reserved to the master): the sender hears of it instead of finding out by absence.
struct Refused {
    WIRE_MESSAGE(Refused)
    uint8_t request = 0; // the MsgType of the refused request
    int32_t viewId = 0;  // the object it concerned, 0 for none
    int32_t cause = 0;   // NetCause
    std::string message;
    template <class V> void Visit(V& v) { v.Byte(request), v.Int(viewId), v.Int(cause), v.Text(message); }
};

#undef WIRE_MESSAGE

using Message =
    std::variant<Hello, TimeRequest, SetNickName, JoinRandom, CreateRoom, JoinOrCreate, JoinRoom, LeaveRoom,
                 SetRoomProps, SetPlayerProps, SetRoomFlags, Instantiate, Destroy, TransferOwner, Rpc, RaiseEvent,
                 StreamBatch, Welcome, TimeReply, Joined, JoinFailed, Left, PlayerEntered, PlayerLeft, MasterSwitched,
                 NickChanged, RoomPropsChanged, RoomFlagsChanged, PlayerPropsChanged, Instantiated, Destroyed,
                 OwnerChanged, RpcRelay, EventRelay, StreamRelay, Refused>;

MsgType TypeOf(const Message& message);
inline bool IsFromClient(MsgType type) { return static_cast<uint8_t>(type) < 64; }

enum class DecodeResult { Ok, Oversized, Malformed };

class WireMessage {
public:
    static std::string Encode(const Message& message);
    // Reads one whole message of at most maxBytes. On failure out is unspecified and error says why.
    static DecodeResult Decode(std::string_view bytes, size_t maxBytes, Message& out, std::string* error = nullptr);
};

} // namespace engine::wire
