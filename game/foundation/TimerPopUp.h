#pragma once

#include "game/foundation/PopUp.h"

namespace engine {
class AudioSource;
}

// The countdown before a race ends: shows the whole seconds left with a tick at each change, and closes
// itself in the frame in which less than one second is left. Openers set `time` each time they open it.
class TimerPopUp : public PopUp {
    ENGINE_CLASS(TimerPopUp, PopUp)

public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::AudioSource> maudio; // the tick, on its own object
    bool isClose = true;
    float time = 5.0f;
    int prevIntTime = 0;

    bool Open() override;
    bool Close() override;

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
