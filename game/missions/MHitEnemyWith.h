#pragma once

#include "game/missions/MTask.h"

#include <vector>

// Kill rivals with one ability; the second parameter picks the ability from the task's list, whose
// catalogue id the kill events carry.
class MHitEnemyWith : public MTask {
    ENGINE_CLASS(MHitEnemyWith, MTask)

public:
    enum class HitID : int32_t { TRAP = 0, TORNADO = 1, METEOR = 2, LIGTNING = 3, FAREBALL = 4 }; // not used

    std::vector<std::string> awailableAbility; // ability names of the catalogue
    std::vector<std::string> messPerSecondParram;

    void TryToLocalize() override;
    std::string GetMessage() override;
    std::string GetShortMessage() override;
    // Reduced modulo the number of abilities (kept as given without any).
    void SetSecParram(int v) override;
    // The catalogue id of the chosen ability; kNoMatch without abilities, for a bad index or an unknown name.
    int GetSecParram() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
