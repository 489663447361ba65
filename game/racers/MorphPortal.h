#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

// A portal that grows in and shrinks away; it stays where it is.
class MorphPortal : public engine::Component {
    ENGINE_CLASS(MorphPortal, engine::Component)

public:
    bool isFadeIn = false;
    bool isFadeOut = false;
    engine::Vector3 maxScale{0.3f, 0.3f, 0.3f};

    void StartPortal() { isFadeIn = true; }
    void EndPortal() {
        isFadeIn = false;
        isFadeOut = true;
    }

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
