/*
 * Keeps the installed game-services platform in one process-wide pointer that is never freed, and
 * creates the local layer when Get finds it empty.
 */
#include "engine/services/GameServices.h"

#include "engine/services/LocalGameServices.h"

namespace engine {
namespace {

std::unique_ptr<GameServices>& Installed() {
    static auto* services = new std::unique_ptr<GameServices>();
    return *services;
}

} // namespace

GameServices& GameServices::Get() {
    std::unique_ptr<GameServices>& s = Installed();
    if (!s) s = std::make_unique<LocalGameServices>();
    return *s;
}

// The previous platform is destroyed here, so references kept from an earlier Get become invalid.
void GameServices::Install(std::unique_ptr<GameServices> services) { Installed() = std::move(services); }

} // namespace engine
