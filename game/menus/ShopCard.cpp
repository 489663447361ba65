/*
 * Draws one shop tile and keeps it in step with the catalogue and the player's profile. A refresh
 * enters through SetButtonView, which picks a view by cardType; that view finds its record, works
 * out whether the item is opened, worn and usable, and hands the result to SetPaidStatus for text,
 * price, lock and strip. HintUpdate comes last, and the flag it leaves decides whether a tap
 * removes the hint. A tap reports itself and calls onPressCallback, while the selected look is set
 * through Sellect and DeSellect. cardType and skinID must be set before the first refresh.
 */
#include "game/menus/ShopCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/AnaliticsProxy.h"
#include "game/foundation/LocalizationController.h"
#include "engine/ui/UiKit.h"
#include "game/foundation/Utils.h"
#include "game/menus/CardLocker.h"
#include "game/menus/CardPanel.h"
#include "game/menus/GUIController.h"
#include "game/menus/HintController.h"
#include "game/menus/SkinPanel.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

#include <string>

ENGINE_REGISTER(ShopCard);

void ShopCard::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("size", &ShopCard::size)
        .Field("skinID", &ShopCard::skinID)
        .Field("cardType", &ShopCard::cardType)
        .Field("cardLocker", &ShopCard::cardLocker)
        .Field("_text", &ShopCard::_text)
        .Field("_price", &ShopCard::_price)
        .Field("_priceHint2", &ShopCard::_priceHint2)
        .Field("_price2", &ShopCard::_price2)
        .Field("_image", &ShopCard::_image)
        .Field("_priceHint", &ShopCard::_priceHint)
        .Field("sellectGlow", &ShopCard::sellectGlow)
        .Field("hintText", &ShopCard::hintText)
        .Field("downPlane", &ShopCard::downPlane);
    b.Method("OnPress", &ShopCard::OnPress);
}

namespace {

// Without a localization controller the key itself is shown.
std::string Tr(const char* key) {
    return LocalizationController::IsExist() ? LocalizationController::Instance()->GetStr(key) : key;
}

// Fixed names stand in when there is no main menu; then everything except gems and souls gets
// "Plus".
std::string PriceSprite(MainMenu::PriceType t) {
    if (MainMenu* menu = AbstractMenu::GetMainMenu()) return menu->GetPriceSprite(t);
    return t == MainMenu::PriceType::PRICE_GEMS ? "Gem" : (t == MainMenu::PriceType::PRICE_SOUL ? "Soul" : "Plus");
}

// The drawn icon of an item without one of its own, and a tint that tells neighbouring cards apart.
std::string DefaultIcon(ShopCard::CardType type, const SkinPartInfo* part) {
    if (type == ShopCard::CardType::TYPE_CHARACTER) return "Hero";
    if (type == ShopCard::CardType::TYPE_SKIN) return "Outfit";
    if (!part) return "Star";
    // Tested before the slot, so an id from kUndressHair up gets the cross whatever its part type
    // is.
    if (part->skinID > SkinController::kUndressHair - 1) return "Cross";
    switch (part->skinPartType) {
    case SkinPartType::HAIR:
        return "Hair";
    case SkinPartType::HAT:
        return "Hat";
    case SkinPartType::BODY:
        return "Shirt";
    case SkinPartType::FOOT:
        return "Pants";
    default:
        return "Star";
    }
}

// Picks a colour as (id * 7 + 3) % 12: id 0 gives entry 3, id 1 entry 10, id 2 entry 5. Since 7
// and 12 share no factor, twelve ids in a row from zero up get twelve different colours. The
// unsigned cast keeps the index inside the palette for a negative id.
engine::Color Tint(int id) {
    static const char* palette[] = {"#FF6B6B", "#FFB020", "#35C759", "#2FA8FF", "#8E5BFF", "#FF4FA3",
                                    "#20C6B6", "#FF8A2A", "#5B7CFF", "#E83E9C", "#7BD13B", "#B06AFF"};
    const unsigned n = sizeof(palette) / sizeof(palette[0]);
    return engine::uikit::Hex(palette[(static_cast<unsigned>(id) * 7u + 3u) % n]);
}

void ShowIcon(engine::Image* image, const std::string& own, const std::string& fallback, int id) {
    if (!image) return;
    image->SetSprite(own.empty() ? fallback : own);
    image->color = Tint(id);
}

void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

} // namespace

void ShopCard::Awake() {
    unavailable_ = MainMenu::Unavailability::AVAILABLE;
    unavailableData_ = -1;
}

// An unselected card ignores a refresh unless it is forced, so a redraw of the whole grid must
// pass true.
void ShopCard::SetButtonView(bool forceToUpd) {
    if (!isSellected && !forceToUpd) return;
    switch (cardType) {
    case CardType::TYPE_CHARACTER:
        SetCharacterView();
        break;
    case CardType::TYPE_SKIN:
        SetSkinView();
        break;
    case CardType::TYPE_PART:
        SetSkinPartView();
        break;
    default:
        break;
    }
}

// On this kind of card skinID is the character's id. The view passes AVAILABLE, so the level lock
// is the only lock it can show.
void ShopCard::SetCharacterView() {
    CharShopInfo* character = AvatarController::Main()->GetCharacter(skinID);
    if (!character) return;
    PlayerInfo* player = PlayerInfo::Instance();
    SkinController* catalogue = SkinController::Instance();
    const SkinInfo* attached = catalogue->GetSkin(character->skinAttached);
    const SkinPartInfo* hair = catalogue->GetDefaultHair(character->itemID);
    // charMeshID remembers whose icon is drawn, so later refreshes leave the image alone until the
    // character changes.
    if (charMeshID != character->itemID) {
        charMeshID = character->itemID;
        ShowIcon(_image.get(), character->shopIcon, "Hero", character->itemID);
    }
    IntEnc wornHair;
    const bool hasHair = player->skinParts.TryGetValue(SkinPartType::HAIR, wornHair);
    // Hair fits when the slot is empty or holds this character's default hair. With any other hair
    // the card does not count as equipped, even for the current character.
    const bool hairFits = !hasHair || (hair && wornHair.GetValue() == hair->skinID);
    const bool lookWorn = (!attached || attached->IsOnMe(character->itemID)) && hairFits;
    const CharShopInfo record = CardPanel::CharacterBundle(*character, true);
    const bool owned = player->IsCharacterOpened(character->itemID);
    const bool worn = lookWorn && player->currentCharacter.GetValue() == character->itemID;
    SetPaidStatus(record, owned, worn, true, MainMenu::Unavailability::AVAILABLE, 1);
    HintUpdate();
}

void ShopCard::SetSkinView() {
    SkinController* catalogue = SkinController::Instance();
    // The record is looked up once and kept, so a card given another skinID later must also have
    // its skin pointer cleared.
    if (!skin) skin = catalogue->GetSkin(skinID);
    if (!skin) return;
    unavailable_ = MainMenu::Unavailability::AVAILABLE;
    unavailableData_ = -1;
    PlayerInfo* player = PlayerInfo::Instance();
    const int current = player->currentCharacter.GetValue();
    AvatarController* list = AvatarController::Main();
    // Usability is worked out again while the card is drawn for someone other than the current
    // character. If character 1 is current and the skin fits only 4, charMeshID becomes 4, so each
    // refresh comes back here and marks the card again. Once 4 is current the ids match, and the
    // AVAILABLE set above stands.
    if (current != charMeshID) {
        int shownFor = current;
        // The first part alone is asked and stands for the whole skin.
        const SkinPartInfo* first = skin->skinParts.empty() ? nullptr : skin->skinParts.front();
        if (first && !first->isCanPutOn(list->GenAvatarName(current)) && first->partsByCharacter.size() > 0) {
            const std::string owner = first->partsByCharacter.Keys().front();
            const int a = list->GenAvatarID(owner);
            unavailable_ = MainMenu::Unavailability::UNAVAILABLE_CHARACTER;
            // A single possible wearer is named in the data; with several it is -1, and
            // ShopRightMenu picks one for the preview.
            unavailableData_ = first->partsByCharacter.size() < 2 ? a : -1;
            shownFor = a;
        }
        charMeshID = shownFor;
        ShowIcon(_image.get(), skin->shopInfo.shopIcon, "Outfit", skin->skinID);
    }
    const ShopInfo record = SkinPanel::SkinBundle(*skin, true);
    // The price comes from the bundle, but opened is read from the skin's own record, and worn is
    // checked for the character the card is drawn for.
    SetPaidStatus(record, skin->shopInfo.isOpened, skin->IsOnMe(charMeshID), true, unavailable_, unavailableData_);
    HintUpdate();
}

void ShopCard::SetSkinPartView() {
    SkinController* catalogue = SkinController::Instance();
    if (!skinPart) skinPart = catalogue->GetSkinPart(skinID);
    if (!skinPart) return;
    unavailable_ = MainMenu::Unavailability::AVAILABLE;
    unavailableData_ = -1;
    PlayerInfo* player = PlayerInfo::Instance();
    const int current = player->currentCharacter.GetValue();
    AvatarController* list = AvatarController::Main();
    int a = -1;
    // Hair is left out of this check, so a hair card is not marked as needing another character.
    // Unlike in the skin view, the check runs on every refresh, because charMeshID guards only the
    // icon here.
    if (skinPart->skinPartType != SkinPartType::HAIR && !skinPart->isCanPutOn(list->GenAvatarName(current)) &&
        skinPart->partsByCharacter.size() > 0) {
        a = list->GenAvatarID(skinPart->partsByCharacter.Keys().front());
        unavailable_ = MainMenu::Unavailability::UNAVAILABLE_CHARACTER;
        unavailableData_ = skinPart->partsByCharacter.size() < 2 ? a : -1;
    }
    if (charMeshID == -1) {
        charMeshID = a >= 0 ? a : current;
        ShowIcon(_image.get(), skinPart->shopInfo.shopIcon, DefaultIcon(cardType, skinPart), skinPart->skinID);
    }
    bool worn = false;
    const auto& parts = player->skinParts;
    // An undress entry counts as worn when its slots are already empty. The hair entry needs both
    // hair and hat empty, matching ShopRightMenu, which clears both for it.
    switch (skinID) {
    case SkinController::kUndressHair:
        worn = !parts.ContainsKey(SkinPartType::HAIR) && !parts.ContainsKey(SkinPartType::HAT);
        break;
    case SkinController::kUndressBody:
        worn = !parts.ContainsKey(SkinPartType::BODY);
        break;
    case SkinController::kUndressLegs:
        worn = !parts.ContainsKey(SkinPartType::FOOT);
        break;
    default:
        worn = player->IsSkinPartOnMe(skinPart->skinPartType, skinID);
        break;
    }
    // Must come before SetPaidStatus, which reads price, currency and level from this same record.
    skinPart->shopInfo.FixPrice(skinPart->shopInfo);
    SetPaidStatus(skinPart->shopInfo, skinPart->shopInfo.isOpened, worn, true, unavailable_, unavailableData_);
    // The undress entries have no name of their own.
    if (_text && skinID > SkinController::kUndressHair - 1 && skinPart->shopInfo.name.empty())
        _text->SetText(Tr("SHOP_NONE"));
    HintUpdate();
}

// Paints the card in layers, so the order matters: price and currency first, then the opened state
// over them, then the lock of an unusable item on top. The unnamed flag is ignored.
void ShopCard::SetPaidStatus(const ShopInfo& info, bool opened, bool equiped, bool, MainMenu::Unavailability u,
                             int uData) {
    if (_text) _text->SetText(info.dispayedName.empty() ? info.name : info.dispayedName);
    isOpened_ = opened;
    isEquiped_ = equiped;
    unavailable_ = u;
    unavailableData_ = uData;
    SetActive(_priceHint2.get(), false);
    if (_price) {
        _price->SetText(std::to_string(engine::TruncToInt(info.salePrice)));
        // White is restored each time because the equipped state below recolours the same text.
        _price->color = engine::Color::white;
    }
    if (cardLocker) cardLocker->HideLocker();
    const int level = PlayerInfo::Instance()->level();
    // At level 4 a record with level 6 is locked and one with level 4 is not. An item the current
    // character cannot use skips this lock, and an opened item drops it again below.
    if (u == MainMenu::Unavailability::AVAILABLE && level < info.level && cardLocker)
        cardLocker->ShowLocker(MainMenu::PriceType::PRICE_LEVEL, info.level);
    if (_priceHint) {
        SetActive(_priceHint.get(), true);
        // Gems win over souls when a record has both. With neither, the number written above is
        // replaced by the word for free.
        if (info.gemsBoost > 0) {
            _priceHint->SetSprite(PriceSprite(MainMenu::PriceType::PRICE_GEMS));
        } else if (info.souls > 0) {
            _priceHint->SetSprite(PriceSprite(MainMenu::PriceType::PRICE_SOUL));
        } else {
            _priceHint->SetSprite(PriceSprite(MainMenu::PriceType::PRICE_FREE));
            if (_price) _price->SetText(Tr("FREE"));
        }
    }
    if (opened) {
        if (cardLocker) cardLocker->HideLocker();
        SetActive(_priceHint.get(), false);
        if (equiped) {
            if (downPlane) {
                SetActive(downPlane.get(), true);
                downPlane->color = engine::Color(1.0f, 242.0f / 255.0f, 0.0f, 180.0f / 255.0f);
            }
            if (_price) {
                _price->SetText(Tr("equipped"));
                _price->color = engine::uikit::Hex("#6B4A00");
            }
        } else {
            SetActive(downPlane.get(), false);
            if (_price) _price->SetText("");
        }
    } else {
        SetActive(downPlane.get(), true);
        if (downPlane) downPlane->color = engine::Color(0.13f, 0.15f, 0.3f, 0.85f);
        SetActive(_price.get(), true);
    }
    // Comes after the opened branch, which hides the locker, so an opened item still shows that
    // the current character cannot use it.
    if (u != MainMenu::Unavailability::AVAILABLE && cardLocker) cardLocker->ShowUnavalable(u, uData);
    // The layout comes last because it measures the final text and checks whether the currency
    // icon is still on.
    FitPaidIco();
}

void ShopCard::FitPaidIco() {
    SetActive(_price2.get(), false);
    if (!_price) return;
    bool full = true;
    const float w = Utils::GetWidth(_price.get(), full) * _price->transform()->localScale().x;
    const bool iconOn = _priceHint && _priceHint->gameObject()->activeSelf();
    float c = 0.0f;
    if (iconOn) c = _priceHint->rectTransform()->rect().width * _priceHint->transform()->localScale().x * 0.5f;
    auto* priceRt = _price->rectTransform();
    if (iconOn) {
        // With an icon 40 wide and a text 60 wide, both at scale 1, c is 20: the icon goes to 20 -
        // (40 + 60) / 2 - 3.5 = -33.5 and the text to 20. With centred pivots that leaves a gap of
        // 3.5 between them.
        _priceHint->rectTransform()->SetAnchoredPosition({c - (2 * c + w) / 2 - 3.5f, 17});
        priceRt->SetAnchoredPosition({c, 11});
    } else {
        priceRt->SetAnchoredPosition({0, 11});
    }
}

// Hair and hat share one kind of hint. The result is kept in hintEnable for OnPress, and without a
// hint controller the badge is hidden.
void ShopCard::HintUpdate() {
    bool show = false;
    if (HintController::IsExist()) {
        HintController* hints = HintController::Instance();
        if (cardType == CardType::TYPE_PART && skinPart) {
            switch (skinPart->skinPartType) {
            case SkinPartType::HAIR:
            case SkinPartType::HAT:
                show = hints->GetPartsHatHint(skinID);
                break;
            case SkinPartType::BODY:
                show = hints->GetPartsBodyHint(skinID);
                break;
            case SkinPartType::FOOT:
                show = hints->GetPartsLegsHint(skinID);
                break;
            default:
                break;
            }
        } else if (cardType == CardType::TYPE_SKIN) {
            show = hints->GetPartsSkinHint(skin ? skin->skinID : skinID);
        } else if (cardType == CardType::TYPE_CHARACTER) {
            show = hints->GetCharactersHint(skinID);
        }
    }
    hintEnable = show;
    if (!hintText) return;
    if (show) hintText->SetText("!");
    // Switching the parent takes the whole badge along with its text; a text without a parent is
    // switched by itself.
    engine::Transform* badge = hintText->transform()->parent();
    (badge ? badge->gameObject() : hintText->gameObject())->SetActive(show);
}

// Reports a part under its slot and anything else under its card type. The item name stays empty
// when no record is found.
void ShopCard::OnPress() {
    std::string kind, item;
    if (cardType == CardType::TYPE_PART && skinPart) {
        kind = engine::EnumToString(skinPart->skinPartType);
        item = skinPart->name;
    } else {
        kind = engine::EnumToString(cardType);
        if (cardType == CardType::TYPE_SKIN && skin) item = skin->skinName;
        if (cardType == CardType::TYPE_CHARACTER)
            if (const CharShopInfo* c = AvatarController::Main()->GetCharacter(skinID)) item = c->name;
    }
    // Only a card whose hint was showing removes it. These branches mirror HintUpdate, so a slot
    // added to one must be added to the other.
    if (hintEnable && HintController::IsExist()) {
        HintController* hints = HintController::Instance();
        if (cardType == CardType::TYPE_PART && skinPart) {
            switch (skinPart->skinPartType) {
            case SkinPartType::HAIR:
            case SkinPartType::HAT:
                hints->DeleteHatHint(skinID);
                break;
            case SkinPartType::BODY:
                hints->DeleteBodyHint(skinID);
                break;
            case SkinPartType::FOOT:
                hints->DeleteLegsHint(skinID);
                break;
            default:
                break;
            }
        } else if (cardType == CardType::TYPE_SKIN) {
            hints->DeleteSkinHint(skinID);
        } else if (cardType == CardType::TYPE_CHARACTER) {
            hints->DeleteCharactersHint(skinID);
        }
    }
    AnaliticsProxy::SendCardTap(kind, item);
    // The callback gets the card's place in the grid, not its skinID, and runs after the hint has
    // been removed.
    if (onPressCallback) onPressCallback(index);
}

// The flag is set before SetButtonView, so the view is refreshed even when forceUpdate is false.
void ShopCard::Sellect(bool forceUpdate) {
    isSellected = true;
    SetActive(sellectGlow.get(), true);
    transform()->SetLocalScale({1.1f, 1.1f, 1});
    // Moves the card to the end of its siblings, so sibling order must not be used to find its
    // place in the grid.
    transform()->SetAsLastSibling();
    SetButtonView(forceUpdate);
    if (GUIController::IsExist()) GUIController::Instance()->OnClickPlay();
}

// The flag is cleared first, so the view is redrawn only when forced. The overload without
// arguments passes the old isSellected, which forces a redraw for a card that was selected.
void ShopCard::DeSellect(bool forceUpdate) {
    isSellected = false;
    SetActive(sellectGlow.get(), false);
    transform()->SetLocalScale({1, 1, 1});
    SetButtonView(forceUpdate);
}
