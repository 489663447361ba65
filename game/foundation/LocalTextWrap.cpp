/*
 * Swaps the label on its own object for its translation during Awake, using the text found there
 * as the key into the localization table.
 */
#include "game/foundation/LocalTextWrap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(LocalTextWrap);

void LocalTextWrap::Reflect(engine::ClassBuilder<engine::Component>& /*b*/) {}

void LocalTextWrap::Awake() {
    textComponent = GetComponent<engine::Text>();
    // Looked up only without a Text, so a widget wins when both are present.
    if (!textComponent) textMeshComponent = GetComponent<engine::TextMesh>();
    engine::Text* widget = textComponent.get();
    engine::TextMesh* mesh = textMeshComponent.get();
    if (!widget && !mesh) {
        SmartLogger::LogError("LocalTextWrap: Can't find Text or TextMesh Component");
        return;
    }
    if (isLocalCheck) return;
    // A second pass would take the translated text for a key, hence the flag.
    isLocalCheck = true;
    LocalizationController* loc = LocalizationController::Instance();
    if (!loc) return;
    if (widget) {
        widget->SetText(loc->GetStr(widget->text()));
        widget->SetFont(loc->GetLocalFont(widget->font()));
    } else {
        mesh->text = loc->GetStr(mesh->text);
    }
}
