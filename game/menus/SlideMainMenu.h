#pragma once

#include "game/menus/AbstractMenu.h"

#include <cstdint>

// Base of a screen of the main-menu carousel: its slot, and whether the carousel places, shows and hides it.
class SlideMainMenu : public AbstractMenu {
    ENGINE_CLASS(SlideMainMenu, AbstractMenu)

public:
    engine::Ref<MainMenu> mainMenu;
    bool isWorldSpaceMenu = true;
    int32_t menuId = 0; // stands menuId screen widths right of the interface camera

    // False stops a horizontal drag from turning the carousel while this screen is current.
    virtual bool allowToSlide() const { return true; }
    // Called once the carousel has placed its screens.
    virtual void OnScreenPosChange() {}
    void SetMainMenu(MainMenu* mm);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
