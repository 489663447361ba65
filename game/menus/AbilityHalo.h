#pragma once

#include "engine/core/Component.h"

// The glow behind the race screen's ability button, driven like a particle system: the screen plays and
// stops it and sets its start size; it draws its object's images that large, turning slowly.
class AbilityHalo : public engine::Component {
    ENGINE_CLASS(AbilityHalo, engine::Component)

public:
    float startSize = 0.0f;
    float sizeToScale = 0.24f; // the object's scale per unit of start size
    float spin = 25.0f;        // degrees per second

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    bool playing_ = false;
    float angle_ = 0.0f;
};
