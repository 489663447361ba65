#pragma once

#include "game/menus/CardPanel.h"

class SkinPartInfo;

// The hats-and-hair tab: one card per entry of the catalogue's hats list (the head's undress entry
// included); a part is priced alone and put on by the exclusion rule. Bodies and legs derive from it.
class HatPanel : public CardPanel {
    ENGINE_CLASS(HatPanel, CardPanel)

public:
    void BuildPanel(float width, OnCardSellected onSellected) override;
    float CreateShopCards(int cardsW, int cardsH, int maxCard, engine::Vector2 cardSize,
                          engine::Vector2 shift) override;
    bool OnSellectPress(int sellectedCard) override;
    void Show() override;
    void Hide() override { CardPanel::Hide(); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // The list this tab shows.
    virtual int ItemCount() const;
    virtual SkinPartInfo* Item(int n) const;
};
