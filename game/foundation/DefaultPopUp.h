#pragma once

#include "game/foundation/PopUp.h"

// The plain message dialog: SetContent also writes the text into its content field.
class DefaultPopUp : public PopUp {
    ENGINE_CLASS(DefaultPopUp, PopUp)

public:
    engine::Ref<engine::Text> contentText;

    bool Open() override { return PopUp::Open(); }
    void SetContent(PopUpCallBack pOnOkPress, PopUpCallBack pOnCancelPress, PopUpCallBack pOnClosePress,
                    const std::string& content) override;
    void OnClickPress() {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
