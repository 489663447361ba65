#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace engine {
class Texture2D;
class TrailRenderer;
} // namespace engine

// A trail's flipbook: its texture runs through the sheet at the frame rate, starting again every second.
class ChangeTail : public engine::Component {
    ENGINE_CLASS(ChangeTail, engine::Component)

public:
    engine::Ref<engine::TrailRenderer> trail; // the object's own trail when unset
    std::vector<std::shared_ptr<engine::Texture2D>> textureSheet;
    int frameRate = 24;
    float time = 0.0f;

    // The frame shown at a time: trunc(fraction of the second × frame rate) modulo the sheet.
    static int FrameAt(float time, int frameRate, int frames);

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
