#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class RectTransform;
} // namespace engine

// Scales a splash picture to the height of its screen area, keeping its proportions.
class splash : public engine::Component {
    ENGINE_CLASS(splash, engine::Component)

public:
    engine::Ref<engine::Image> splashImage;
    engine::Ref<engine::RectTransform> holder;

    void Start() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
