/*
 * Sizes the filling in proportion to the background, switching the whole object off at zero
 * progress and back on otherwise.
 */
#include "game/menus/LoadingBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(LoadingBar);

void LoadingBar::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("progressBar", &LoadingBar::progressBar).Field("backGround", &LoadingBar::backGround);
}

void LoadingBar::SetProgress(float progress) {
    _progress = progress;
    if (progress == 0.0f) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (!progressBar || !backGround) return;
    // A background 400 wide at progress 0.25 gives a filling of 100; progress is not clamped.
    progressBar->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                           backGround->rect().width * progress);
}
