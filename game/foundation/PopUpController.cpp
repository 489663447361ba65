/*
 * Runs the dialogs from a stack of open pop-ups, a registry of kept ones and a list of templates
 * to copy. A name given to ShowPopUp is looked up in the registry, then among the templates, and
 * the result goes to the pointer overload, which fades the background, opens the pop-up and stacks
 * it. Closing by name, from the front or all together calls the pop-up's own Close, which comes
 * back through ClosePopUp with its pointer to unstack it and release the fader. AfterInitInstance
 * must run first, since it loads the templates and registers the scene's pop-ups.
 */
#include "game/foundation/PopUpController.h"

#include "engine/core/Application.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/FadePlane.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(PopUpController);

namespace {
constexpr std::string_view kClone = "(Clone)";
}

void PopUpController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("defaultPopUpPrefab", &PopUpController::defaultPopUpPrefab)
        .Field("fadePanel", &PopUpController::fadePanel)
        .Field("eventSystem", &PopUpController::eventSystem)
        .Field("scenePopUps", &PopUpController::scenePopUps)
        .Field("backButtonPressCallBack", &PopUpController::backButtonPressCallBack);
    // These names bind to wrappers that drop the result; the ShowPopUp entry passes clearCallbacks
    // as true, so callbacks left from an earlier use are reset.
    b.Method("ShowPopUp", &PopUpController::ShowPopUpByName)
        .Method("ClosePopUp", &PopUpController::ClosePopUpByName)
        .Method("CloseFrontPopUp", &PopUpController::CloseFrontPopUpByName)
        .Method("CloseAll", &PopUpController::CloseAll)
        .Method("ShowAppQuitPopUp", &PopUpController::ShowAppQuitPopUpByName)
        .Method("AppQuit", &PopUpController::AppQuit);
}

void PopUpController::AfterInitInstance() {
    PopUpPrefabs.clear();
    for (PopUp* p : engine::Resources::LoadAll<PopUp>("PopUps/")) PopUpPrefabs.emplace_back(p);
    for (const engine::Ref<PopUp>& ref : scenePopUps) {
        PopUp* p = ref.get();
        if (!p) continue;
        // Marked as kept, so that closing deactivates it and its registry entry stays usable.
        p->PrepareScenePopUp();
        p->gameObject()->SetActive(false);
        if (!scenePopUpsByName.emplace(p->gameObject()->name(), ref).second) {
            SmartLogger::LogError("PopUpController: two scene pop-ups are named \"" + p->gameObject()->name() +
                                  "\"; the pop-ups after it are not registered");
            break;
        }
    }
}

void PopUpController::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // Dead entries go first, or one could take the key press and keep the callback below from
    // running.
    DropDestroyed();
    if (!openPopUps.empty()) {
        CloseFrontPopUp();
    } else if (!backButtonPressCallBack.calls.empty() || backButtonPressCallBack.listenerCount() > 0) {
        engine::BaseEventData data = BuildBaseEventData();
        backButtonPressCallBack.Invoke(data);
    }
}

PopUp* PopUpController::ShowPopUp(std::string_view scenePopUpName, bool clearCallbacks) {
    // Only kept pop-ups are found here; for others, a name that is already open yields another
    // copy.
    PopUp* popUp = GetActivePopUp(scenePopUpName);
    if (!popUp) {
        PopUp* original = nullptr;
        for (const engine::Ref<PopUp>& t : PopUpPrefabs)
            if (t && t->gameObject()->name() == scenePopUpName) {
                original = t.get();
                break;
            }
        if (!original) return nullptr;
        popUp = engine::Instantiate(original, transform(), false);
        if (!popUp) return nullptr;
        std::string name = popUp->gameObject()->name();
        // Lookups compare plain names, so the suffix goes before registering: "Shop(Clone)" has 11
        // characters, and erasing from 11 - 7 = 4 leaves "Shop".
        if (name.ends_with(kClone)) name.erase(name.size() - kClone.size());
        popUp->gameObject()->SetName(name);
        if (popUp->IsDontDeleteOnDestroy()) Register(popUp);
    }
    ShowPopUp(popUp);
    // After the opening, so the opener sets its callbacks once this returns.
    if (clearCallbacks) popUp->SetContent(nullptr, nullptr, nullptr, "");
    return popUp;
}

void PopUpController::ShowPopUp(PopUp* popUp) {
    if (!popUp) return;
    if (popUp->IsDontDeleteOnDestroy()) Register(popUp);
    if (!popUp->IsUseManualBlackBack())
        if (FadePlane* fader = fadePanel.get()) fader->FadeIn(nullptr);
    // Open sets IsShowed and then calls this method again; the nested call ends here, so only the
    // outer call stacks the pop-up.
    if (popUp->IsShowed()) return;
    // The newest dialog draws over the others.
    if (popUp->transform()->parent() == transform()) popUp->transform()->SetAsLastSibling();
    popUp->Open();
    // An open callback may have closed it again already.
    if (!popUp->neverClose && popUp->IsShowed()) openPopUps.emplace_back(popUp);
}

void PopUpController::ClosePopUp(PopUp* popUp) {
    // Expired references go too, which lets the loop below use each entry unchecked.
    openPopUps.remove_if([popUp](const engine::Ref<PopUp>& p) { return !p || p.get() == popUp; });
    for (const engine::Ref<PopUp>& p : openPopUps)
        if (!p->IsUseManualBlackBack()) return; // still needed
    // A fader that is hidden, or already on its way out, is left alone rather than flashed up again.
    if (FadePlane* fader = fadePanel.get(); fader && fader->isShown()) fader->FadeOut(nullptr);
}

void PopUpController::ClosePopUp(std::string_view popUpName) {
    DropDestroyed();
    for (const engine::Ref<PopUp>& p : openPopUps)
        if (p->gameObject()->name() == popUpName) {
            // The raw pointer is taken first because Close removes the list node that p refers to;
            // the loop must also end here, as its iterator is then invalid.
            PopUp* target = p.get();
            target->Close();
            return;
        }
}

void PopUpController::CloseFrontPopUp() {
    DropDestroyed();
    if (!openPopUps.empty()) {
        PopUp* front = openPopUps.back().get();
        front->Close();
    }
    for (const engine::Ref<PopUp>& p : openPopUps)
        if (p && !p->IsShowed()) SmartLogger::LogError("CloseFrontPopUp but there is openPopUps with IsShowed==false");
}

void PopUpController::CloseFrontPopUp(std::string_view name) {
    DropDestroyed();
    if (!openPopUps.empty() && openPopUps.back()->gameObject()->name() == name) {
        PopUp* front = openPopUps.back().get();
        front->Close();
    }
    for (const engine::Ref<PopUp>& p : openPopUps)
        if (p && !p->IsShowed()) SmartLogger::LogError("CloseFrontPopUp but there is openPopUps with IsShowed==false");
}

void PopUpController::CloseAll() {
    // Close edits openPopUps and may run callbacks, so the loop walks a copy; a pop-up destroyed
    // on the way reads as none.
    const std::vector<engine::Ref<PopUp>> copy(openPopUps.begin(), openPopUps.end());
    for (const engine::Ref<PopUp>& p : copy)
        if (PopUp* popUp = p.get()) popUp->Close();
    openPopUps.clear();
}

bool PopUpController::IsPopUpActive(std::string_view scenePopUpName) const {
    for (const engine::Ref<PopUp>& p : openPopUps)
        if (p && p->gameObject()->name() == scenePopUpName) return true;
    return false;
}

PopUp* PopUpController::GetActivePopUp(std::string_view scenePopUpName) const {
    // A registered pop-up that has been destroyed also gives none, and ShowPopUp then copies a
    // template.
    auto it = scenePopUpsByName.find(std::string(scenePopUpName));
    return it == scenePopUpsByName.end() ? nullptr : it->second.get();
}

PopUp* PopUpController::ShowDefaultPopUp(PopUp::PopUpCallBack pOnOkPress, PopUp::PopUpCallBack pOnCancelPress,
                                         PopUp::PopUpCallBack pOnClosePress, const std::string& contentStr) {
    PopUp* prefab = defaultPopUpPrefab.get();
    if (!prefab) {
        SmartLogger::LogError("PopUpController: no default pop-up is set");
        return nullptr;
    }
    // Only the default's name is used, so it must be registered or among the loaded templates. The
    // callbacks go in after this call, because it clears them.
    PopUp* popUp = ShowPopUp(prefab->gameObject()->name(), true);
    if (popUp)
        popUp->SetContent(std::move(pOnOkPress), std::move(pOnCancelPress), std::move(pOnClosePress), contentStr);
    return popUp;
}

PopUp* PopUpController::ShowAppQuitPopUp() {
    // The button may be pressed after the controller is gone, so the callback holds a Ref and
    // checks it.
    engine::Ref<PopUpController> self(this);
    return ShowDefaultPopUp(
        [self] {
            // A pop-up with an OK callback does not close by itself on OK; AppQuit closes it.
            if (PopUpController* c = self.get()) c->AppQuit();
        },
        nullptr, nullptr, kQuitText);
}

void PopUpController::AppQuit() {
    CloseAll();
    engine::Application::Quit();
}

engine::BaseEventData PopUpController::BuildBaseEventData() {
    engine::EventSystem* es = eventSystem.get();
    if (!es) es = engine::EventSystem::current();
    // While the fader fades in, the interface's event system is the one it switched off.
    if (!es && fadePanel) es = fadePanel->currentEventSystem.get();
    return es ? es->BuildBaseEventData() : engine::BaseEventData(nullptr);
}

void PopUpController::Register(PopUp* popUp) {
    // The index adds an empty slot for a new name. A live entry is kept, so the first pop-up of a
    // name wins; a dead one is replaced.
    engine::Ref<PopUp>& slot = scenePopUpsByName[popUp->gameObject()->name()];
    if (!slot) slot = popUp;
}

void PopUpController::DropDestroyed() {
    openPopUps.remove_if([](const engine::Ref<PopUp>& p) { return !p; });
}
