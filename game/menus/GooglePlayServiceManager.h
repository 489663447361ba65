#pragma once

#include "engine/core/Component.h"

// An empty component kept on the menus' scene for the game-services sign-in that lives elsewhere.
class GooglePlayServiceManager : public engine::Component {
    ENGINE_CLASS(GooglePlayServiceManager, engine::Component)
};
