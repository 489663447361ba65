#pragma once

#include "engine/ui/Text.h"

#include <string>

// A text widget whose text is always a localization key: it shows the key's translation, in the font that
// the language replaces its font with. Writing `text` sets a new key; reading gives what is shown.
class LocalText : public engine::Text {
    ENGINE_CLASS(LocalText, engine::Text)

public:
    bool isLocalCheck = false; // the current key has been translated
    std::string cachedTxt;     // the current key

    std::string text() override;
    // An empty key leaves the shown text as it was.
    void SetText(std::string value) override;

    void Awake() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void CheckForLocals();
};
