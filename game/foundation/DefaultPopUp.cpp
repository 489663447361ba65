/*
 * Hands the callbacks and the content on to PopUp, then writes the same content into the dialog's
 * own text field if it has one.
 */
#include "game/foundation/DefaultPopUp.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(DefaultPopUp);

void DefaultPopUp::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("contentText", &DefaultPopUp::contentText);
    b.Method("OnClickPress", &DefaultPopUp::OnClickPress);
}

void DefaultPopUp::SetContent(PopUpCallBack pOnOkPress, PopUpCallBack pOnCancelPress, PopUpCallBack pOnClosePress,
                              const std::string& content) {
    // The callbacks are moved from here and must not be used afterwards; content is passed unmoved
    // and still serves the label.
    PopUp::SetContent(std::move(pOnOkPress), std::move(pOnCancelPress), std::move(pOnClosePress), content);
    if (engine::Text* t = contentText.get()) t->SetText(content);
}
