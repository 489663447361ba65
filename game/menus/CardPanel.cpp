/*
 * Builds a grid of cards once, then runs selection, pricing and purchase over it. BuildMenu finds
 * the columns and rows, CreateShopCards fills them by id, and SortByPrice moves the cards on
 * screen while shopCards keeps the cell each was made in. A press brings back that cell and ends
 * in SellectCard. OnSellectPress charges for the bundle from GetFixShop and only then writes the
 * character, skin and hair into PlayerInfo. Show notes the current character, so that Hide can
 * undo a preview.
 */
#include "game/menus/CardPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/CustomScroller.h"
#include "game/menus/MainMenu.h"
#include "game/menus/ShopCard.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(CardPanel);

void CardPanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("panelID", &CardPanel::panelID)
        .Field("shopCard", &CardPanel::shopCard)
        .Field("collectCounter", &CardPanel::collectCounter)
        .Field("cardPanelMask", &CardPanel::cardPanelMask)
        .Field("shopBack", &CardPanel::shopBack)
        .Field("glowImage", &CardPanel::glowImage)
        .Field("slideLockSide", &CardPanel::slideLockSide);
    b.Method("ShowQuests", &CardPanel::ShowQuests);
}

void CardPanel::Start() {
    if (shopBack) customScroller = shopBack->GetComponent<CustomScroller>();
}

// The glow depends on how far the list is scrolled, so it is worked out again every frame.
void CardPanel::LateUpdate() { CheckShopGlow(); }

int CardPanel::ColumnsFor(float width, float cardWidth) {
    // Written as negated comparisons so that NaN also ends in one column.
    if (!(cardWidth > 0.0f) || !(width > 0.0f)) return 1;
    const float n = width / cardWidth;
    const float whole = std::floor(n);
    // A width of 1000 with cards of 300 gives 3.33 and so 3 columns; 1100 gives 3.67, and the
    // fraction above 0.6 makes it 4.
    const int columns = engine::TruncToInt(n - whole > 0.6f ? std::ceil(n) : whole);
    return std::max(columns, 1);
}

void CardPanel::BuildMenu(float width, int count, float) {
    // The grid is built once and later calls change nothing. A call with no items or no template
    // leaves it unbuilt, so it can be tried again.
    if (count <= 0 || isBuilded_ || !shopCard || !shopBack) return;
    const engine::Vector2 size = shopCard->size;
    const int columns = ColumnsFor(width, size.x);
    // Rounds up, so 10 cards in 4 columns take 3 rows.
    const int rows = (count + columns - 1) / columns;
    // The cells must exist before CreateShopCards runs, because MakeCard assigns into them without
    // growing the vectors. Cells past the last card stay null.
    shopCards.assign(static_cast<size_t>(columns), std::vector<engine::Ref<ShopCard>>(static_cast<size_t>(rows)));
    // The margin that centres the grid, negative when the grid is wider than shopBack. With a
    // width of 1000 and four cards of 300 it is 500 - 600 = -100; the mask then gets 200 of extra
    // width and shopBack moves 100 to the right.
    const float left = shopBack->rect().width * 0.5f - size.x * static_cast<float>(columns) * 0.5f;
    const float bottom = CreateShopCards(columns, rows, count, size, {left, 26.0f});
    if (cardPanelMask) cardPanelMask->SetSizeDelta({left < 0.0f ? -2.0f * left : 0.0f, cardPanelMask->sizeDelta().y});
    engine::Vector2 back = shopBack->anchoredPosition();
    if (left <= 0.0f) back.x = -left;
    shopBack->SetAnchoredPosition(back);
    // bottom is the y of the last card and runs negative downward, so subtracting it adds the
    // height. For three rows of 400 it is -826, which gives 400 + 826 + 250 = 1476.
    shopBack->SetSizeDelta({shopBack->sizeDelta().x, size.y - bottom + 250.0f});
    isBuilded_ = true;
    if (glowImage) {
        auto* g = glowImage->rectTransform();
        g->SetAnchoredPosition({left >= 0.0f ? left + 5.0f : 5.0f, g->anchoredPosition().y});
        g->SetSizeDelta({size.x * static_cast<float>(columns) - 10.0f, g->sizeDelta().y});
    }
    CheckShopGlow();
    const float side = slideLockSide == -1 ? 15.0f : 45.0f;
    if (cardPanelMask) cardPanelMask->SetSizeDelta(cardPanelMask->sizeDelta() + engine::Vector2{60.0f, 0.0f});
    // The list and the glow move by the same amount, after both were placed from left, so they
    // stay lined up.
    shopBack->SetAnchoredPosition(shopBack->anchoredPosition() + engine::Vector2{side, 0.0f});
    if (glowImage)
        glowImage->rectTransform()->SetAnchoredPosition(glowImage->rectTransform()->anchoredPosition() +
                                                        engine::Vector2{side, 0.0f});
}

void CardPanel::PlaceCard(ShopCard* card, int c, int r) const {
    auto* rt = card->GetComponent<engine::RectTransform>();
    // Half a template width leads from the column's left edge to its middle: with shift.x 50 and
    // cards of 300, column 2 lies at 50 + 600 + 150 = 800. Rows go down, hence the negative y.
    const engine::Vector2 p{shift.x + cardSize.x * static_cast<float>(c) + (shopCard ? shopCard->size.x : 0) * 0.5f,
                            -cardSize.y * static_cast<float>(r) - shift.y};
    if (rt)
        rt->SetAnchoredPosition(p);
    else
        card->transform()->SetLocalPosition({p.x, p.y, 0});
}

ShopCard* CardPanel::MakeCard(int c, int r, int id) {
    engine::GameObject* go = engine::Instantiate(shopCard->gameObject(), shopBack->transform());
    go->SetActive(true);
    auto* card = go->GetComponent<ShopCard>();
    shopCards[static_cast<size_t>(c)][static_cast<size_t>(r)] = card;
    card->skinID = id;
    // The cell travels with the card and comes back on a press, so it must match the place in
    // shopCards set above.
    card->index = {static_cast<float>(c), static_cast<float>(r)};
    // Inside the lambda the name means the panel's method, not the card's field. It holds a plain
    // pointer to the panel, so the card must not call it once the panel is gone.
    card->onPressCallback = [this](engine::Vector2 index) { onPressCallback(index); };
    go->transform()->SetLocalScale({1, 1, 1});
    PlaceCard(card, c, r);
    return card;
}

float CardPanel::CreateShopCards(int w, int h, int maxCard, engine::Vector2 size, engine::Vector2 s) {
    cardsW = w;
    cardSize = size;
    shift = s;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Ids run row by row: in 4 columns, row 1 and column 2 make id 6. Cells left over in
            // the last row are skipped.
            const int n = r * w + c;
            if (n >= maxCard) continue;
            ShopCard* card = MakeCard(c, r, n);
            card->SetButtonView(true);
            // Asks for the price with the owned parts included, so it is the whole bundle that is
            // compared when sorting.
            const ShopInfo full = GetFixShop(n, false);
            // Gems are turned into souls so that one number can order all cards: at a rate of 10,
            // 5 gems and 200 souls sort as 250.
            card->fixedPrice = engine::TruncToInt(
                static_cast<double>(full.gemsBoost) * PlayerInfo::gemsToSoul.GetValue() + full.souls);
            cardsBySkinID.Set(n, card);
        }
    return SortByPrice();
}

// Only positions on screen change here. The cards' index and their cells in shopCards stay as
// made, so a press still finds the right card. Returns the y of the last card placed, or 0 without
// cards, which BuildMenu uses for the height of the list.
float CardPanel::SortByPrice() {
    std::vector<ShopCard*> cards;
    cardsBySkinID.ForEach([&](int, const engine::Ref<ShopCard>& c) {
        if (c) cards.push_back(c.get());
    });
    // Equal prices keep the order the cards were made in.
    std::stable_sort(cards.begin(), cards.end(),
                     [](const ShopCard* a, const ShopCard* b) { return a->fixedPrice < b->fixedPrice; });
    float last = 0.0f;
    for (size_t k = 0; k < cards.size() && cardsW > 0; ++k) {
        const int c = static_cast<int>(k) % cardsW, r = static_cast<int>(k) / cardsW;
        PlaceCard(cards[k], c, r);
        auto* rt = cards[k]->GetComponent<engine::RectTransform>();
        last = rt ? rt->anchoredPosition().y : cards[k]->transform()->localPosition().y;
    }
    return last;
}

void CardPanel::CheckShopGlow() {
    if (!glowImage || !shopBack) return;
    auto* own = GetComponent<engine::RectTransform>();
    // The length of the list still hidden under the panel's lower edge.
    const float below = shopBack->rect().height - shopBack->anchoredPosition().y - (own ? own->rect().height : 0.0f);
    engine::Color c = glowImage->color;
    // The glow is off while less than 150 is hidden and full from 300 on; at 225 it is half
    // visible.
    c.a = below < 150.0f ? 0.0f : std::min(below - 150.0f, 150.0f) / 150.0f;
    glowImage->color = c;
}

void CardPanel::onPressCallback(engine::Vector2 index) {
    const int c = engine::TruncToInt(index.x), r = engine::TruncToInt(index.y);
    // The column is checked before its rows are read, and an unbuilt grid rejects every index.
    if (c < 0 || r < 0 || c >= static_cast<int>(shopCards.size()) || r >= static_cast<int>(shopCards[c].size())) return;
    ShopCard* card = shopCards[c][r].get();
    // Pressing the card already selected does nothing, so onCardSellected is not called again for
    // it.
    if (!card || card->skinID == sellectedCard_) return;
    sellectedCard_ = card->skinID;
    SellectCard(false, {card->skinID});
}

// An empty list deselects every card and leaves sellectedCard_ alone. With several ids each pass
// deselects the others, so the last id stays selected, while onCardSellected has been called for
// each one.
void CardPanel::SellectCard(bool forceUpd, const std::vector<int>& skinIDs) {
    if (skinIDs.empty()) {
        cardsBySkinID.ForEach([](int, const engine::Ref<ShopCard>& c) {
            if (c) c->DeSellect();
        });
    }
    for (int id : skinIDs) {
        cardsBySkinID.ForEach([&](int key, const engine::Ref<ShopCard>& c) {
            if (!c) return;
            if (key == id)
                c->Sellect(forceUpd);
            else
                c->DeSellect(forceUpd);
        });
        if (onCardSellected) onCardSellected(id, false);
        sellectedCard_ = id;
    }
    if (collectCounter) {
        int opened = 0;
        cardsBySkinID.ForEach([&](int, const engine::Ref<ShopCard>& c) { opened += c && c->isOpened() ? 1 : 0; });
        collectCounter->SetText(std::to_string(opened) + "/" + std::to_string(cardsBySkinID.size()));
    }
}

ShopCard* CardPanel::GetCard(int skinID) const {
    const engine::Ref<ShopCard>* c = cardsBySkinID.Find(skinID);
    return c ? c->get() : nullptr;
}

CharShopInfo CardPanel::CharacterBundle(const CharShopInfo& character, bool ignoreOpened) {
    SkinController* catalogue = SkinController::Instance();
    SkinInfo* skin = catalogue->GetSkin(character.skinAttached);
    SkinPartInfo* hair = catalogue->GetDefaultHair(character.itemID);
    CharShopInfo bundle(true);
    if (skin) {
        for (SkinPartInfo* part : skin->skinParts) {
            // An owned part is still recorded in the bundle, but by AddChainPart instead of Add. A
            // missing skin or hair is simply left out.
            if (ignoreOpened && part->shopInfo.isOpened)
                bundle.AddChainPart(part->shopInfo, part->skinPartType);
            else
                bundle.Add(part->shopInfo, part->skinPartType);
        }
        bundle.Add(skin->shopInfo, SkinPartType::NONE);
    }
    if (hair) {
        if (hair->shopInfo.isOpened && ignoreOpened)
            bundle.AddChainPart(hair->shopInfo, SkinPartType::HAIR);
        else
            bundle.Add(hair->shopInfo, SkinPartType::HAIR);
    }
    bundle.Add(character, SkinPartType::CHARACTER);
    bundle.FixPrice(character);
    bundle.skinAttached = character.skinAttached;
    return bundle;
}

ShopInfo CardPanel::GetFixShop(int sellectedCard, bool ignoreOpened) {
    CharShopInfo* character = AvatarController::Main()->GetCharacter(sellectedCard);
    if (!character) return ShopInfo(false);
    return GetFixShop(*character, ignoreOpened);
}

ShopInfo CardPanel::GetFixShop(const ShopInfo& shopInfo, bool ignoreOpened) {
    // The character is looked up again by itemID, so the prices in the argument are not used.
    CharShopInfo* character = AvatarController::Main()->GetCharacter(shopInfo.itemID);
    if (!character) return ShopInfo(false);
    return CharacterBundle(*character, ignoreOpened);
}

// The level is checked first and a refusal charges nothing. An item with gemsBoost is charged in
// gems alone, even if it also has souls. In both currencies the amount taken is salePrice cut to a
// whole number, so 99.9 costs 99.
int CardPanel::CheckPrice(const ShopInfo& info) {
    PlayerInfo* player = PlayerInfo::Instance();
    if (player->level() < info.level) return -1;
    const int price = engine::TruncToInt(info.salePrice);
    if (info.gemsBoost > 0) {
        if (price > player->gems.GetValue()) return 0;
        player->gems = player->gems - IntEnc(price);
        // spendsouls is kept in souls, so 3 gems at a rate of 10 add 30 to it.
        player->spendsouls = player->spendsouls + IntEnc(price) * PlayerInfo::gemsToSoul;
        return 2;
    }
    if (info.souls <= 0) return 4;
    if (price > player->souls.GetValue()) return 0;
    player->souls = player->souls - IntEnc(price);
    player->spendsouls = player->spendsouls + IntEnc(price);
    return 1;
}

int CardPanel::CheckPriceNoBuy(const ShopInfo& info) {
    const PlayerInfo* player = PlayerInfo::Instance();
    // A level too low gives 0 here and not -1, so a caller cannot tell it from too little money.
    if (info.isOpened || player->level() < info.level) return 0;
    const int price = engine::TruncToInt(info.salePrice);
    if (info.souls > 0 && price <= player->souls.GetValue()) return 1;
    if (info.gemsBoost > 0 && price <= player->gems.GetValue()) return 2;
    return 0;
}

void CardPanel::BuyPlay(int result) {
    MainMenu* menu = AbstractMenu::GetMainMenu();
    if (menu && menu->charMesh) menu->charMesh->BuyPlay(result);
}

void CardPanel::WarnLocked() {
    PopUp* popUp = PopUpController::Instance()->ShowPopUp("Warning4", true);
    if (!popUp) return;
    engine::Ref<CardPanel> self(this);
    // The pop-up may be answered later, so the reference to the panel is tested at the press and
    // not when the callback is set.
    popUp->okBtnCallback = [self] {
        if (self) self->ShowQuests();
    };
}

// Turns the level refusal into 0 after the warning, so that a caller has a single value to test
// for failure.
int CardPanel::Pay(const ShopInfo& bundle) {
    if (bundle.isOpened) return 5;
    const int result = CheckPrice(bundle);
    if (result != -1) return result;
    WarnLocked();
    return 0;
}

// Puts on a character, paying first if its bundle is not owned. On a refusal it returns false with
// the profile's look unchanged, though sellectedCard_ already holds the new id.
bool CardPanel::OnSellectPress(int id) {
    sellectedCard_ = id;
    CharShopInfo* character = AvatarController::Main()->GetCharacter(id);
    if (!character) {
        SmartLogger::LogError("CardPanel: no character " + std::to_string(id));
        return false;
    }
    const ShopInfo bundle = GetFixShop(id, true);
    const int result = Pay(bundle);
    if (result == 0) return false;
    if (!bundle.isOpened) BuyPlay(result);
    PlayerInfo* player = PlayerInfo::Instance();
    SkinController* catalogue = SkinController::Instance();
    character->isOpened = true;
    player->UnlockCharacter(character->itemID);
    player->currentCharacter = character->itemID;
    SkinInfo* skin = catalogue->GetSkin(character->skinAttached);
    // Cleared first, or parts of the former look would stay in slots the new skin does not fill.
    player->skinParts.Clear();
    if (skin) {
        skin->shopInfo.isOpened = true;
        for (SkinPartInfo* part : skin->skinParts) {
            part->shopInfo.isOpened = true;
            // Every part of the skin becomes owned, but only those this character can wear are put
            // on; hair is let through without that check.
            if (part->isCanPutOn(character->name) || part->skinPartType == SkinPartType::HAIR)
                player->skinParts.Set(part->skinPartType, part->skinID);
        }
        player->currentSkin = skin->skinID;
    } else {
        player->currentSkin = -1;
    }
    // Comes after the skin's parts, so the default hair takes the place of any hair the skin has
    // set.
    if (SkinPartInfo* hair = catalogue->GetDefaultHair(character->itemID)) {
        hair->shopInfo.isOpened = true;
        player->skinParts.Set(hair->skinPartType, hair->skinID);
    }
    // Left to the end so that the cards and the counter are updated after the ownership flags are
    // written.
    SellectCard(true, {id});
    return true;
}

void CardPanel::ShowQuests() {
    if (MainMenu* menu = AbstractMenu::GetMainMenu()) menu->SellectScreen(-2);
    // The name must match the one WarnLocked opens.
    PopUpController::Instance()->ClosePopUp("Warning4");
}

void CardPanel::Show() {
    CheckShopGlow();
    gameObject()->SetActive(true);
    isShow = true;
    previewCharacterID = PlayerInfo::Instance()->currentCharacter.GetValue();
    if (collectCounter) collectCounter->gameObject()->SetActive(true);
}

void CardPanel::RestoreLook() {
    MainMenu* menu = AbstractMenu::GetMainMenu();
    if (!menu || !menu->charMesh) return;
    // Undressed first, so that no previewed part stays on under the player's own look.
    SkinController::Instance()->UndressAllFromCharacter(menu->charMesh.get());
    menu->DressCharMesh();
}

void CardPanel::Hide() {
    const int current = PlayerInfo::Instance()->currentCharacter.GetValue();
    MainMenu* menu = AbstractMenu::GetMainMenu();
    // The character must be switched back before RestoreLook dresses it.
    if (previewCharacterID != current && menu) menu->SetCharMesh(current);
    previewCharacterID = current;
    // Hiding a panel that is not shown skips the redressing.
    if (isShow) RestoreLook();
    isShow = false;
    gameObject()->SetActive(false);
    if (collectCounter) collectCounter->gameObject()->SetActive(false);
}
