/*
 * Paints one status icon and its label by turning a status into a sprite index and a colour index
 * for the lists filled on the scene object. Owned and locked share a sprite, so only the colour
 * tells them apart.
 */
#include "game/menus/PaidStatusBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(PaidStatusBar);

void PaidStatusBar::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("statusIcons", &PaidStatusBar::statusIcons).Field("statusColors", &PaidStatusBar::statusColors);
}

void PaidStatusBar::Awake() {
    if (!icon) icon = GetComponentInChildren<engine::Image>(true);
    if (!part) part = GetComponentInChildren<engine::Text>(true);
}

void PaidStatusBar::SetPurchaseStatus(Status s) {
    // An inactive bar drops the call before anything is stored, so status() keeps its earlier
    // value; activate the object first.
    if (!gameObject()->activeSelf()) return;
    int sprite = -1, color = -1;
    switch (s) {
    case Status::OWNED:
        sprite = 1, color = 1;
        break;
    case Status::TO_BUY:
        sprite = 0, color = 0;
        break;
    case Status::LOCKED:
        sprite = 1, color = 2;
        break;
    default:
        return;
    }
    status_ = s;
    // Too few sprites or colours on the scene object leave the icon as it was.
    if (icon && sprite < static_cast<int>(statusIcons.size())) icon->SetSprite(statusIcons[sprite]);
    // Sprites and colours are checked apart, so a short list of one kind does not hold back the
    // other.
    if (color < static_cast<int>(statusColors.size())) {
        if (icon) icon->color = statusColors[color];
        if (part) part->color = statusColors[color];
    }
}
