#pragma once

#include "engine/core/Object.h"
#include "game/race/TutorArea.h"

#include <vector>

// A tutorial zone that also clears the way once the player stands in it shielded: its objects are
// destroyed, except ability pick-ups, which are handed over to the bots instead.
class TutorAreaWithDisabler : public TutorArea {
    ENGINE_CLASS(TutorAreaWithDisabler, TutorArea)

public:
    std::vector<engine::Ref<engine::GameObject>> disabls;

    void OnTriggerStay2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
