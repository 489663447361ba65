/*
 * Runs one racer as a state machine whose changes are decided on the client that drives it and
 * mirrored on the others. Requests such as JumpAction or DieAction test the current state and call
 * SetChallengeState, which sends the change and applies it through StateCheking; a mirror enters
 * the same StateCheking from SendChangingState. The entry actions set clocks for the jump arc, the
 * death and the immortality, and Update advances them and asks for the next change. Awake must
 * settle the racer's identity before it joins the roster, and Start then publishes its lobby data.
 * StateCheking accepts nothing once the state is FINISH.
 */
#include "game/racers/CharAvatar.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "engine/net/PhotonView.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/multiplayer/SyncAbstract.h"
#include "game/profile/AvatarController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/EnvObject.h"
#include "game/race/FallDownArea.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"
#include "game/racers/CharBot.h"
#include "game/racers/CharMesh.h"
#include "game/racers/CharPanel.h"
#include "game/racers/FinishHooks.h"
#include "game/racers/RagDoll.h"
#include "game/racers/SoulFly.h"
#include "game/racers/SoulResurect.h"
#include "game/racers/TapController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

ENGINE_REGISTER(CharAvatar);

using State = CharAvatar::CharacterState;
using Death = CharAvatar::DeathType;

void CharAvatar::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("speed", &CharAvatar::speed)
        .Field("charMesh", &CharAvatar::charMesh)
        .Field("subSpeed", &CharAvatar::subSpeed)
        .Field("diePeriod", &CharAvatar::diePeriod)
        .Field("lianashift", &CharAvatar::lianashift)
        .Field("lianaXshift", &CharAvatar::lianaXshift)
        .Field("immortalInterval", &CharAvatar::immortalInterval)
        .Field("jumpCurve", &CharAvatar::jumpCurve)
        .Field("secondJumpCurve", &CharAvatar::secondJumpCurve)
        .Field("jumpDuration", &CharAvatar::jumpDuration)
        .Field("jumpHeight", &CharAvatar::jumpHeight)
        .Field("secondJumpHeight", &CharAvatar::secondJumpHeight)
        .Field("maxFallSpeed", &CharAvatar::maxFallSpeed)
        .Field("startAsSoul", &CharAvatar::startAsSoul)
        .Field("buildFigure", &CharAvatar::buildFigure)
        .Field("figureScale", &CharAvatar::figureScale)
        .Field("audioAvaGroupType", &CharAvatar::audioAvaGroupType);
    // Invoke and RPC calls in this class name their targets by these strings, so a name changed
    // here must change at the call too. The message name and the method can differ: HIT_ACTION
    // runs ReciveHitAction.
    b.Method(SEND_LOBBY_DATA, &CharAvatar::SendLobbyData)
        .Method(SEND_CHANGING_STATE, &CharAvatar::SendChangingState)
        .Method(RECIVE_SYNC_RESPAWN_POS, &CharAvatar::ReciveSyncRespawnPos)
        .Method(SPAW_ENV, &CharAvatar::SpawEnv)
        .Method("EndSlideAction", &CharAvatar::EndSlideAction)
        .Method("ShowEndFromPortal", &CharAvatar::ShowEndFromPortal)
        .Method("EndStartRun", &CharAvatar::EndStartRun);
    b.Method(SPAW_ABILITY, &CharAvatar::SpawAbility)
        .Method(ADD_DIE_TO_STATS, &CharAvatar::AddDieToStats)
        .Method(HIT_ACTION, &CharAvatar::ReciveHitAction);
}

bool CharAvatar::IsDrivenHere() const {
    // For a networked racer the view decides, because a bot carries isBot on every client but is
    // driven on one. A racer made locally has only its flags to tell.
    if (IsNetworked()) return engine::PhotonView::Get(this)->isMine();
    return isLocalPlayer || isBot;
}

// Finds the body on first use and keeps it. The result can be null on a racer without one, which
// is why callers test it.
engine::Rigidbody2D* CharAvatar::Body() {
    if (!myRigitBody2D) myRigitBody2D = GetComponent<engine::Rigidbody2D>();
    return myRigitBody2D.get();
}

// The field holds any road object, so the cast gives null both when no soul is shown and when the
// object is of another kind.
SoulResurect* CharAvatar::Soul() const { return dynamic_cast<SoulResurect*>(soulResurect.get()); }

// ---------------------------------------------------------------- changing state

void CharAvatar::SetChallengeState(CharacterState state, int additional) {
    // A request on a client that does not drive the racer ends here; that client changes state
    // when the driver's message arrives.
    if (!IsDrivenHere()) return;
    if (engine::PhotonView* view = engine::PhotonView::Get(this); view && view->Client()) {
        // Sent before the change is applied: an entry action may ask for a further change, as
        // ResurectEntry does through RunAction, and the mirrors must receive RESURECT before RUN.
        // The target leaves this client out because the call to StateCheking below applies the
        // change here.
        view->RPC(SEND_CHANGING_STATE, engine::RpcTarget::OthersBuffered, int32_t{static_cast<int>(state)},
                  int32_t{additional});
        view->Client()->SendOutgoingCommands(); // a state change leaves in the frame it is made
    }
    StateCheking(state, additional);
}

bool CharAvatar::FromDriver(const char* what) const {
    const engine::NetMessageInfo* info = engine::PhotonView::CurrentMessageInfo();
    if (!info || info->sender == 0) return true; // run here, not received
    // Without a view both the driver and the creator come out as 0, and the sender is known to be
    // non-zero by now, so the message is dropped.
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    const int creator = view ? view->creatorActorNr() : 0;
    // A buffered change reaches later joiners from its creator, even after the master took the bot over.
    if (info->sender == DriverActor() || info->sender == creator) return true;
    SmartLogger::LogError(std::string("CharAvatar: ") + what + " for racer " + std::to_string(photonID) +
                          " from actor " + std::to_string(info->sender) + ", who does not drive it; dropped");
    return false;
}

void CharAvatar::SendChangingState(int state, int additional) {
    if (!FromDriver(SEND_CHANGING_STATE)) return;
    // The number comes from another client and is cast to the enum below, so it must lie between
    // NONE (0) and START (9); a 10 is dropped.
    if (state < static_cast<int>(State::NONE) || state > static_cast<int>(State::START)) {
        SmartLogger::LogError("CharAvatar: state " + std::to_string(state) + " for racer " + std::to_string(photonID) +
                              " is no state; dropped");
        return;
    }
    const auto next = static_cast<State>(state);
    // The extra number is a death type only for DIE. For JUMP it is the count of jumps already
    // made, which StateCheking handles itself.
    if (next == State::DIE &&
        (additional < static_cast<int>(Death::NONE) || additional > static_cast<int>(Death::WALL_DEATH))) {
        SmartLogger::LogError("CharAvatar: death type " + std::to_string(additional) + " for racer " +
                              std::to_string(photonID) + " is no death type; dropped");
        return;
    }
    // The driver applied its own change already; an echo must not apply it twice.
    if (IsDrivenHere()) return;
    StateCheking(next, additional);
}

void CharAvatar::StateCheking(CharacterState next, int additional) {
    if (characterState == State::FINISH) return;
    // The clock and prevState are set before the switch because entry actions use them: DieEntry
    // counts a death only if prevState was not DIE, and takes a fall area's delay off the zeroed
    // clock.
    lastStateDuration = 0.0f;
    prevState = characterState;
    characterState = next;
    switch (next) {
    case State::IDLE:
        MakeIdleAnim();
        break;
    case State::RUN:
        jumpCount = 0;
        MakeRunAnim();
        break;
    case State::JUMP:
        // The extra number is the jumps made so far: 0 gives a first jump, 1 a second. A count
        // above 2 starts no arc and leaves isGroundRiched as it was.
        jumpCount = engine::WrapAdd(additional, 1);
        if (jumpCount <= 2) {
            isGroundRiched = false;
            MakeJump();
        }
        break;
    case State::SLIDE:
        MakeSlideAnim();
        // The timer runs on mirrors as well, but there RunAction has no effect, so a mirror leaves
        // the slide when the driver's RUN arrives.
        Invoke("EndSlideAction", SlideAnimLength());
        break;
    case State::DIE:
        DieEntry(additional);
        break;
    case State::RESURECT:
        ResurectEntry();
        break;
    case State::END_RESURECT:
        isResurecting = false;
        // END_RESURECT marks a moment rather than a lasting state. Immortality usually runs out
        // while the racer is already running or jumping, so that state is put back: from JUMP it
        // goes to END_RESURECT and at once to JUMP again, without a second jump entry.
        if (prevState == State::RESURECT) {
            SetChallengeState(State::RUN, 0);
        } else {
            characterState = prevState;
        }
        setEndResurectParrams();
        break;
    case State::FINISH:
        FinishEntry();
        break;
    case State::START:
        if (prevState == State::IDLE) {
            // The first client to start pulls this one along.
            characterState = State::IDLE;
            if (GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr)
                game->StartRunAction();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- requests

void CharAvatar::JumpAction() {
    const bool allowed = (jumpCount < 2 || isGroundRiched) && !isClimb;
    if (!allowed) {
        // Opens the retry window for a press that came too early. Update repeats the call each
        // frame while the window is open, and the test for -1 keeps those repeats from restarting
        // the clock.
        if (jumpRetry == -1.0f) jumpRetry = 0.0f;
        return;
    }
    jumpRetry = -1.0f;
    if (characterState != State::RUN && characterState != State::JUMP && characterState != State::SLIDE &&
        characterState != State::RESURECT)
        return;
    if (isGroundRiched) jumpCount = 0;
    // A racer that dropped off an edge has made no jump yet, but its first one in the air counts
    // as the second: jumpCount 0 is sent as 1, StateCheking makes it 2, and a further press is
    // refused until it lands.
    SetChallengeState(State::JUMP, isFallDown && jumpCount <= 1 ? 1 : jumpCount);
}

// Chooses the arc from the count StateCheking has already raised. A first jump while flying is
// turned into a second one: it uses the second curve, raises no jump-start event, counts as a
// double jump for the challenges and uses up both jumps.
void CharAvatar::MakeJump() {
    if (isFlying || jumpCount != 1) {
        if (jumpCount == 1) jumpCount = 2;
        curentJumpCurve = &secondJumpCurve;
        currJumpHeight = secondJumpHeight;
        MakeJumpAnim();
    } else {
        curentJumpCurve = &jumpCurve;
        currJumpHeight = jumpHeight;
        MakeJumpAnim();
        RaiseJumpStart();
    }
    if (isLocalPlayer)
        ChallengeEvents::AddMData(jumpCount == 1 ? ChallengeEvents::Kind::jumps : ChallengeEvents::Kind::doubleJumps,
                                  1);
    // A zero clock starts the arc in Update, which writes the height itself from jumpBase. Speed
    // and gravity are cleared so that physics does not pull against it; gravity comes back when
    // the arc ends or a climb cuts it short.
    jumpTime = 0.0f;
    if (engine::Rigidbody2D* body = Body()) {
        body->SetVelocity({0.0f, 0.0f});
        body->SetGravityScale(0.0f);
    }
    jumpBase = transform()->position().y;
}

void CharAvatar::SlideAction() {
    if (characterState == State::IDLE || characterState == State::DIE || characterState == State::FINISH) return;
    SetChallengeState(State::SLIDE, 0);
}

void CharAvatar::EndSlideAction() {
    // The timer also fires after a jump or a death has replaced the slide; the test leaves those
    // states alone.
    if (characterState == State::SLIDE) RunAction();
}

void CharAvatar::RunAction() {
    if (characterState == State::IDLE || characterState == State::FINISH) return;
    // A dead racer that touches ground must stay dead. ResurectEntry can still call this method,
    // because the state is RESURECT by then.
    if (characterState == State::DIE && !isResurecting) return;
    SetChallengeState(State::RUN, 0);
}

bool CharAvatar::DieAction(DeathType deathType) {
    if (characterState == State::IDLE || characterState == State::FINISH) return false;
    // Only hits can be refused by a dead, resurrecting or shielded racer. One that was hit and
    // then drops into a fall zone enters DIE again, which restarts the death clock but adds no
    // second death.
    const bool isHit = deathType == Death::NONE || deathType == Death::JUMP_DEATH;
    if (isHit && (characterState == State::DIE || isResurecting || IsShielded())) return false;
    lastDeathType = deathType;
    // The true returned below means that the request passed the checks. On a client that does not
    // drive the racer the state stays as it was.
    SetChallengeState(State::DIE, static_cast<int>(deathType));
    return true;
}

bool CharAvatar::HitAction(DeathType deathType, int characterID) {
    return characterID == photonID && DieAction(deathType);
}

void CharAvatar::ResurectAction() {
    if (characterState == State::DIE && !isResurecting) SetChallengeState(State::RESURECT, 0);
}

void CharAvatar::EndResurectAction() {
    // A mirror's own immortality clock can run out before the driver's message comes. It then
    // keeps the resurrection look until END_RESURECT arrives, whose entry does the same clearing.
    if (!isResurecting || !IsDrivenHere()) return;
    isResurecting = false;
    setEndResurectParrams();
    if (characterState != State::FINISH) SetChallengeState(State::END_RESURECT, 0);
}

void CharAvatar::SetImmortalPeriod(float period) {
    // The new time is added to what is left, and ending the resurrection does not reset it: with
    // 0.5 s left, a period of 3 gives 3.5 s of immortality that no longer counts as resurrecting.
    immortalPeriod += period;
    if (isResurecting) EndResurectAction();
}

void CharAvatar::SetLastFallDownArea(FallDownArea* area) {
    lastFallDownArea = area;
    // Every caller keeps the area, but only the driver asks it for a point, so all clients bring
    // the racer back at the same place.
    if (!IsDrivenHere()) return;
    const engine::Vector3 point = area ? area->GetRespawn(photonID) : engine::Vector3{};
    engine::PhotonView* view = engine::PhotonView::Get(this);
    if (view && view->Client())
        view->RPC(RECIVE_SYNC_RESPAWN_POS, engine::RpcTarget::All, point);
    else
        ReciveSyncRespawnPos(point);
}

void CharAvatar::ReciveSyncRespawnPos(engine::Vector3 pos) {
    if (!FromDriver(RECIVE_SYNC_RESPAWN_POS)) return;
    // ResurectEntry writes this point into the racer's position, where a NaN or an infinity would
    // spread to whatever reads it.
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) {
        SmartLogger::LogError("CharAvatar: a respawn point off the numbers for racer " + std::to_string(photonID) +
                              "; dropped");
        return;
    }
    syncRespawnPos = pos;
}

void CharAvatar::SetGroundRiched() {
    if (isGroundRiched || isFlying) return;
    // With isFallDown cleared, the next jump is a first one again. The RUN entry reached through
    // RunAction sets jumpCount back to 0.
    isFallDown = false;
    isGroundRiched = true;
    isOnLiana = false;
    RunAction();
}

bool CharAvatar::IsCanBeShotAt() const {
    return !IsShielded() && !isResurecting && characterState != State::IDLE && characterState != State::DIE &&
           characterState != State::FINISH;
}

engine::Vector3 CharAvatar::GetCenter() const { return transform()->position() + engine::Vector3{0.0f, 0.34f, 0.0f}; }

engine::Vector3 CharAvatar::GetLastSyncPos() const {
    SyncAbstract* sync = posSync.get();
    return sync ? sync->GetLastSyncPos() : transform()->position();
}

void CharAvatar::EnableMovementSync() {
    if (SyncAbstract* sync = posSync.get()) sync->EnableSync();
}

void CharAvatar::DisableMovementSync() {
    if (SyncAbstract* sync = posSync.get()) sync->DisableSync();
}

void CharAvatar::ForceMovementSync(float lerp) {
    if (SyncAbstract* sync = posSync.get()) sync->ForceSync(lerp);
}

// ---------------------------------------------------------------- death and resurrection

void CharAvatar::DieEntry(int additional) {
    // Position sync stays off from here until ResurectEntry turns it on again.
    DisableMovementSync();
    isResurecting = false;
    engine::Rigidbody2D* body = Body();
    // Lifts the freeze along x that ResurectEntry leaves on the body after an earlier death.
    if (body) body->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
    lastDeathType = static_cast<DeathType>(additional);
    isStartRun = false;
    if (prevState != State::DIE) {
        charStatistic.totalDeath = charStatistic.totalDeath + 1;
        totalDeath = charStatistic.totalDeath.GetValue();
    }
    MakeDieAnim();
    ShowNamePanel(false);
    HideAbility();

    // Off the view of this client's racers the death is not shown.
    const engine::Vector3 p = transform()->position();
    const Level* level = GameController::CurrentLevel();
    const engine::Rect view = level ? level->playerViewRect : engine::Rect{};
    // The shown range starts at the view's left edge and reaches 10 units past its right one: with
    // xMin 100 and width 20, a death at 129 is shown and one at 130 is not. Without a level none
    // is shown.
    const bool visible = level && view.xMin() <= p.x && p.x < view.xMin() + view.width + 10.0f;
    // With a fall area the respawn point was announced by SetLastFallDownArea; without one the
    // racer comes back where it died.
    if (!lastFallDownArea) syncRespawnPos = p;
    SetResurectLook();
    FallDownArea* area = lastFallDownArea.get();
    const float delay = area ? area->AdditionalDeathDelay() : 0.0f;
    if (visible) {
        SoulResurect::Spawn(this, syncRespawnPos, diePeriod + delay);
        SetAplha(1.0f);
    } else {
        SetAplha(0.0f);
    }
    if (isLocalPlayer) ChallengeEvents::AddMData(ChallengeEvents::Kind::doDies, 1);

    const float vy = body ? body->velocity().y : 0.0f;
    if (lastDeathType == Death::NONE || lastDeathType == Death::JUMP_DEATH) {
        if (visible) EnableDoll({1.0f, vy + 1.0f});
    } else {
        // A kinematic body is not moved by gravity, so the racer stops falling further into the
        // pit; ResurectEntry makes it dynamic again.
        if (body) body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        if (visible) EnableDoll({0.0f, lastDeathType == Death::WALL_DEATH ? vy - 0.2f : 0.0f});
        // StateCheking has just zeroed the clock, so a delay of 0.5 starts it at -0.5, and it
        // needs 1.5 s to reach a diePeriod of 1. That equals the time handed to the soul above.
        if (area) lastStateDuration -= delay; // the fall area lengthens the death
    }
    // Deaths of type NONE are heard for the local player only; the other types are heard for every
    // racer.
    if (SoundController::IsExist() && (isLocalPlayer || lastDeathType != Death::NONE))
        SoundController::Instance()->SetDieAudioBy(audioFxSource.get(), avaAudioGroup, isLocalPlayer);
}

void CharAvatar::ResurectEntry() {
    ShowAbility();
    ShowNamePanel(true);
    DisableDoll();
    transform()->SetRotation(engine::Quaternion::identity);
    if (engine::Rigidbody2D* body = Body()) {
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
        body->SetConstraints(engine::RigidbodyConstraints2D::FreezePositionX |
                             engine::RigidbodyConstraints2D::FreezeRotation);
        body->SetVelocity({0.0f, 0.0f});
    }
    // A point within 0.00001 of the origin means that none was announced, and the racer then stays
    // where it is. Its depth z is kept in both cases.
    if (syncRespawnPos.sqrMagnitude() >= 1e-10f) {
        const engine::Vector3 p = transform()->position();
        transform()->SetPosition({syncRespawnPos.x, syncRespawnPos.y, p.z});
    }
    // Must follow the move above: clearing the area makes the driver announce the zero point,
    // which overwrites syncRespawnPos.
    SetLastFallDownArea(nullptr);
    EnableMovementSync();
    RunAction(); // the driver enters RUN here; a mirror waits for the message
    isResurecting = true;
    isStartRun = false;
    // Update counts this down and calls EndResurectAction at zero, so the racer cannot be hit for
    // immortalInterval seconds after coming back.
    immortalPeriod = immortalInterval;
    SetResurectLook();
    if (onResurectEvent) onResurectEvent(photonID);
}

// ---------------------------------------------------------------- start and finish

void CharAvatar::StartIdleAction() {
    jumpTime = 2147483648.0f;
    MakeIdleAnim();
}

void CharAvatar::ShowUpFromPortal() {
    if (engine::Rigidbody2D* body = Body()) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    const float d = engine::Random::Range(1.0f, 1.35f);
    SoulResurect::SpawnFly(this, {-5.0f, engine::Random::Range(1.3f, 1.82f), 0.0f}, d);
    // The racer appears half a second after its soul's flight, so between 1.5 and 1.85 s from now,
    // unless BeginRunAction shows it sooner.
    Invoke("ShowEndFromPortal", d + 0.5f);
}

void CharAvatar::ShowEndFromPortal() {
    // Both the timer and BeginRunAction can get here, and the flag lets only the first through; a
    // second pass would renew the immortality. The racer becomes resurrecting without having died,
    // so END_RESURECT later puts its present state back.
    if (isShowEnded) return;
    isShowEnded = true;
    isResurecting = true;
    immortalPeriod = immortalInterval;
}

void CharAvatar::BeginRunAction() {
    EnableMovementSync();
    // Setting START beforehand makes prevState START inside StateCheking, so its START case does
    // not call StartRunAction on this client. Mirrors that are still idle do call it when the
    // message arrives.
    characterState = State::START;
    SetChallengeState(State::START, 0);
    // Written directly so that a copy driven elsewhere starts running too: there SetChallengeState
    // and RunAction do nothing, and MakeRunAnim below is what sets its animation.
    characterState = State::RUN;
    RunAction();
    MakeRunAnim();
    SmartLogger::Log("start character : " + gameObject()->name());
    isStartRun = true;
    if (engine::Rigidbody2D* body = Body()) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    SyncAbstract* sync = posSync.get();
    Invoke("EndStartRun", sync ? sync->startSyncDelay : SyncAbstract::kDefaultStartSyncDelay);
    // Has to come before soulResurect is cleared, since Soul() reads that reference.
    if (auto* fly = dynamic_cast<SoulFly*>(Soul())) fly->forceSpeed = true;
    if (!isShowEnded) ShowEndFromPortal();
    soulResurect = nullptr;
    levelTime = engine::Time::realtimeSinceStartup();
    if (GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr)
        if (MainCamera* camera = game->mainCamera.get()) camera->cameraZoomFactor = 1.0f;
}

void CharAvatar::FinishEntry() {
    // Turns the start stamp into a length: a start at 100 and a finish at 163 leave 63. Doing it
    // twice would spoil the value, so both ways of finishing refuse a racer already in FINISH.
    levelTime = engine::Time::realtimeSinceStartup() - levelTime;
    if (PhotonController::IsExist())
        PhotonController::Instance()->RaiseEvent(EventCode::RUN_END, engine::Value(int32_t{photonID}),
                                                 engine::EventTarget::MasterClient);
    isStartRun = false;
    if (Level* level = GameController::CurrentLevel()) {
        finishPlace = level->GetAvailableFinishPlace();
        level->SetIntoFinishPlace(this);
    } else {
        SmartLogger::LogError("CharAvatar: racer " + std::to_string(photonID) + " finished without a level");
    }
}

void CharAvatar::SetFinishAction() {
    if (characterState == State::FINISH) return;
    SetChallengeState(State::FINISH, 0);
    if (isLocalPlayer && GameController::IsExist()) GameController::Instance()->FinishRace();
}

// Finishes the racer on the calling client without a message and without FinishEntry. The live
// place becomes the finish place, instead of the next free one from the level, and the states in
// progress (resurrection, immortality, doll) are undone here.
void CharAvatar::SetForceFinishAction() {
    if (characterState == State::FINISH) return;
    setEndResurectParrams();
    ShowNamePanel(true);
    isResurecting = false;
    immortalPeriod = 0.0f;
    isStartRun = false;
    characterState = State::FINISH;
    levelTime = engine::Time::realtimeSinceStartup() - levelTime;
    finishPlace = place;
    DisableDoll();
    if (isLocalPlayer && GameController::IsExist()) GameController::Instance()->FinishRace();
    MakeFinishAnim();
}

// ---------------------------------------------------------------- steps

void CharAvatar::FixedUpdate() {
    engine::Rigidbody2D* body = Body();
    if (!body) return;
    engine::Vector2 v = body->velocity();
    // maxFallSpeed is negative, so this limits the fall: -6 becomes -4. The local v keeps the
    // unlimited speed for the tests below.
    if (v.y <= maxFallSpeed) body->SetVelocity({v.x, maxFallSpeed});
    if (!isFallFromPlatform || isFallDown || characterState != State::RUN || isOnLiana || isFlying || isClimb) return;
    // Steps are counted, so the tenth one is the tenth on every client.
    if (isFallingSteps != 0 && v.y < -0.5f) isFallingSteps = 0;
    ++isFallingSteps;
    if (isFallingSteps >= kFallSteps || v.y < -3.5f) {
        MakeFallAnim();
        // Ends the counting until SetGroundRiched clears the flag, and costs the racer its first
        // jump in JumpAction.
        isFallDown = true;
        isGroundRiched = false;
    }
}

void CharAvatar::Update() {
    const float dt = engine::Time::deltaTime();
    engine::Rigidbody2D* body = Body();
    if (characterState == State::FINISH && GameController::IsExist()) {
        if (MainCamera* camera = GameController::Instance()->mainCamera.get()) {
            const engine::Vector3 p = transform()->position();
            // A finished racer is held no lower than one unit under the camera rail: with the rail
            // at 2, a racer at 0.5 is lifted to 1 and its body made kinematic so that it does not
            // sink again.
            const float floor = camera->GetCameraRailY(p.x) - 1.0f;
            if (p.y < floor) {
                if (body) body->SetBodyType(engine::RigidbodyType2D::Kinematic);
                transform()->SetPosition({p.x, floor, p.z});
            }
        }
    }
    if (jumpRetry >= 0.0f) {
        jumpRetry += dt;
        if (jumpRetry > kJumpRetryWindow)
            jumpRetry = -1.0f;
        else
            JumpAction();
    }
    immortalPeriod = std::max(0.0f, immortalPeriod - dt);
    if (const Level* level = GameController::CurrentLevel()) {
        if (SyncAbstract* sync = posSync.get()) {
            const float x = transform()->position().x;
            const engine::Rect& view = level->playerViewRect;
            sync->isYSync = !IsDrivenHere() && (x < view.xMin() || x > view.xMin() + view.width);
        }
    }
    // Climbing cancels a running arc before the block below can move the racer. Gravity is
    // restored here because the arc's own end is skipped, and onJumpEndEvent is not raised.
    if (isClimb) {
        if (body) body->SetGravityScale(baseGravityScale);
        jumpTime = jumpDuration + 1.0f;
    }
    if (jumpTime <= jumpDuration) {
        jumpTime += dt;
        // Capped so that a long frame cannot overshoot: 0.14 s plus a frame of 0.03 is past a
        // duration of 0.15, and the racer stops exactly at the curve's end. Halfway, a curve value
        // of 0.5 with height 1.5 lifts it 0.75 above jumpBase.
        const float t = std::min(jumpTime / jumpDuration, 1.0f);
        const engine::Vector3 p = transform()->position();
        const float h = curentJumpCurve ? curentJumpCurve->Evaluate(t) : t;
        transform()->SetPosition({p.x, jumpBase + currJumpHeight * h, p.z});
        if (t >= 1.0f) {
            // A clock that lands exactly on the duration would run the arc's end twice.
            jumpTime = std::max(jumpTime, std::nextafter(jumpDuration, jumpDuration + 1.0f));
            if (body) body->SetGravityScale(baseGravityScale);
            if (onJumpEndEvent) onJumpEndEvent(photonID);
        }
    }
    if (characterState == State::DIE) {
        if (lastStateDuration < diePeriod) {
            // Falls from 1 to 0 over the death: 0.25 s into a diePeriod of 1 gives 0.75. A clock
            // still negative from a fall area's delay holds it at 1. The division is reached only
            // with a clock from 0 up to below diePeriod, so diePeriod is above zero there.
            const float p = lastStateDuration >= 0.0f ? (diePeriod - lastStateDuration) / diePeriod : 1.0f;
            UpdateResurectMaskOnly(p);
        } else if (!isResurecting) {
            // On a mirror this changes nothing and is repeated each frame until the driver's
            // RESURECT arrives.
            ResurectAction();
        }
    }
    if (isResurecting) {
        if (immortalPeriod <= 0.0f)
            EndResurectAction();
        else
            UpdateResurectMask((immortalInterval - immortalPeriod) / immortalInterval);
    }
    lastStateDuration += dt;
    if (characterState == State::IDLE) SetAplha(isShowEnded ? 1.0f : 0.0f);
    UpdateLook();
}

// Awake reads exactly one value from this list, so an element added here must be allowed for
// there, or every racer would come up as a player's.
engine::ValueList CharAvatar::CreationData(bool bot) { return {engine::Value(bot)}; }

bool CharAvatar::IsNetworked() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    return view && view->instantiationId() != -1;
}

int CharAvatar::DriverActor() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    if (!view || view->instantiationId() == -1 || !view->Client()) return 0;
    return view->Client()->ControllerOf(view->viewID());
}

void CharAvatar::Awake() {
    // The sounds come from the game's sound set; a racer made without one (a bare test scene) is silent.
    if (SoundController* sound = SoundController::IsExist() ? SoundController::Instance() : nullptr) {
        audioSource = sound->CreateSceneAudio(gameObject());
        audioFxSource = sound->CreateSceneAudio(gameObject());
        avaAudioGroup = sound->GetAvaAudioGroup(audioAvaGroupType);
    }
    for (engine::Transform* child : transform()->children()) {
        if (!myAnimator)
            if (auto* animator = child->gameObject()->GetComponent<engine::Animator>()) myAnimator = animator;
        if (!charMesh)
            if (auto* mesh = child->gameObject()->GetComponent<CharMesh>()) charMesh = mesh;
    }
    posSync = GetComponent<SyncAbstract>();
    MakeCharPanel();
    finishPlace = -1;
    lastStateDuration = 0.0f;
    characterState = State::IDLE;
    if (engine::Rigidbody2D* body = Body()) {
        // Kinematic keeps the waiting racer from falling until it is shown or starts. The gravity
        // scale is read now, before a jump sets it to zero, because that is the value later
        // restored.
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        baseGravityScale = body->gravityScale();
    }
    charStatistic = CharStatistic(0);
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    if (view && view->instantiationId() != -1) {
        // The template and the creation data are a peer's: a racer only from a character's template of the
        // holder, and a malformed bot flag makes a player's racer.
        int character = -1;
        const AvatarController* avatars = AvatarController::Main();
        if (!avatars || !avatars->AvatarOfPath(view->prefabPath(), character)) {
            SmartLogger::LogError("CharAvatar: a racer from template '" + view->prefabPath() +
                                  "', which is no character's racer; dropped");
            // Leaving before AddPlayer keeps the refused racer out of the roster, with photonID
            // still -1.
            gameObject()->SetActive(false);
            engine::Object::Destroy(gameObject());
            return;
        }
        const engine::ValueList& data = view->instantiationData();
        const auto bot = data.size() == 1 ? data[0].As<bool>() : std::nullopt;
        if (!bot) SmartLogger::LogError("CharAvatar: a racer came with malformed creation data");
        skinCharacterID = character;
        isBot = bot.value_or(false);
        // One client can create several bots, so its actor number cannot tell them apart. The
        // instantiation id can, and the added base lifts it clear of small actor numbers: 1001
        // becomes 1001001.
        photonID = isBot ? engine::WrapAdd(view->instantiationId(), kBotIdBase) : view->creatorActorNr();
        isLocalPlayer = !isBot && view->isMine();
    } else {
        photonID = engine::WrapAdd(kBotIdBase, localCount_++);
        isLocalPlayer = !isBot;
    }
    photonLobbyData.characterID = skinCharacterID;
    if (CharMesh* mesh = charMesh.get()) mesh->SetSkinCharacterID(skinCharacterID);
    if (CharPanel* panel = charPanel.get())
        if (GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr)
            panel->FixPosByParentScale(game->scaleCharacterFactor);
    PhotonController* controller = PhotonController::Instance();
    if (controller) transform()->SetParent(controller->transform(), true);
    transform()->SetPosition({kStartX, 0.0f, 0.0f});
    // The roster is keyed by photonID, so the id and the bot and local flags have to be final by
    // this line.
    if (controller) controller->AddPlayer(this);
    DisableMovementSync();
}

void CharAvatar::Start() {
    // A racer carrying the bot brain is a bot (the roster adds the brain right after making it). The local
    // player's racer can carry one as an autopilot and stays the player's.
    if (!isLocalPlayer && GetComponent<CharBot>()) isBot = true;
    // Only the client that drives a racer speaks for it; the others would be refused anyway.
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    const bool drivenHere = !view || view->isMine();
    if ((isLocalPlayer || isBot) && drivenHere) {
        // Buffered so that clients joining later can dress this racer too. The others get the
        // record by message, and this client applies its own copy directly below.
        if (engine::PhotonView* v = engine::PhotonView::Get(this); v && v->Client())
            v->RPCWithArgs("SendLobbyData", engine::RpcTarget::OthersBuffered, photonLobbyData.ToLobbyArgs());
        UsePhotonLobbyData();
    }
    // A copy of another client's racer shows its character until that client's lobby data dresses it.
    if (buildFigure && !figureDressed_) MakeFigure();
    // The local player's racer is what touches drive; the touch manager comes with it.
    if (isLocalPlayer && drivenHere) TapController::Instance();
    if (startAsSoul) {
        SetResurectLook();
        StartIdleAction();
        UpdateResurectMaskOnly(0.0f);
    } else {
        UpdateResurectMask(1.0f);
    }
}

void CharAvatar::OnDestroy() {
    if (!PhotonController::IsExist()) return;
    // The racer leaves the roster before a replacement can be made. Without a controller, neither
    // step is taken.
    PhotonController::Instance()->RemovePlayer(this);
    ReplaceByBotCopy();
}

void CharAvatar::SendLobbyData(int deviceName, const std::string& userNameText, int color, int characterID, int trophy,
                               int level, const std::vector<int32_t>& skinParts) {
    if (const engine::NetMessageInfo* info = engine::PhotonView::CurrentMessageInfo()) {
        const engine::PhotonView* view = engine::PhotonView::Get(this);
        const int driver = DriverActor();
        const int creator = view ? view->creatorActorNr() : 0;
        // A buffered record reaches later joiners from its creator, even after the master took the bot over.
        if (info->sender != 0 && info->sender != driver && info->sender != creator) {
            SmartLogger::LogError("CharAvatar: lobby data for racer " + std::to_string(photonID) + " from actor " +
                                  std::to_string(info->sender) + ", who does not drive it; dropped");
            return;
        }
    }
    std::string why;
    auto data =
        PhotonLobbyData::FromLobbyArgs(deviceName, userNameText, color, characterID, trophy, level, skinParts, why);
    // The record is taken whole or not at all: one bad value leaves the previous lobby data and
    // figure in place.
    if (!data) {
        SmartLogger::LogError("CharAvatar: lobby data for racer " + std::to_string(photonID) + " with " + why +
                              "; dropped");
        return;
    }
    photonLobbyData = std::move(*data);
    UsePhotonLobbyData();
}

void CharAvatar::UsePhotonLobbyData() {
    // Compared before the two fields are overwritten. The same data arriving again then does not
    // rebuild a figure that is already dressed.
    const bool changed = skinCharacterID != photonLobbyData.characterID || wornParts != photonLobbyData.skinParts;
    skinCharacterID = photonLobbyData.characterID;
    wornParts = photonLobbyData.skinParts;
    if (buildFigure && (changed || !figureDressed_)) MakeFigure();
    if (startAsSoul)
        if (CharPanel* panel = charPanel.get()) panel->SetInfo(photonLobbyData, isLocalPlayer);
}

void CharAvatar::RefreshOwnership() {
    if (!isBot) return;
    PhotonController* controller = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    CharAvatar* mine = controller ? controller->myAvatar.get() : nullptr;
    engine::PhotonView* view = engine::PhotonView::Get(this);
    if (!mine || !view || !view->Client() || !IsNetworked()) return;
    const int owner = mine->DriverActor();
    // A bot already owned by that actor is left alone, and an owner of 0, meaning that the local
    // racer has no driver in a room, transfers nothing.
    if (owner > 0 && view->ownerId() != owner) view->TransferOwnership(owner);
}
