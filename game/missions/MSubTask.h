#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "game/foundation/SerializableDictionary.h"

#include <cstdint>
#include <span>
#include <string>

// An extra condition of a challenge: the challenge counts only while the named sub factor passes the
// comparison against the challenge's sub value. Templates live under "SubTasks".
class MSubTask : public engine::Component {
    ENGINE_CLASS(MSubTask, engine::Component)

public:
    enum class SubCompare : int32_t { COMPARE_NOT_EQUAL = 0, COMPARE_EQUAL = 1, COMPARE_LESS = 2, COMPARE_MORE = 3 };
    enum class SubTaskLevel : int32_t { BASE = 0, ABILITY = 1, NONE = 2 };
    using DictionaryStrByFloat = SerializableDictionary<float, std::string>;

    std::string MSubParamName; // "character", "skin" or "inAir"
    std::string message;       // "{0}" takes the text of the challenge's sub value
    SubCompare subCompare = SubCompare::COMPARE_EQUAL;
    SubTaskLevel subTaskLevel = SubTaskLevel::BASE; // a label
    DictionaryStrByFloat vtoStrs;
    int loadID = -1;

    // Gives a template without an id one above the largest among the loaded templates.
    virtual void Build(std::span<MSubTask* const> loaded);
    virtual bool IsValid(float inputValue, float subValue);
    // The text of a sub value; throws when there is none.
    virtual std::string ConvertVToStr(float v);
    virtual void TaskUpdate() {}
    virtual void Delete() {}

    std::string GetMessage(float subValue);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};

ENGINE_ENUM_NAMES(MSubTask::SubCompare, {MSubTask::SubCompare::COMPARE_NOT_EQUAL, "COMPARE_NOT_EQUAL"},
                  {MSubTask::SubCompare::COMPARE_EQUAL, "COMPARE_EQUAL"},
                  {MSubTask::SubCompare::COMPARE_LESS, "COMPARE_LESS"},
                  {MSubTask::SubCompare::COMPARE_MORE, "COMPARE_MORE"});
ENGINE_ENUM_NAMES(MSubTask::SubTaskLevel, {MSubTask::SubTaskLevel::BASE, "BASE"},
                  {MSubTask::SubTaskLevel::ABILITY, "ABILITY"}, {MSubTask::SubTaskLevel::NONE, "NONE"});
