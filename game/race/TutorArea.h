#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/physics/PhysicsListener.h"
#include "game/race/RaceScreen.h"

#include <string>

namespace engine {
class GameObject;
}

// A tutorial zone: the player's racer entering it opens a hint bubble. Bots pass unseen.
class TutorArea : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(TutorArea, engine::Component)

public:
    using Type = RaceScreen::TutorType;
    using MoveUpType = RaceScreen::MoveUpType;

    std::string tutorText; // the hint's localization key
    Type type = Type::REGULAR;
    float duration = 1.75f;
    bool showMask = false;
    MoveUpType moveUpType = MoveUpType::NONE;

    // A racer's object that shows hints: a racer, not driven by a bot.
    static bool IsHintTaker(const engine::GameObject* go);

    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};

ENGINE_ENUM_NAMES(RaceScreen::TutorType, {RaceScreen::TutorType::REGULAR, "REGULAR"},
                  {RaceScreen::TutorType::JUMP, "JUMP"}, {RaceScreen::TutorType::ABILITY, "ABILITY"});
ENGINE_ENUM_NAMES(RaceScreen::MoveUpType, {RaceScreen::MoveUpType::NONE, "NONE"},
                  {RaceScreen::MoveUpType::BY_TIME, "BY_TIME"},
                  {RaceScreen::MoveUpType::BY_PRESS_ABILITY, "BY_PRESS_ABILITY"},
                  {RaceScreen::MoveUpType::BY_PRESS_JUMP, "BY_PRESS_JUMP"});
