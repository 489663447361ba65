/*
 * Holds the comparison behind a challenge's extra condition and makes its text. The controller
 * hands IsValid the current factor and the challenge's sub value, while GetMessage goes through
 * the virtual ConvertVToStr, which subclasses replace.
 */
#include "game/missions/MSubTask.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"

#include <algorithm>
#include <stdexcept>

ENGINE_REGISTER(MSubTask);

void MSubTask::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("MSubParamName", &MSubTask::MSubParamName)
        .Field("message", &MSubTask::message)
        .Field("subCompare", &MSubTask::subCompare)
        .Field("subTaskLevel", &MSubTask::subTaskLevel)
        .Field("vtoStrs", &MSubTask::vtoStrs)
        .Field("loadID", &MSubTask::loadID);
}

// An id other than -1 is kept. With loaded ids 3, 7 and -1 the new one is 8.
void MSubTask::Build(std::span<MSubTask* const> loaded) {
    if (loadID != -1) return;
    int top = 0;
    for (MSubTask* t : loaded)
        if (t) top = std::max(top, t->loadID);
    loadID = top + 1;
}

// The factor is the left operand: COMPARE_LESS with factor 2 and sub value 5 holds. Equality is
// exact, which suits whole ids and 0/1 flags.
bool MSubTask::IsValid(float inputValue, float subValue) {
    switch (subCompare) {
    case SubCompare::COMPARE_NOT_EQUAL:
        return inputValue != subValue;
    case SubCompare::COMPARE_EQUAL:
        return inputValue == subValue;
    case SubCompare::COMPARE_LESS:
        return inputValue < subValue;
    case SubCompare::COMPARE_MORE:
        return inputValue > subValue;
    }
    return false;
}

std::string MSubTask::ConvertVToStr(float v) {
    if (const std::string* s = vtoStrs.Find(v)) return *s;
    // The challenge text catches this and logs it; a screen never sees a half-made text.
    throw std::out_of_range("sub task " + engine::FormatInt(loadID) + " has no text for " + engine::FormatFloat(v));
}

// A throw from ConvertVToStr ends here as a log entry and an empty text.
std::string MSubTask::GetMessage(float subValue) {
    try {
        return engine::FormatComposite(message, {ConvertVToStr(subValue)}).value_or("");
    } catch (const std::exception& e) {
        SmartLogger::LogError(std::string("MSubTask.GetMessage: ") + e.what());
        return "";
    }
}
