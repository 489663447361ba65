#include "game/foundation/LocalTextWrap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(LocalTextWrap);

void LocalTextWrap::Reflect(engine::ClassBuilder<engine::Component>& /*b*/) {}

void LocalTextWrap::Awake() {
    textComponent = GetComponent<engine::Text>();
    engine::Text* t = textComponent.get();
    if (!t) {
        SmartLogger::LogError("LocalTextWrap: Can't find Text or TextMesh Component");
        return;
    }
    if (isLocalCheck) return;
    isLocalCheck = true;
    LocalizationController* loc = LocalizationController::Instance();
    if (!loc) return;
    t->SetText(loc->GetStr(t->text()));
    t->SetFont(loc->GetLocalFont(t->font()));
}
