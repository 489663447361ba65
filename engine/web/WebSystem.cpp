// Moves the web layer's requests on at the start of every frame, so a request becomes done between frames.

#include "engine/core/World.h"
#include "engine/web/WebRequest.h"

namespace engine {
namespace {

struct WebSystem : EngineSystem {
    int order() const override { return -890; } // beside the room service, before the game reads results
    void FrameBegin() override { Web::Poll(); }
};

[[maybe_unused]] const bool registered = [] {
    static WebSystem system;
    World::Get().AddSystem(&system);
    return true;
}();

} // namespace
} // namespace engine
