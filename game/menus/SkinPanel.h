#pragma once

#include "game/menus/CardPanel.h"

#include <vector>

class SkinInfo;

// The full-skins tab: skins by id from 1, except the unsold ones; a skin is priced with the parts the
// player still lacks and put on over the current character's default hair.
class SkinPanel : public CardPanel {
    ENGINE_CLASS(SkinPanel, CardPanel)

public:
    std::vector<int> skipedSkins{0, 22};

    void BuildPanel(float width, OnCardSellected onSellected) override;
    float CreateShopCards(int cardsW, int cardsH, int maxCard, engine::Vector2 cardSize,
                          engine::Vector2 shift) override;
    ShopInfo GetFixShop(int sellectedCard, bool ignoreOpened) override;
    ShopInfo GetFixShop(const ShopInfo& shopInfo, bool ignoreOpened) override;
    bool OnSellectPress(int sellectedCard) override;
    void Show() override;
    void Hide() override { CardPanel::Hide(); }

    // The bundle of a skin: its parts (only the missing ones priced with ignoreOpened) and itself.
    static ShopInfo SkinBundle(const SkinInfo& skin, bool ignoreOpened);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
