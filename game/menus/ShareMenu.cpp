/*
 * Puts the player's character on a stage, lets a finger turn it or change its pose, and shares a
 * picture of it. Show prepares everything in order: stage, buttons, character, skin parts, layer,
 * turn, texts and display options. From then on Update turns the pointer into rotatePower, eases
 * direct after it, adds direct to turned_ and has ApplyTurn draw the result. Share hands the stage
 * camera to DataSender and, while the reward key is unset, schedules delayShareEnd to pay the gems
 * and swap the buttons. shareOption is the state shared with the settings pop-up.
 */
#include "game/menus/ShareMenu.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/FlatTurn.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/menus/DataSender.h"
#include "game/menus/GUIController.h"
#include "game/menus/MainMenu.h"
#include "game/menus/ShareSettingpopUp.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"
#include "game/race/GameController.h"
#include "game/racers/CharMesh.h"

#include <cmath>
#include <string>

ENGINE_REGISTER(ShareMenu);

void ShareMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("nickNamHolder", &ShareMenu::nickNamHolder)
        .Field("trophyHolder", &ShareMenu::trophyHolder)
        .Field("nickNameCounter", &ShareMenu::nickNameCounter)
        .Field("trophyCounter", &ShareMenu::trophyCounter)
        .Field("level", &ShareMenu::level)
        .Field("shareCamera", &ShareMenu::shareCamera)
        .Field("triggerslist", &ShareMenu::triggerslist)
        .Field("animSwitcher", &ShareMenu::animSwitcher)
        .Field("charMeshHolder", &ShareMenu::charMeshHolder)
        .Field("backGroundRenderers", &ShareMenu::backGroundRenderers)
        .Field("share", &ShareMenu::share)
        .Field("shareFroGems", &ShareMenu::shareFroGems)
        .Field("rotateFactor", &ShareMenu::rotateFactor);
    // The bound name "Share" goes to the private wrapper ShareNoArgs, which calls Share().
    b.Method("Share", &ShareMenu::ShareNoArgs)
        .Method("ShowOption", &ShareMenu::ShowOption)
        .Method("ToMainMenu", &ShareMenu::ToMainMenu)
        .Method("Turn", &ShareMenu::Turn)
        .Method("delayShareEnd", &ShareMenu::delayShareEnd)
        .Method("ShowShareSettingPopUp", &ShareMenu::ShowShareSettingPopUp);
}

void ShareMenu::OnAwake() { AbstractMenu::OnAwake(); }

void ShareMenu::Show() {
    AbstractMenu::Show();
    // The stage (backdrop, pedestal, character) hangs under the share camera and shows with the screen.
    if (shareCamera) shareCamera->gameObject()->SetActive(true);
    // This runs before SetCharMesh, so it acts on the figure kept from an earlier showing, if
    // there is one.
    ToDefault();
    showShareBtn();
    if (nickNameCounter && PhotonController::IsExist())
        nickNameCounter->SetText(PhotonController::Instance()->photonLobbyData.userNameText);
    if (GUIController::IsExist())
        if (GUIController* gui = GUIController::Instance(); gui->charSceneCamera)
            gui->charSceneCamera->gameObject()->SetActive(true);
    PlayerInfo* player = PlayerInfo::IsExist() ? PlayerInfo::Instance() : nullptr;
    if (player) {
        SetCharMesh(player->currentCharacter.GetValue());
        if (charMesh && SkinController::IsExist()) {
            SkinController* catalogue = SkinController::Instance();
            // The figure is kept between showings while the character stays the same, so its old
            // parts come off before the player's current set is put on.
            catalogue->UndressAllFromCharacter(charMesh.get());
            for (const IntEnc& part : player->skinParts.Values())
                catalogue->LoadSkinPartOnCharacter(player->currentCharacter.GetValue(), charMesh.get(), part.GetValue(),
                                                   nullptr, engine::SkinQuality::Bone4, true);
        }
    }
    // SetCharMesh moved the figure to this layer before the skin parts were loaded, so the parts
    // are moved once dressing is done.
    if (charMesh) charMesh->MovePartsOnLayer(MainMenu::kCharacterLayer);
    turned_ = 0.0f;
    ApplyTurn();
    wasTapped = false;
    // Gives the figure a small opening swing. With no finger down, direct shrinks by a tenth each
    // frame (0.45, 0.405 and so on), which adds up to about 4.5 degrees.
    direct = 0.5f;
    rotatePower = 0.0f;
    if (player) {
        if (trophyCounter) trophyCounter->SetText(std::to_string(player->trophy.GetValue()));
        if (level) level->SetText(std::to_string(player->level()));
    }
    setHUE();
    SetNameVisibility();
    SetTrophyVisibility();
}

void ShareMenu::OnDisable() {
    if (shareCamera) shareCamera->gameObject()->SetActive(false);
    // The settings are a side panel without a veil, so the back button stays in reach: they go with the screen.
    if (PopUpController::IsExist()) PopUpController::Instance()->ClosePopUp(kSettingPopUp);
}

// Replaces the figure only when the character id differs. The old one is destroyed after the new
// one has loaded, so a failed load leaves the previous figure standing.
void ShareMenu::SetCharMesh(int skinID) {
    if (charMesh && charMesh->skinCharacterID() == skinID) return;
    if (!GameController::IsExist()) return;
    CharMesh* mesh = GameController::Instance()->LoadAvatarMesh(skinID);
    if (!mesh) {
        SmartLogger::LogError("ShareMenu: no character for " + std::to_string(skinID));
        return;
    }
    MainMenu::StandOnPedestal(mesh, charMeshHolder.get(), skinID);
    if (charMesh) engine::Object::Destroy(charMesh->gameObject());
    charMesh = mesh;
    // The early return at the top compares against this id on the next call.
    charMesh->SetSkinCharacterID(skinID);
    Utils::MoveToLayer(charMesh->transform(), engine::LayerMask::NameToLayer(MainMenu::kCharacterLayer));
}

void ShareMenu::ToDefault() {
    trigerAnimId = 0;
    switchCharacterAnim();
    // The main menu's own character is turned back to the front as well, both when this screen
    // opens and when ToMainMenu leaves it.
    if (MainMenu* main = AbstractMenu::GetMainMenu(); main && main->charMesh)
        main->charMesh->transform()->SetLocalRotation(engine::Quaternion::identity);
}

void ShareMenu::switchCharacterAnim() {
    if (!charMesh || triggerslist.empty()) return;
    const int n = static_cast<int>(triggerslist.size());
    // trigerAnimId grows without being wrapped, so it is folded into the list here. With 3
    // triggers, 4 gives 1; adding n keeps a negative index valid too, so -1 gives 2.
    const std::string& trigger = triggerslist[static_cast<size_t>(((trigerAnimId % n) + n) % n)];
    engine::Animator* animator = charMesh->myAnimator.get();
    // A trigger is set only if this character's controller has a parameter of that name; otherwise
    // the pose stays as it is.
    if (animator && animator->runtimeAnimatorController() &&
        animator->runtimeAnimatorController()->FindParameter(trigger) >= 0)
        animator->SetTrigger(trigger);
}

void ShareMenu::SwitchNextCharacterAnim() {
    if (animSwitcher) animSwitcher->SetActive(false);
    ++trigerAnimId;
    switchCharacterAnim();
}

void ShareMenu::Update() {
    // The lower bound of 1 keeps the divisions by W valid when the screen reports no width.
    const float W = static_cast<float>(std::max(engine::Screen::width(), 1));
    // The first finger in the list is the pointer; the mouse is finger 0.
    const auto& touches = engine::Input::touches();
    const engine::Touch* pointer = touches.empty() ? nullptr : &touches.front();
    const bool down = pointer && pointer->phase == engine::TouchPhase::Began;
    const bool up =
        pointer && (pointer->phase == engine::TouchPhase::Ended || pointer->phase == engine::TouchPhase::Canceled);
    const engine::Vector2 p = pointer ? pointer->position : engine::Vector2{};
    if (down && !wasTapped) {
        const bool settingOpen =
            PopUpController::IsExist() && PopUpController::Instance()->IsPopUpActive(kSettingPopUp);
        // While the settings panel is open, a press in the right 30% of the screen starts no drag,
        // so working the panel does not turn the figure. On a width of 1000, a press at 800 is
        // ignored and one at 650 counts.
        if (!settingOpen || p.x / W <= 0.7f) {
            from = start = p;
            wasTapped = true;
        }
    } else if (up) {
        wasTapped = false;
        // A release counts as a tap when the press began within 10% of the width from the centre
        // and the finger ended less than 10% away from it. On a width of 1000, that is a start
        // between 400 and 600 and a sideways move under 100.
        if (std::fabs(W / 2.0f - start.x) / W < 0.1f && std::fabs(p.x - start.x) / W < 0.1f) {
            SwitchNextCharacterAnim();
            rotatePower = 0.0f;
        }
    } else if (wasTapped) {
        // Only a fifth of the change since the last frame is taken in, then scaled by rotateFactor
        // and the width. From rest, a move of 50 on a width of 1000 with factor 10 gives 10 * 10 /
        // 1000 = 0.1. Storing p in from makes the next difference per frame.
        rotatePower = rotateFactor * (rotatePower + (p.x - from.x - rotatePower) * 0.2f) / W;
        from = p;
    } else {
        // With no finger down the power fades by a fifth each frame, so the turn runs out instead
        // of stopping dead.
        rotatePower += (0.0f - rotatePower) * 0.2f;
    }
    // A second easing follows the first, and the minus sign makes a drag to the right lower the
    // angle. fmod keeps the sign, so turned_ stays between -360 and 360.
    direct += (-rotatePower - direct) * 0.1f;
    turned_ = std::fmod(turned_ + direct, 360.0f);
    ApplyTurn();
}

void ShareMenu::ApplyTurn() {
    // The figure is flat: its turn shows as its width, mirrored when it faces away.
    if (!charMesh) return;
    charMesh->transform()->SetLocalRotation(engine::Quaternion::identity);
    // The whole local scale is written on every Update, so a size set on the figure's own
    // transform does not last.
    charMesh->transform()->SetLocalScale({engine::FlatTurnWidth(turned_), 1.0f, 1.0f});
}

void ShareMenu::SetNameVisibility() {
    if (nickNamHolder) nickNamHolder->gameObject()->SetActive(shareOption.nickNameOn);
}

void ShareMenu::SetTrophyVisibility() {
    if (trophyHolder) trophyHolder->gameObject()->SetActive(shareOption.trophyOn);
}

void ShareMenu::setHUE() {
    for (auto& r : backGroundRenderers)
        if (r) r->material().SetFloat("_Hue", shareOption.hue);
}

void ShareMenu::ShowOption() {
    if (!PopUpController::IsExist()) return;
    PopUp* popUp = PopUpController::Instance()->ShowPopUp(kSettingPopUp, true);
    // The pop-up receives a pointer to this menu's own shareOption, not a copy, so the pointer is
    // good only as long as the menu exists. A null or different pop-up fails the cast and is left
    // alone.
    if (auto* setting = dynamic_cast<ShareSettingpopUp*>(popUp)) setting->SetShareOption(this, &shareOption);
}

void ShareMenu::ToMainMenu() {
    ToDefault();
    if (GUIController::IsExist()) GUIController::Instance()->ShowMenu(MenuListID::MAIN, true);
}

// Exactly one of the two share buttons is active: shareFroGems until the reward key is set, share
// afterwards.
void ShareMenu::showShareBtn() {
    const bool rewarded = SPlayerPrefs::GetInt(kRewardKey, 0) != 0;
    if (shareFroGems) shareFroGems->gameObject()->SetActive(!rewarded);
    if (share) share->gameObject()->SetActive(rewarded);
}

std::string ShareMenu::ShareText() {
    std::string text =
        LocalizationController::IsExist() ? LocalizationController::Instance()->GetStr("SHARE_TEXT") : "SHARE_TEXT";
    const std::string link = engine::Settings::GetString("share_link");
    // The link is added only when UrlOpener accepts it, and only a refused link that is not empty
    // is logged.
    if (engine::UrlOpener::IsAllowed(link))
        text += " " + link;
    else if (!link.empty())
        SmartLogger::LogError("ShareMenu: the share link is not a plain http(s) address; it is left out");
    return text;
}

void ShareMenu::Share() {
    DataSender* sender = DataSender::Instance.get();
    if (!sender) {
        SmartLogger::LogError("ShareMenu: nothing to share the picture with");
        return;
    }
    // The camera has to be in place before the picture is made from it.
    sender->shareCamera = shareCamera;
    sender->PreMakeScreenShoot(false);
    // A share whose picture never reached the sheet pays nothing.
    if (!sender->ShareToTwitter(ShareText(), nullptr, false)) return;
    // The payment waits half a second. Another share within that time cancels the pending call and
    // starts the wait again, so the gems are still paid once.
    if (SPlayerPrefs::GetInt(kRewardKey, 0) == 0) {
        CancelInvoke("delayShareEnd");
        Invoke("delayShareEnd", 0.5f);
    }
}

// Does not look at the reward key itself; Share checks it before scheduling this call. The key
// must be set before showShareBtn, which reads it to choose the button.
void ShareMenu::delayShareEnd() {
    if (PlayerInfo::IsExist()) PlayerInfo::Instance()->gems += kRewardGems;
    SPlayerPrefs::SetInt(kRewardKey, 1);
    showShareBtn();
}
