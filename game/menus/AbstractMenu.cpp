/*
 * Keeps a static map from menu id to menu and shows or hides menus through it. Awake does not
 * enter a menu: RegisterMenu must be called for it, while OnDestroy takes it out again. The map
 * holds Refs, so lookups and loops check that an entry is still alive. menuID must stay the same
 * while a menu is registered, because removal looks the entry up by the current id.
 */
#include "game/menus/AbstractMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/MainMenu.h"

#include <string>

ENGINE_REGISTER(AbstractMenu);

void AbstractMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("menuID", &AbstractMenu::menuID);
    b.Method("Show", &AbstractMenu::Show).Method("Hide", &AbstractMenu::Hide);
}

std::map<AbstractMenu::MenuListID, engine::Ref<AbstractMenu>>& AbstractMenu::menuByIDs() {
    // Entries of deleted menus read as none and are overwritten by the next registration.
    static std::map<MenuListID, engine::Ref<AbstractMenu>> registry;
    return registry;
}

engine::Canvas* AbstractMenu::canvas() const { return canvas_.get(); }

void AbstractMenu::Awake() {
    canvas_ = GetComponent<engine::Canvas>();
    // Derived menus start up here, since Awake is final; canvas() is already filled in by then.
    OnAwake();
}

// An override in a derived menu must call this one, or the menu's entry stays in the map.
void AbstractMenu::OnDestroy() { UnRegisterMenu(this); }

void AbstractMenu::Show() {
    // Set before activation, so code that SetActive triggers already reads the new state.
    isShow_ = true;
    gameObject()->SetActive(true);
}

void AbstractMenu::Hide() {
    isShow_ = false;
    gameObject()->SetActive(false);
}

void AbstractMenu::RegisterMenu(AbstractMenu* menu) {
    if (!menu || menu->menuID == MenuListID::NONE) return;
    auto& registry = menuByIDs();
    auto it = registry.find(menu->menuID);
    // The first live menu keeps the id. An entry whose menu is gone does not block, and is
    // overwritten below.
    if (it != registry.end() && it->second) {
        SmartLogger::Log("AbstractMenu: Try to register menu, but type of it[" +
                         std::string(engine::EnumToString(menu->menuID)) + "] already registered");
        return;
    }
    registry[menu->menuID] = menu;
}

void AbstractMenu::UnRegisterMenu(AbstractMenu* menu) {
    if (!menu) return;
    auto& registry = menuByIDs();
    auto it = registry.find(menu->menuID);
    if (it == registry.end()) return;
    // Only a different live menu protects the entry; one that reads as none is erased, whichever
    // menu of that id asks.
    if (it->second && it->second.get() != menu) {
        SmartLogger::Log("AbstractMenu: a second menu of type[" + std::string(engine::EnumToString(menu->menuID)) +
                         "] went away; the registered one stays");
        return;
    }
    registry.erase(it);
}

void AbstractMenu::HideAll() {
    // Copied: a Hide may register or drop menus.
    std::vector<engine::Ref<AbstractMenu>> menus;
    for (auto& [id, menu] : menuByIDs()) menus.push_back(menu);
    for (auto& menu : menus)
        if (menu) menu->Hide();
}

void AbstractMenu::ShowMenu(MenuListID menuID, bool hideOthers) {
    AbstractMenu* shown = GetMenu(menuID);
    // An id without a live menu leaves the screen as it is: the others are not hidden either.
    if (!shown) return;
    if (hideOthers) {
        std::vector<engine::Ref<AbstractMenu>> others;
        for (auto& [id, menu] : menuByIDs())
            if (menu && menu.get() != shown) others.push_back(menu);
        // Hiding works on a copy because a Hide may change the map, and each Ref is tested again
        // because an earlier Hide may have deleted its menu.
        for (auto& menu : others)
            if (menu) menu->Hide();
    }
    shown->Show();
}

AbstractMenu* AbstractMenu::GetMenu(MenuListID menuID) {
    auto& registry = menuByIDs();
    auto it = registry.find(menuID);
    return it == registry.end() ? nullptr : it->second.get();
}

// Null also when the menu registered under MAIN is not a MainMenu.
MainMenu* AbstractMenu::GetMainMenu() { return dynamic_cast<MainMenu*>(GetMenu(MenuListID::MAIN)); }

void AbstractMenu::ClearRegistry() { menuByIDs().clear(); }
