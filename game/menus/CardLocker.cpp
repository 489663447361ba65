/*
 * Shows a lock over a card and sets its sprite, caption and size by the reason the card is shut.
 * Both show methods switch the object on before changing its look, and either works with the image
 * or the text unset. Hiding only switches the object off, so the last look stays on it until the
 * next show.
 */
#include "game/menus/CardLocker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationController.h"
#include "game/menus/AbstractMenu.h"

#include <string>

ENGINE_REGISTER(CardLocker);

void CardLocker::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("lockImage", &CardLocker::lockImage).Field("lockText", &CardLocker::lockText);
}

namespace {
std::string Tr(const char* key) {
    // Without the localization controller the key itself becomes the caption.
    return LocalizationController::IsExist() ? LocalizationController::Instance()->GetStr(key) : key;
}
std::string LockSprite(MainMenu::Unavailability u) {
    MainMenu* menu = AbstractMenu::GetMainMenu();
    return menu ? menu->GetLockSprite(u) : "Lock";
}
} // namespace

bool CardLocker::isActive() const { return gameObject()->activeSelf(); }

void CardLocker::ShowLocker(MainMenu::PriceType lockType, int lockTreshold) {
    gameObject()->SetActive(true);
    if (lockImage) {
        lockImage->SetSprite(LockSprite(MainMenu::Unavailability::LOCKED));
        // Undoes the smaller scale that a level lock or another character's lock may have left.
        lockImage->transform()->SetLocalScale({1, 1, 1});
    }
    if (!lockText) return;
    // A lock type without a case below keeps the caption already there.
    std::string text = lockText->text();
    switch (lockType) {
    case MainMenu::PriceType::PRICE_SOUL:
        text = "Collect souls";
        break;
    case MainMenu::PriceType::PRICE_GEMS:
        text = "Collect gems";
        break;
    case MainMenu::PriceType::PRICE_EQUIPED:
        text = "Equip item";
        break;
    case MainMenu::PriceType::PRICE_VIDEO:
        text = "Watch video";
        break;
    case MainMenu::PriceType::PRICE_LEVEL:
        text = Tr("LVL_SHORT");
        if (lockImage) {
            lockImage->transform()->SetLocalScale({0.3f, 0.3f, 1});
            lockImage->color = engine::Color::white;
        }
        break;
    case MainMenu::PriceType::PRICE_FREE:
        text = "Unlock for free";
        break;
    default:
        break;
    }
    // The threshold follows the caption in every case, so a level lock of 7 ends in a space and 7.
    lockText->SetText(text + " " + std::to_string(lockTreshold));
}

void CardLocker::ShowUnavalable(MainMenu::Unavailability unavalablility, int) {
    gameObject()->SetActive(true);
    if (lockImage) lockImage->SetSprite(LockSprite(MainMenu::Unavailability::UNAVAILABLE));
    // The sprite is the same for any reason, but only an item tied to another character gets the
    // caption, the smaller icon and the text's colour.
    if (unavalablility != MainMenu::Unavailability::UNAVAILABLE_CHARACTER) return;
    if (lockText) lockText->SetText(Tr("SWITCH"));
    if (lockImage) {
        lockImage->transform()->SetLocalScale({0.8f, 0.8f, 1});
        if (lockText) lockImage->color = lockText->color;
    }
}

void CardLocker::HideLocker() { gameObject()->SetActive(false); }
