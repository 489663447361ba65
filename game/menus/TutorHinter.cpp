/*
 * Runs one tutorial hint during a race: it fades in, may slow the game down, and goes when the
 * player acts or the time runs out. Show sets the text, duration and awaited action; OnJump and
 * OnAbility carry that action out and start the hiding. Update eases the time scale and the alpha,
 * and destroys the object once it has faded. OnDisable puts normal time back.
 */
#include "game/menus/TutorHinter.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationController.h"
#include "game/menus/GUIController.h"
#include "game/menus/GameMenu.h"
#include "game/menus/TutorShow.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(TutorHinter);

void TutorHinter::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("text", &TutorHinter::text)
        .Field("defaultText", &TutorHinter::defaultText)
        .Field("alphaGroup", &TutorHinter::alphaGroup)
        .Field("myAnimator", &TutorHinter::myAnimator)
        .Field("masks", &TutorHinter::masks)
        .Field("imageCircle", &TutorHinter::imageCircle)
        .Field("isHideFast", &TutorHinter::isHideFast);
    b.Method("OnJump", &TutorHinter::OnJump).Method("OnAbility", &TutorHinter::OnAbility);
}

float TutorHinter::Alpha() const { return alphaGroup ? alphaGroup->alpha : 0.0f; }
void TutorHinter::SetAlpha(float a) {
    if (alphaGroup) alphaGroup->alpha = a;
}
float TutorHinter::RingScale() const { return imageCircle ? imageCircle->localScale().x : scale; }

void TutorHinter::Start() {
    SetAlpha(0.0f);
    if (auto* canvas = GetComponent<engine::Canvas>(); canvas && GUIController::IsExist())
        canvas->worldCamera = GUIController::Instance()->guiCamera;
}

void TutorHinter::Show(const std::string& key, float showDuration, bool showMask, MoveUpType type) {
    moveUpType = type;
    // Masks are only ever switched off here; a hint that wants them relies on their being active
    // already.
    if (!showMask)
        for (auto& mask : masks)
            if (mask) mask->SetActive(false);
    SetAlpha(0.0f);
    duration = showDuration;
    const std::string& shown = key.empty() ? defaultText : key;
    // Without a localization controller the key itself is shown.
    if (text)
        text->SetText(LocalizationController::IsExist() ? LocalizationController::Instance()->GetStr(shown) : shown);
    // A hint that awaits no action leaves the race at full speed.
    slowDown = type != MoveUpType::NONE;
}

void TutorHinter::Hide() {
    isShow = false;
    if (myAnimator) myAnimator->SetTrigger("Hide");
}

void TutorHinter::OnJump() {
    slowDown = false;
    endAnim = true;
    if (CharAvatar* me = PhotonController::LocalAvatar()) me->JumpAction();
    // The ring's present size is taken as the start of its growth in LateUpdate, so it doesn't
    // jump.
    scale = RingScale();
    Hide();
}

void TutorHinter::OnAbility() {
    if (auto* menu = dynamic_cast<GameMenu*>(AbstractMenu::GetMenu(AbstractMenu::MenuListID::GAME))) menu->UseAbility();
    scale = RingScale();
    slowDown = false;
    endAnim = true;
    Hide();
}

void TutorHinter::Update() {
    const bool playing =
        GameController::IsExist() && GameController::Instance()->gameState == GameController::GameState::GAME_PLAY;
    if (!playing) {
        engine::Object::Destroy(gameObject());
        return;
    }
    CharAvatar* me = PhotonController::LocalAvatar();
    // If the avatar no longer holds an ability, the hint ends as though its button had been
    // pressed.
    if (moveUpType == MoveUpType::BY_PRESS_ABILITY && me && !me->myAbility) OnAbility();

    const float target = slowDown ? kSlowScale : 1.0f;
    // Closes a tenth of the gap each frame: from 0.5 towards 1 the next value is 0.55.
    const float ts = engine::Time::timeScale() + (target - engine::Time::timeScale()) * 0.1f;
    engine::Time::SetTimeScale(ts);
    // The physics step shrinks with the time scale, so physics runs as often per real second and
    // stays smooth in slow motion.
    engine::Time::SetFixedDeltaTime(ts * kFixedStep);

    if (isShow) {
        // Real seconds: counted in the bubble's own slow motion, a 1.75 s hint held the race at 1/100 of
        // its speed for minutes.
        time += engine::Time::unscaledDeltaTime();
        if (!me || !me->myAbility)
            HideFast();
        else if (time >= duration)
            Hide();
        else if (me->characterState == CharAvatar::CharacterState::FINISH)
            HideFast();
        SetAlpha(Alpha() + (1.0f - Alpha()) * 0.05f);
    } else {
        SetAlpha(Alpha() + (0.0f - Alpha()) * (isHideFast ? 0.07f : 0.05f));
        // The fade only approaches zero, so a threshold ends it: from full alpha about 45 frames,
        // or 32 with isHideFast.
        if (Alpha() < 0.1f) engine::Object::Destroy(gameObject());
    }
}

// Once the player has acted, the ring grows by x each frame, and x itself climbs towards 1: from
// 0.2 it goes to 0.24, so the growth speeds up.
void TutorHinter::LateUpdate() {
    if (!imageCircle || !endAnim) return;
    scale += x;
    imageCircle->SetLocalScale({scale, scale, scale});
    x += (1.0f - x) * 0.05f;
}

void TutorHinter::OnDisable() {
    if (TutorShow::IsExist()) TutorShow::Instance()->RemoveHinter(this);
    // Set at once, not eased: Update no longer runs to finish the easing, and the race would stay
    // slowed.
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(kFixedStep);
}
