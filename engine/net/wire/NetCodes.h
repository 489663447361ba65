#pragma once

#include <cstdint>

namespace engine {

// Why a connection ended or a request failed, as the client's notices report it.
namespace NetCause {
inline constexpr int32_t kNone = 0;              // an orderly disconnect asked for by this client
inline constexpr int32_t kServerUnreachable = 1; // no answer to the connection attempt
inline constexpr int32_t kTimedOut = 2;          // the server stopped answering
inline constexpr int32_t kServerShutdown = 3;    // the server closed the connection on stopping
inline constexpr int32_t kProtocolMismatch = 4;  // client and server speak different protocol revisions
inline constexpr int32_t kKicked = 5;            // the server dropped this client (silent, idle or not reading)
inline constexpr int32_t kRoomNotFound = 10;
inline constexpr int32_t kRoomFull = 11;
inline constexpr int32_t kRoomClosed = 12;
inline constexpr int32_t kRoomNameTaken = 13;
inline constexpr int32_t kNoRandomRoom = 14;    // no open, visible room with a free place
inline constexpr int32_t kBadRequest = 15;      // the request was invalid (a bad name, already in a room)
inline constexpr int32_t kLimitReached = 16;    // a bound of the room or of the sender's share of it is reached
inline constexpr int32_t kNotMaster = 17;       // only the room's master may do that
inline constexpr int32_t kTooManyUsers = 32757; // the server's user cap is reached

const char* Name(int32_t cause);
} // namespace NetCause

// Networked object ids. Each actor numbers its own objects inside its block of ids, so a client can
// create an object at once and every client still agrees on its id; ids below the first block belong to
// objects owned by the room, numbered by the master.
struct NetIds {
    static constexpr int32_t kPerActor = 100000;
    static constexpr int32_t kMaxActor = 21000; // kPerActor * (kMaxActor + 1) stays within int32
    static constexpr bool IsRoomId(int32_t id) { return id > 0 && id < kPerActor; }
    static constexpr int32_t FirstOf(int32_t actor) { return actor * kPerActor + 1; }
    static constexpr int32_t LastOf(int32_t actor) { return actor * kPerActor + kPerActor - 1; }
    static constexpr bool InBlockOf(int32_t id, int32_t actor) {
        return actor > 0 && actor <= kMaxActor && id >= FirstOf(actor) && id <= LastOf(actor);
    }
};

} // namespace engine
