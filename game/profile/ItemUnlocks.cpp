/*
 * Opens rewards and carries the opening between a skin and its parts: a character opens the whole
 * skin attached to it, while a part opens its parent skin only if no other part is still closed.
 */
#include "game/profile/ItemUnlocks.h"

#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

void ItemUnlocks::UnlockCharacter(CharShopInfo& it) {
    PlayerInfo::Instance()->UnlockCharacter(it.itemID);
    SkinController* catalogue = SkinController::Instance();
    SkinInfo* skin = it.skinAttached.empty() ? nullptr : catalogue->GetSkin(it.skinAttached);
    it.isOpened = true;
    if (skin) {
        skin->shopInfo.isOpened = true;
        for (SkinPartInfo* part : skin->skinParts) part->shopInfo.isOpened = true;
    }
    // Looked up by itemID, and skipped when the character has no default hair.
    if (SkinPartInfo* hair = catalogue->GetDefaultHair(it.itemID)) hair->shopInfo.isOpened = true;
}

void ItemUnlocks::UnlockSkinPart(SkinPartInfo& its) {
    its.shopInfo.isOpened = true;
    SkinInfo* skin = its.parentSkin.empty() ? nullptr : SkinController::Instance()->GetSkin(its.parentSkin);
    if (!skin || skin->shopInfo.isOpened) return;
    for (const SkinPartInfo* part : skin->skinParts)
        if (!part->shopInfo.isOpened) return;
    skin->shopInfo.isOpened = true;
}
