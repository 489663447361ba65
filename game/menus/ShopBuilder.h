#pragma once

#include "engine/core/Color.h"

namespace engine {
class Transform;
}

class MainMenu;
class PaidButton;
class ShopCard;
class ShopLeftMenu;
class ShopRightMenu;

// The shop screens' look, built in code on the carousel's world-space screens: the card template, the
// card grids, the tabs with their badges, and the buy button with its warning strip, struck-out price,
// status icons and floating name.
namespace shopbuilder {

// The card template every grid copies (a template object that never wakes).
ShopCard* MakeCardTemplate();
// The buy button with its warning strip, struck-out price and status icons on the character's side of a
// screen, and the item's name that floats over the character's head.
PaidButton* BuyButton(engine::Transform* screen, bool characterOnRight, engine::Color face);
void BuildShopLeft(ShopLeftMenu* menu);
void BuildShopRight(ShopRightMenu* menu, ShopLeftMenu* characters);

} // namespace shopbuilder
