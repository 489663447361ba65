#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class CharAvatar;

// The mark on every collider of a racer: what the racer touches (coins, obstacles, pick-ups, sensors)
// finds the racer through it.
class CharSuppColliderData : public engine::Component {
    ENGINE_CLASS(CharSuppColliderData, engine::Component)

public:
    engine::Ref<CharAvatar> myCharAvatar;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
