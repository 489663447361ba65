/*
 * Maps a numeric cause to a fixed identifier string through one switch, with no state and no
 * allocation.
 */
#include "engine/net/wire/NetCodes.h"

namespace engine::NetCause {

const char* Name(int32_t cause) {
    switch (cause) {
    case kNone:
        return "None";
    case kServerUnreachable:
        return "ServerUnreachable";
    case kTimedOut:
        return "TimedOut";
    case kServerShutdown:
        return "ServerShutdown";
    case kProtocolMismatch:
        return "ProtocolMismatch";
    case kKicked:
        return "Kicked";
    case kRoomNotFound:
        return "RoomNotFound";
    case kRoomFull:
        return "RoomFull";
    case kRoomClosed:
        return "RoomClosed";
    case kRoomNameTaken:
        return "RoomNameTaken";
    case kNoRandomRoom:
        return "NoRandomRoom";
    case kBadRequest:
        return "BadRequest";
    case kLimitReached:
        return "LimitReached";
    case kNotMaster:
        return "NotMaster";
    case kTooManyUsers:
        return "TooManyUsers";
    // Codes without a case, such as 6 or a negative number, end here, so a caller gets a non-null
    // string for any input; it is a literal and must not be freed.
    default:
        return "Unknown";
    }
}

} // namespace engine::NetCause
