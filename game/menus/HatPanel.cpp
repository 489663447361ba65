/*
 * Builds a shop tab's cards from a list of skin parts, then sells the chosen part and puts it on.
 * The list comes through the virtual ItemCount and Item, so a derived tab can reuse the card and
 * purchase code with another list. CreateShopCards files cards under the part's skinID, and
 * OnSellectPress finds the part by that same id.
 */
#include "game/menus/HatPanel.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/menus/ShopCard.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

ENGINE_REGISTER(HatPanel);

void HatPanel::Reflect(engine::ClassBuilder<engine::Component>&) {}

int HatPanel::ItemCount() const { return SkinController::Instance()->FullHatsCount(); }
SkinPartInfo* HatPanel::Item(int n) const { return SkinController::Instance()->GetHat(n); }

void HatPanel::BuildPanel(float width, OnCardSellected onSellected) {
    onCardSellected = std::move(onSellected);
    BuildMenu(width, ItemCount());
    if (shopBack) shopBack->SetAnchoredPosition({shopBack->anchoredPosition().x, 0.0f});
}

float HatPanel::CreateShopCards(int w, int h, int maxCard, engine::Vector2 size, engine::Vector2 s) {
    cardsW = w;
    cardSize = size;
    shift = s;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Items fill row by row: with w = 4, row 2, column 1 is item 9. A null item leaves its
            // cell empty.
            const int n = r * w + c;
            if (n >= maxCard) continue;
            SkinPartInfo* part = Item(n);
            if (!part) continue;
            ShopCard* card = MakeCard(c, r, part->skinID);
            card->cardType = ShopCard::CardType::TYPE_PART;
            card->SetButtonView(true);
            // A part is priced alone; the undress entry (-1 souls) sorts first.
            card->fixedPrice =
                engine::TruncToInt(static_cast<double>(part->shopInfo.gemsBoost) * 350.0 + part->shopInfo.souls);
            cardsBySkinID.Set(part->skinID, card);
        }
    SellectCard(false, {-1});
    // Sorting comes last because it needs every fixedPrice: gemsBoost 2 with 100 souls ranks as
    // 800.
    return SortByPrice();
}

bool HatPanel::OnSellectPress(int id) {
    sellectedCard_ = id;
    SkinController* catalogue = SkinController::Instance();
    SkinPartInfo* part = catalogue->GetSkinPart(id);
    if (!part) {
        SmartLogger::LogError("HatPanel: no part " + std::to_string(id));
        return false;
    }
    ShopInfo& info = part->shopInfo;
    // Priced as its card shows it, also when no card has been drawn yet (an unpriced record costs nothing).
    info.FixPrice(info);
    const int result = Pay(info);
    // A zero result ends the press before anything is opened or worn, though sellectedCard_ has
    // already changed.
    if (result == 0) return false;
    if (!info.isOpened) BuyPlay(result);
    info.isOpened = true;
    // Must follow the line that opens the part: with two of three parts open, buying the third
    // opens the parent skin too.
    if (SkinInfo* parent = catalogue->GetSkin(part->parentSkin); parent && !parent->shopInfo.isOpened) {
        bool all = true;
        for (const SkinPartInfo* p : parent->skinParts) all = all && p->shopInfo.isOpened;
        if (all) parent->shopInfo.isOpened = true;
    }
    Utils::RemoveDissalowedSkinPart(*part, PlayerInfo::Instance()->skinParts);
    SellectCard(true, {id});
    return true;
}

void HatPanel::Show() {
    CardPanel::Show();
    SellectCard(true, {-1});
}
