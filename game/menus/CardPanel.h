#pragma once

#include "engine/core/Component.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Vector2.h"
#include "game/profile/CharShopInfo.h"

#include <functional>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Text;
} // namespace engine

class CustomScroller;
class ShopCard;

// One scrollable grid of shop cards; in its base form the characters. It lays out and sorts its cards,
// keeps the selection, prices an item with everything that comes with it, checks and charges the wallet,
// and writes the new look into the profile when an item is bought or put on. Hidden, it puts the player's
// own look back on the menu character.
class CardPanel : public engine::Component {
    ENGINE_CLASS(CardPanel, engine::Component)

public:
    using OnCardSellected = std::function<void(int cardID, bool ignoreWindow)>;

    OnCardSellected onCardSellected;
    std::vector<std::vector<engine::Ref<ShopCard>>> shopCards; // [column][row]
    int panelID = -1;
    int previewCharacterID = -1;
    engine::Ref<ShopCard> shopCard; // the card template
    engine::Ref<engine::Text> collectCounter;
    engine::Ref<engine::RectTransform> cardPanelMask;
    engine::Ref<engine::RectTransform> shopBack;
    engine::Dictionary<int, engine::Ref<ShopCard>> cardsBySkinID; // in creation order
    bool isShow = false;
    int cardsW = 0;
    engine::Vector2 cardSize, shift;
    engine::Ref<engine::Image> glowImage;
    int slideLockSide = -1;
    engine::Ref<CustomScroller> customScroller;

    bool isBuilded() const { return isBuilded_; }
    int sellectedCard() const { return sellectedCard_; }

    void Start() override;
    void LateUpdate() override;

    virtual void BuildPanel(float width, OnCardSellected onSellected) { (void)width, (void)onSellected; }
    virtual ShopInfo GetFixShop(int sellectedCard, bool ignoreOpened);
    virtual ShopInfo GetFixShop(const ShopInfo& shopInfo, bool ignoreOpened);
    virtual bool OnSellectPress(int sellectedCard);
    virtual float CreateShopCards(int cardsW, int cardsH, int maxCard, engine::Vector2 cardSize, engine::Vector2 shift);
    virtual void Show();
    virtual void Hide();

    void BuildMenu(float width, int count, float angle = 0.0f);
    float SortByPrice();
    void onPressCallback(engine::Vector2 index);
    void SellectCard(bool forceUpd, const std::vector<int>& skinIDs);
    void SellectCard(const std::vector<int>& skinIDs) { SellectCard(false, skinIDs); }
    ShopCard* GetCard(int skinID) const;
    void ShowQuests();
    void CheckShopGlow();

    // The bundle of a character: its attached skin with the skin's parts, its default hair and itself.
    // With ignoreOpened only what the player still lacks is priced (the two own prices always are).
    static CharShopInfo CharacterBundle(const CharShopInfo& character, bool ignoreOpened);
    // Charges the price: -1 level too low, 0 too little money, 1 paid in souls, 2 in gems, 4 free.
    static int CheckPrice(const ShopInfo& avShopInfo);
    // What CheckPrice would give, charging nothing; 0 for an owned or a free item.
    static int CheckPriceNoBuy(const ShopInfo& avShopInfo);
    // Columns of a grid in that width: a fraction above 0.6 of a card makes one more, and a width too
    // narrow for one card still gives one column.
    static int ColumnsFor(float width, float cardWidth);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // Makes a card from the template at a cell (the part common to every panel's CreateShopCards).
    ShopCard* MakeCard(int c, int r, int id);
    void PlaceCard(ShopCard* card, int c, int r) const;
    // Plays the purchase effect on the menu character.
    static void BuyPlay(int result);
    // Opens "Warning4" whose OK leads to the challenge list.
    void WarnLocked();
    // Charges for a bundle the player does not own yet, as CheckPrice does (a level lock warns); 5 for one
    // owned already, 0 when it cannot be had now.
    int Pay(const ShopInfo& bundle);
    // Puts the player's worn parts back on the menu character.
    static void RestoreLook();

    int sellectedCard_ = -1;
    bool isBuilded_ = false;
};
