#pragma once

#include "engine/core/Component.h"

// Builds the interface of the menus' scene when it wakes: the character scene with its pedestal, the
// interface camera, the main-menu carousel with its screens and bottom bar, the full-screen menus, and the
// interface's controller that registers them. Placed last in the scene, after the managers.
class GUIBuilder : public engine::Component {
    ENGINE_CLASS(GUIBuilder, engine::Component)

public:
    void Awake() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
