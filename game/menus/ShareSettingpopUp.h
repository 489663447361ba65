#pragma once

#include "game/foundation/PopUp.h"
#include "game/menus/ShareMenu.h"

namespace engine {
class Image;
class Slider;
class Toggle;
} // namespace engine

// The share screen's settings ("ShareSetting"): whether name and trophies show, and the backdrop's hue
// with an example swatch. Each change goes straight to the screen's options.
class ShareSettingpopUp : public PopUp {
    ENGINE_CLASS(ShareSettingpopUp, PopUp)

public:
    ShareMenu::ShareOption* shareOption = nullptr; // the screen's, set when opened
    engine::Ref<ShareMenu> shareMenu;
    engine::Ref<engine::Image> hueExample;
    engine::Ref<engine::Slider> hueSlider;
    engine::Ref<engine::Toggle> nameToggle, trophyToggle;

    void Awake() override;

    void SetShareOption(ShareMenu* menu, ShareMenu::ShareOption* option);
    void SetNameVisibility();
    void SetTrophyVisibility();
    void SetHUE();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void BuildLook();
    void ShowHue(float hue);
    // A change that comes from filling the pop-up is not the player's.
    bool filling_ = false;
};
