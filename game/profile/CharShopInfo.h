#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/profile/ShopInfo.h"

// A character of the list: its price record plus what the menus need to show it.
class CharShopInfo : public ShopInfo {
public:
    // The character's unchanged body: every dressing gives it back, and the body shrink starts from it.
    engine::Ref<engine::SkinnedMeshRenderer> bodySkin;
    std::string skinAttached;      // shop name of the full skin the character comes with; empty for none
    engine::Vector3 pedestalShift; // local position of the preview on the menu pedestal
    int defaultShopTab = -1;       // shop tab opened for this character; -1 for none

    CharShopInfo() = default;
    explicit CharShopInfo(bool opened) : ShopInfo(opened) {}

    static void Reflect(engine::ClassBuilder<CharShopInfo>& b) {
        ShopInfo::ReflectFields(b);
        b.Field("bodySkin", &CharShopInfo::bodySkin)
            .Field("skinAttached", &CharShopInfo::skinAttached)
            .Field("pedestalShift", &CharShopInfo::pedestalShift)
            .Field("defaultShopTab", &CharShopInfo::defaultShopTab);
    }
};
