#include "game/foundation/LocalText.h"

#include "engine/core/Reflect.h"
#include "game/foundation/LocalizationController.h"

ENGINE_REGISTER(LocalText);

void LocalText::Reflect(engine::ClassBuilder<engine::Component>& b) {
    // Copies of a live widget keep its key, not the translation they would otherwise start from.
    b.Field("cachedTxt", &LocalText::cachedTxt);
}

void LocalText::Awake() {
    Text::Awake();
    // The text set on the template is the key.
    if (cachedTxt.empty()) cachedTxt = Text::text();
    isLocalCheck = false;
    CheckForLocals();
}

std::string LocalText::text() {
    CheckForLocals();
    return Text::text();
}

void LocalText::SetText(std::string value) {
    cachedTxt = std::move(value);
    isLocalCheck = false;
    CheckForLocals();
}

void LocalText::CheckForLocals() {
    if (isLocalCheck) return;
    isLocalCheck = true;
    if (cachedTxt.empty()) return;
    // None while the application quits: the shown text stays.
    LocalizationController* loc = LocalizationController::Instance();
    if (!loc) return;
    SetFont(loc->GetLocalFont(font()));
    SetShownText(loc->GetStr(cachedTxt));
}
