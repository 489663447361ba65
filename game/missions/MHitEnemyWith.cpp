/*
 * Turns the second parameter into an ability name and that name into a catalogue id for event
 * matching, while the message texts use the parameter directly as their index.
 */
#include "game/missions/MHitEnemyWith.h"

#include "engine/core/Reflect.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/missions/MTextsBySecParram.h"

ENGINE_REGISTER(MHitEnemyWith);

void MHitEnemyWith::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("awailableAbility", &MHitEnemyWith::awailableAbility)
        .Field("messPerSecondParram", &MHitEnemyWith::messPerSecondParram);
}

void MHitEnemyWith::TryToLocalize() {
    if (islocilize) return;
    for (std::string& s : messPerSecondParram) s = Translate(s);
    MTask::TryToLocalize();
}

std::string MHitEnemyWith::GetMessage() {
    TryToLocalize();
    return MTextsBySecParram::At(messPerSecondParram, secondParram);
}

std::string MHitEnemyWith::GetShortMessage() { return GetMessage(); }

void MHitEnemyWith::SetSecParram(int v) {
    int n = static_cast<int>(awailableAbility.size());
    // With 5 abilities, 7 becomes 2. A negative input keeps its sign, as -1 % 5 is -1, and
    // GetSecParram then answers kNoMatch.
    secondParram = n > 0 ? v % n : v;
}

int MHitEnemyWith::GetSecParram() {
    if (secondParram < 0 || static_cast<size_t>(secondParram) >= awailableAbility.size()) return kNoMatch;
    int id = AbilitiesController::Instance()->GetAbilityID(awailableAbility[static_cast<size_t>(secondParram)]);
    return id < 0 ? kNoMatch : id;
}
