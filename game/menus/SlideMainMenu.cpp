/*
 * Links a carousel screen to its main menu, which is handed the screen in return; null only clears
 * the screen's own link.
 */
#include "game/menus/SlideMainMenu.h"

#include "engine/core/Reflect.h"
#include "game/menus/MainMenu.h"

ENGINE_REGISTER(SlideMainMenu);

void SlideMainMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("mainMenu", &SlideMainMenu::mainMenu)
        .Field("isWorldSpaceMenu", &SlideMainMenu::isWorldSpaceMenu)
        .Field("menuId", &SlideMainMenu::menuId);
}

void SlideMainMenu::SetMainMenu(MainMenu* mm) {
    mainMenu = mm;
    if (mm) mm->AddSlideMenu(this);
}
