/*
 * Lays out the buy or equip button of a shop item together with its name, price, warning and part
 * status bars. Set is the entry point: it stores the item and picks one of several states, and
 * each state that keeps the button visible ends in FitPaidIco, which centres price and icon and
 * snaps the name into place. Update then carries on each frame, placing the icon again until the
 * text can be measured in full and letting the name follow the character's head. The flag
 * icoSetted and the factor lerpPaidName link the two.
 */
#include "game/menus/PaidButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/Utils.h"
#include "game/menus/GUIController.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/racers/CharMesh.h"

#include <algorithm>

ENGINE_REGISTER(PaidButton);

void PaidButton::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("paidBtnText", &PaidButton::paidBtnText)
        .Field("paidName", &PaidButton::paidName)
        .Field("paidType", &PaidButton::paidType)
        .Field("paidBtnText2", &PaidButton::paidBtnText2)
        .Field("paidType2", &PaidButton::paidType2)
        .Field("paidBtn", &PaidButton::paidBtn)
        .Field("soulColor", &PaidButton::soulColor)
        .Field("normalColor", &PaidButton::normalColor)
        .Field("lockColor", &PaidButton::lockColor)
        .Field("warningPanel", &PaidButton::warningPanel)
        .Field("warningText", &PaidButton::warningText)
        .Field("warningImage", &PaidButton::warningImage)
        .Field("awailable", &PaidButton::awailable)
        .Field("locked", &PaidButton::locked)
        .Field("statuses", &PaidButton::statuses)
        .Field("salePrice", &PaidButton::salePrice)
        .Field("saleStrikeout", &PaidButton::saleStrikeout)
        .Field("paidNameShift", &PaidButton::paidNameShift);
}

namespace {

std::string Tr(const char* key) {
    // Without a localization controller the key itself is shown.
    return LocalizationController::IsExist() ? LocalizationController::Instance()->GetStr(key) : key;
}

std::string ShownName(const ShopInfo& info) { return info.dispayedName.empty() ? info.name : info.dispayedName; }

std::string CharacterName(int id) {
    const CharShopInfo* c = AvatarController::Main()->GetCharacter(id);
    // An id with no character gives an empty name.
    return c ? ShownName(*c) : std::string();
}

void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

} // namespace

void PaidButton::Awake() {
    // Set puts the price text back to this x for an item not yet owned, before FitPaidIco lays out
    // the row.
    if (paidBtnText) defaultPos = paidBtnText->rectTransform()->anchoredPosition().x;
}

void PaidButton::Update() {
    if (!icoSetted && paidBtnText && paidType) {
        // Glyphs may come late; the icon is placed again until every width is known.
        bool full = true;
        const float w = Utils::GetWidth(paidBtnText.get(), full);
        // The icon's x is the text's x less half of both widths and a gap of 5. Its y stays as
        // FitPaidIco chose it.
        const float x =
            paidBtnText->rectTransform()->anchoredPosition().x - (w + paidType->rectTransform()->rect().width) / 2 - 5;
        paidType->rectTransform()->SetAnchoredPosition({x, paidType->rectTransform()->anchoredPosition().y});
        icoSetted = full;
    }
    // The small target lets the factor fall from 1 after each layout, to 0.8002 on the first frame
    // and about 0.64 on the next, so the name follows closely at first and then ever more slowly.
    // The steps count frames, not time.
    FixPaidName(0.001f);
}

engine::GameObject* PaidButton::StrikeGroup() const {
    if (!salePrice) return nullptr;
    // The parent is switched rather than the text, so everything grouped with the old price goes
    // on and off with it.
    engine::Transform* p = salePrice->transform()->parent();
    return p ? p->gameObject() : salePrice->gameObject();
}

void PaidButton::ShowButtonFace(bool available) {
    if (!paidBtn) return;
    // The button's target graphic need not be an image; another kind is left as it is.
    if (auto* face = dynamic_cast<engine::Image*>(paidBtn->targetGraphic.get())) {
        face->SetSprite(available ? awailable : locked);
        face->color = available ? awailableColor : lockedColor;
    }
}

void PaidButton::SetLabelColor(engine::Color c) {
    if (paidBtnText) paidBtnText->color = c;
    if (paidType) paidType->color = c;
}

void PaidButton::ShowStatuses(bool character, bool rest) {
    // Bar 0 stands for the whole character and the others for its parts, so the two groups are
    // switched separately.
    for (size_t i = 0; i < statuses.size(); ++i)
        if (statuses[i]) statuses[i]->gameObject()->SetActive(i == 0 ? character : rest);
}

void PaidButton::Set(bool isEquiped, StatusType statusType, const ShopInfo* inshopInfo, MainMenu::Unavailability u,
                     int uData) {
    // The item is copied into shopInfo_, and info below refers to that copy. A null item becomes
    // ShopInfo(false).
    shopInfo_ = inshopInfo ? *inshopInfo : ShopInfo(false);
    unavailable_ = u;
    unavailableData_ = uData;
    const ShopInfo& info = shopInfo_;
    MainMenu* menu = AbstractMenu::GetMainMenu();
    // Every reason but AVAILABLE raises the warning panel, but only UNAVAILABLE_CHARACTER has a
    // layout of its own and returns; the others go on through the normal states with the panel
    // still up.
    if (u != MainMenu::Unavailability::AVAILABLE) {
        ShowStatuses(false, false);
        SetActive(paidBtn.get(), true);
        if (warningPanel) {
            if (warningImage && menu)
                warningImage->SetSprite(menu->GetLockSprite(MainMenu::Unavailability::UNAVAILABLE_CHARACTER));
            warningPanel->SetActive(true);
        }
        if (u == MainMenu::Unavailability::UNAVAILABLE_CHARACTER) {
            SetActive(paidType.get(), false);
            SetActive(paidType2.get(), false);
            if (engine::GameObject* g = StrikeGroup()) g->SetActive(false);
            SetLabelColor(normalColor);
            if (paidBtnText) paidBtnText->SetText(Tr("SWITCH"));
            ShowButtonFace(true);
            if (paidName) paidName->SetText(ShownName(info));
            if (warningText) {
                const int current = PlayerInfo::Instance()->currentCharacter.GetValue();
                // uData is -1 when the item does not suit the current character, and otherwise the
                // id of the one character it suits: 3 gives the AVAILABLE_ONLY_FOR text with the
                // name of character 3 on the next line.
                warningText->SetText(uData == -1 ? Tr("NOT_AVAILABLE_FOR") + "\n" + CharacterName(current)
                                                 : Tr("AVAILABLE_ONLY_FOR") + "\n" + CharacterName(uData));
            }
            FitPaidIco(0);
            return;
        }
    } else if (warningPanel) {
        // The panel may still be up from the item shown before.
        warningPanel->SetActive(false);
    }
    // An equipped item leaves nothing to press. The name, price and icon are not touched from here
    // on, so they keep what an earlier call gave them.
    if (isEquiped) {
        SetActive(paidBtn.get(), false);
        return;
    }
    SetActive(paidBtn.get(), true);
    if (paidName) paidName->SetText(ShownName(info));
    const int level = PlayerInfo::Instance()->level();
    // An owned item shows the equip caption alone: no currency icons, no old price.
    if (info.isOpened) {
        SetActive(paidType.get(), false);
        SetActive(paidType2.get(), false);
        if (paidBtnText) {
            paidBtnText->SetText(Tr("EQUIP"));
            paidBtnText->rectTransform()->SetAnchoredPosition({0, paidBtnText->rectTransform()->anchoredPosition().y});
        }
        if (engine::GameObject* g = StrikeGroup()) g->SetActive(false);
        SetLabelColor(normalColor);
        ShowButtonFace(true);
    } else {
        if (paidBtnText)
            paidBtnText->rectTransform()->SetAnchoredPosition(
                {defaultPos, paidBtnText->rectTransform()->anchoredPosition().y});
        if (engine::GameObject* g = StrikeGroup()) {
            // Only a real reduction shows the old price; equal prices hide the group.
            const bool discounted = info.basePrice > info.salePrice;
            g->SetActive(discounted);
            if (discounted && salePrice) {
                // The label called salePrice carries the old price, and the button text the one to
                // pay: a base of 500 and a sale price of 350 put 500 under the strike line and 350
                // on the button. Fractions are cut off.
                salePrice->SetText(std::to_string(engine::TruncToInt(info.basePrice)));
                if (saleStrikeout) {
                    bool full = true;
                    const float w = Utils::GetWidth(salePrice.get(), full);
                    auto* rt = saleStrikeout->rectTransform();
                    // The line is 8 units longer than the number, so a text 60 wide gets a line of
                    // 68.
                    rt->SetSizeDelta({w + 8.0f, rt->sizeDelta().y});
                }
            }
        }
        ShowButtonFace(true);
        if (paidBtnText) paidBtnText->SetText(std::to_string(engine::TruncToInt(info.salePrice)));
        if (paidType) {
            SetActive(paidType.get(), true);
            MainMenu::PriceType t = MainMenu::PriceType::PRICE_FREE;
            // Gems win when an item has both prices. With neither at 1 or more it counts as free,
            // and the caption below replaces the number already written, so this has to come after
            // the price text.
            if (info.gemsBoost >= 1)
                t = MainMenu::PriceType::PRICE_GEMS;
            else if (info.souls >= 1)
                t = MainMenu::PriceType::PRICE_SOUL;
            if (menu) paidType->SetSprite(menu->GetPriceSprite(t));
            if (t == MainMenu::PriceType::PRICE_FREE && paidBtnText) paidBtnText->SetText(Tr("FREE"));
        }
        // Reaching the level exactly is enough: an item of level 5 is locked at 4 and open at 5.
        // The price and its icon stay visible in the lock colour, while the old price and the
        // status bars go.
        if (level < info.level) {
            if (engine::GameObject* g = StrikeGroup()) g->SetActive(false);
            SetLabelColor(lockColor);
            SetActive(paidType2.get(), false);
            ShowButtonFace(false);
            if (warningPanel) {
                warningPanel->SetActive(true);
                if (warningImage && menu)
                    warningImage->SetSprite(menu->GetLockSprite(MainMenu::Unavailability::LOCKED));
                if (warningText) warningText->SetText(Tr("REACH_LEVEL") + " " + std::to_string(info.level));
            }
            FitPaidIco(0);
            ShowStatuses(false, false);
            return;
        }
        SetActive(paidType2.get(), false);
        SetLabelColor(soulColor);
    }
    // FitPaidIco reads which icons are active and how wide the text is, so both must be final by
    // now.
    FitPaidIco(0);
    ShowStatuses(statusType == StatusType::STATUS_CHARACTER, statusType != StatusType::STATUS_NONE);
    if (info.isOpened) {
        // An owned item has no parts left to buy, so the bars just switched on are hidden again.
        ShowStatuses(false, false);
        return;
    }
    // All bars start as LOCKED, so a part that linkedParts does not list keeps that mark and none
    // from the previous item remains.
    for (auto& s : statuses)
        if (s) s->SetPurchaseStatus(PaidStatusBar::Status::LOCKED);
    if (!info.linkedParts) return;
    auto status = [&](size_t i, bool toBuy) {
        // Fewer bars than parts, or an empty slot, is fine: that part is skipped. A true flag
        // means the part is still to be bought.
        if (i < statuses.size() && statuses[i])
            statuses[i]->SetPurchaseStatus(toBuy ? PaidStatusBar::Status::TO_BUY : PaidStatusBar::Status::OWNED);
    };
    const auto& linked = *info.linkedParts;
    bool toBuy = false;
    if (linked.TryGetValue(SkinPartType::CHARACTER, toBuy)) status(0, toBuy);
    if (linked.TryGetValue(SkinPartType::BODY, toBuy)) status(2, toBuy);
    if (linked.TryGetValue(SkinPartType::FOOT, toBuy)) status(3, toBuy);
    // The head stands for hair and hat together: owned only when every one present is.
    bool hair = false, hat = false;
    const bool hasHair = linked.TryGetValue(SkinPartType::HAIR, hair);
    const bool hasHat = linked.TryGetValue(SkinPartType::HAT, hat);
    // A missing part leaves its flag false and does not count. Hair owned and a hat still to buy
    // gives TO_BUY; with neither listed the bar stays LOCKED.
    if (hasHair || hasHat) status(1, hair || hat);
}

// Only the button goes; the name and the warning panel stay as they are.
void PaidButton::Hide() { SetActive(paidBtn.get(), false); }

void PaidButton::FitPaidIco(float textCenter) {
    // Starting from 1 with a target of 1 keeps the factor at 1, so the name jumps straight to its
    // place instead of drifting over from the last item.
    lerpPaidName = 1.0f;
    FixPaidName(1.0f);
    const bool secondOn = paidType2 && paidType2->gameObject()->activeSelf();
    SetActive(paidBtnText2.get(), secondOn);
    const bool iconOn = paidType && paidType->gameObject()->activeSelf();
    // The icon counts with its scaled width, and with 0 when hidden, which puts the text exactly
    // at textCenter.
    const float i = iconOn ? paidType->rectTransform()->rect().width * paidType->transform()->localScale().x : 0.0f;
    bool full = true;
    if (paidBtnText) {
        // Text and icon are centred as one row: an icon of 40 and a text of 60 around 0 put the
        // text at x 20 and the icon at -50 + 3 = -47. An active second icon moves this row up.
        paidBtnText->rectTransform()->SetAnchoredPosition({i / 2 + textCenter, secondOn ? 20.0f : -2.0f});
        const float w = Utils::GetWidth(paidBtnText.get(), full);
        if (paidType)
            paidType->rectTransform()->SetAnchoredPosition({textCenter - (i + w) / 2 + 3, secondOn ? 22.0f : 0.0f});
    }
    // If some widths were not known yet, this stays false and Update places the icon again.
    icoSetted = full;
}

void PaidButton::FixPaidName(float lerp) {
    // The factor moves a fifth of the way to its target even when the checks below end the call
    // early.
    lerpPaidName += (lerp - lerpPaidName) * 0.2f;
    if (!paidName) return;
    MainMenu* menu = AbstractMenu::GetMainMenu();
    CharMesh* mesh = menu ? menu->charMesh.get() : nullptr;
    if (!mesh || !mesh->skinedMeshRenderer || !GUIController::IsExist()) return;
    const GUIController* gui = GUIController::Instance();
    if (!gui->charSceneCamera || !gui->guiCamera) return;
    float top = mesh->skinedMeshRenderer->bounds().max().y;
    if (const CharMesh::RendererList* hat = mesh->skinParts.Find(SkinPartType::HAT);
        hat && !hat->empty() && hat->front()) {
        const engine::Renderer* r = hat->front().get();
        // A skinned hat's own bounds are not used; it adds a fixed 0.3 to the top of the body, so
        // 1.8 becomes 2.1. Any other hat gives its real top. Only the first hat renderer is looked
        // at.
        top = r->boundsKind() == engine::Renderer::BoundsKind::Skinned ? top + 0.3f : r->bounds().max().y;
    }
    const engine::Vector3 meshPos = mesh->transform()->position();
    // The head is seen by the character camera; the label lives on the interface.
    const float worldTarget = std::min(paidNameShift + top, 4.4f + meshPos.y);
    const engine::Vector3 screen = gui->charSceneCamera->WorldToScreenPoint({meshPos.x, worldTarget, meshPos.z});
    // The screen point is what both cameras share, so it carries the head's place from the
    // character scene over to the interface.
    engine::Vector3 ui = gui->guiCamera->ScreenToWorldPoint(screen);
    engine::Vector3 p = paidName->transform()->position();
    const float t = std::clamp(lerpPaidName, 0.0f, 1.0f);
    // Sideways the label follows at once; only the height is eased, by the factor t of the
    // remaining gap. Its own depth is kept, because the z of the converted point belongs to the
    // camera and not to the layout.
    p.x = ui.x;
    p.y += t * (ui.y - p.y);
    paidName->transform()->SetPosition(p);
}
