#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

// How a character's puppet is drawn before anything is dressed on it: the colours and proportions of its
// shapes. It sits on the root of every character template under "Avatar/AvatarsHolder/".
class CharacterLook : public engine::Component {
    ENGINE_CLASS(CharacterLook, engine::Component)

public:
    engine::Vector3 skinColor{0.96f, 0.80f, 0.66f}; // face and hands, RGB 0..1
    engine::Vector3 bodyColor{0.50f, 0.50f, 0.50f}; // torso and limbs under the clothes
    engine::Vector3 hairColor{0.30f, 0.20f, 0.12f};
    float height = 1.0f;    // whole figure, 1 = the standard runner
    float headScale = 1.0f; // head relative to the figure

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
