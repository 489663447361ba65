// Hooks the process's room-service client into the frame loop: received traffic, notices and due
// states at the start of each frame, and what the frame queued sent at its end.

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObjects.h"

namespace engine {
namespace {

struct NetSystem : EngineSystem {
    int order() const override { return -900; } // after input, before everything that reads the room
    void FrameBegin() override { NetClient::Main().Service(); }
    void FrameEnd() override { NetClient::Main().SendOutgoingCommands(); }
};

[[maybe_unused]] const bool registered = [] {
    static NetSystem system;
    World::Get().AddSystem(&system);
    NetObjects::Install(NetClient::Main());
    return true;
}();

} // namespace
} // namespace engine
