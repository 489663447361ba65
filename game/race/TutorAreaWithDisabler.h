#pragma once

#include "engine/core/Object.h"
#include "game/race/TutorArea.h"

#include <functional>
#include <vector>

// A tutorial zone that also clears the way once the player stands in it shielded: its objects are
// destroyed, except ability pick-ups, which are handed over to the bots instead.
class TutorAreaWithDisabler : public TutorArea {
    ENGINE_CLASS(TutorAreaWithDisabler, TutorArea)

public:
    std::vector<engine::Ref<engine::GameObject>> disabls;

    // Marks an object's ability pick-up as the bots' and says so; the abilities set it up (until then
    // nothing is a pick-up and every object is destroyed).
    static inline std::function<bool(engine::GameObject* go)> markUsedByBots;

    void OnTriggerStay2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
