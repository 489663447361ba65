#pragma once

#include "game/foundation/IntEnc.h"
#include "game/menus/HintController.h"
#include "game/profile/SkinPartType.h"
#include "game/menus/SlideMainMenu.h"

#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

class CardPanel;
class PaidButton;
class ShopLeftMenu;

// The skins-and-parts shop (carousel screen -1): four tabs (skins, hats and hair, bodies, legs) with their
// badges and one buy button. A choice dresses only the menu character, switching it to the character an
// item is made for; the buy button buys, puts on, takes off or switches to the character shop, and saves.
class ShopRightMenu : public SlideMainMenu {
    ENGINE_CLASS(ShopRightMenu, SlideMainMenu)

public:
    static constexpr float kHideTime = 0.575f;

    std::vector<engine::Ref<CardPanel>> charPanels; // 0 skins, 1 hats and hair, 2 bodies, 3 legs
    engine::Ref<ShopLeftMenu> shopLeftMenu;
    std::vector<engine::Ref<engine::GameObject>> tabsBtn;
    std::vector<engine::Ref<engine::Text>> tabsHints;
    engine::Ref<PaidButton> paidButton;

    CardPanel* ActivePanel() const { return activePanel.get(); }

    void OnAwake() override;
    void OnScreenPosChange() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CustomScroller* activeScroller() const override;

    void onCardSellected(int cardID, bool ignoreWindow);
    void OnSellectPress();
    void SellectMenu(int sellectID);
    void buildActivePanel();
    void hint(HintController::UpdateMask mask, int hints, int btnID);
    void _hide();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void DressPreview(int character, const engine::Dictionary<SkinPartType, IntEnc>& set);
    engine::Ref<CardPanel> activePanel;
};
