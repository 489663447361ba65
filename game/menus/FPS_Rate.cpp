/*
 * Averages the frame rate over a fixed interval and writes it to the text component on the same
 * object, in red, yellow or green by two thresholds.
 */
#include "game/menus/FPS_Rate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(FPS_Rate);

void FPS_Rate::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("updateInterval", &FPS_Rate::updateInterval);
}

void FPS_Rate::Start() {
    text = GetComponent<engine::Text>();
    if (!text) {
        SmartLogger::LogError("UtilityFramesPerSecond needs a GUIText component!");
        SetEnabled(false);
        return;
    }
    timeleft = updateInterval;
}

void FPS_Rate::Update() {
    const float dt = engine::Time::deltaTime();
    timeleft -= dt;
    // At normal time scale each frame adds its own rate, so the label is a mean of rates: frames
    // of 0.01 s and 0.03 s give (100 + 33.33) / 2 = 66.67. A zero delta adds nothing but still
    // counts as a frame.
    if (dt > 0.0f) accum += engine::Time::timeScale() / dt;
    ++frames;
    if (timeleft > 0.0f) return;
    const float fps = frames > 0 ? accum / static_cast<float>(frames) : 0.0f;
    if (text) {
        text->SetText(engine::FormatFixed(fps, 2) + " FPS");
        text->color = fps < 10.0f   ? engine::Color(1, 0, 0, 1)
                      : fps < 30.0f ? engine::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1)
                                    : engine::Color(0, 1, 0, 1);
    }
    accum = 0.0f;
    frames = 0;
    timeleft = updateInterval;
}
