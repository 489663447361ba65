#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}

// The boot screen's progress bar: the filling is as wide as the background times the progress; hidden at 0.
class LoadingBar : public engine::Component {
    ENGINE_CLASS(LoadingBar, engine::Component)

public:
    engine::Ref<engine::RectTransform> progressBar;
    engine::Ref<engine::RectTransform> backGround;
    float _progress = 0.0f;

    void SetProgress(float progress);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
