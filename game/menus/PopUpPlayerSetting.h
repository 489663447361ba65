#pragma once

#include "engine/core/Color.h"
#include "game/foundation/PopUp.h"

#include <string>

namespace engine {
class Image;
class InputField;
} // namespace engine

// The player's lobby name and colour. A cancel puts back, and saves, what the dialog opened with.
class PopUpPlayerSetting : public PopUp {
    ENGINE_CLASS(PopUpPlayerSetting, PopUp)

public:
    engine::Ref<engine::InputField> iname;
    engine::Ref<engine::Image> color;
    std::string cachedName;
    engine::Color cachedColor;

    void Awake() override;
    bool Open() override;
    void OkBtnPress() override { PopUp::OkBtnPress(); }
    void CancelBtnPress() override;
    void OnNameEndEdit();
    void OnColorChange();
    void OnDebugModeChange() {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Apply(const std::string& name, engine::Color c);
};
