#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <functional>

namespace engine {
class EventSystem;
class Image;
class ShapeRenderer;
} // namespace engine

// A full-screen plane that fades in and out behind dialogs. While it fades in it switches the interface's
// event system off, so no tap lands on a dialog that is still appearing. It colours its interface image,
// or the material of its shape renderer when it has one (a plane in the world).
class FadePlane : public engine::Component {
    ENGINE_CLASS(FadePlane, engine::Component)

public:
    using FadeCallback = std::function<void()>;

    float fadeDuration = 0.3f;
    engine::Color fadeColor = engine::Color::black;
    FadeCallback fadeCallback;
    float time = 0.0f; // seconds into the current fade
    engine::Ref<engine::ShapeRenderer> spriteRenderer;
    engine::Ref<engine::Image> imageRenderer;
    int fadeState = 0; // 1 fading in, -1 fading out, 0 still
    bool isFadeInOut = false;
    bool isEventSystemBlocking = true;
    engine::Ref<engine::EventSystem> currentEventSystem; // the one this plane switched off
    float fadeAlphaFactor = 1.0f;                        // the opacity of a fully faded-in plane

    void FadeIn(FadeCallback cb);
    void FadeOut(FadeCallback cb);
    void FadeOut() { FadeOut(nullptr); }
    // In, then out again at once.
    void FadeInOut(FadeCallback cb);
    void FadeInInstantly();
    // A timed FadeOut after `delay` seconds, replacing a pending one.
    void FadeOutDelayed(float delay);

    // Whether the plane shows at all (active and not fully faded out).
    bool isShown() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    float Factor() const;
    void Apply(float factor);
    void TakeCallback(FadeCallback cb);
    void ReleaseEventSystem();
    void FindRenderers();
};
