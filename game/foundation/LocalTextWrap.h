#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
class TextMesh;
} // namespace engine

// Translates, once when created, the text widget on its object or else its text mesh (a label in the world):
// the text is taken as a key. A widget's font is replaced for the language; a text mesh keeps its font.
class LocalTextWrap : public engine::Component {
    ENGINE_CLASS(LocalTextWrap, engine::Component)

public:
    bool isLocalCheck = false;
    engine::Ref<engine::Text> textComponent;
    engine::Ref<engine::TextMesh> textMeshComponent;

    void Awake() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
