#pragma once

#include "game/profile/CharShopInfo.h"
#include "game/profile/SkinPartInfo.h"

// Opening catalogue items won as rewards: the bodies of the game controller's UnlockCharacter and
// UnlockSkinPart, which forward here. Neither saves; the next profile save stores what they opened.
class ItemUnlocks {
public:
    // Opens the character in the profile and the list, with its attached skin, that skin's parts and its
    // default hair.
    static void UnlockCharacter(CharShopInfo& it);
    // Opens the part, and its parent skin once all of that skin's parts are open.
    static void UnlockSkinPart(SkinPartInfo& its);
};
