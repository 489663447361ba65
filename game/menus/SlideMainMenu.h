#pragma once

#include "game/menus/AbstractMenu.h"

#include <cstdint>

class CustomScroller;

// Base of a screen of the main-menu carousel: its slot, and whether the carousel places, shows and hides it.
class SlideMainMenu : public AbstractMenu {
    ENGINE_CLASS(SlideMainMenu, AbstractMenu)

public:
    engine::Ref<MainMenu> mainMenu;
    bool isWorldSpaceMenu = true;
    int32_t menuId = 0; // stands menuId screen widths right of the interface camera

    // False stops a horizontal drag from turning the carousel while this screen is current.
    virtual bool allowToSlide() const { return true; }
    // The card list whose gesture decides whether a drag may turn the carousel (the shop screens' active
    // panel); none lets every drag turn it.
    virtual CustomScroller* activeScroller() const { return nullptr; }
    // Called once the carousel has placed its screens.
    virtual void OnScreenPosChange() {}
    void SetMainMenu(MainMenu* mm);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
