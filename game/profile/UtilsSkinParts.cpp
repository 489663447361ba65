// Utils' skin-part exclusion rule, defined beside the catalogue whose part records it reads.
#include "game/foundation/Utils.h"
#include "game/profile/SkinController.h"

#include <vector>

namespace {
// Whether the worn part of that id excludes a part of the given slot; an unknown worn id excludes nothing.
bool Excludes(SkinController* catalogue, const IntEnc& wornID, SkinPartType slot) {
    const SkinPartInfo* worn = catalogue ? catalogue->GetSkinPart(wornID.GetValue()) : nullptr;
    return worn && Utils::HasFlag(worn->disallowedMask, static_cast<int>(slot));
}
} // namespace

bool Utils::IsDissalowedSkinPart(const SkinPartInfo& skinInfo,
                                 const engine::Dictionary<SkinPartType, IntEnc>& skinParts) {
    SkinController* catalogue = SkinController::Instance();
    bool excluded = false;
    skinParts.ForEach([&](SkinPartType, const IntEnc& id) {
        if (!excluded && Excludes(catalogue, id, skinInfo.skinPartType)) excluded = true;
    });
    return excluded;
}

void Utils::RemoveDissalowedSkinPart(const SkinPartInfo& skinInfo,
                                     engine::Dictionary<SkinPartType, IntEnc>& skinParts) {
    SkinController* catalogue = SkinController::Instance();
    std::vector<SkinPartType> excluding;
    skinParts.ForEach([&](SkinPartType slot, const IntEnc& id) {
        if (Excludes(catalogue, id, skinInfo.skinPartType)) excluding.push_back(slot);
    });
    for (SkinPartType slot : excluding) skinParts.Remove(slot);
    if (skinInfo.disallowedMask > 0) {
        for (SkinPartType slot : {SkinPartType::HAIR, SkinPartType::HAT, SkinPartType::BODY, SkinPartType::FOOT})
            if ((skinInfo.disallowedMask & static_cast<int>(slot)) != 0) skinParts.Remove(slot);
    }
    skinParts.Set(skinInfo.skinPartType, IntEnc(skinInfo.skinID));
}
