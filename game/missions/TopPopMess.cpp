/*
 * Carries one toast from being filled to being removed. SetData writes the texts and starts the
 * countdown to Hide; SetDelay, called after it, can replace that countdown with a later start
 * through _runAnim. Hide then reaches CustomDestroy, directly or by way of the animator. The
 * pending Invoke calls are the state these steps share.
 */
#include "game/missions/TopPopMess.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/missions/TopPopMessGenerator.h"

ENGINE_REGISTER(TopPopMess);

void TopPopMess::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("messType", &TopPopMess::type) // "type" names the component in data
        .Field("iconHolder", &TopPopMess::iconHolder)
        .Field("textLabel", &TopPopMess::textLabel)
        .Field("textLabel2", &TopPopMess::textLabel2)
        .Field("willCached", &TopPopMess::willCached)
        .Field("showTime", &TopPopMess::showTime);
    // The strings passed to Invoke below match these names, so rename both together.
    b.Method("_runAnim", &TopPopMess::_runAnim)
        .Method("Hide", &TopPopMess::Hide)
        .Method("CustomDestroy", &TopPopMess::CustomDestroy)
        .Method("ReShow", &TopPopMess::ReShow);
}

void TopPopMess::Awake() { myAnimator = GetComponent<engine::Animator>(); }

bool TopPopMess::SetData(std::shared_ptr<engine::Sprite> icon, const std::string& text, const std::string& text2,
                         int value) {
    value_ = value;
    if (engine::Text* t = textLabel.get()) t->SetText(text);
    if (engine::Text* t = textLabel2.get()) t->SetText(text2);
    // A null icon leaves the sprite of the toast's previous use in place.
    if (icon && iconHolder) iconHolder->sprite = std::move(icon);
    if (engine::Animator* a = myAnimator.get()) {
        // Clears triggers left from an earlier showing, since toasts are reused.
        a->ResetTrigger("Show");
        a->ResetTrigger("Hide");
        a->Update(0.0f);
    }
    // Without this, a countdown from an earlier fill would hide the refilled toast too soon.
    CancelInvoke();
    Invoke("Hide", showTime);
    return true;
}

void TopPopMess::SetDelay(float delay) {
    // With no delay the Hide from SetData stands. Otherwise _runAnim schedules it anew: a delay of
    // 2.5 and a showTime of 2 hide the toast after 4.5 seconds.
    if (delay <= 0.0f) return;
    if (engine::Animator* a = myAnimator.get()) a->SetEnabled(false);
    CancelInvoke();
    Invoke("_runAnim", delay);
}

void TopPopMess::_runAnim() {
    if (engine::Animator* a = myAnimator.get()) {
        a->SetEnabled(true);
        a->Update(0.0f);
    }
    Invoke("Hide", showTime);
}

void TopPopMess::Hide() {
    engine::Animator* a = myAnimator.get();
    // Without a hide clip nothing would call CustomDestroy.
    if (!a || !a->runtimeAnimatorController()) {
        CustomDestroy();
        return;
    }
    a->SetTrigger("Hide");
}

void TopPopMess::CustomDestroy() {
    CancelInvoke();
    if (willCached && TopPopMessGenerator::IsExist())
        TopPopMessGenerator::Instance()->Remove(this);
    else
        engine::Object::Destroy(gameObject());
}

void TopPopMess::ReShow() {
    if (engine::Animator* a = myAnimator.get()) {
        a->SetEnabled(true);
        a->ResetTrigger("Hide");
        a->SetTrigger("Show");
    }
}
