#pragma once

#include "engine/core/Component.h"

namespace engine {

// Where positional sounds are heard from (put it on the race camera). The first enabled listener
// counts; without one every sound plays as if not positional.
class AudioListener : public Component {
    ENGINE_CLASS(AudioListener, Component)
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
