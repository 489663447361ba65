#pragma once

#include "game/missions/MSubTask.h"

// A condition on the character raced with; its value texts are the characters' names.
class MSubCharacter : public MSubTask {
    ENGINE_CLASS(MSubCharacter, MSubTask)

public:
    std::string ConvertVToStr(float v) override;

    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
