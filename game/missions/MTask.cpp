/*
 * Supplies the default behaviour of a challenge's task: matching an event, drawing the second
 * parameter and giving translated texts. Subclasses override single steps, for instance to name a
 * target or to compute the second parameter on demand. Both text getters translate on first use
 * and then return the stored result.
 */
#include "game/missions/MTask.h"

#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "game/foundation/LocalizationController.h"
#include "game/missions/MParameter.h"

#include <algorithm>

ENGINE_REGISTER(MTask);

void MTask::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("MParamName", &MTask::MParamName)
        .Field("mparram", &MTask::mparram)
        .Field("secondParram", &MTask::secondParram)
        .Field("message", &MTask::message)
        .Field("shortMessage", &MTask::shortMessage)
        .Field("forceShowLimmit", &MTask::forceShowLimmit)
        .Field("globalOnly", &MTask::globalOnly)
        .Field("isGeneric", &MTask::isGeneric)
        .Field("LevelRangeMin", &MTask::LevelRangeMin)
        .Field("LevelRangeMax", &MTask::LevelRangeMax)
        .Field("localLevelRangeMin", &MTask::localLevelRangeMin)
        .Field("localLevelRangeMax", &MTask::localLevelRangeMax)
        .Field("secParramRange", &MTask::secParramRange)
        .Field("subTaskLevel", &MTask::subTaskLevel)
        .Field("forcePrice", &MTask::forcePrice)
        .Field("forcePriceMinLvl", &MTask::forcePriceMinLvl)
        .Field("progressCurve", &MTask::progressCurve)
        .Field("progressLocalCurve", &MTask::progressLocalCurve)
        .Field("loadID", &MTask::loadID)
        .Field("islocilize", &MTask::islocilize);
}

// Looks at the event kind alone; the second parameter plays no part in this test.
bool MTask::IsValid(const MParameter& p) { return p.mparram == mparram; }

// A range of 2.9 to 5.0 truncates to 2 and 5 and draws 2, 3, 4 or 5. With hi at INT_MAX that one
// value is never drawn.
void MTask::GenSecparram() {
    int lo = engine::TruncToInt(secParramRange.x);
    int hi = engine::TruncToInt(secParramRange.y);
    // Range's upper end is exclusive; one past hi keeps it in, without wrapping at the top.
    secondParram = hi == INT_MAX ? engine::Random::Range(lo, hi) : engine::Random::Range(lo, hi + 1);
}

std::string MTask::Translate(const std::string& key) {
    LocalizationController* loc = LocalizationController::Instance();
    return loc ? loc->GetStr(key) : key;
}

// The translation overwrites the key, so the flag keeps a second call from looking up translated
// text as if it were a key. An empty short message is not looked up and stays empty.
void MTask::TryToLocalize() {
    if (islocilize) return;
    islocilize = true;
    message = Translate(message);
    if (!shortMessage.empty()) shortMessage = Translate(shortMessage);
}

std::string MTask::GetMessage() {
    TryToLocalize();
    return message;
}

std::string MTask::GetShortMessage() {
    TryToLocalize();
    return shortMessage;
}

void MTask::SetSecParram(int v) { secondParram = v; }

int MTask::GetSecParram() { return secondParram; }

void MTask::Build(std::span<MTask* const> loaded) {
    if (loadID != -1) return;
    // Starting from 0 makes 1 the first id given when no template has one.
    int top = 0;
    for (MTask* t : loaded)
        if (t) top = std::max(top, t->loadID);
    loadID = top + 1;
}
