#pragma once

#include "engine/core/Vector3.h"
#include "game/profile/ShopInfo.h"

// A character of the list: its price record plus what the menus need to show it. The character's
// unchanged body is added with the racer's body.
class CharShopInfo : public ShopInfo {
public:
    std::string skinAttached;      // shop name of the full skin the character comes with; empty for none
    engine::Vector3 pedestalShift; // local position of the preview on the menu pedestal
    int defaultShopTab = -1;       // shop tab opened for this character; -1 for none

    CharShopInfo() = default;
    explicit CharShopInfo(bool opened) : ShopInfo(opened) {}

    static void Reflect(engine::ClassBuilder<CharShopInfo>& b) {
        ShopInfo::ReflectFields(b);
        b.Field("skinAttached", &CharShopInfo::skinAttached)
            .Field("pedestalShift", &CharShopInfo::pedestalShift)
            .Field("defaultShopTab", &CharShopInfo::defaultShopTab);
    }
};
