#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}

// Translates the text widget on its object once, when created: its text is taken as a key and its font
// replaced for the language. A text in the world is a text widget under a world-space canvas, so one
// widget type covers both.
class LocalTextWrap : public engine::Component {
    ENGINE_CLASS(LocalTextWrap, engine::Component)

public:
    bool isLocalCheck = false;
    engine::Ref<engine::Text> textComponent;

    void Awake() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
