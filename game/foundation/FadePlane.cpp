#include "game/foundation/FadePlane.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/foundation/SmartLogger.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(FadePlane);

void FadePlane::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("fadeDuration", &FadePlane::fadeDuration)
        .Field("fadeColor", &FadePlane::fadeColor)
        .Field("isEventSystemBlocking", &FadePlane::isEventSystemBlocking)
        .Field("fadeAlphaFactor", &FadePlane::fadeAlphaFactor);
    b.Method("FadeOut", static_cast<void (FadePlane::*)()>(&FadePlane::FadeOut))
        .Method("FadeInInstantly", &FadePlane::FadeInInstantly)
        .Method("FadeOutDelayed", &FadePlane::FadeOutDelayed);
}

void FadePlane::Awake() { FindRenderers(); }

void FadePlane::FindRenderers() {
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::ShapeRenderer>();
    if (!imageRenderer) imageRenderer = GetComponent<engine::Image>();
}

void FadePlane::TakeCallback(FadeCallback cb) {
    // The earlier fade's callback is dropped: only the newest caller is told.
    if (fadeCallback) SmartLogger::LogError("Call FadeIn, but fadeCallback not called yet");
    fadeCallback = std::move(cb);
}

void FadePlane::FadeIn(FadeCallback cb) {
    CancelInvoke("FadeOut");
    if (isEventSystemBlocking) {
        // Keep the one taken by an earlier fade-in: it is switched off now, so it is no longer current.
        if (!currentEventSystem) currentEventSystem = engine::EventSystem::current();
        if (auto* es = currentEventSystem.get()) es->SetEnabled(false);
    }
    TakeCallback(std::move(cb));
    gameObject()->SetActive(true);
    FindRenderers();
    time = 0.0f;
    fadeState = 1;
    isFadeInOut = false;
    Apply(0.0f);
}

void FadePlane::FadeOut(FadeCallback cb) {
    CancelInvoke("FadeOut");
    TakeCallback(std::move(cb));
    gameObject()->SetActive(true);
    FindRenderers();
    time = 0.0f;
    fadeState = -1;
    isFadeInOut = false;
    Apply(0.0f);
}

void FadePlane::FadeInOut(FadeCallback cb) {
    FadeIn(std::move(cb));
    isFadeInOut = true;
}

void FadePlane::FadeInInstantly() {
    CancelInvoke("FadeOut");
    fadeCallback = nullptr;
    // No fade-in runs to its end to give the interface back, so give it back now.
    ReleaseEventSystem();
    gameObject()->SetActive(true);
    FindRenderers();
    fadeState = 0;
    time = 0.0f;
    isFadeInOut = false;
    Apply(0.0f);
}

void FadePlane::FadeOutDelayed(float delay) {
    CancelInvoke("FadeOut");
    Invoke("FadeOut", delay);
}

bool FadePlane::isShown() const { return gameObject()->activeSelf() && fadeState != -1; }

float FadePlane::Factor() const {
    if (!(fadeDuration > 0.0f)) return 1.0f;
    return std::min(time / fadeDuration, 1.0f);
}

void FadePlane::Apply(float factor) {
    engine::Color c = fadeColor;
    c.a = fadeAlphaFactor * (fadeState == 1 ? factor : 1.0f - factor);
    if (auto* s = spriteRenderer.get())
        s->material().SetColor("_Color", c);
    else if (auto* img = imageRenderer.get())
        img->color = c;
}

void FadePlane::ReleaseEventSystem() {
    if (auto* es = currentEventSystem.get()) es->SetEnabled(true);
    currentEventSystem.reset();
}

void FadePlane::Update() {
    if (fadeState == 0) return;
    // Real time: the fader gates every tap, so a slowed game (a tutorial's slow motion) must not stretch it.
    time += engine::Time::unscaledDeltaTime();
    const float factor = Factor();
    Apply(factor);
    if (factor < 1.0f) return;

    ReleaseEventSystem();
    FadeCallback cb = std::move(fadeCallback);
    fadeCallback = nullptr;
    if (isFadeInOut) {
        FadeOut();
    } else if (fadeState == -1) {
        fadeState = 0;
        gameObject()->SetActive(false);
    } else {
        fadeState = 0; // a finished fade-in stays fully shown until the next fade-out
    }
    if (cb) cb();
}

void FadePlane::OnDisable() {
    // Switched off halfway through a fade-in (or destroyed): the interface must not stay locked.
    ReleaseEventSystem();
}
