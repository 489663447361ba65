#pragma once

#include "engine/ui/EventData.h"
#include "engine/ui/UIEvent.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/Singleton.h"

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class EventSystem;
}

class FadePlane;

// The dialogs' manager: opens pop-ups by name (kept ones from its registry, others as fresh copies of the
// templates under "PopUps/"), keeps the stack of open ones (the last is in front), drives the one shared
// fader behind them, and turns the back key into closing the front one. Its object is the dialogs'
// canvas: copies are placed under it, after the fader, so they draw over it.
class PopUpController : public Singleton<PopUpController> {
    ENGINE_CLASS(PopUpController, Singleton<PopUpController>)

public:
    static constexpr const char* kQuitText = "Are You shure you\nwhant to quit?";

    engine::Ref<PopUp> defaultPopUpPrefab; // its name opens the default pop-up
    engine::Ref<FadePlane> fadePanel;      // the shared fader; none: pop-ups show without one
    std::list<engine::Ref<PopUp>> openPopUps;
    engine::Ref<engine::EventSystem> eventSystem;                          // none: the current one
    std::vector<engine::Ref<PopUp>> scenePopUps;                           // placed under the controller
    std::unordered_map<std::string, engine::Ref<PopUp>> scenePopUpsByName; // the kept pop-ups
    engine::UIEvent<engine::BaseEventData&> backButtonPressCallBack;       // the back key with no pop-up open
    std::vector<engine::Ref<PopUp>> PopUpPrefabs;                          // the templates under "PopUps/"

    void AfterInitInstance() override;
    void Update() override;

    // The kept pop-up of that name, or a new copy of the first template of that name, shown; with
    // clearCallbacks its content is then reset (no callbacks, empty text). None, and nothing opened,
    // when no pop-up has that name.
    PopUp* ShowPopUp(std::string_view scenePopUpName, bool clearCallbacks);
    void ShowPopUp(PopUp* popUp);
    // Takes the pop-up off the stack and lets the fader go when no pop-up left needs it.
    void ClosePopUp(PopUp* popUp);
    // Closes the stacked pop-up of that name nearest the bottom, if any.
    void ClosePopUp(std::string_view popUpName);
    void CloseFrontPopUp();
    // Closes the front pop-up only when it has that name.
    void CloseFrontPopUp(std::string_view name);
    void CloseAll();
    bool IsPopUpActive(std::string_view scenePopUpName) const;
    // The kept pop-up of that name, open or not, or none.
    PopUp* GetActivePopUp(std::string_view scenePopUpName) const;
    int Count() const { return static_cast<int>(openPopUps.size()); }

    PopUp* ShowDefaultPopUp(PopUp::PopUpCallBack pOnOkPress, PopUp::PopUpCallBack pOnCancelPress,
                            PopUp::PopUpCallBack pOnClosePress, const std::string& contentStr);
    // The default pop-up asking whether to quit; OK quits.
    PopUp* ShowAppQuitPopUp();
    void AppQuit();
    engine::BaseEventData BuildBaseEventData();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Register(PopUp* popUp);
    // Forgets stacked pop-ups whose objects are gone.
    void DropDestroyed();
    // Method-table forms (no result).
    void ShowAppQuitPopUpByName() { ShowAppQuitPopUp(); }
    void CloseFrontPopUpByName() { CloseFrontPopUp(); }
    void ShowPopUpByName(std::string name) { ShowPopUp(name, true); }
    void ClosePopUpByName(std::string name) { ClosePopUp(std::string_view(name)); }
};
