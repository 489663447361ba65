#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"

#include <cstdint>
#include <map>

namespace engine {
class Canvas;
}
class MainMenu;

// Base of the full-screen menus and their registry: one menu per id, entered by the interface's
// controller at start-up, shown and hidden through Show and Hide.
class AbstractMenu : public engine::Component {
    ENGINE_CLASS(AbstractMenu, engine::Component)

public:
    enum class MenuListID : int32_t {
        MAIN = 0,
        LOBBY = 1,
        GAME = 2,
        PAUSE = 3,
        END = 4,
        NONE = 5,
        LOBBY_ROOM = 6,
        SHARE = 7
    };

    MenuListID menuID = MenuListID::NONE;

    MenuListID MenuID() const { return menuID; }
    engine::Canvas* canvas() const;
    bool isShow() const { return isShow_; }

    void Awake() final;
    void OnDestroy() override;

    virtual void OnAwake() {}
    virtual void Show();
    virtual void Hide();

    static void RegisterMenu(AbstractMenu* menu);
    // Removes the entry under the menu's id only when it holds this menu, so a duplicate that never got in
    // cannot take the first menu's entry with it.
    static void UnRegisterMenu(AbstractMenu* menu);
    static void HideAll();
    static void ShowMenu(MenuListID menuID, bool hideOthers);
    static AbstractMenu* GetMenu(MenuListID menuID);
    static MainMenu* GetMainMenu();
    static void ClearRegistry();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    bool isShow_ = false;

private:
    static std::map<MenuListID, engine::Ref<AbstractMenu>>& menuByIDs();
    engine::Ref<engine::Canvas> canvas_;
};

ENGINE_ENUM_NAMES(AbstractMenu::MenuListID, {AbstractMenu::MenuListID::MAIN, "MAIN"},
                  {AbstractMenu::MenuListID::LOBBY, "LOBBY"}, {AbstractMenu::MenuListID::GAME, "GAME"},
                  {AbstractMenu::MenuListID::PAUSE, "PAUSE"}, {AbstractMenu::MenuListID::END, "END"},
                  {AbstractMenu::MenuListID::NONE, "NONE"}, {AbstractMenu::MenuListID::LOBBY_ROOM, "LOBBY_ROOM"},
                  {AbstractMenu::MenuListID::SHARE, "SHARE"});
