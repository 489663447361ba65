/*
 * Fills the full-skins tab and settles what happens when one is pressed. CreateShopCards makes one
 * card per sold skin id and lets the base class order them by price. Both the card prices and the
 * payment come from SkinBundle, which adds up a skin's parts and the skin itself. A successful
 * press opens the skin and its parts, rebuilds the player's worn parts and selects the card again.
 */
#include "game/menus/SkinPanel.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/menus/ShopCard.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

#include <algorithm>

ENGINE_REGISTER(SkinPanel);

void SkinPanel::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("skipedSkins", &SkinPanel::skipedSkins); }

void SkinPanel::BuildPanel(float width, OnCardSellected onSellected) {
    onCardSellected = std::move(onSellected);
    BuildMenu(width, SkinController::Instance()->FullSkinCount());
    if (shopBack) shopBack->SetAnchoredPosition({shopBack->anchoredPosition().x, 0.0f});
}

float SkinPanel::CreateShopCards(int w, int h, int maxCard, engine::Vector2 size, engine::Vector2 s) {
    cardsW = w;
    cardSize = size;
    shift = s;
    int i = 1;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c, ++i) {
            // The id advances with each grid cell, even a skipped one, so a card's id is its cell
            // number counted from 1, and maxCard itself gets no card.
            if (i >= maxCard || std::find(skipedSkins.begin(), skipedSkins.end(), i) != skipedSkins.end()) continue;
            ShopCard* card = MakeCard(c, r, i);
            card->cardType = ShopCard::CardType::TYPE_SKIN;
            card->SetButtonView(true);
            const ShopInfo full = GetFixShop(i, false);
            // One sortable number from two currencies, with each gem weighing 350 souls: 2 gems
            // and 100 souls give 800. Parts already owned count too, so the order doesn't shift
            // with purchases.
            card->fixedPrice = engine::TruncToInt(static_cast<double>(full.gemsBoost) * 350.0 + full.souls);
            cardsBySkinID.Set(i, card);
        }
    return SortByPrice();
}

ShopInfo SkinPanel::SkinBundle(const SkinInfo& skin, bool ignoreOpened) {
    ShopInfo bundle(true);
    for (SkinPartInfo* part : skin.skinParts) {
        // An opened part still joins the bundle, but through the chain call instead of the priced
        // one.
        if (ignoreOpened && part->shopInfo.isOpened)
            bundle.AddChainPart(part->shopInfo, part->skinPartType);
        else
            bundle.Add(part->shopInfo, part->skinPartType);
    }
    bundle.Add(skin.shopInfo, SkinPartType::NONE);
    bundle.FixPrice(skin.shopInfo);
    return bundle;
}

ShopInfo SkinPanel::GetFixShop(const ShopInfo& shopInfo, bool ignoreOpened) {
    SkinInfo* skin = SkinController::Instance()->GetSkin(shopInfo.itemID);
    return skin ? SkinBundle(*skin, ignoreOpened) : ShopInfo(false);
}

ShopInfo SkinPanel::GetFixShop(int id, bool ignoreOpened) {
    SkinInfo* skin = SkinController::Instance()->GetSkin(id);
    return skin ? SkinBundle(*skin, ignoreOpened) : ShopInfo(false);
}

bool SkinPanel::OnSellectPress(int id) {
    sellectedCard_ = id;
    SkinController* catalogue = SkinController::Instance();
    SkinInfo* skin = catalogue->GetSkin(id);
    if (!skin) {
        SmartLogger::LogError("SkinPanel: no skin " + std::to_string(id));
        return false;
    }
    // Must be computed before the parts are marked as opened below, or they would all count as
    // owned.
    const ShopInfo bundle = GetFixShop(id, true);
    const int result = Pay(bundle);
    // Nothing has been opened or put on at this point, so a refused payment leaves the outfit as
    // it was.
    if (result == 0) return false;
    if (!skin->shopInfo.isOpened) BuyPlay(result);
    skin->shopInfo.isOpened = true;
    PlayerInfo* player = PlayerInfo::Instance();
    // The old outfit goes first and the default hair comes next, so that the skin's own parts are
    // applied over it.
    player->skinParts.Clear();
    if (SkinPartInfo* hair = catalogue->GetDefaultHair(player->currentCharacter.GetValue()))
        player->skinParts.Set(hair->skinPartType, hair->skinID);
    for (SkinPartInfo* part : skin->skinParts) {
        part->shopInfo.isOpened = true;
        Utils::RemoveDissalowedSkinPart(*part, player->skinParts);
    }
    player->currentSkin = skin->skinID;
    SellectCard(true, {id});
    return true;
}

void SkinPanel::Show() {
    CardPanel::Show();
    SellectCard(true, {-1});
}
