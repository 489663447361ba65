#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIEvent.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Animation;
class Text;
} // namespace engine

class FadePlane;

// Base of every dialog. It opens and closes with the clips "Open" and "Close" of its animation component
// (which must sit on the pop-up's own object, so that the clips' end events "OnOpenEnd" and "OnCloseEnd"
// reach it), runs its callbacks, and when it has closed is either deactivated (a kept pop-up, reused by
// name) or destroyed. PopUpController keeps the stack of open ones.
class PopUp : public engine::Component {
    ENGINE_CLASS(PopUp, engine::Component)

public:
    using PopUpCallBack = std::function<void()>;
    // Listener lists set on the template; each gets an interface event record.
    using Listeners = engine::UIEvent<engine::BaseEventData&>;

    PopUpCallBack openCallback, closeCallback, okBtnCallback, cancelBtnCallback;
    // Each list runs only when the matching callback is none.
    Listeners openCallbackTriger, closeCallbackTriger, okBtnCallbackTriger, cancelBtnCallbackTriger;
    bool useManualBlackBack = false; // does without the shared fader
    bool isShowed = false;
    bool isDontDeleteOnDestroy = false; // kept: registered by name, only deactivated when it closes
    bool playPopUpSound = true;
    bool neverClose = false; // Close leaves it open; never on the open stack
    engine::Ref<engine::Animation> myAnimation;
    engine::Ref<FadePlane> blackBack; // a fader of its own, for derived pop-ups to drive
    engine::Ref<engine::Text> mainText;

    // False when it was open already.
    virtual bool Open();
    // True and nothing done for a pop-up that never closes; otherwise ForceClose.
    virtual bool Close();
    // False when it was not open.
    virtual bool ForceClose();
    // Stores the three callbacks (none clears one); the base has no use for the text.
    virtual void SetContent(PopUpCallBack pOnOkPress, PopUpCallBack pOnCancelPress, PopUpCallBack pOnClosePress,
                            const std::string& content);
    // The OK (cancel) callback when set; else its listeners; else the pop-up closes.
    virtual void OkBtnPress();
    virtual void CancelBtnPress();

    bool IsUseManualBlackBack() const { return useManualBlackBack; }
    bool IsShowed() const { return isShowed; }
    bool IsDontDeleteOnDestroy() const { return isDontDeleteOnDestroy; }

    void ClickSoundPlay();
    void u_Close() { Close(); }
    void PrepareScenePopUp() { isDontDeleteOnDestroy = true; }

    // The ends of the "Open" and "Close" clips (or at once without them).
    void OnOpenEnd();
    void OnCloseEnd();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // Plays the clip, or calls `end` at once when there is nothing that would reach its end.
    void PlayOrEnd(std::string_view clip, void (PopUp::*end)());
    // Runs the callback when set, else the list when it has listeners; false when neither ran.
    bool RunCallback(const PopUpCallBack& callback, Listeners& listeners);
};
