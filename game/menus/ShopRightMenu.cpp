/*
 * Runs the outfit side of the shop with one panel per tab: whole skins on tab 0, head parts on 1,
 * body on 2 and legs on 3. SellectMenu shows a panel and builds it with onCardSellected as its
 * callback; that method sets the buy button, works out a full set of parts and has DressPreview
 * put it on the menu's character. The profile is left alone until OnSellectPress applies the
 * choice, and Hide undoes the preview. When an item needs another character, ShopLeftMenu supplies
 * that character's look. Update keeps the tab badges in step with the hint counts.
 */
#include "game/menus/ShopRightMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/Utils.h"
#include "game/menus/CardPanel.h"
#include "game/menus/CustomScroller.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PaidButton.h"
#include "game/menus/ShopCard.h"
#include "game/menus/ShopLeftMenu.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

ENGINE_REGISTER(ShopRightMenu);

void ShopRightMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("charPanels", &ShopRightMenu::charPanels)
        .Field("shopLeftMenu", &ShopRightMenu::shopLeftMenu)
        .Field("tabsBtn", &ShopRightMenu::tabsBtn)
        .Field("tabsHints", &ShopRightMenu::tabsHints)
        .Field("paidButton", &ShopRightMenu::paidButton);
    b.Method("OnSellectPress", &ShopRightMenu::OnSellectPress)
        .Method("SellectMenu", &ShopRightMenu::SellectMenu)
        .Method("_hide", &ShopRightMenu::_hide);
}

CustomScroller* ShopRightMenu::activeScroller() const {
    return activePanel ? activePanel->customScroller.get() : nullptr;
}

void ShopRightMenu::OnAwake() {
    // A tab's id is its place in charPanels. tabsBtn and tabsHints follow the same order, and the
    // selection code gives 0 to 3 fixed meanings, so none of these can be reordered alone.
    for (size_t i = 0; i < charPanels.size(); ++i)
        if (charPanels[i]) charPanels[i]->panelID = static_cast<int>(i);
    activePanel = charPanels.empty() ? nullptr : charPanels[0].get();
    if (activePanel) activePanel->gameObject()->SetActive(false);
}

void ShopRightMenu::OnScreenPosChange() { SellectMenu(0); }

void ShopRightMenu::SellectMenu(int id) {
    for (size_t i = 0; i < charPanels.size(); ++i) {
        CardPanel* panel = charPanels[i].get();
        if (!panel) continue;
        const bool on = panel->panelID == id;
        if (i < tabsBtn.size() && tabsBtn[i]) tabsBtn[i]->SetActive(on);
        if (on) {
            activePanel = panel;
            panel->Show();
        } else {
            panel->Hide();
        }
    }
    // Built after the loop, when activePanel already points at the chosen panel.
    buildActivePanel();
}

void ShopRightMenu::buildActivePanel() {
    if (!activePanel) return;
    auto* rt = GetComponent<engine::RectTransform>();
    activePanel->BuildPanel((rt ? rt->rect().width : 1280.0f) * 0.5f,
                            [this](int id, bool ignore) { onCardSellected(id, ignore); });
}

void ShopRightMenu::Show() {
    isShow_ = true;
    // A _hide still waiting from a recent Hide would switch the reopened screen off.
    CancelInvoke("_hide");
    gameObject()->SetActive(true);
    const CharShopInfo* character =
        AvatarController::Main()->GetCharacter(PlayerInfo::Instance()->currentCharacter.GetValue());
    const int tab = character ? character->defaultShopTab : -1;
    // Opens the character's preferred tab. A value of -1 keeps the last tab, and a tab that is
    // already active is not built again.
    if (tab >= 0 && (!activePanel || activePanel->panelID != tab)) SellectMenu(tab);
    if (paidButton) paidButton->gameObject()->SetActive(false);
    if (activePanel) activePanel->Show();
}

void ShopRightMenu::Hide() {
    isShow_ = false;
    if (paidButton && paidButton->paidName) paidButton->paidName->SetText("");
    CancelInvoke("_hide");
    Invoke("_hide", kHideTime);
    MainMenu* menu = mainMenu ? mainMenu.get() : AbstractMenu::GetMainMenu();
    if (!menu) return;
    const int current = PlayerInfo::Instance()->currentCharacter.GetValue();
    // The mesh is replaced when the preview left another character on it, or when there is none;
    // otherwise taking the previewed parts off is enough. Both paths end in DressCharMesh.
    if (!menu->charMesh || menu->charMesh->skinCharacterID() != current)
        menu->SetCharMesh(current);
    else
        SkinController::Instance()->UndressAllFromCharacter(menu->charMesh.get());
    menu->DressCharMesh();
}

void ShopRightMenu::_hide() { gameObject()->SetActive(false); }

void ShopRightMenu::Update() {
    if (!HintController::IsExist()) return;
    HintController* h = HintController::Instance();
    hint(HintController::UpdateMask::SKIN_SUBTAB, h->skinsCount, 0);
    hint(HintController::UpdateMask::HAT_SUBTAB, h->hatCount, 1);
    hint(HintController::UpdateMask::BODY_SUBTAB, h->bodyCount, 2);
    hint(HintController::UpdateMask::LEGS_SUBTAB, h->legsCount, 3);
}

// Updates one tab's badge, and only when its mask is marked as changed, so the repeated calls from
// Update cost little.
void ShopRightMenu::hint(HintController::UpdateMask mask, int hints, int btnID) {
    HintController* h = HintController::Instance();
    if (!h->IsDirty(mask)) return;
    // Cleared before the badge is looked up, so a tab without a badge does not stay dirty.
    h->Clear(mask);
    if (btnID < 0 || btnID >= static_cast<int>(tabsHints.size()) || !tabsHints[btnID]) return;
    engine::Text* text = tabsHints[btnID].get();
    engine::Transform* badge = text->transform()->parent();
    (badge ? badge->gameObject() : text->gameObject())->SetActive(hints > 0);
    // With 3 hints the badge reads "3"; with 0 it is hidden and the old text stays in it.
    if (hints > 0) text->SetText(std::to_string(hints));
}

// Dresses the mesh from bare, because slots absent from set would otherwise keep parts of the
// previous preview. The layer is changed after loading so that it covers the new parts.
void ShopRightMenu::DressPreview(int character, const engine::Dictionary<SkinPartType, IntEnc>& set) {
    MainMenu* menu = mainMenu ? mainMenu.get() : AbstractMenu::GetMainMenu();
    if (!menu || !menu->charMesh) return;
    SkinController* catalogue = SkinController::Instance();
    catalogue->UndressAllFromCharacter(menu->charMesh.get());
    set.ForEach([&](SkinPartType, const IntEnc& id) {
        catalogue->LoadSkinPartOnCharacter(character, menu->charMesh.get(), id.GetValue(), nullptr,
                                           engine::SkinQuality::Bone4, true);
    });
    menu->charMesh->MovePartsOnLayer(MainMenu::kCharacterLayer);
    if (menu->charMesh->skinedMeshRenderer) menu->charMesh->skinedMeshRenderer->SetEnabled(true);
}

void ShopRightMenu::onCardSellected(int id, bool ignoreWindow) {
    MainMenu* menu = mainMenu ? mainMenu.get() : AbstractMenu::GetMainMenu();
    if (!ignoreWindow && (!menu || menu->screenID() != -1)) return;
    if (id < 0) {
        if (paidButton) {
            paidButton->Hide();
            // Nothing chosen: no name over the character either.
            if (paidButton->paidName) paidButton->paidName->SetText("");
        }
        return;
    }
    if (!activePanel) return;
    ShopCard* card = activePanel->GetCard(id);
    PlayerInfo* player = PlayerInfo::Instance();
    SkinController* catalogue = SkinController::Instance();
    AvatarController* list = AvatarController::Main();
    int c = player->currentCharacter.GetValue();
    const int tab = activePanel->panelID;
    bool worn = false;
    PaidButton::StatusType statusType = PaidButton::StatusType::STATUS_NONE;
    ShopInfo record(false);
    SkinInfo* skin = nullptr;
    SkinPartInfo* part = nullptr;
    if (tab == 0) {
        skin = catalogue->GetSkin(id);
        if (!skin) return;
        worn = skin->IsOnMe(c);
        record = activePanel->GetFixShop(skin->skinID, true);
        statusType = PaidButton::StatusType::STATUS_SKIN;
    } else {
        part = catalogue->GetSkinPart(id);
        if (!part) return;
        record = part->shopInfo;
        const auto& parts = player->skinParts;
        // Ids from 10000 up are undress entries. The tab decides which slots they empty, and they
        // count as worn when those slots are already empty.
        if (id >= 10000) {
            if (tab == 1)
                worn = !parts.ContainsKey(SkinPartType::HAIR) && !parts.ContainsKey(SkinPartType::HAT);
            else if (tab == 2)
                worn = !parts.ContainsKey(SkinPartType::BODY);
            else
                worn = !parts.ContainsKey(SkinPartType::FOOT);
        } else {
            // The record's slot follows the tab, so on tab 1 a hair is recorded as HAT, while worn
            // is checked with the part's own type.
            record.SetSkinPart(tab == 1 ? SkinPartType::HAT : (tab == 2 ? SkinPartType::BODY : SkinPartType::FOOT));
            worn = player->IsSkinPartOnMe(part->skinPartType, id);
            record.FixPrice(record);
        }
    }
    // The card worked this out when it drew itself; without a card the item counts as usable.
    const MainMenu::Unavailability u = card ? card->unavailable() : MainMenu::Unavailability::AVAILABLE;
    bool switched = false;
    engine::Dictionary<SkinPartType, IntEnc> kept;
    if (u == MainMenu::Unavailability::AVAILABLE) {
        if (paidButton) paidButton->Set(worn, statusType, &record, MainMenu::Unavailability::AVAILABLE, 0);
        const bool otherShown = menu && menu->charMesh && menu->charMesh->skinCharacterID() != c;
        // An earlier card may have left another character on show, so the current one is brought
        // back when either the panel's note or the mesh itself differs.
        if (activePanel->previewCharacterID != c || otherShown) {
            if (menu) menu->SetCharMesh(c);
            activePanel->previewCharacterID = c;
        }
    } else {
        const int data = card ? card->unavailableData() : -1;
        if (paidButton) paidButton->Set(worn, PaidButton::StatusType::STATUS_NONE, &record, u, data);
        if (u == MainMenu::Unavailability::UNAVAILABLE_CHARACTER) {
            // The character to show is the one the card names, else the record's
            // defaultViewCharacter, else the current one. An item for character 4 alone gives 4;
            // one with several wearers has data -1 and goes on to the record.
            int t = data;
            if (t < 0) {
                const int named =
                    record.defaultViewCharacter.empty() ? -1 : list->GenAvatarID(record.defaultViewCharacter);
                t = named >= 0 ? named : c;
            }
            if (t != c && shopLeftMenu) {
                // Puts t on the menu in its own look. It passes true because the character shop is
                // not the screen showing, and it must run before kept reads the parts from the
                // mesh.
                shopLeftMenu->onCardSellected(t, true);
                if (menu && menu->charMesh) kept = menu->charMesh->skinIdParts;
                activePanel->previewCharacterID = t;
                // From here on c is the previewed character, so the set below is built and loaded
                // for it.
                c = t;
                switched = true;
            }
        }
    }
    engine::Dictionary<SkinPartType, IntEnc> set;
    if (tab == 0) {
        // The default hair goes in first, so the skin's parts are applied to a set that already
        // holds it.
        if (const SkinPartInfo* hair = catalogue->GetDefaultHair(c)) set.Set(hair->skinPartType, hair->skinID);
        for (const SkinPartInfo* p : skin->skinParts) Utils::RemoveDissalowedSkinPart(*p, set);
    } else {
        // A single part is previewed together with what the player is wearing.
        set = player->skinParts;
        if (id < 10000) {
            Utils::RemoveDissalowedSkinPart(*part, set);
        } else {
            // The undress entry shows its slot empty.
            if (tab == 1) {
                set.Remove(SkinPartType::HAIR);
                set.Remove(SkinPartType::HAT);
            } else {
                set.Remove(tab == 2 ? SkinPartType::BODY : SkinPartType::FOOT);
            }
        }
    }
    // Fits the set to the other character: drops what it cannot wear, fills the empty slots from
    // its own look, then gives it its default hair. If the player wears a body part that character
    // 4 cannot, 4's own body part takes the slot.
    if (switched) {
        const std::string name = list->GenAvatarName(c);
        for (SkinPartType slot : set.Keys()) {
            const SkinPartInfo* p = catalogue->GetSkinPart(set.At(slot).GetValue());
            if (!p || !p->isCanPutOn(name)) set.Remove(slot);
        }
        kept.ForEach([&](SkinPartType slot, const IntEnc& v) {
            if (!set.ContainsKey(slot)) set.Set(slot, v);
        });
        // Removed before the lookup, so a character without default hair is shown with none.
        set.Remove(SkinPartType::HAIR);
        if (const SkinPartInfo* hair = catalogue->GetDefaultHair(c)) set.Set(SkinPartType::HAIR, hair->skinID);
    }
    DressPreview(c, set);
}

void ShopRightMenu::OnSellectPress() {
    if (!paidButton || !activePanel) return;
    PlayerInfo* player = PlayerInfo::Instance();
    const MainMenu::Unavailability u = paidButton->unavailable();
    MainMenu* menu = mainMenu ? mainMenu.get() : AbstractMenu::GetMainMenu();
    // An item for another character is not bought here. The menu goes to the character shop and
    // selects the wearer's card when one is named; with -1 only the screen changes.
    if (u == MainMenu::Unavailability::UNAVAILABLE_CHARACTER) {
        if (menu) menu->SellectScreen(1);
        if (paidButton->unavailableData() >= 0 && shopLeftMenu && shopLeftMenu->charPanel)
            shopLeftMenu->charPanel->SellectCard({paidButton->unavailableData()});
    } else if (u == MainMenu::Unavailability::AVAILABLE) {
        const int sel = activePanel->sellectedCard();
        const int tab = activePanel->panelID;
        if (sel > 10000) {
            SkinController* catalogue = SkinController::Instance();
            CharMesh* mesh = menu ? menu->charMesh.get() : nullptr;
            // An undress entry bypasses the panel's purchase. Its tab names the slots to empty,
            // and the head tab clears hat and hair together.
            std::vector<SkinPartType> slots;
            if (tab == 3) slots = {SkinPartType::FOOT};
            if (tab == 2) slots = {SkinPartType::BODY};
            if (tab == 1) slots = {SkinPartType::HAT, SkinPartType::HAIR};
            if (slots.empty()) {
                player->Serrialize(true);
                return;
            }
            // Each slot is emptied on the mesh and in the profile, so the picture and the save
            // agree. Without a mesh the profile still changes.
            for (SkinPartType slot : slots) {
                if (mesh) catalogue->UndressSkinPartFromCharacter(mesh->skinCharacterID(), mesh, slot);
                player->skinParts.Remove(slot);
            }
            // The slots are empty now, which is what worn means for an undress entry.
            paidButton->Set(true, PaidButton::StatusType::STATUS_NONE, nullptr, MainMenu::Unavailability::AVAILABLE, 0);
            activePanel->SellectCard(true, {sel});
        } else if (!activePanel->OnSellectPress(sel)) {
            ShopInfo record(false);
            if (tab == 0) {
                record = activePanel->GetFixShop(sel, true);
            } else if (const SkinPartInfo* part = SkinController::Instance()->GetSkinPart(sel)) {
                record = part->shopInfo;
            }
            // A player below the record's level gets no offer, but unlike in the character shop
            // the save below still runs.
            if (player->level() >= record.level) ShopLeftMenu::OfferMissing(record);
        }
    } else {
        // Any other kind of unavailability changes nothing, so the save is skipped.
        return;
    }
    player->Serrialize(true);
}
