#pragma once

#include "engine/core/Dictionary.h"
#include "game/foundation/IntEnc.h"
#include "game/profile/ShopInfo.h"
#include "game/profile/SkinPartInfo.h"

#include <string>
#include <vector>

// A full skin: a set of parts sold together. Owned only when every one of its parts is.
class SkinInfo {
public:
    int skinID = 0;                       // its position among the skins by id
    std::string skinName;                 // display name for challenge texts
    ShopInfo shopInfo;                    // shopInfo.name is the shop name the skin is found by
    std::vector<SkinPartInfo*> skinParts; // filled by the catalogue build from the parts naming this skin
    bool draining = false;
    bool showInShop = true;

    // Whether the player's worn parts make up this skin on that character.
    bool IsOnMe(int characterID) const;
    // The same over a given worn-parts map and the character's default part (none when it has none).
    bool IsOnMe(const engine::Dictionary<SkinPartType, IntEnc>& worn, const SkinPartInfo* defaultHair) const;

    static void Reflect(engine::ClassBuilder<SkinInfo>& b) {
        b.Field("skinID", &SkinInfo::skinID)
            .Field("skinName", &SkinInfo::skinName)
            .Field("shopInfo", &SkinInfo::shopInfo)
            .Field("draining", &SkinInfo::draining)
            .Field("showInShop", &SkinInfo::showInShop);
    }

private:
    bool HasPart(int partID) const;
};
