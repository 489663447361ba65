#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class CharAvatar;

// The marker on every collider of a racer: whatever touches the collider (coins, pick-ups, projectiles,
// obstacles, bot sensors) finds the racer through it.
class CharSuppColliderData : public engine::Component {
    ENGINE_CLASS(CharSuppColliderData, engine::Component)

public:
    engine::Ref<CharAvatar> myCharAvatar; // set on the racer's template

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
