/*
 * Drives one button of the bottom bar through three states, raised, idle and lowered, and keeps
 * its hint badge up to date. A press only asks the main menu for a screen; the look changes when
 * ShowUp, Idle or HideUp is called. Those set the animator's triggers and record state_. Update
 * draws from state_ only when no animator was found, and refreshes the badge in either case.
 */
#include "game/menus/BaseButton.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/BaseDownMenu.h"
#include "game/menus/GUIController.h"
#include "game/menus/MainMenu.h"
#include "game/menus/HintController.h"

#include <algorithm>
#include <string>

ENGINE_REGISTER(BaseButton);

void BaseButton::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("menuID", &BaseButton::menuID).Field("hintText", &BaseButton::hintText);
    b.Method("ShowUp", &BaseButton::ShowUp)
        .Method("Idle", &BaseButton::Idle)
        .Method("HideUp", &BaseButton::HideUp)
        .Method("playSound", &BaseButton::playSound)
        .Method("OnPress", &BaseButton::OnPress);
}

void BaseButton::Awake() { myAniamtor = GetComponentInChildren<engine::Animator>(true); }

void BaseButton::Trigger(const char* set, const char* resetA, const char* resetB) {
    if (!myAniamtor) return;
    // The other two triggers are cleared first, so one still pending from a quick change of state
    // cannot play after this one.
    myAniamtor->ResetTrigger(resetA);
    myAniamtor->ResetTrigger(resetB);
    myAniamtor->SetTrigger(set);
}

void BaseButton::ShowUp() {
    MainMenu* menu = baseDownMenu && baseDownMenu->mainMenu ? baseDownMenu->mainMenu.get() : nullptr;
    // The slide sound belongs to a change of screen, so raising the button of the current screen
    // stays silent. Cancelling first leaves one pending sound however often this is called within
    // the 0.2 s.
    if (menu && menu->prevScreenID() != menu->screenID()) {
        CancelInvoke("playSound");
        Invoke("playSound", 0.2f);
    }
    // Comes before the raise, so if this button is lowered along with the rest, the raised state
    // still wins.
    if (baseDownMenu) baseDownMenu->HideBottomButtons();
    Trigger("ShowUp", "HideUp", "Idle");
    state_ = State::Raised;
}

void BaseButton::Idle() {
    Trigger("Idle", "HideUp", "ShowUp");
    state_ = State::Idle;
}

void BaseButton::HideUp() {
    Trigger("HideUp", "ShowUp", "Idle");
    state_ = State::Lowered;
}

void BaseButton::hint(int32_t hints) {
    if (!hintText) return;
    // The text's parent is switched, so whatever surrounds the number disappears with it; a text
    // without a parent is switched by itself.
    engine::GameObject* badge =
        hintText->transform()->parent() ? hintText->transform()->parent()->gameObject() : hintText->gameObject();
    if (hints <= 0) {
        badge->SetActive(false);
        return;
    }
    badge->SetActive(true);
    hintText->SetText(std::to_string(hints));
}

void BaseButton::playSound() {
    if (GUIController::IsExist()) GUIController::Instance()->OnSlidePlay();
}

void BaseButton::OnPress() {
    MainMenu* menu = baseDownMenu && baseDownMenu->mainMenu ? baseDownMenu->mainMenu.get() : nullptr;
    if (menu) menu->SellectScreen(menuID);
}

void BaseButton::Update() {
    if (menuID == 1 || menuID == -1) {
        const auto tab =
            menuID == 1 ? HintController::UpdateMask::CHARACTER_TAB : HintController::UpdateMask::PARTS_TAB;
        // The count is read only when its tab is marked dirty. The button that reads it clears the
        // mark, so a second button with the same menuID could miss the change.
        if (HintController::IsExist() && HintController::Instance()->IsDirty(tab)) {
            HintController* hints = HintController::Instance();
            hints->Clear(tab);
            hint(menuID == 1 ? hints->charCount : hints->partsCount);
        }
    } else if (menuID == 0 || menuID == -2) {
        hint(0);
    }
    // Without an animator the three states are drawn by scale and lift.
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt || myAniamtor) return;
    // The resting height is taken once, before any lift is applied. Taking it again while raised
    // would add the lift on top of itself.
    if (!baseTaken_) {
        baseY_ = rt->anchoredPosition().y;
        baseTaken_ = true;
    }
    const float scale = state_ == State::Raised ? raisedScale : (state_ == State::Lowered ? loweredScale : 1.0f);
    const float lift = state_ == State::Raised ? raisedLift : 0.0f;
    // The share of the remaining distance covered this frame: 0.02 s gives 0.28. The clamp makes a
    // frame longer than about 0.07 s land on the target instead of overshooting.
    const float t = std::clamp(engine::Time::unscaledDeltaTime() * 14.0f, 0.0f, 1.0f);
    const float s = rt->localScale().x + (scale - rt->localScale().x) * t;
    rt->SetLocalScale({s, s, 1});
    engine::Vector2 p = rt->anchoredPosition();
    p.y += (baseY_ + lift - p.y) * t;
    rt->SetAnchoredPosition(p);
}
