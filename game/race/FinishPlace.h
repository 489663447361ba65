#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

// A podium decoration by the finish. Successive podiums start their animation 0, 1, 2, 0, ... s apart.
class FinishPlace : public engine::Component {
    ENGINE_CLASS(FinishPlace, engine::Component)

public:
    engine::Ref<engine::Animator> anim;
    static inline int counter = 0; // never reset

    void runAnim();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
