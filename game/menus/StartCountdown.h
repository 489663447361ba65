#pragma once

#include "engine/core/Component.h"

#include <climits>

namespace engine {
class AudioSource;
class RawImage;
class Text;
} // namespace engine

// The race screen's digit countdown ("3", "2", "1" with a beep each, in a pulsing ring): shown by
// BeginCountdown, hidden after its last digit or by EndCountdown.
class StartCountdown : public engine::Component {
    ENGINE_CLASS(StartCountdown, engine::Component)

public:
    engine::Ref<engine::Text> text;
    float totalDelay = 0.0f;
    int lastNumber = INT_MAX;
    bool isShowing = false;
    bool isZeroShowUp = false;
    float showTime = 0.0f;
    int minValueToShow = 3;
    engine::Ref<engine::RawImage> image;
    bool animateimage = false;
    engine::Ref<engine::AudioSource> maudio;
    float rSpeed = 5.0f;

    void BeginCountdown(float totalDelay);
    void EndCountdown();
    void MakeShowValue();
    void MakeHideValue();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    float ringTarget_ = 0.9f;
    float ringFactor_ = 0.075f;
};
