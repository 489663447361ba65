/*
 * Runs the race's on-screen display and the way out of a race. Race code reaches it through hooks
 * set in OnAwake and cleared in OnDestroy. Roll ticks for as long as the menu lives and shares
 * rollTime with rollDelay, which starts a roll, and with UpdateHalo, which lights the halo
 * meanwhile. Update copies the local racer's state to the labels each frame, and LateUpdate
 * decides on the back key. At the end ShowFinishMenu opens the result panel, ToFinishMenu saves,
 * and showFinishMenu leaves for the end screen; OnMenu and ok are the early exit.
 */
#include "game/menus/GameMenu.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdvertisementsController.h"
#include "game/foundation/AnaliticsProxy.h"
#include "game/foundation/Notification.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/AbilityHalo.h"
#include "game/menus/AnimCount.h"
#include "game/menus/FinishPanel.h"
#include "game/menus/EndMenu.h"
#include "game/menus/GUIController.h"
#include "game/menus/KillingStatusPanel.h"
#include "game/menus/LobbyMenu.h"
#include "game/menus/StartCountdown.h"
#include "game/menus/StatFinPanel.h"
#include "game/menus/TutorShow.h"
#include "game/missions/MParameter.h"
#include "game/missions/MTaskController.h"
#include "game/missions/PlayerProfile.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/TapController.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/Ability.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(GameMenu);

void GameMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("startCountdown", &GameMenu::startCountdown)
        .Field("endLevelCountdown", &GameMenu::endLevelCountdown)
        .Field("avatarImg", &GameMenu::avatarImg)
        .Field("placeText", &GameMenu::placeText)
        .Field("soulsText", &GameMenu::soulsText)
        .Field("gemsText", &GameMenu::gemsText)
        .Field("jumps", &GameMenu::jumps)
        .Field("jumpIcon", &GameMenu::jumpIcon)
        .Field("downPanel", &GameMenu::downPanel)
        .Field("upPanel", &GameMenu::upPanel)
        .Field("finishPanel", &GameMenu::finishPanel)
        .Field("animCountPanels", &GameMenu::animCountPanels)
        .Field("abilityParticle", &GameMenu::abilityParticle)
        .Field("killingStatusPanel", &GameMenu::killingStatusPanel)
        .Field("statFinPanel", &GameMenu::statFinPanel)
        .Field("rollDuration", &GameMenu::rollDuration)
        .Field("rollStep", &GameMenu::rollStep)
        .Field("hintTreshlod", &GameMenu::hintTreshlod);
    // Roll, rollDelay, showFinishMenu and showDebugNetworkFinishPlace are started by name through
    // Invoke, so a rename has to be made here and at those calls together.
    b.Method("Roll", &GameMenu::Roll)
        .Method("rollDelay", &GameMenu::rollDelay)
        .Method("showFinishMenu", &GameMenu::showFinishMenu)
        .Method("showDebugNetworkFinishPlace", &GameMenu::showDebugNetworkFinishPlace)
        .Method("UseAbility", &GameMenu::UseAbility)
        .Method("ToFinishMenu", &GameMenu::ToFinishMenu)
        .Method("OnMenu", &GameMenu::OnMenu)
        .Method("ok", &GameMenu::ok)
        .Method("OnPause", &GameMenu::OnPause)
        .Method("OnPlay", &GameMenu::OnPlay)
        .Method("OnSound", &GameMenu::OnSound)
        .Method("OnRestart", &GameMenu::OnRestart);
}

namespace {

// Can be null, for instance before the local racer exists, so callers check the result each time.
CharAvatar* Me() { return PhotonController::LocalAvatar(); }

void Click() {
    if (GUIController::IsExist()) GUIController::Instance()->OnClickPlay();
}

// The trophy panel's first two children and its own image: shown only where trophies are at stake.
void ShowTrophyParts(AnimCount* panel, bool shown) {
    if (!panel) return;
    engine::Transform* t = panel->transform();
    // The limit takes the smaller of 2 and the child count, so a panel with fewer children is no
    // error. The panel's own object keeps its active state.
    for (int i = 0; i < std::min(2, t->childCount()); ++i) t->GetChild(i)->gameObject()->SetActive(shown);
    if (auto* image = panel->GetComponent<engine::Image>()) image->SetEnabled(shown);
}

} // namespace

// ---- set-up

void GameMenu::OnAwake() {
    if (avatarImg) {
        avImgBtn = avatarImg->GetComponent<engine::Button>();
        // The icon's size as laid out, kept because Roll and SetAbilityAvatar put it back whenever
        // the icon settles.
        cs = avatarImg->rectTransform()->sizeDelta();
    }
    myAnimator = GetComponent<engine::Animator>();
    // The tick is not started and stopped with a roll; it repeats all the time, and outside a roll
    // it only keeps the icon and the button in line with the ability held.
    InvokeRepeating("Roll", rollStep, rollStep);

    // Most of these hooks capture this menu, so each one set here needs its counterpart in
    // OnDestroy; a hook left behind would call into a destroyed object.
    RaceScreen::startCountdown = [this](float delay) { StartCountdown(delay); };
    RaceScreen::stopCountdown = [this] { StopCountdown(); };
    RaceScreen::stopLevelEndCountdown = [this] { StopLevelEndCountdown(); };
    RaceScreen::showFinishMenu = [this] { ShowFinishMenu(); };
    RaceScreen::rollAbility = [this] { RollAbility(); };
    RaceScreen::setAbilityAvatar = [this](Ability* ability) { SetAbilityAvatar(ability); };
    RaceScreen::addKillLine = [this](const std::string& who, const std::string& what, const std::string& whom,
                                     int killStatus) {
        if (killingStatusPanel) killingStatusPanel->AddLine(who, what, whom, killStatus);
    };
    RaceScreen::makeFinishRow = [this](engine::GameObject* parent, int souls, int gems, int death, int kills,
                                       float timeMilis, bool isLocal, int place) {
        return MakeFinishRow(parent, souls, gems, death, kills, timeMilis, isLocal, place);
    };
    RaceScreen::setEventSystem = [](bool on) {
        if (GUIController::IsExist())
            if (auto* events = GUIController::Instance()->eventSystem.get()) events->SetEnabled(on);
    };
    TapController::useAbility = [this] { UseAbility(); };
}

void GameMenu::OnDestroy() {
    Super::OnDestroy();
    RaceScreen::startCountdown = nullptr;
    RaceScreen::stopCountdown = nullptr;
    RaceScreen::stopLevelEndCountdown = nullptr;
    RaceScreen::showFinishMenu = nullptr;
    RaceScreen::rollAbility = nullptr;
    RaceScreen::setAbilityAvatar = nullptr;
    RaceScreen::addKillLine = nullptr;
    RaceScreen::makeFinishRow = nullptr;
    RaceScreen::setEventSystem = nullptr;
    TapController::useAbility = nullptr;
}

void GameMenu::Show() {
    Super::Show();
    // Clears what the last race left behind, since the same menu object serves the next one. The
    // two panels below were switched off by ToFinishMenu.
    SetAbilityAvatar(nullptr);
    HideFinishMenu();
    if (downPanel) downPanel->gameObject()->SetActive(true);
    if (upPanel) upPanel->gameObject()->SetActive(true);
    // The shown counts start at zero again, and Update runs them up to the racer's real amounts.
    prevSoul = 0;
    prevGems = 0;
    if (abilityParticle) {
        abilityParticle->startSize = 0.0f;
        abilityParticle->Stop();
    }
    if (AdvertisementsController::IsExist()) AdvertisementsController::Instance()->HideBanner();
}

// ---- the ability roll

void GameMenu::RollAbility() {
    CharAvatar* me = Me();
    if (me && me->myAbility) return;
    // Cancelling first means several requests within 0.1 s end in a single roll, timed from the
    // last of them. A racer who still holds an ability gets no new roll.
    CancelInvoke("rollDelay");
    Invoke("rollDelay", 0.1f);
}

void GameMenu::rollDelay() {
    // From here on the Roll tick does the work, taking rollStep off this time at each call. The
    // button is locked meanwhile, and the larger halo size makes it flare up at the start.
    rollTime = rollDuration;
    maxSize = 5.35f;
    if (avImgBtn) avImgBtn->SetInteractable(false);
    if (abilityParticle) abilityParticle->startSize = 5.35f;
}

int GameMenu::NextRollIndex(int n, int random, int prev, int prevprev) {
    if (n <= 0) return -1;
    // Adding n before the second remainder brings negative input into range: -1 with n = 5 becomes
    // -1, then 4. With n = 5, random 3, prev 3 and prevprev 4, the walk below passes over 3 and 4,
    // wraps round and returns 0.
    int index = ((random % n) + n) % n;
    // Under three abilities no index may differ from both of the last two; then from the last, then any.
    for (int i = 0; i < n; ++i, index = (index + 1) % n)
        if (index != prev && index != prevprev) return index;
    // A full round brings index back to its start. With n = 2, prev 0 and prevprev 1 the first
    // loop finds nothing and this one returns 1; with n = 1 it fails too and 0 is repeated.
    for (int i = 0; i < n; ++i, index = (index + 1) % n)
        if (index != prev) return index;
    return index;
}

void GameMenu::Roll() {
    // The time before this tick tells a roll that ends now from a tick at rest, so the closing
    // click sounds once and not on every later tick.
    const float oldRollTime = rollTime;
    rollTime -= rollStep;
    CharAvatar* me = Me();
    if (!me) return;
    Ability* held = me->myAbility.get();
    // An ability that arrives early ends the roll at once. If the time runs out with none held,
    // the icon is hidden instead.
    if (rollTime <= 0.0f || held) {
        rollTime = 0.0f;
        if (held) {
            if (oldRollTime > 0.0f) Click();
            if (avImgBtn) avImgBtn->SetInteractable(true);
            if (avatarImg) avatarImg->sprite = held->abilityInfo.icon;
        }
        if (avatarImg) {
            avatarImg->SetEnabled(held != nullptr);
            avatarImg->rectTransform()->SetSizeDelta(cs);
        }
        return;
    }
    if (!AbilitiesController::IsExist()) return;
    AbilitiesController* catalogue = AbilitiesController::Instance();
    const int n = catalogue->GetAbilitiesCount();
    if (n <= 0) return; // nothing to show: no tick
    // randomIndex, when set, takes the place of the engine's generator. Its result need not be in
    // range, because NextRollIndex wraps it.
    const int random = randomIndex ? randomIndex(n) : engine::Random::Range(0, n);
    const int index = NextRollIndex(n, random, prevID, prevprevID);
    // The older id has to be saved before prevID is overwritten, or both would hold the same index
    // and the icon before last could come straight back.
    prevprevID = prevID;
    prevID = index;
    if (avatarImg) {
        avatarImg->sprite = catalogue->GetAbilityIco(catalogue->GetAbilityName(index));
        avatarImg->SetEnabled(true);
    }
    Click();
}

void GameMenu::SetAbilityAvatar(Ability* ability) {
    if (avatarImg) {
        // Null hides the icon. An ability of another racer, or one that comes during a roll,
        // leaves the picture alone; for the local racer the next Roll tick finds it and shows it.
        if (!ability) {
            avatarImg->SetEnabled(false);
        } else if (ability->owner && ability->owner->isLocalPlayer && rollTime <= 0.0f) {
            rollTime = 0.0f;
            if (avImgBtn) avImgBtn->SetInteractable(true);
            avatarImg->sprite = ability->abilityInfo.icon;
            avatarImg->SetEnabled(true);
        }
        avatarImg->rectTransform()->SetSizeDelta(cs);
    }
}

void GameMenu::UseAbility() {
    if (rollTime > 0.0f && avImgBtn && avImgBtn->interactable()) return;
    CharAvatar* me = Me();
    if (!me || !me->myAbility || me->characterState == CharAvatar::CharacterState::DIE) return;
    AnaliticsProxy::SendUseAbility();
    MTaskController::AddMData(MParameter(MTask::MParram::useAbility, 1));
    // The local reference keeps hold of the ability while it acts. The racer's slot is emptied
    // afterwards, which lets RollAbility start a new roll.
    engine::Ref<Ability> ability = me->myAbility;
    ability->MakeAction();
    me->myAbility = nullptr;
    SetAbilityAvatar(nullptr);
}

// ---- every frame

std::string GameMenu::PlaceText(int place, int finishPlace) {
    // A finish place of 0 or more wins over the running place: place 4 with finish -1 reads as 4
    // th, and with finish 2 as 2 nd.
    const int n = finishPlace >= 0 ? finishPlace : place;
    const char* suffix = n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
    return "<size=60>" + std::to_string(n) + "</size> " + suffix;
}

int GameMenu::CountToward(int shown, int target) {
    if (shown == target) return shown;
    // Each call covers a tenth of the gap, rounded towards the target so that it moves by at least
    // one and never passes it: 0 towards 5 shows 1, 2, 3, 4, 5, and 10 towards 7 starts with 9.
    const float v = static_cast<float>(shown) + static_cast<float>(target - shown) * 0.1f;
    return shown < target ? engine::Mathf::CeilToInt(v) : engine::Mathf::FloorToInt(v);
}

int GameMenu::OpenPopUps() { return PopUpController::IsExist() ? PopUpController::Instance()->Count() : 0; }

void GameMenu::LateUpdate() {
    // Decided after the frame's Update calls, so a pop-up that one of them opened keeps the leave
    // question from coming up on top of it.
    if (backPressed_ && OpenPopUps() == 0) OnMenu();
    backPressed_ = false;
    // Taken after OnMenu, so the question it has just opened is counted for the next frame.
    popUpsLastFrame_ = OpenPopUps();
}

void GameMenu::Update() {
    // Requires that no pop-up is open now and that none was at the end of the last frame.
    // Otherwise the press that has just closed a pop-up would also ask about leaving the race.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && OpenPopUps() == 0 && popUpsLastFrame_ == 0)
        backPressed_ = true;
    const float dt = engine::Time::deltaTime();
    CharAvatar* me = Me();
    if (me) {
        if (!me->myAbility) {
            unusedAbilityTime = 0.0f;
        } else if (GameController::IsExist() && GameController::Instance()->race <= 2 &&
                   !(TutorShow::IsExist() && TutorShow::Instance()->IsHinter())) {
            unusedAbilityTime += dt;
            if (unusedAbilityTime > hintTreshlod) {
                // Starting over makes the hint return after another hintTreshlod seconds if the
                // ability is still unused. The time only runs while race is at most 2 and no other
                // hint is up.
                unusedAbilityTime = 0.0f;
                if (TutorShow::IsExist())
                    TutorShow::Instance()->ShowTutorial(TutorShow::Type::ABILITY, "", 7.0f, false,
                                                        TutorShow::MoveUpType::NONE);
            }
        }
        if (jumpIcon && jumps.size() >= 2) {
            const int j = me->jumpCount;
            jumpIcon->sprite = j == 1 ? jumps[1] : jumps[0];
            // Full strength at a jump count of 0 or 1; at 2 the icon drops to 75 / 255, about
            // 0.29.
            jumpIcon->color.a = j == 0 || j == 1 ? 1.0f : 75.0f / 255.0f;
        }
        if (placeText) placeText->SetText(PlaceText(me->place, me->finishPlace));
        prevSoul = CountToward(prevSoul, me->Souls);
        prevGems = CountToward(prevGems, me->Gemss);
        if (soulsText) soulsText->SetText(prevSoul.ToString());
        if (gemsText) gemsText->SetText(prevGems.ToString());
    }
    // Called without a racer too, so that a halo still showing can shrink away.
    UpdateHalo(me, dt);
}

void GameMenu::UpdateHalo(CharAvatar* me, float dt) {
    particleTime += dt;
    if (!abilityParticle) return;
    AbilityHalo* halo = abilityParticle.get();
    if ((me && me->myAbility) || rollTime > 0.0f) {
        if (!halo->isPlaying()) halo->Play();
        // A halo that is nearly gone jumps to 3.5 instead of growing slowly from nothing.
        if (halo->startSize < 2.0f) halo->startSize = 3.5f;
        // Closes 3% of the gap to 4.0 each frame, so from 5.35 the first step gives 5.3095. The
        // pulse below swings between 3.8 and maxSize, so it starts wide and calms down to a range
        // of 3.8 to 4.0. These steps go by frame, not by time.
        maxSize += (4.0f - maxSize) * 0.03f;
        // A wave from 0 to 1 and back that takes pi seconds, about 3.14, for one round.
        const float p = engine::Mathf::Clamp01(0.5f * std::cos(2.0f * particleTime) + 0.5f);
        halo->startSize += ((maxSize - 3.8f) * p + 3.8f - halo->startSize) * 0.1f;
    } else {
        maxSize = 5.35f;
        if (avImgBtn) avImgBtn->SetInteractable(false);
        // Loses a tenth of its size each frame: from 4.0 it falls below 2 in the seventh frame and
        // stops. The larger maxSize set above is then ready for the next flare.
        halo->startSize += (0.0f - halo->startSize) * 0.1f;
        if (halo->startSize < 2.0f) halo->Stop();
    }
}

// ---- countdowns

void GameMenu::StartCountdown(float delay) {
    if (startCountdown) startCountdown->BeginCountdown(delay);
    // A new start countdown takes the place of a level-end countdown still on screen.
    if (endLevelCountdown) endLevelCountdown->EndCountdown();
}

void GameMenu::StopCountdown() {
    if (startCountdown) startCountdown->EndCountdown();
}

void GameMenu::StartLevelEndCountdown(float delay) {
    if (endLevelCountdown) endLevelCountdown->BeginCountdown(delay);
}

void GameMenu::StopLevelEndCountdown() {
    // Ends both countdowns, not only the level's.
    if (startCountdown) startCountdown->EndCountdown();
    if (endLevelCountdown) endLevelCountdown->EndCountdown();
}

// ---- the finish panel

void GameMenu::ShowFinishMenu() {
    // An open panel is left as it is, so a second call neither restarts the animation nor resets
    // the counts.
    if (!finishPanel || finishPanel->gameObject()->activeSelf()) return;
    finishPanel->gameObject()->SetActive(true);
    if (myAnimator) myAnimator->SetTrigger("Finish");
    for (auto& panel : animCountPanels)
        if (panel) {
            panel->gameObject()->SetActive(false);
            panel->fromValue = 0;
        }
    CharAvatar* me = Me();
    // The panels are known by position: 0 souls, 1 gems, 2 trophies. A shorter list gives null,
    // and that count is left out.
    auto panelAt = [this](size_t i) { return i < animCountPanels.size() ? animCountPanels[i].get() : nullptr; };
    if (AnimCount* souls = panelAt(0)) souls->toValue = me ? me->Souls.GetValue() : 0;
    if (AnimCount* gems = panelAt(1)) gems->toValue = me ? me->Gemss.GetValue() : 0;
    if (AnimCount* trophies = panelAt(2)) {
        const int t = me ? me->photonLobbyData.trophy : 0;
        const int reward = me && GameController::IsExist() ? GameController::Instance()->GetTropy(me->finishPlace) : 0;
        // Both ends are held at zero or above, because a reward can be a loss: 5 trophies with a
        // reward of -8 count from 5 down to 0.
        trophies->fromValue = std::max(0, t);
        trophies->toValue = std::max(0, t + reward);
        const PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
        // Trophies are shown only with a controller present, outside custom rooms and against
        // opponents who are not bots.
        ShowTrophyParts(trophies, photon && !photon->createCustomRoom && !photon->OtherIsBots());
    }
    Invoke("showDebugNetworkFinishPlace", 2.0f);
}

void GameMenu::showDebugNetworkFinishPlace() {
    if (!PhotonController::IsExist()) return;
    PhotonController* photon = PhotonController::Instance();
    // Read only as the master's list of ids; anything else counts as no list.
    const std::vector<int> order = photon->FinishOrder();
    if (order.empty()) return;
    // A client that is not the master takes over the master's order as the level's final places;
    // on the master the level is not changed here.
    if (!engine::NetClient::Main().IsMasterClient() && GameController::IsExist())
        if (Level* level = GameController::Instance()->GetLevel()) level->placeFinalFix = order;
    for (size_t i = 0; i < order.size(); ++i)
        if (CharAvatar* racer = photon->GetAvatarByPhotonID(order[i]))
            SmartLogger::Log("place " + std::to_string(i + 1) + ": " + racer->photonLobbyData.userNameText);
}

void GameMenu::HideFinishMenu() {
    if (!finishPanel || !finishPanel->gameObject()->activeSelf()) return;
    // The trigger goes out before the panel is switched off, and the early return above keeps a
    // closed panel from sending it.
    if (myAnimator) myAnimator->SetTrigger("Idle");
    finishPanel->gameObject()->SetActive(false);
    for (auto& panel : animCountPanels)
        if (panel) {
            panel->gameObject()->SetActive(false);
            panel->fromValue = 0;
        }
}

void GameMenu::ToFinishMenu() {
    if (PlayerInfo::IsExist() && PlayerProfile::IsExist())
        PlayerProfile::Instance()->PostScore(PlayerInfo::Instance()->trophy, true);
    if (GameController::IsExist() && GameController::Instance()->race > 2)
        if (Notification* notification = Notification::Instance()) notification->RequestForLocalNotify();
    HideFinishMenu();
    if (downPanel) downPanel->gameObject()->SetActive(false);
    if (upPanel) upPanel->gameObject()->SetActive(false);
    if (PlayerInfo::IsExist()) PlayerInfo::Instance()->Save();
    // The rest runs from the invoke queue, so the button's callback has returned before the race
    // is taken down.
    Invoke("showFinishMenu", 0.01f);
}

// Not the same as ShowFinishMenu with a capital S, which opens the result panel inside the race.
// This one closes the pop-ups, disconnects, returns to the main menu and shows END last, with the
// others hidden, so that END is what stays on screen.
void GameMenu::showFinishMenu() {
    // A step that cannot be made ends the way to the end screen there.
    PopUpController* popUps = PopUpController::Instance();
    if (!popUps) return;
    popUps->CloseAll();
    PhotonController* photon = PhotonController::Instance();
    if (!photon) return;
    photon->DisonectFromPhoton();
    GameController* game = GameController::Instance();
    if (!game) return;
    game->ToMainMenu();
    if (GUIController* gui = GUIController::Instance()) gui->ShowMenu(MenuListID::END, true);
}

// ---- leaving the race

void GameMenu::OnMenu() {
    PopUpController* popUps = PopUpController::Instance();
    if (!popUps) return;
    const bool tutorial = GameController::IsExist() && GameController::Instance()->levelSceneid == -1;
    const PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    // The milder question is asked in the tutorial, in a custom room or against bots; the last two
    // are also the cases in which ShowFinishMenu hides the trophies.
    const bool mild = tutorial || (photon && (photon->createCustomRoom || photon->OtherIsBots()));
    if (PopUp* popUp = popUps->ShowPopUp(mild ? "Warning2" : "Warning", true))
        popUp->okBtnCallback = [] {
            // The menu is looked up when the button is pressed instead of being captured when the
            // question opens, so nothing happens if no game menu is registered by then.
            if (auto* menu = dynamic_cast<GameMenu*>(AbstractMenu::GetMenu(MenuListID::GAME))) menu->ok();
        };
    if (GUIController::IsExist()) GUIController::Instance()->OnWarningPlay();
}

void GameMenu::ok() {
    // A race left early counts as an end screen for the interstitials' rhythm.
    if (GUIController::IsExist())
        if (auto* end = dynamic_cast<EndMenu*>(GUIController::Instance()->GetMenu(MenuListID::END))) end->counter += 1;
    // The race is left as the lobby is: the round's challenges end, the question closes, the client
    // disconnects and the main menu returns.
    if (auto* lobby = dynamic_cast<LobbyMenu*>(AbstractMenu::GetMenu(MenuListID::LOBBY))) lobby->ToMainMenuNoCheck();
}

// Copies the template row under the given parent, or at the root when the parent is null, and
// fills it. Without a template the result is null, so callers have to check. Nothing here removes
// a row; that is left to the parent or the caller.
engine::GameObject* GameMenu::MakeFinishRow(engine::GameObject* parent, int souls, int gems, int death, int kills,
                                            float timeMilis, bool isLocal, int place) {
    if (!statFinPanel) return nullptr;
    engine::GameObject* row =
        engine::Instantiate(statFinPanel->gameObject(), parent ? parent->transform() : nullptr, false);
    if (!row) return nullptr;
    row->transform()->SetLocalScale(statFinPanel->transform()->localScale());
    // The copy is switched on explicitly, so the template itself can stay inactive.
    row->SetActive(true);
    if (auto* panel = row->GetComponent<StatFinPanel>())
        panel->SetFinishData(souls, gems, death, kills, timeMilis, isLocal, place);
    return row;
}
