/*
 * Compares the hair worn now with an item id kept in preferences, which Awake overwrites whenever
 * a hair is worn.
 */
#include "game/missions/MRunWithDifferentHair.h"

#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"

ENGINE_REGISTER(MRunWithDifferentHair);

int MRunWithDifferentHair::WornHairItemID() {
    if (!PlayerInfo::IsExist() || !SkinController::IsExist()) return -1;
    const IntEnc* id = PlayerInfo::Instance()->skinParts.Find(SkinPartType::HAIR);
    if (!id) return -1;
    SkinPartInfo* part = SkinController::Instance()->GetSkinPart(id->GetValue());
    return part ? part->shopInfo.itemID : -1;
}

void MRunWithDifferentHair::Awake() {
    int worn = WornHairItemID();
    if (worn >= 0) engine::PlayerPrefs::SetInt(kHairKey, worn);
}

// Awake stores only ids from 0 up, so the -1 of a missing hair never equals a stored id and gives
// 0.
int MRunWithDifferentHair::GetSecParram() {
    return WornHairItemID() == engine::PlayerPrefs::GetInt(kHairKey, 0) ? 1 : 0;
}
