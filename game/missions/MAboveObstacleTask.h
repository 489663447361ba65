#pragma once

#include "game/missions/AboveObstacleSender.h"
#include "game/missions/MTask.h"

#include <vector>

// Clear a kind of road object in the air; at every race start a sensor of that kind goes on the local racer.
class MAboveObstacleTask : public MTask {
    ENGINE_CLASS(MAboveObstacleTask, MTask)

public:
    engine::Ref<AboveObstacleSender> aboveObstacleSender; // obstacles and snakes
    engine::Ref<AboveObstacleSender> aboveLianaSender;
    engine::Ref<AboveObstacleSender> aboveRedBlockSender; // falling rocks
    engine::Ref<AboveObstacleSender> abovePitSender;
    AboveObstacleSender::AboveTag aboveTag = AboveObstacleSender::AboveTag::OBSTACLE;
    std::vector<std::string> messPerSecondParram;

    void BeginRun() override;
    void Delete() override {}
    void TryToLocalize() override;
    std::string GetMessage() override;
    std::string GetShortMessage() override;
    void SetSecParram(int v) override;
    int GetSecParram() override { return static_cast<int>(aboveTag); }

    // The sensor template for the task's kind; none for LEAF (the leaf jumper reports itself).
    AboveObstacleSender* SenderTemplate() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
