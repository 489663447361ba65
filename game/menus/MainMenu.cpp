/*
 * Turns a row of screens by moving the menu's own x. Touch callbacks either drag x directly or
 * call MoveToScreen, which picks a screen, hides and shows the neighbours and sets the goal
 * forceX; Update then glides x there and moves the character alongside. The sign is the thing to
 * remember: screenID_ grows as the menu moves right, so the current screen is the one whose menuId
 * is -screenID_. OnAwake builds the icon tables and the character, and Start needs the list of
 * menus filled before it measures and places them.
 */
#include "game/menus/MainMenu.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/foundation/Utils.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/BaseDownMenu.h"
#include "game/menus/CharacterMenu.h"
#include "game/menus/CustomScroller.h"
#include "game/menus/GUIController.h"
#include "game/menus/HintController.h"
#include "game/menus/ShopLeftMenu.h"
#include "game/menus/ShopRightMenu.h"
#include "game/missions/PlayerProfile.h"
#include "game/race/GameController.h"
#include "game/profile/AvatarController.h"
#include "game/profile/SkinController.h"
#include "game/racers/CharMesh.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "game/menus/MiscMenu.h"
#include "game/menus/SlideMainMenu.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(MainMenu);

// The key is "hintType" here too, although the value is a PriceType; only LockRef uses a key of
// its own.
void MainMenu::PriceRef::Reflect(engine::ClassBuilder<PriceRef>& b) {
    b.Field("hintType", &PriceRef::hintType).Field("sprite", &PriceRef::sprite);
}
void MainMenu::HintRef::Reflect(engine::ClassBuilder<HintRef>& b) {
    b.Field("hintType", &HintRef::hintType).Field("sprite", &HintRef::sprite);
}
void MainMenu::LockRef::Reflect(engine::ClassBuilder<LockRef>& b) {
    b.Field("unavailabilityType", &LockRef::unavailabilityType).Field("sprite", &LockRef::sprite);
}

void MainMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("characterMenu", &MainMenu::characterMenu)
        .Field("shopLeftMenu", &MainMenu::shopLeftMenu)
        .Field("baseMenu", &MainMenu::baseMenu)
        .Field("shopRightMenu", &MainMenu::shopRightMenu)
        .Field("miscMenu", &MainMenu::miscMenu)
        .Field("characterScene", &MainMenu::characterScene)
        .Field("charMeshHolder", &MainMenu::charMeshHolder)
        .Field("hintRefs", &MainMenu::hintRefs)
        .Field("priceRefs", &MainMenu::priceRefs)
        .Field("lockRefs", &MainMenu::lockRefs)
        .Field("maxAbsMenuIndex", &MainMenu::maxAbsMenuIndex)
        .Field("maxSlideSpeed", &MainMenu::maxSlideSpeed)
        .Field("slideTreshold", &MainMenu::slideTreshold)
        .Field("lerping", &MainMenu::lerping)
        .Field("speedToSwipe", &MainMenu::speedToSwipe)
        .Field("forceXScreenTreshold", &MainMenu::forceXScreenTreshold)
        .Field("slideOnlyTreshold", &MainMenu::slideOnlyTreshold)
        .Field("bottomStrip", &MainMenu::bottomStrip);
    // The name "MoveToScreen" is bound to the wrapper without arguments because the method is
    // overloaded. Start calls it by this string through Invoke, so the two must stay the same.
    b.Method("MoveToScreen", &MainMenu::MoveToScreenNoArgs)
        .Method("SellectScreen", &MainMenu::SellectScreen)
        .Method("QuitGame", &MainMenu::QuitGame)
        .Method("OkQuitGame", &MainMenu::OkQuitGame)
        .Method("ShowLeaderBord", &MainMenu::ShowLeaderBord)
        .Method("ShowSettings", &MainMenu::ShowSettings)
        .Method("ShowShare", &MainMenu::ShowShare)
        .Method("SetCharMesh", &MainMenu::SetCharMesh);
}

float MainMenu::x() const { return transform()->position().x; }

// Works in world space, the same units as screenSize and forceX, and leaves y and z as they are.
void MainMenu::SetX(float x) {
    engine::Vector3 p = transform()->position();
    p.x = x;
    transform()->SetPosition(p);
}

float MainMenu::characterX() const { return characterScene ? characterScene->transform()->position().x : 0.0f; }

void MainMenu::SetCharacterX(float x) {
    if (!characterScene) return;
    engine::Vector3 p = characterScene->transform()->position();
    p.x = x;
    characterScene->transform()->SetPosition(p);
}

// The lists become maps for the sprite getters; if a kind is listed twice, the later entry wins. A
// getter called before this finds nothing and returns an empty name. The character is loaded
// before it is dressed, since DressCharMesh does nothing without one.
void MainMenu::OnAwake() {
    for (const HintRef& r : hintRefs) shopHints[r.hintType] = r.sprite;
    for (const PriceRef& r : priceRefs) priceHints[r.hintType] = r.sprite;
    for (const LockRef& r : lockRefs) lockHints[r.unavailabilityType] = r.sprite;
    for (AbstractMenu* screen : std::initializer_list<AbstractMenu*>{
             characterMenu.get(), shopLeftMenu.get(), baseMenu.get(), shopRightMenu.get(), miscMenu.get()})
        if (screen) screen->gameObject()->SetActive(true);
    touchController = GetComponent<TouchLocalController>();
    for (SlideMainMenu* screen : std::initializer_list<SlideMainMenu*>{
             characterMenu.get(), baseMenu.get(), shopLeftMenu.get(), shopRightMenu.get(), miscMenu.get()})
        if (screen) screen->SetMainMenu(this);
    const PlayerInfo* player = PlayerInfo::IsExist() ? PlayerInfo::Instance() : nullptr;
    SetCharMesh(player ? player->currentCharacter.GetValue() : 0);
    DressCharMesh();
}

// The order matters: screens are switched on and set to world space, then the step width is
// measured from the character screen, and only then are they placed, because SetMenuPos multiplies
// by screenSize. Without a character screen the step stays 0 and all world-space screens land on
// the camera's x.
void MainMenu::Start() {
    screenID_ = prevScreenID_ = 0;
    for (auto& screen : menus) {
        if (!screen) continue;
        screen->gameObject()->SetActive(true);
        if (screen->isWorldSpaceMenu && screen->canvas())
            screen->canvas()->SetRenderMode(engine::RenderMode::WorldSpace);
    }
    if (characterMenu) {
        auto* rt = characterMenu->GetComponent<engine::RectTransform>();
        screenSize = (rt ? rt->rect().width : 0.0f) * characterMenu->transform()->localScale().x;
    }
    for (auto& screen : menus) {
        if (!screen) continue;
        if (screen->isWorldSpaceMenu) SetMenuPos(screen.get());
        screen->OnScreenPosChange();
    }
    if (baseMenu) baseMenu->Show();
    if (touchController) {
        touchController->startTouchCallback = [this](auto& d, auto p) { StartTouchCallback(d, p); };
        touchController->holdTouchCallback = [this](auto& d, auto p) { HoldTouchCallback(d, p); };
        touchController->endTouchCallback = [this](auto& d, auto p) { EndTouchCallback(d, p); };
    }
    // Snaps to the nearest screen shortly after the start, which also gives forceX its first value
    // from the measured width.
    Invoke("MoveToScreen", 0.1f);
    if (characterScene) {
        if (auto* sceneTouch = characterScene->GetComponent<TouchLocalController>()) {
            // The side position of the character comes from the visible edge at a depth 15 units
            // behind the scene, so it follows the shape of the display: an edge at x = 9 gives 9 /
            // 4.5 = 2.
            const float z = characterScene->transform()->position().z + 15.0f;
            characterSideCenter = sceneTouch->GetScreenEndEdge(z, {0, 0, -1}).x / 4.5f;
        }
    }
    // Switched off last, because the loop over menus above activates its screens.
    if (shopLeftMenu) shopLeftMenu->gameObject()->SetActive(false);
    if (shopRightMenu) shopRightMenu->gameObject()->SetActive(false);
    if (miscMenu) miscMenu->gameObject()->SetActive(false);
    if (characterMenu) characterMenu->Show();
}

// The flag is read before the disconnect below, so the pop-up tells of a connection lost earlier
// and not of the one this menu ends itself.
void MainMenu::Show() {
    AbstractMenu::Show();
    if (PhotonController::IsExist()) {
        PhotonController* photon = PhotonController::Instance();
        if (photon->showDisconnectPopUp && PopUpController::IsExist()) {
            // Shown once per lost connection.
            photon->showDisconnectPopUp = false;
            PopUpController::Instance()->ShowPopUp("Disconnected", true);
        }
        photon->DisonectFromPhoton();
    }
    HintController::Instance()->Calculate();
}

void MainMenu::AddSlideMenu(SlideMainMenu* sm) {
    if (sm) menus.push_back(sm);
}

// Places a screen a whole number of widths from the camera: with a width of 800 and the camera at
// 0, menuId -1 stands at -800 and comes to the centre when the menu moves to x = 800, which is
// screenID_ 1.
void MainMenu::SetMenuPos(SlideMainMenu* sm) {
    const GUIController* gui = GUIController::IsExist() ? GUIController::Instance() : nullptr;
    const float cameraX = gui && gui->guiCamera ? gui->guiCamera->transform()->position().x : 0.0f;
    engine::Vector3 p = sm->transform()->position();
    p.x = screenSize * static_cast<float>(sm->menuId) + cameraX;
    sm->transform()->SetPosition(p);
}

// An open pop-up blocks the carousel's touches on all screens but -2.
bool MainMenu::IgnoredForPopUp() const {
    return PopUpController::IsExist() && PopUpController::Instance()->Count() > 0 && screenID_ != -2;
}

// Projects the touch onto the plane of the character screen, so that finger distances are in the
// units of the screen positions. Without a touch controller the raw screen position is used.
engine::Vector2 MainMenu::TouchOnPlane(engine::Vector2 position) const {
    const float z = characterMenu ? characterMenu->transform()->position().z : 0.0f;
    const engine::Vector3 p = touchController ? touchController->GetTapOnPlane(position, {0, 0, -1}, z)
                                              : engine::Vector3{position.x, position.y, 0};
    return {p.x, p.y};
}

void MainMenu::StartTouchCallback(TouchLocalController::TouchData&, engine::Vector2 position) {
    if (IgnoredForPopUp()) return;
    // A touch in the strip sets isSpeedMove, which makes the hold and end callbacks of the same
    // touch leave before they move anything. With the default 0.075 and a height of 1000, that is
    // y below 75.
    if (position.y / static_cast<float>(engine::Screen::height()) < bottomStrip) {
        isSpeedMove = true;
        return;
    }
    startTouch = cachedTouch = TouchOnPlane(position);
    isSliding = false;
    isSpeedMove = false;
    characterOnTouchPos = characterX();
    speedX = speedY = 0.0f;
    totalSlideDst_ = 0.0f;
}

void MainMenu::HoldTouchCallback(TouchLocalController::TouchData&, engine::Vector2 position) {
    if (IgnoredForPopUp()) return;
    const bool popUpOpen = PopUpController::IsExist() && PopUpController::Instance()->Count() > 0;
    if (!popUpOpen) {
        for (auto& screen : menus) {
            // Only the current screen has a say. Either its card list or the screen itself can
            // refuse the slide, and then this touch step is dropped before any speed is measured.
            if (!screen || screen->menuId != -screenID_) continue;
            // On the shop screens the card list decides first.
            CustomScroller* scroller = screenID_ == 1 || screenID_ == -1 ? screen->activeScroller() : nullptr;
            if (scroller && !scroller->allowScreenSlide()) return;
            if (!screen->allowToSlide()) return;
        }
    }
    if (isSpeedMove) return;
    const engine::Vector2 p = TouchOnPlane(position);
    // Previous minus current, so a finger moving right gives a negative speedX. It is the distance
    // since the last handled step and is not divided by time.
    speedX = cachedTouch.x - p.x;
    speedY = cachedTouch.y - p.y;
    // Tiny steps are left out, so a resting finger's tremble does not add up to a slide.
    if (std::abs(speedX) > 0.15f) totalSlideDst_ += std::abs(speedX);
    cachedTouch = p;
    if (FastSlideCalculate(1.0f)) return;
    if (!isSliding) {
        // A drag begins only after more than slideTreshold of sideways travel, and not within 0.5
        // s of a flick. The origin xStartShift is taken here and not at the touch, so the menu
        // does not jump by the distance already covered.
        if (!(std::abs(startTouch.x - p.x) > slideTreshold)) return;
        if (engine::Time::realtimeSinceStartup() > lastQuickSlideTime + 0.5f) {
            slideTime = 0.0f;
            isSliding = true;
            xStartShift = p.x;
        } else {
            return;
        }
    }
    // Each step covers only the lerping share of the way to the finger, 10% by default. The
    // character follows at 0.35 of the finger's travel, counted from where it stood at touch down.
    const float t = std::clamp(lerping, 0.0f, 1.0f);
    const float target = p.x - xStartShift + screenSize * static_cast<float>(screenID_);
    SetX(x() + (target - x()) * t);
    const float charTarget = characterOnTouchPos + (p.x - xStartShift) * 0.35f;
    SetCharacterX(characterX() + (charTarget - characterX()) * t);
}

void MainMenu::EndTouchCallback(TouchLocalController::TouchData&, engine::Vector2) {
    if (IgnoredForPopUp()) return;
    totalSlideDst_ = 0.0f;
    isSliding = false;
    if (isSpeedMove) return;
    if (!FastSlideCalculate(0.45f)) MoveToScreen();
    charLerp = 0.0f;
}

// Detects a flick in two ways. A repeated one goes the same way as the last forced move within
// 0.35 s of the last flick and needs no minimum speed. A quick one needs the speed and a slideTime
// below slideOnlyTreshold; slideTime runs only during a drag and restarts when one begins. Both
// must be mostly sideways.
bool MainMenu::FastSlideCalculate(float limMul) {
    const float d1 = forceDirect >= 0.0f ? 1.0f : -1.0f;
    const float d2 = speedX <= 0.0f ? 1.0f : -1.0f;
    const float now = engine::Time::realtimeSinceStartup();
    const bool repeated = d1 == d2 && std::abs(speedX) > 0.9f * std::abs(speedY) && now < lastQuickSlideTime + 0.35f;
    const bool quick = slideTime < slideOnlyTreshold && std::abs(speedX) > speedToSwipe * limMul &&
                       std::abs(speedX) > 0.75f * std::abs(speedY);
    if (!repeated && !quick) return false;
    lastQuickSlideTime = now;
    // Must be set before MoveToScreen, which adds it to the goal. On screen 2 a further flick
    // right stays on 2 but aims at 2.1 widths, and Update later pulls it back to 2.
    additionalShift = screenID_ == -maxAbsMenuIndex ? -0.1f : (screenID_ == maxAbsMenuIndex ? 0.1f : 0.0f);
    MoveToScreen(speedX <= 0.0f ? 1 : -1);
    // Set after the call because MoveToScreen resets forceLerp to 0.05.
    if (additionalShift != 0.0f) forceLerp = 0.2f;
    isSpeedMove = true;
    return true;
}

// Decides by how far the menu was dragged from its screen. With a width of 1000 and the default
// 0.6, portrait needs 600 units to change the screen and landscape 300; less than that glides
// back.
void MainMenu::MoveToScreen() {
    const float offset = x() - screenSize * static_cast<float>(screenID_);
    const float factor = engine::Screen::height() >= engine::Screen::width() ? 1.0f : 0.5f;
    if (std::abs(offset) >= forceXScreenTreshold * screenSize * factor)
        MoveToScreen(offset >= 0.0f ? 1 : -1);
    else
        MoveToScreen(0);
}

// Menu ids are the negated screen ids. If from and to were equal, the screen would be hidden and
// shown again, so callers compare them first. Screens that are not in world space are left alone.
void MainMenu::SwitchScreens(int32_t from, int32_t to) {
    for (auto& screen : menus) {
        if (!screen || !screen->isWorldSpaceMenu) continue;
        if (screen->menuId == -from) screen->Hide();
        if (screen->menuId == -to) screen->Show();
    }
}

// All moves end here. The wanted screen is clamped to the ends, so a step past the last one keeps
// the screen and only renews the goal. Calling it with 0 aims at the current screen again.
void MainMenu::MoveToScreen(int32_t direct) {
    isForceSwipe_ = true;
    forceLerp = 0.05f;
    // Widened before adding, so a huge step cannot wrap.
    const int64_t wanted = static_cast<int64_t>(screenID_) + direct;
    const int32_t target = static_cast<int32_t>(std::clamp<int64_t>(wanted, -maxAbsMenuIndex, maxAbsMenuIndex));
    if (target != screenID_) SwitchScreens(screenID_, target);
    screenID_ = target;
    forceX = (static_cast<float>(target) + additionalShift) * screenSize;
    forceDirect = forceX - x();
    if (baseMenu) baseMenu->ShowButtonBy(screenID_);
    prevScreenID_ = screenID_;
}

void MainMenu::MoveToScreen(float direct) {
    // Halves go to the even neighbour.
    const float r = std::nearbyint(direct);
    // Bounded before the cast, because converting a float outside the integer range is undefined;
    // the real limit is applied by the integer overload.
    MoveToScreen(static_cast<int32_t>(std::clamp(r, -1000.0f, 1000.0f)));
}

// Jumps straight to a screen, then lets MoveToScreen(0) set the goal and clamp. With the default
// limit, asking for 5 from 0 hides screen 0, and the clamp to 2 then shows screen 2.
void MainMenu::SellectScreen(int32_t nextScreenID) {
    if (nextScreenID != screenID_) SwitchScreens(screenID_, nextScreenID);
    SmartLogger::Log("SellectScree : " + std::to_string(nextScreenID));
    isSpeedMove = true;
    if (nextScreenID == screenID_) {
        if (baseMenu) baseMenu->IdleButtonBy(screenID_);
    } else {
        prevScreenID_ = screenID_;
        screenID_ = nextScreenID;
        MoveToScreen(0);
    }
}

void MainMenu::Update() {
    // A back key that closed a pop-up this frame does not also ask to quit.
    const int popUps = PopUpController::IsExist() ? PopUpController::Instance()->Count() : 0;
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && popUps == 0 && popUpsLastFrame_ == 0) QuitGame();
    if (PhotonController::IsExist()) PhotonController::Instance()->ClearData();
    const float dt = engine::Time::deltaTime();
    if (isSliding) slideTime += dt;
    float mx = x();
    if (isForceSwipe_) {
        // The share of the remaining way grows each frame, and dt * 60 makes it 1:1 at 60 frames
        // per second. The step is also capped: 1000 units away, the first share of 0.054 would be
        // 54 units, but maxSlideSpeed cuts it to 10 by default.
        forceLerp = std::min(forceLerp + 0.004f, 0.25f);
        const float t = std::clamp(forceLerp * dt * 60.0f, 0.0f, 1.0f);
        float next = mx + (forceX - mx) * t;
        next = std::clamp(next, mx - maxSlideSpeed, mx + maxSlideSpeed);
        if (std::abs(next - forceX) < 0.5f) {
            // The overshoot has been reached, so the goal is set again without the shift. The
            // forced state still ends below, and the short way back is covered by the other
            // branch, which has no step cap.
            if (additionalShift != 0.0f) {
                additionalShift = 0.0f;
                MoveToScreen(0);
            }
            isForceSwipe_ = false;
        }
        SetX(next);
    } else if (!isSliding || isSpeedMove) {
        // Has no upper limit here, but the clamp of t does: once it reaches 1 the menu sits
        // exactly on forceX.
        forceLerp += 0.01f;
        const float t = std::clamp(forceLerp * dt * 60.0f, 0.0f, 1.0f);
        SetX(mx + (forceX - mx) * t);
    }
    // During a drag HoldTouchCallback moves the character, and easing it here as well would pull
    // against the finger.
    if (isSliding && !isSpeedMove) return;
    MoveCharacter();
}

void MainMenu::LateUpdate() {
    // Update compares this with the current count, so the back key is held off whether the pop-up
    // closes before or after the menu's own Update in that frame.
    popUpsLastFrame_ = PopUpController::IsExist() ? PopUpController::Instance()->Count() : 0;
}

// Eases the character to a place per screen: the centre on 0, one side centre away on the inner
// screens and twelve, far out to the side, on 2 and -2. EndTouchCallback zeroes charLerp, so the
// motion after a touch starts gently.
void MainMenu::MoveCharacter() {
    const float dt = engine::Time::deltaTime();
    charLerp = std::min(charLerp + 0.01f, lerping);
    const float t = std::clamp(charLerp * dt * 60.0f, 0.0f, 1.0f);
    const float c = characterSideCenter;
    float cx = characterX();
    auto toward = [&](float target) { cx += (target - cx) * t; };
    if (screenID_ == 2) {
        toward(12.0f * c);
    } else if (screenID_ > 0) {
        // Coming back from the outermost screen the character stands near 12 c; it is put at 2 c
        // first, so it does not have to cross the whole way.
        cx = std::min(cx, 2.0f * c);
        toward(c);
    } else if (screenID_ == 0) {
        toward(0.0f);
    } else if (screenID_ == -2) {
        toward(-12.0f * c);
    } else {
        cx = std::max(cx, -2.0f * c);
        toward(-c);
    }
    if (cx > 12.0f * c) toward(12.0f * c);
    if (cx < -12.0f * c) toward(-12.0f * c);
    SetCharacterX(cx);
}

// Does nothing if that character already stands there, so its clothes stay. The old one is
// destroyed only after the new one has loaded, and a failed load keeps it in place.
void MainMenu::SetCharMesh(int skinID) {
    if (charMesh && charMesh->skinCharacterID() == skinID) return;
    CharMesh* mesh = GameController::Instance()->LoadAvatarMesh(skinID);
    if (!mesh) {
        SmartLogger::LogError("MainMenu: no menu character for " + std::to_string(skinID));
        return;
    }
    StandOnPedestal(mesh, charMeshHolder.get(), skinID);
    if (charMesh) engine::Object::Destroy(charMesh->gameObject());
    charMesh = mesh;
    MoveCharMeshOnLayer();
}

void MainMenu::StandOnPedestal(CharMesh* mesh, engine::Transform* holder, int skinID) {
    engine::Transform* t = mesh->transform();
    // The parent is set first, because the position, rotation and scale that follow are relative
    // to it. Without a catalogue entry the shift is zero.
    t->SetParent(holder, false);
    AvatarController* list = AvatarController::Main();
    const CharShopInfo* character = list ? list->GetCharacter(skinID) : nullptr;
    t->SetLocalPosition(character ? character->pedestalShift : engine::Vector3{});
    t->SetLocalRotation(engine::Quaternion::identity);
    t->SetLocalScale({1, 1, 1});
    // A character's animation may have no idle trigger; asking for a missing one would only log.
    engine::Animator* animator = mesh->myAnimator.get();
    if (animator && animator->runtimeAnimatorController() &&
        animator->runtimeAnimatorController()->FindParameter("Idle") >= 0)
        animator->SetTrigger("Idle");
    if (mesh->skinedMeshRenderer) mesh->skinedMeshRenderer->updateWhenOffscreen = true;
}

// Parts are put on the layer again at the end, since those just loaded were not there when
// SetCharMesh did it.
void MainMenu::DressCharMesh() {
    if (!charMesh || !PlayerInfo::IsExist()) return;
    SkinController* catalogue = SkinController::Instance();
    for (const IntEnc& part : PlayerInfo::Instance()->skinParts.Values())
        catalogue->LoadSkinPartOnCharacter(charMesh->skinCharacterID(), charMesh.get(), part.GetValue(), nullptr,
                                           engine::SkinQuality::Bone4, true);
    MoveCharMeshOnLayer();
}

// Covers the character's own hierarchy and then the parts through CharMesh; both use the same
// layer name.
void MainMenu::MoveCharMeshOnLayer() {
    if (!charMesh) return;
    Utils::MoveToLayer(charMesh->transform(), engine::LayerMask::NameToLayer(kCharacterLayer));
    charMesh->MovePartsOnLayer(kCharacterLayer);
}

// Logs and returns an empty name for an unknown kind, so callers must cope with an empty sprite;
// the two getters below work the same way.
std::string MainMenu::GetPriceSprite(PriceType priceType) const {
    auto it = priceHints.find(priceType);
    if (it != priceHints.end()) return it->second;
    SmartLogger::LogError("MainMenu: no price icon for " + std::string(engine::EnumToString(priceType)));
    return {};
}

std::string MainMenu::GetHintSprite(HintType hintType) const {
    auto it = shopHints.find(hintType);
    if (it != shopHints.end()) return it->second;
    SmartLogger::LogError("MainMenu: no hint icon for " + std::string(engine::EnumToString(hintType)));
    return {};
}

std::string MainMenu::GetLockSprite(Unavailability unavalablility) const {
    auto it = lockHints.find(unavalablility);
    if (it != lockHints.end()) return it->second;
    SmartLogger::LogError("MainMenu: no lock icon for " + std::string(engine::EnumToString(unavalablility)));
    return {};
}

// Only asks; the application quits from the pop-up's OK button. Without a pop-up controller
// nothing happens.
void MainMenu::QuitGame() {
    if (!PopUpController::IsExist()) return;
    PopUp* popUp = PopUpController::Instance()->ShowPopUp("WarningAll", true);
    if (!popUp) return;
    if (popUp->mainText && LocalizationController::IsExist())
        popUp->mainText->SetText(LocalizationController::Instance()->GetStr("QUIT_GAME"));
    // Looks the menu up when the button is pressed instead of capturing this, so a menu that has
    // gone by then is not called.
    popUp->okBtnCallback = [] {
        if (MainMenu* menu = AbstractMenu::GetMainMenu()) menu->OkQuitGame();
    };
}

void MainMenu::OkQuitGame() { engine::Application::Quit(); }

void MainMenu::ShowLeaderBord() {
    SmartLogger::Log("ShowLeaderBord Click");
    // The answer goes to whichever main menu exists when it arrives, for the same reason as in
    // QuitGame.
    PlayerProfile::Instance()->ShowLeaderbord(
        [](bool isOk) {
            if (MainMenu* menu = AbstractMenu::GetMainMenu()) menu->GPSCallBack(isOk);
        },
        true);
}

// Closes the waiting pop-up only on success; after a failure it stays open for the player to
// close.
void MainMenu::GPSCallBack(bool isOk) {
    if (!isOk || !PopUpController::IsExist()) return;
    if (PopUp* popUp = PopUpController::Instance()->GetActivePopUp("WarningAllCloseOnly")) popUp->Close();
}

void MainMenu::ShowSettings() {
    if (PopUpController::IsExist()) PopUpController::Instance()->ShowPopUp("Settings", true);
}

void MainMenu::ShowShare() {
    if (GUIController::IsExist()) GUIController::Instance()->ShowMenu(MenuListID::SHARE, true);
}
