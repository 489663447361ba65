/*
 * Truncates a sub value to a skin id, 3.0 giving skin 3; an unknown skin throws, which
 * MSubTask::GetMessage turns into an empty text.
 */
#include "game/missions/MSkinSubTask.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "game/profile/SkinController.h"

#include <stdexcept>

ENGINE_REGISTER(MSkinSubTask);

std::string MSkinSubTask::ConvertVToStr(float v) {
    SkinInfo* skin = SkinController::IsExist() ? SkinController::Instance()->GetSkin(engine::TruncToInt(v)) : nullptr;
    if (!skin) throw std::out_of_range("no skin " + engine::FormatFloat(v));
    return skin->skinName;
}
