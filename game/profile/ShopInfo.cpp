#include "game/profile/ShopInfo.h"

#include "engine/core/Numbers.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>

void ShopInfo::Add(const ShopInfo& other, SkinPartType skinPartType) {
    isOpened = isOpened && other.isOpened;
    level = std::max(level, other.level);
    premiality = std::max(premiality, other.premiality);
    souls = engine::WrapAdd(souls, other.souls);
    gemsBoost = engine::WrapAdd(gemsBoost, other.gemsBoost);
    if (skinPartType == SkinPartType::NONE) return;
    RecordSlot(other, skinPartType);
}

void ShopInfo::AddChainPart(const ShopInfo& other, SkinPartType skinPartType) { RecordSlot(other, skinPartType); }

void ShopInfo::RecordSlot(const ShopInfo& other, SkinPartType skinPartType) {
    if (!linkedParts) linkedParts.emplace();
    bool toBuy = !other.isOpened && (other.souls > 0 || other.gemsBoost > 0);
    // Counted first, then recorded: a slot recorded twice throws with the component already counted.
    if (toBuy) ++parts;
    linkedParts->Add(skinPartType, toBuy);
}

void ShopInfo::SetSkinPart(SkinPartType skinPartType) {
    linkedParts.emplace();
    linkedParts->Add(skinPartType, true);
}

namespace {
// The nearest multiple of step for v > 0, a half step going to the even multiple.
long long RoundToStep(long long v, long long step) {
    long long q = v / step, twice = 2 * (v % step);
    if (twice > step || (twice == step && (q & 1) != 0)) ++q;
    return q * step;
}
} // namespace

float ShopInfo::RoundBasePrice(long long v) {
    if (v <= 50) return static_cast<float>(v);
    if (v <= 1000) return static_cast<float>(RoundToStep(v, 5));
    if (v < 10000) return static_cast<float>(RoundToStep(v, 50));
    return static_cast<float>(v / 1000 * 1000);
}

float ShopInfo::RoundSalePrice(long long v) {
    if (v < 10000) return RoundBasePrice(v);
    return static_cast<float>(RoundToStep(v, 1000));
}

void ShopInfo::FixPrice(const ShopInfo& basicShop) {
    if (&basicShop != this) {
        name = basicShop.name;
        dispayedName = basicShop.dispayedName;
        defaultViewCharacter = basicShop.defaultViewCharacter;
        itemID = basicShop.itemID;
    }
    long long base = souls;
    if (gemsBoost > 0) {
        // The whole price is in gems then; the souls part is converted at the profile's rate.
        gemsBoost = (IntEnc(gemsBoost) + IntEnc(souls) / PlayerInfo::gemsToSoul).GetValue();
        souls = 0;
        base = gemsBoost;
    }
    // Exact integer parts of base x 0.9 and base x 0.8 (toward zero, like the plain cast of the product).
    long long sale = base;
    if (parts == 3)
        sale = base * 9 / 10;
    else if (parts >= 4)
        sale = base * 8 / 10;
    basePrice = RoundBasePrice(base);
    salePrice = RoundSalePrice(sale);
}
