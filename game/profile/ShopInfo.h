#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Dictionary.h"
#include "game/profile/SkinPartType.h"

#include <optional>
#include <string>

// An item's rarity class.
enum class Premiality : int { PREM_NONE = 0, PREM_MAGIC = 1, PREM_UNIQUE = 2, PREM_RARE = 3 };

ENGINE_ENUM_NAMES(Premiality, {Premiality::PREM_NONE, "PREM_NONE"}, {Premiality::PREM_MAGIC, "PREM_MAGIC"},
                  {Premiality::PREM_UNIQUE, "PREM_UNIQUE"}, {Premiality::PREM_RARE, "PREM_RARE"});

// The price and ownership record of every catalogue item (characters, full skins, skin parts). The shop
// also builds one per card as a bundle of an item and its components, then finishes its price.
class ShopInfo {
public:
    std::string name;         // the item's key
    std::string dispayedName; // the name shown to the player
    int itemID = 0;           // character position, skin id or part id
    bool isOpened = false;    // the player owns it
    int level = 0;            // player level needed to buy it (0: none)
    std::string defaultViewCharacter;
    std::string shopIcon;   // the card's drawn icon; empty: the shop picks one by the item's kind
    int souls = 0;          // souls price (0: none; -1 marks the undress entries)
    int gemsBoost = 0;      // gems price (0: none)
    float basePrice = 0.0f; // shown before the discount, set by FixPrice
    float salePrice = 0.0f; // charged, set by FixPrice
    Premiality premiality = Premiality::PREM_NONE;
    // In a bundle: one entry per component slot, true while that component is closed and has a price.
    std::optional<engine::Dictionary<SkinPartType, bool>> linkedParts;
    int parts = 0; // in a bundle: components still closed and priced

    ShopInfo() = default;
    explicit ShopInfo(bool opened) : isOpened(opened) {}

    // Merges a component's price and state into this bundle. NONE is the skin's own record and adds no
    // slot; any other slot is recorded once per bundle (a second record of it fails, after the price is merged
    // and the component counted).
    void Add(const ShopInfo& other, SkinPartType skinPartType);
    // Records a component's slot without merging its price, level, rarity or opened state.
    void AddChainPart(const ShopInfo& other, SkinPartType skinPartType);
    // Makes the bundle hold exactly this slot, still to buy.
    void SetSkinPart(SkinPartType skinPartType);
    // Folds souls into gems when there is a gems price, applies the bundle discount and rounds both prices
    // for display; identity fields come from basicShop (which may be this record).
    void FixPrice(const ShopInfo& basicShop);

    // The display rounding of a price: the shown price rounds down from 10,000 up, the charged one rounds
    // to the nearest thousand there.
    static float RoundBasePrice(long long price);
    static float RoundSalePrice(long long price);

    template <class R> static void ReflectFields(engine::ClassBuilder<R>& b) {
        b.Field("name", &ShopInfo::name)
            .Field("dispayedName", &ShopInfo::dispayedName)
            .Field("itemID", &ShopInfo::itemID)
            .Field("isOpened", &ShopInfo::isOpened)
            .Field("level", &ShopInfo::level)
            .Field("defaultViewCharacter", &ShopInfo::defaultViewCharacter)
            .Field("shopIcon", &ShopInfo::shopIcon)
            .Field("souls", &ShopInfo::souls)
            .Field("gemsBoost", &ShopInfo::gemsBoost)
            .Field("premiality", &ShopInfo::premiality);
    }
    static void Reflect(engine::ClassBuilder<ShopInfo>& b) { ReflectFields(b); }

private:
    void RecordSlot(const ShopInfo& other, SkinPartType skinPartType);
};
