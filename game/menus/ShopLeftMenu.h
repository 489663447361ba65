#pragma once

#include "game/menus/SlideMainMenu.h"

class CardPanel;
class PaidButton;
class ShopInfo;
class PopUpMoreGems;

// The character shop (carousel screen 1): the character grid and the buy button. Choosing a card dresses
// only the menu character; the buy button buys or puts on, offers the missing amount, and saves.
class ShopLeftMenu : public SlideMainMenu {
    ENGINE_CLASS(ShopLeftMenu, SlideMainMenu)

public:
    static constexpr float kHideTime = 0.575f;

    engine::Ref<CardPanel> charPanel;
    engine::Ref<PaidButton> paidButton;

    void OnAwake() override;
    void OnScreenPosChange() override;
    void Show() override;
    void Hide() override;
    CustomScroller* activeScroller() const override;

    void onCardSellected(int skinID, bool ignoreActiveWindow);
    void OnSellectPress();
    void OnCharacterMenuShow();
    void _hide();

    // Opens "MoreGems" for the part of a price the wallet lacks (both shop screens); gives the pop-up, or none
    // when the record has no price.
    static PopUpMoreGems* OfferMissing(const ShopInfo& record);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
