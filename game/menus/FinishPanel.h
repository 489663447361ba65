#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}

// The finish panel's way on (its control): shown only once every racer of the roster has finished. The
// panel's looping clip asks, through OnShowCheck.
class FinishPanel : public engine::Component {
    ENGINE_CLASS(FinishPanel, engine::Component)

public:
    engine::Ref<engine::RectTransform> panel;

    void OnShowCheck();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
