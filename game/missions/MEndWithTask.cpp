/*
 * Supplies the text and match value for a task about the ability held at the finish, translating
 * its texts on first use.
 */
#include "game/missions/MEndWithTask.h"

#include "engine/core/Reflect.h"
#include "game/missions/MTextsBySecParram.h"

ENGINE_REGISTER(MEndWithTask);

void MEndWithTask::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("endWithTag", &MEndWithTask::endWithTag).Field("messPerSecondParram", &MEndWithTask::messPerSecondParram);
}

void MEndWithTask::TryToLocalize() {
    if (islocilize) return;
    for (std::string& s : messPerSecondParram) s = Translate(s);
    MTask::TryToLocalize();
}

std::string MEndWithTask::GetMessage() {
    TryToLocalize();
    return MTextsBySecParram::At(messPerSecondParram, secondParram);
}

std::string MEndWithTask::GetShortMessage() { return GetMessage(); }

void MEndWithTask::SetSecParram(int v) {
    // Both fields must change together: the text is picked by secondParram, while events are
    // matched against endWithTag.
    secondParram = v;
    endWithTag = static_cast<EndWith>(v);
}
