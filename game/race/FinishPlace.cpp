/*
 * Starts a podium's animator after a delay taken from a counter that all podiums share.
 */
#include "game/race/FinishPlace.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflect.h"

ENGINE_REGISTER(FinishPlace);

void FinishPlace::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Method("runAnim", &FinishPlace::runAnim); }

void FinishPlace::Awake() { anim = GetComponent<engine::Animator>(); }

void FinishPlace::OnEnable() {
    Invoke("runAnim", static_cast<float>(counter % 3));
    ++counter;
}

void FinishPlace::OnDisable() {
    // Without this, a start still queued would switch the animator on while the podium is
    // disabled.
    CancelInvoke();
    if (engine::Animator* a = anim.get()) a->SetEnabled(false);
}

void FinishPlace::runAnim() {
    if (engine::Animator* a = anim.get()) a->SetEnabled(true);
}
