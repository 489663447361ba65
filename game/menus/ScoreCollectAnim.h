#pragma once

#include "engine/core/Component.h"

class ScoreCollectHolder;

// On the object of the score's step animation: hands the animation's events on to the holder.
class ScoreCollectAnim : public engine::Component {
    ENGINE_CLASS(ScoreCollectAnim, engine::Component)

public:
    engine::Ref<ScoreCollectHolder> scoreCollectHolder;

    void _StepUp();
    void _ChangeImage();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
