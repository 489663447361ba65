/*
 * Runs a menu screen whose content is a pop-up owned by the pop-up controller. Showing the screen
 * opens that pop-up and fits it into a holder in the layout; hiding the screen closes it and drops
 * the reference. Apart from that, a single button opens two web pages in turn, with addresses
 * taken from the settings and the fields as fallback.
 */
#include "game/menus/MiscMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Numbers.h"
#include "engine/core/Settings.h"
#include "engine/services/UrlOpener.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/GUIController.h"
#include "game/missions/PopUpLevelSetting.h"

ENGINE_REGISTER(MiscMenu);

void MiscMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("faceBookPage", &MiscMenu::faceBookPage)
        .Field("storePackage", &MiscMenu::storePackage)
        .Field("env", &MiscMenu::env)
        .Field("challangeHolder", &MiscMenu::challangeHolder);
    b.Method("GetFeatureSupportPress", &MiscMenu::GetFeatureSupportPress)
        .Method("FaceBookLikePage", &MiscMenu::FaceBookLikePage)
        .Method("_hide", &MiscMenu::_hide);
}

void MiscMenu::Show() {
    if (env) env->SetActive(true);
    // A hide still pending from before would otherwise switch the screen off again after it has
    // been shown.
    CancelInvoke("_hide");
    isShow_ = true;
    gameObject()->SetActive(true);
    challangePopUp =
        PopUpController::IsExist() ? PopUpController::Instance()->ShowPopUp(PopUpLevelSetting::kName, true) : nullptr;
    if (auto* level = dynamic_cast<PopUpLevelSetting*>(challangePopUp.get())) {
        GUIController* gui = GUIController::IsExist() ? GUIController::Instance() : nullptr;
        // Without a holder the pop-up is fitted to the screen's own transform, and without a GUI
        // controller it gets a null camera.
        level->FixPos(challangeHolder ? challangeHolder.get() : transform(), gui ? gui->guiCamera.get() : nullptr);
        level->UpdateNoAnim();
    }
}

void MiscMenu::Hide() {
    if (env) env->SetActive(false);
    // The hide happens at once below, so a delayed one is dropped; left pending, it could strike
    // after a later Show.
    CancelInvoke("_hide");
    _hide();
}

void MiscMenu::_hide() {
    if (challangePopUp) challangePopUp->Close();
    // Dropping the reference makes a second call harmless, since Close is then skipped.
    challangePopUp = nullptr;
    isShow_ = false;
    gameObject()->SetActive(false);
}

void MiscMenu::GetFeatureSupportPress() {
    const int32_t before = tapCount;
    tapCount = engine::WrapAdd(tapCount, 1);
    // The count before this press decides: 0 opens the store, 1 the social page, 2 the store
    // again. Comparing with 0 rather than 1 keeps odd counts odd below zero too, as -3 % 2 is -1.
    if (before % 2 != 0)
        FaceBookLikePage();
    else
        RateTheGame(engine::Settings::GetString("androidId", storePackage), "");
}

void MiscMenu::RateTheGame(const std::string& androidId, const std::string&) {
    // The store's page is opened as a web address: the opener takes http(s) only.
    engine::UrlOpener::Open(engine::Settings::GetString("store_page", "https://store.example.com/apps/details?id=") +
                            androidId);
}

void MiscMenu::FaceBookLikePage() {
    engine::UrlOpener::Open(engine::Settings::GetString("faceBookPage", faceBookPage));
}
