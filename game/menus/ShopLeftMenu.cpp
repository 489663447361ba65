/*
 * Runs the character side of the shop. A change of screen position builds the grid and draws its
 * cards. Choosing a card reaches onCardSellected, which sets the buy button and dresses the menu's
 * character as a preview, and Hide puts the player's current character back. OnSellectPress lets
 * the panel handle the chosen card, offers the missing currency when that fails, and saves.
 * ShopRightMenu also relies on this class, for previewing another character and for OfferMissing.
 */
#include "game/menus/ShopLeftMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/PopUpMoreGems.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/CardPanel.h"
#include "game/menus/CustomScroller.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PaidButton.h"
#include "game/menus/ShopCard.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

ENGINE_REGISTER(ShopLeftMenu);

void ShopLeftMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("charPanel", &ShopLeftMenu::charPanel).Field("paidButton", &ShopLeftMenu::paidButton);
    // Show and Hide name _hide by string, so the name registered here must match theirs.
    b.Method("OnSellectPress", &ShopLeftMenu::OnSellectPress)
        .Method("OnCharacterMenuShow", &ShopLeftMenu::OnCharacterMenuShow)
        .Method("_hide", &ShopLeftMenu::_hide);
}

CustomScroller* ShopLeftMenu::activeScroller() const { return charPanel ? charPanel->customScroller.get() : nullptr; }

void ShopLeftMenu::OnAwake() {
    if (!charPanel) return;
    // The callback holds this, so the panel must not call it after the menu is gone.
    charPanel->onCardSellected = [this](int id, bool ignore) { onCardSellected(id, ignore); };
    charPanel->gameObject()->SetActive(false);
}

void ShopLeftMenu::OnScreenPosChange() {
    if (!charPanel) return;
    auto* rt = GetComponent<engine::RectTransform>();
    // The grid gets half of the menu's width; without a RectTransform that is 1280 * 0.5 = 640.
    charPanel->BuildMenu((rt ? rt->rect().width : 1280.0f) * 0.5f, AvatarController::Main()->Count());
    for (auto& column : charPanel->shopCards)
        for (auto& card : column) {
            if (!card) continue;
            // The type has to be set first, since SetButtonView chooses the view by it. The
            // refresh is forced because unselected cards skip an ordinary one.
            card->cardType = ShopCard::CardType::TYPE_CHARACTER;
            card->SetButtonView(true);
        }
    charPanel->SellectCard(false, {-1});
}

void ShopLeftMenu::Show() {
    isShow_ = true;
    // When the player comes back within kHideTime, the pending _hide would otherwise switch the
    // screen off while it is in use.
    CancelInvoke("_hide");
    gameObject()->SetActive(true);
    if (charPanel) charPanel->gameObject()->SetActive(true);
    // Switched off before the selection below, so that whatever the selection does to the button
    // is not undone.
    if (paidButton) paidButton->gameObject()->SetActive(false);
    if (charPanel) charPanel->SellectCard(true, {-1});
}

// The screen stays active for another 0.575 seconds until _hide turns it off. The character is
// reset at once, in order: the current character's mesh, previewed parts off, then dressed again.
void ShopLeftMenu::Hide() {
    isShow_ = false;
    if (paidButton && paidButton->paidName) paidButton->paidName->SetText("");
    CancelInvoke("_hide");
    Invoke("_hide", kHideTime);
    MainMenu* menu = mainMenu ? mainMenu.get() : AbstractMenu::GetMainMenu();
    if (!menu) return;
    menu->SetCharMesh(PlayerInfo::Instance()->currentCharacter.GetValue());
    if (menu->charMesh) SkinController::Instance()->UndressAllFromCharacter(menu->charMesh.get());
    menu->DressCharMesh();
}

void ShopLeftMenu::_hide() { gameObject()->SetActive(false); }

void ShopLeftMenu::OnCharacterMenuShow() {
    if (charPanel && charPanel->shopBack)
        charPanel->shopBack->SetAnchoredPosition({charPanel->shopBack->anchoredPosition().x, 0.0f});
}

// A negative id means no card. Selections made while another screen is up are dropped, but
// ShopRightMenu passes true to use this preview from its own screen.
void ShopLeftMenu::onCardSellected(int id, bool ignoreActiveWindow) {
    MainMenu* menu = mainMenu ? mainMenu.get() : AbstractMenu::GetMainMenu();
    if (id < 0) return;
    if (!ignoreActiveWindow && (!menu || menu->screenID() != 1)) return;
    CharShopInfo* character = AvatarController::Main()->GetCharacter(id);
    if (!character || !charPanel) return;
    SkinController* catalogue = SkinController::Instance();
    PlayerInfo* player = PlayerInfo::Instance();
    const SkinInfo* skin = catalogue->GetSkin(character->skinAttached);
    // A character without an attached skin counts as wearing its look, so being the current one is
    // enough.
    const bool lookWorn = !skin || skin->IsOnMe(character->itemID);
    const ShopInfo bundle = charPanel->GetFixShop(id, true);
    if (paidButton)
        paidButton->Set(lookWorn && player->currentCharacter.GetValue() == id,
                        bundle.isOpened ? PaidButton::StatusType::STATUS_NONE
                                        : PaidButton::StatusType::STATUS_CHARACTER,
                        &bundle, MainMenu::Unavailability::AVAILABLE, 0);
    if (!menu) return;
    menu->SetCharMesh(id);
    if (!menu->charMesh) return;
    // The preview shows the attached skin with the default hair, so the parts already on the mesh
    // come off first.
    if (!character->skinAttached.empty() && skin) {
        catalogue->UndressAllFromCharacter(menu->charMesh.get());
        catalogue->LoadSkinOnCharacter(id, menu->charMesh.get(), skin->skinID, nullptr, engine::SkinQuality::Bone4);
        if (const SkinPartInfo* hair = catalogue->GetDefaultHair(id))
            catalogue->LoadSkinPartOnCharacter(id, menu->charMesh.get(), hair->skinID, nullptr,
                                               engine::SkinQuality::Bone4, true);
    }
    // Runs after loading, so that the new parts are moved to the character's layer too.
    menu->charMesh->MovePartsOnLayer(MainMenu::kCharacterLayer);
}

PopUpMoreGems* ShopLeftMenu::OfferMissing(const ShopInfo& record) {
    PlayerInfo* player = PlayerInfo::Instance();
    const int price = engine::TruncToInt(record.salePrice);
    if (record.gemsBoost > 0) {
        // With a price of 500 and 320 gems in the wallet, 180 are missing.
        const int missing = price - player->gems.GetValue();
        auto* popUp = dynamic_cast<PopUpMoreGems*>(PopUpController::Instance()->ShowPopUp("MoreGems", true));
        if (!popUp) return nullptr;
        popUp->SetAny(missing, popUp->offerCount() - 1, MRewardType::GEMS, false);
        popUp->SetNotEnaf(MRewardType::GEMS, missing);
        return popUp;
    }
    if (record.souls > 0) {
        const int missing = price - player->souls.GetValue();
        auto* popUp = dynamic_cast<PopUpMoreGems*>(PopUpController::Instance()->ShowPopUp("MoreGems", true));
        if (!popUp) return nullptr;
        // Rounds up to whole gems at 350 souls each: 350 missing souls give 699 / 350 = 1, and 351
        // give 700 / 350 = 2.
        const int gemsNeeded = (missing + 349) / 350;
        popUp->SetOffers(popUp->offerCount() - 1, MRewardType::SOUL, QuickOffer::OfferType::GEMS, gemsNeeded);
        popUp->SetAny(missing, popUp->offerCount() - 2, MRewardType::GEMS, true);
        popUp->SetOffers(0, MRewardType::SOUL, QuickOffer::OfferType::VIDEO, 0);
        popUp->SetNotEnaf(MRewardType::SOUL, missing);
        return popUp;
    }
    return nullptr;
}

void ShopLeftMenu::OnSellectPress() {
    if (!charPanel) return;
    const int sel = charPanel->sellectedCard();
    // When the panel refuses, a player below the bundle's level gets neither an offer nor a save.
    // From that level up the pop-up is tried and the save below still runs.
    if (!charPanel->OnSellectPress(sel)) {
        const ShopInfo bundle = charPanel->GetFixShop(sel, true);
        if (PlayerInfo::Instance()->level() < bundle.level) return;
        OfferMissing(bundle);
    }
    PlayerInfo::Instance()->Serrialize(true);
}
