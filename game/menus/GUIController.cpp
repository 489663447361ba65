/*
 * Connects the race, pop-up and character code to the interface through static hooks, so that
 * those parts need not know this class. On creation the listed menus are woken and registered and
 * the hooks set; Start then leaves only the main menu showing. Later switches go through ShowMenu,
 * which also keeps the character camera and the two circles in step with the menu. OnDestroy takes
 * the hooks away again.
 */
#include "game/menus/GUIController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/PopUpHooks.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/BaseDownMenu.h"
#include "game/menus/MainMenu.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharMesh.h"

#include <string>

ENGINE_REGISTER(GUIController);

void GUIController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("guiCamera", &GUIController::guiCamera)
        .Field("charSceneCamera", &GUIController::charSceneCamera)
        .Field("eventSystem", &GUIController::eventSystem)
        .Field("magicCircle", &GUIController::magicCircle)
        .Field("magicShareCircle", &GUIController::magicShareCircle)
        .Field("menus", &GUIController::menus)
        .Field("guiActionSource", &GUIController::guiActionSource)
        .Field("guiHintSource", &GUIController::guiHintSource)
        .Field("clickSound", &GUIController::clickSound)
        .Field("popUpSound", &GUIController::popUpSound)
        .Field("warningSound", &GUIController::warningSound)
        .Field("slideSound", &GUIController::slideSound)
        .Field("buyParticle", &GUIController::buyParticle);
    // OnClickPlay is overloaded, so its bare address would be ambiguous; the private wrapper gives
    // the reflected name a single target.
    b.Method("OnClickPlay", &GUIController::OnClickPlayNoArgs)
        .Method("OnPopUpPlay", &GUIController::OnPopUpPlay)
        .Method("OnWarningPlay", &GUIController::OnWarningPlay)
        .Method("OnSlidePlay", &GUIController::OnSlidePlay);
}

void GUIController::AfterInitInstance() {
    for (auto& menu : menus) {
        if (!menu) continue;
        // An inactive menu wakes here: it takes its canvas and runs its OnAwake.
        menu->gameObject()->SetActive(true);
        // Registration comes after the wake-up, so the registry receives a menu that has already
        // run its OnAwake. Null entries in the list are skipped.
        AbstractMenu::RegisterMenu(menu.get());
    }
    PopUpHooks::popUpSound = [] {
        if (GUIController::IsExist()) GUIController::Instance()->OnPopUpPlay();
    };
    PopUpHooks::clickSound = [] {
        if (GUIController::IsExist()) GUIController::Instance()->OnClickPlay();
    };
    // The race's enum is cast straight to MenuListID, so the values of the two enums have to stay
    // equal; a change in one needs the same change in the other.
    RaceScreen::showMenu = [](RaceScreen::Menu menu, bool hideOthers) {
        if (GUIController::IsExist())
            GUIController::Instance()->ShowMenu(static_cast<AbstractMenu::MenuListID>(menu), hideOthers);
    };
    // A purchase on the menu character: the bar's counters head for the new wallet at once, and the
    // particles burst in the currency's colour.
    CharMesh::playBuyParticles = [](engine::Color color) {
        if (MainMenu* main = AbstractMenu::GetMainMenu(); main && main->baseMenu) main->baseMenu->freezeCoinTime = 0.0f;
        if (GUIController::IsExist()) GUIController::Instance()->CreateBuyParticle(color);
    };
}

void GUIController::Start() {
    // AfterInitInstance switched every listed menu on to wake it, so they are all hidden before
    // the first one is shown.
    AbstractMenu::HideAll();
    ShowMenu(AbstractMenu::MenuListID::MAIN, true);
}

// The hooks are static and outlive this object, so each one set in AfterInitInstance is dropped
// here.
void GUIController::OnDestroy() {
    Super::OnDestroy();
    PopUpHooks::Reset();
    RaceScreen::showMenu = nullptr;
    CharMesh::playBuyParticles = nullptr;
}

void GUIController::ShowMenu(AbstractMenu::MenuListID menuListID, bool hideOthers) {
    SmartLogger::Log("ShowMenu : " + std::string(engine::EnumToString(menuListID)));
    AbstractMenu::ShowMenu(menuListID, hideOthers);
    // The scenery follows the id alone, even when hideOthers is false: MAIN brings the character
    // camera and its circle, SHARE brings the share circle, and an id such as END switches all
    // three off.
    const bool main = menuListID == AbstractMenu::MenuListID::MAIN;
    const bool share = menuListID == AbstractMenu::MenuListID::SHARE;
    if (charSceneCamera) charSceneCamera->gameObject()->SetActive(main);
    if (magicCircle) magicCircle->SetActive(main);
    if (magicShareCircle) magicShareCircle->SetActive(share);
}

void GUIController::OnClickPlay() {
    if (!guiActionSource) return;
    // Play restarts the source, so a quick second click cuts the first one short; the overload
    // with a volume uses PlayOneShot, which lets sounds overlap.
    guiActionSource->clip = clickSound;
    guiActionSource->Play();
}

void GUIController::OnClickPlay(float volume) {
    if (guiActionSource) guiActionSource->PlayOneShot(clickSound, volume);
}

void GUIController::PlayHint(const engine::AudioClipPtr& clip) {
    if (!guiHintSource) return;
    // Pop-up, warning and slide sounds share this source, so the latest replaces the one still
    // playing.
    guiHintSource->clip = clip;
    guiHintSource->Play();
}

void GUIController::OnPopUpPlay() { PlayHint(popUpSound); }
void GUIController::OnWarningPlay() { PlayHint(warningSound); }
void GUIController::OnSlidePlay() { PlayHint(slideSound); }

engine::GameObject* GUIController::CreateBuyParticle(engine::Color color) {
    MainMenu* mainMenu = AbstractMenu::GetMainMenu();
    if (!mainMenu || !mainMenu->charMeshHolder) {
        SmartLogger::LogError("GUIController: no main menu to show the purchase at");
        return nullptr;
    }
    if (!buyParticle) {
        SmartLogger::LogError("GUIController: no purchase effect template");
        return nullptr;
    }
    // Passing false keeps the template's local placement, now relative to the character holder, so
    // the burst appears at the character.
    engine::GameObject* copy = engine::Instantiate(buyParticle.get(), mainMenu->charMeshHolder.get(), false);
    copy->SetActive(true);
    if (auto* particles = copy->GetComponent<engine::ParticleSystem>()) {
        particles->startColor = color;
        particles->startColor2 = color;
        particles->Play();
    }
    // The returned object lives for 3 seconds only, so callers must not hold on to the pointer.
    engine::Object::Destroy(copy, 3.0f);
    return copy;
}
