#include "game/foundation/PopUp.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/foundation/FadePlane.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/PopUpHooks.h"

ENGINE_REGISTER(PopUp);

void PopUp::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("openCallbackTriger", &PopUp::openCallbackTriger)
        .Field("closeCallbackTriger", &PopUp::closeCallbackTriger)
        .Field("okBtnCallbackTriger", &PopUp::okBtnCallbackTriger)
        .Field("cancelBtnCallbackTriger", &PopUp::cancelBtnCallbackTriger)
        .Field("useManualBlackBack", &PopUp::useManualBlackBack)
        .Field("isDontDeleteOnDestroy", &PopUp::isDontDeleteOnDestroy)
        .Field("playPopUpSound", &PopUp::playPopUpSound)
        .Field("neverClose", &PopUp::neverClose)
        .Field("myAnimation", &PopUp::myAnimation)
        .Field("blackBack", &PopUp::blackBack)
        .Field("mainText", &PopUp::mainText);
    b.Method("Open", &PopUp::Open)
        .Method("Close", &PopUp::Close)
        .Method("ForceClose", &PopUp::ForceClose)
        .Method("OkBtnPress", &PopUp::OkBtnPress)
        .Method("CancelBtnPress", &PopUp::CancelBtnPress)
        .Method("ClickSoundPlay", &PopUp::ClickSoundPlay)
        .Method("u_Close", &PopUp::u_Close)
        .Method("PrepareScenePopUp", &PopUp::PrepareScenePopUp)
        .Method("OnOpenEnd", &PopUp::OnOpenEnd)
        .Method("OnCloseEnd", &PopUp::OnCloseEnd);
}

bool PopUp::Open() {
    if (playPopUpSound) PopUpHooks::PlayPopUpSound();
    if (isShowed) return false;
    gameObject()->SetActive(true);
    isShowed = true;
    if (PopUpController* controller = PopUpController::Instance()) controller->ShowPopUp(this);
    PlayOrEnd("Open", &PopUp::OnOpenEnd);
    return true;
}

bool PopUp::Close() {
    if (neverClose) return true;
    return ForceClose();
}

bool PopUp::ForceClose() {
    if (!isShowed) return false;
    isShowed = false;
    if (PopUpController* controller = PopUpController::Instance()) controller->ClosePopUp(this);
    PlayOrEnd("Close", &PopUp::OnCloseEnd);
    return true;
}

void PopUp::SetContent(PopUpCallBack pOnOkPress, PopUpCallBack pOnCancelPress, PopUpCallBack pOnClosePress,
                       const std::string& /*content*/) {
    okBtnCallback = std::move(pOnOkPress);
    cancelBtnCallback = std::move(pOnCancelPress);
    closeCallback = std::move(pOnClosePress);
}

void PopUp::OkBtnPress() {
    if (!RunCallback(okBtnCallback, okBtnCallbackTriger)) Close();
}

void PopUp::CancelBtnPress() {
    if (!RunCallback(cancelBtnCallback, cancelBtnCallbackTriger)) Close();
}

void PopUp::ClickSoundPlay() { PopUpHooks::PlayClickSound(); }

void PopUp::OnOpenEnd() { RunCallback(openCallback, openCallbackTriger); }

void PopUp::OnCloseEnd() {
    RunCallback(closeCallback, closeCallbackTriger);
    if (!isDontDeleteOnDestroy) {
        Destroy(gameObject());
    } else if (!isShowed) {
        // A close callback may have opened this kept pop-up again; it then stays up.
        gameObject()->SetActive(false);
    }
}

void PopUp::PlayOrEnd(std::string_view clip, void (PopUp::*end)()) {
    engine::Animation* anim = myAnimation.get();
    const bool plays =
        anim && anim->enabled() && anim->gameObject()->activeInHierarchy() && anim->GetClip(clip) && anim->Play(clip);
    // A clip that cannot play (the pop-up sits under a hidden screen) still leaves its last pose, and the
    // clip cut off before it must not resume once the pop-up shows: an opening would fade out again.
    if (!plays && anim) {
        anim->Stop();
        anim->SampleEnd(clip);
    }
    // The clip's end event reaches this pop-up only from its own object; without a clip that plays there
    // the opening or closing ends now, never left halfway.
    if (!plays || anim->gameObject() != gameObject()) (this->*end)();
}

bool PopUp::RunCallback(const PopUpCallBack& callback, Listeners& listeners) {
    if (callback) {
        // A copy: the callback may replace the pop-up's callbacks (SetContent) while it runs.
        PopUpCallBack run = callback;
        run();
        return true;
    }
    if (listeners.calls.empty() && listeners.listenerCount() == 0) return false;
    PopUpController* controller = PopUpController::Instance();
    engine::BaseEventData data =
        controller ? controller->BuildBaseEventData() : engine::BaseEventData(engine::EventSystem::current());
    listeners.Invoke(data);
    return true;
}
