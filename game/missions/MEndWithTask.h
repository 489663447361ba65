#pragma once

#include "game/missions/MTask.h"

#include <vector>

// Finish a race while holding an ability of a kind; the second parameter is the kind.
class MEndWithTask : public MTask {
    ENGINE_CLASS(MEndWithTask, MTask)

public:
    enum class EndWith : int32_t { MAGNET = 0, FLYING = 1, SHIELD = 2, SPEED_UP = 3 };

    EndWith endWithTag = EndWith::MAGNET;
    std::vector<std::string> messPerSecondParram; // one text per kind

    void BeginRun() override {}
    void Delete() override {}
    void TryToLocalize() override;
    std::string GetMessage() override;
    std::string GetShortMessage() override;
    void SetSecParram(int v) override;
    int GetSecParram() override { return static_cast<int>(endWithTag); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};

ENGINE_ENUM_NAMES(MEndWithTask::EndWith, {MEndWithTask::EndWith::MAGNET, "MAGNET"},
                  {MEndWithTask::EndWith::FLYING, "FLYING"}, {MEndWithTask::EndWith::SHIELD, "SHIELD"},
                  {MEndWithTask::EndWith::SPEED_UP, "SPEED_UP"});
