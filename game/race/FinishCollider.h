#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class CharAvatar;

// The finish line: racers of the roster that pass its x are marked as finished, each once.
class FinishCollider : public engine::Component {
    ENGINE_CLASS(FinishCollider, engine::Component)

public:
    std::vector<engine::Ref<CharAvatar>> tmpAvatars; // not marked yet
    std::vector<engine::Ref<CharAvatar>> cacheToRemove;

    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    bool started_ = false;
};
