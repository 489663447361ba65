/*
 * Counts a delay down and shows its last whole seconds as digits. BeginCountdown sets the delay
 * and wakes the object; Update then lowers it and calls MakeShowValue at each whole second, and
 * MakeHideValue once a digit has had its time. The ring's scale and spin are eased in the same
 * Update.
 */
#include "game/menus/StartCountdown.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

ENGINE_REGISTER(StartCountdown);

void StartCountdown::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("text", &StartCountdown::text)
        .Field("minValueToShow", &StartCountdown::minValueToShow)
        .Field("animateimage", &StartCountdown::animateimage)
        .Field("rSpeed", &StartCountdown::rSpeed);
    b.Method("BeginCountdown", &StartCountdown::BeginCountdown).Method("EndCountdown", &StartCountdown::EndCountdown);
}

namespace {

void ScaleTo(engine::Transform* t, float s) { t->SetLocalScale({s, s, s}); }
void ScaleToward(engine::Transform* t, float target, float k) {
    const engine::Vector3 s = t->localScale();
    t->SetLocalScale({s.x + (target - s.x) * k, s.y + (target - s.y) * k, s.z + (target - s.z) * k});
}

} // namespace

void StartCountdown::Awake() {
    maudio = GetComponent<engine::AudioSource>();
    image = GetComponentInChildren<engine::RawImage>(true);
    gameObject()->SetActive(false);
}

void StartCountdown::OnEnable() {
    isShowing = false;
    // Switched on without a running delay, the object turns itself off again.
    if (totalDelay <= 0.0f) gameObject()->SetActive(false);
}

void StartCountdown::BeginCountdown(float delay) {
    ScaleTo(transform(), 0.0f);
    if (animateimage && image) ScaleTo(image->transform(), 0.0f);
    isZeroShowUp = false;
    lastNumber = INT_MAX;
    totalDelay = delay;
    // The delay must be set before this, since OnEnable checks it, and the digit shown after it,
    // since OnEnable clears isShowing.
    if (totalDelay > 0.0f) gameObject()->SetActive(true);
    MakeShowValue();
}

void StartCountdown::EndCountdown() { gameObject()->SetActive(false); }

void StartCountdown::MakeShowValue() {
    if (isZeroShowUp) return;
    const int a = engine::TruncToInt(totalDelay);
    lastNumber = a;
    // The digit is the truncated delay plus one. With minValueToShow 3, a delay of 3.0 gives 4 and
    // stays blank; just below 3 it gives "3", and below 1 it gives "1".
    if (a + 1 > minValueToShow) {
        if (text) text->SetText("");
        return;
    }
    isShowing = true;
    // Marks the last digit, "1": no other follows it, and hiding it also switches the object off.
    isZeroShowUp = a <= 0;
    if (text) {
        text->SetText(std::to_string(a + 1));
        ScaleTo(text->transform(), 0.0f);
    }
    if (animateimage && image) ScaleTo(image->transform(), 1.0f);
    showTime = 0.0f;
    if (maudio) {
        maudio->Stop();
        maudio->Play();
    }
}

void StartCountdown::MakeHideValue() {
    isShowing = false;
    if (text) ScaleTo(text->transform(), 0.0f);
    showTime = 0.0f;
    if (totalDelay <= 0.0f || isZeroShowUp) gameObject()->SetActive(false);
}

void StartCountdown::Update() {
    const float dt = engine::Time::deltaTime();
    if (animateimage && image) image->transform()->Rotate({0.0f, 0.0f, dt * rSpeed});
    totalDelay -= dt;
    // lastNumber is the whole second last handled, so this fires when the delay falls to it.
    if (totalDelay <= static_cast<float>(lastNumber)) MakeShowValue();
    ringTarget_ = 0.9f;
    ringFactor_ = 0.075f;
    if (isShowing) {
        ScaleToward(transform(), 1.0f, 0.3f);
        showTime += dt;
        // A digit stays for 0.75 s, which leaves about a quarter second of pause before the next.
        if (showTime >= 0.75f)
            MakeHideValue();
        else if (text)
            ScaleToward(text->transform(), 1.0f, 0.1f);
        ringTarget_ = 1.1f;
        ringFactor_ = 0.3f;
    }
    // The ring swells quickly to 1.1 while a digit shows and sinks slowly to 0.9 between digits.
    if (animateimage && image) ScaleToward(image->transform(), ringTarget_, ringFactor_);
}
