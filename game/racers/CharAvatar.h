#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/foundation/IntEnc.h"
#include "game/foundation/SoundController.h"
#include "game/multiplayer/PhotonLobbyData.h"
#include "game/racers/CharStatistic.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class Ability;
class CharMesh;
class CharPanel;
class EnvObject;
class FallDownArea;
class RagDoll;
class SoulResurect;
class SyncAbstract;
namespace engine {
class Animator;
class AudioSource;
class Rigidbody2D;
} // namespace engine

// The racer. Its state machine, movement, look and messages grow here; the roster, the road and the
// race flow already read the fields below.
class CharAvatar : public engine::Component {
    ENGINE_CLASS(CharAvatar, engine::Component)

public:
    enum class CharacterState { NONE = 0, IDLE, RUN, JUMP, SLIDE, DIE, RESURECT, END_RESURECT, FINISH, START };
    enum class DeathType { NONE = 0, JUMP_DEATH, FALL_DEATH, WALL_DEATH };

    // A racer's event, with its photonID.
    using OnCharacterEvent = std::function<void(int photonID)>;

    static constexpr const char* SEND_LOBBY_DATA = "SendLobbyData";
    static constexpr const char* SEND_CHANGING_STATE = "SendChangingState";
    static constexpr const char* RECIVE_SYNC_RESPAWN_POS = "ReciveSyncRespawnPos";
    static constexpr const char* SPAW_ABILITY = "SpawAbility";
    static constexpr const char* HIT_ACTION = "HitAction";
    static constexpr const char* ADD_DIE_TO_STATS = "AddDieToStats";
    static constexpr const char* ENVIROMENT_HOLDER = "Enviroment/EnviromentHolder/";
    static constexpr const char* SPAW_ENV = "SpawEnv";
    static constexpr const char* CHAR_PANEL = "CharPanel";
    static constexpr size_t kMaxTemplateName = 64;
    static constexpr int kBigSouls = 5;        // more souls than this at once is a big soul
    static constexpr float kStartX = -5000.0f; // where a new racer waits, far off the road
    static constexpr float kJumpRetryWindow = 0.2f;
    static constexpr int kFallSteps = 10; // physics steps airborne before a fall counts

    // photonID of bots made through the service (plus their instantiation id) and of racers made locally
    // (plus a running count).
    static constexpr int kBotIdBase = 1000000;

    // Roster key: the owner's actor number for a player's racer, instantiation id + 1,000,000 for a bot
    // made through the room service, 1,000,000 + a running count for one made locally; -1 once removed.
    int photonID = -1;
    bool isBot = false;
    bool isLocalPlayer = false;
    CharacterState characterState = CharacterState::NONE;
    int place = 0;        // live place, 1-based
    int finishPlace = -1; // 1-based; negative until finished
    int jumpCount = 0;
    float speed = 6.0f; // nominal running speed
    bool isStartRun = false;
    bool isGroundRiched = false;
    bool isOnLiana = false;
    bool isFlying = false;
    bool isFallDown = false;
    // The race currency (souls and gems), 0 at creation; grown through AddSouls, AddSoulsBySouls and
    // AddGems, set by the finish data, booked into the profile at the finish.
    IntEnc Souls = 0;
    IntEnc Gemss = 0;
    // Mirrors of charStatistic's counters, kept with them.
    int totalKills = 0;
    int totalDeath = 0;
    float raceTime = 0.0f;            // seconds since the racer's start, kept by the race flow
    engine::Ref<CharMesh> charMesh;   // the racer's dressed mesh, among its children
    engine::Ref<CharPanel> charPanel; // the name panel above the racer, made from "CharPanel" at creation

    // The racer's published record; a remote racer keeps the default one until its lobby data arrives.
    PhotonLobbyData photonLobbyData;
    // The character the racer's figure shows (-1: the plain bot look) and the parts it wears; the figure
    // itself comes with the racer body, which dresses from these.
    int skinCharacterID = 0;
    std::vector<int32_t> wornParts;
    bool hasFinishData = false;
    // Set on the racer template: the racer makes its figure (the character's mesh, dressed in the worn
    // parts) when it starts and again whenever its lobby data changes the character or the parts.
    bool buildFigure = false;
    // The rag-doll among the racer's children when it starts; kept while the doll lies detached.
    engine::Ref<RagDoll> ragDoll;
    float figureScale = 1.0f; // the figure's size on the road, the catalogue's meshes being menu-sized

    // ---- what the road's objects use ----
    float lianashift = -0.7f; // hanging height on a liana, below the rail
    float lianaXshift = 0.1f; // where along the liana the hands hold, ahead of the racer
    CharStatistic charStatistic{0};
    // The death soul (a road object) shown for this racer while it travels; the camera and the view
    // follow it instead of the racer.
    engine::Ref<EnvObject> soulResurect;
    // The fall area that killed the racer last; while set, every other fall area and wall ignores it.
    // Written through SetLastFallDownArea.
    engine::Ref<FallDownArea> lastFallDownArea;
    // Where the racer comes back after its death (the announced respawn point, or zero).
    engine::Vector3 syncRespawnPos;
    bool isResurecting = false;
    DeathType lastDeathType = DeathType::NONE;

    // ---- the state machine ----
    float subSpeed = 0.0f;
    float diePeriod = 1.0f;
    CharacterState prevState = CharacterState::NONE;
    float lastStateDuration = 0.0f;
    float immortalPeriod = 0.0f;
    float immortalInterval = 1.5f;
    bool isClimb = false;
    bool isFallFromPlatform = false;
    bool isShowEnded = false;
    bool startAsSoul = true;
    engine::AnimationCurve jumpCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve secondJumpCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float jumpDuration = 0.15f;
    float jumpHeight = 1.5f;
    float secondJumpHeight = 1.5f;
    float currJumpHeight = 1.5f;
    float jumpBase = 0.0f;
    float jumpTime = 2147483648.0f; // above jumpDuration: no arc running
    float jumpRetry = -1.0f;        // seconds into the retry window; -1 closed
    const engine::AnimationCurve* curentJumpCurve = nullptr;
    float maxFallSpeed = -4.0f;
    int isFallingSteps = 0; // physics steps airborne since the fall counter last restarted
    float levelTime = 0.0f; // start stamp of the run, then its length in seconds
    float baseGravityScale = 1.0f;
    engine::Ref<engine::Animator> myAnimator;
    engine::Ref<engine::Rigidbody2D> myRigitBody2D;
    engine::Ref<SyncAbstract> posSync;
    // The ability the racer holds until it is used (at most one).
    engine::Ref<Ability> myAbility;
    // Raised with photonID on every first jump (jump counter 1, not flying); subscribers (the challenge
    // detectors) are added and never removed, so each one checks that its receiver still lives.
    std::vector<OnCharacterEvent> onJumpStartEvent;
    OnCharacterEvent onJumpEndEvent, onResurectEvent;
    void RaiseJumpStart() {
        for (size_t i = 0; i < onJumpStartEvent.size(); ++i)
            if (onJumpStartEvent[i]) onJumpStartEvent[i](photonID);
    }
    // Movement sounds, and death and hit sounds, in the racer's voice.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioSource> audioFxSource;
    SoundController::AudioGroupType audioAvaGroupType = SoundController::GROUP_MALE;
    SoundController::AvaAudioGroup avaAudioGroup;
    // The look the state machine sets: the body's alpha and the resurrection blend ("_Mask"); the racer's
    // body puts them on its materials.
    float alpha = 1.0f;
    float resurectMask = 1.0f;
    static constexpr float kDefaultSlideLength = 0.6f; // the slide's length while no figure tells it

    // Driven on this client: the local player's racer or a bot this client runs. A networked copy is
    // driven where its view is controlled (its owner, the master once a bot's creator has left).
    bool IsDrivenHere() const;
    bool isFinished() const { return finishPlace > 0; }
    int JumpCount() const { return jumpCount; }

    // ---- requests (decided on the driving client and mirrored) ----
    void JumpAction();
    void SlideAction();
    void EndSlideAction();
    bool HitAction(DeathType deathType, int characterID);
    void ResurectAction();
    void EndResurectAction();
    void SetFinishAction();
    void SetForceFinishAction();
    void BeginRunAction();
    void StartIdleAction();
    void ShowUpFromPortal();
    void ShowEndFromPortal();
    void DisAllowJump() { jumpCount = 2147483647; }
    void SetImmortalPeriod(float period);
    void EndStartRun() { isStartRun = false; }
    bool IsCanBeShotAt() const;
    bool IsJumpingUp() const { return jumpTime <= jumpDuration; }
    engine::Vector3 GetCenter() const;
    engine::Vector3 GetLastSyncPos() const;
    void EnableMovementSync();
    void DisableMovementSync();
    void ForceMovementSync(float lerp);
    // The soul shown for this racer, when it is one.
    SoulResurect* Soul() const;

    // Sends the change to the other clients (buffered) and applies it, on the driving client only.
    void SetChallengeState(CharacterState state, int additional);
    // Applies a change: entry actions of the next state. Nothing after FINISH.
    void StateCheking(CharacterState next, int additional);
    // Receivers of the racer's messages; accepted only from the client that drives the racer.
    void SendChangingState(int state, int additional);
    void ReciveSyncRespawnPos(engine::Vector3 pos);

    // A death request; false when the racer refuses it (idle, finished, or a hit while dead,
    // resurrecting or shielded). Falls and walls are taken outside idle and finish.
    bool DieAction(DeathType deathType);
    // Sets the fall area; the driving client announces the area's respawn point for this racer (the
    // zero point for none).
    void SetLastFallDownArea(FallDownArea* area);
    // Ground touched (a liana, a wall's top): back to running unless already grounded or flying.
    void SetGroundRiched();
    void RunAction();
    bool IsShielded() const;
    // Every ability among the racer's children hides (a dead racer) or shows again.
    void HideAbility();
    void ShowAbility();
    // The running abilities of a kind among the racer's children, and the first of them.
    template <class T> int HandleAbilityCount() const {
        int count = 0;
        for (engine::Transform* child : transform()->children())
            if (child->gameObject()->GetComponent<T>() && !child->gameObject()->IsDestroyPending()) ++count;
        return count;
    }
    template <class T> T* GetAbility() const {
        for (engine::Transform* child : transform()->children())
            if (T* t = child->gameObject()->GetComponent<T>(); t && !child->gameObject()->IsDestroyPending()) return t;
        return nullptr;
    }
    // Receivers of the racer's ability messages. "SpawAbility": the driving client makes the named ability
    // and uses it at once. "AddDieToStats": every client books the kill (from the victim's or the killer's
    // driver only). "HitAction": the victim's own client turns it into a death.
    void SpawAbility(const std::string& abilityName);
    void AddDieToStats(int killerID, int kills, const std::string& killName);
    void ReciveHitAction(int deathType, int characterID);

    // ---- the figure: animator triggers and looks (the racer's body fills these) ----
    void MakeRunAnim();
    void MakeFallAnim();
    void MakeJumpAnim();
    void MakeJumpToRunAnim();
    void MakeNoClimbAnim();
    void MakeFinishRunAnim();
    void MakeFinishAnim();
    void MakeDieAnim();
    void MakeIdleAnim();
    void MakeSlideAnim();
    // Seconds the slide lasts: the slide animation's length.
    float SlideAnimLength() const;
    void SetAplha(float a);
    void UpdateResurectMaskOnly(float p);
    void UpdateResurectMask(float p);
    void setEndResurectParrams();
    void SetResurectLook();
    void EnableDoll(engine::Vector2 force);
    void DisableDoll();
    void ShowNamePanel(bool shown);
    // The look the figure's materials show besides the resurrection: plain, immortal (a warm flash while
    // immortality given by an ability runs) or shielded (a cool rim). Chosen every frame, applied on change.
    enum class Look { RUN, RESURECT, IMMORTAL, SHIELDED };
    Look CurrentLook() const { return look_; }

    // What a racer made through the room service is created with: [bot flag]. The character is its template's.
    static engine::ValueList CreationData(bool bot);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    // Receiver of "SendLobbyData" (colour packed 0xRRGGBB): accepted only from the client that drives the
    // racer, with every value in its range; then the racer dresses from it.
    void SendLobbyData(int deviceName, const std::string& userNameText, int color, int characterID, int trophy,
                       int level, const std::vector<int32_t>& skinParts);
    void UsePhotonLobbyData();
    // Replaces the figure with the character's mesh dressed in the worn parts (the default hair when
    // none are worn); an unknown character or part gives the plain look, logged.
    void MakeFigure();
    // FINISH_LEVEL's content: [photonID, souls, gems, kills, deaths, race time].
    engine::ValueList GetFinishArrayInfo() const;
    // A finisher's result, on every client: the normal look, the name panel's finish row, and for the
    // local player the profile's last finish with the race score, posted unless bots only or a private room.
    void SetFinishData(int souls, int gems, int deaths, int kills, float time);

    // ---- the race currency ----
    // Collected souls times the active coin boost; none after the finish. The local player hears them and
    // reports them to the challenges (a big soul above 5 at once).
    void AddSouls(int additional);
    // Souls taken from an enemy's soul trail: boosted, silent.
    void AddSoulsBySouls(int additional);
    // Gems, in any state, never boosted.
    void AddGems(int additional);
    void ClearSouls() { Souls = 0; }

    // ---- messages from road objects and abilities ----
    // Receiver of "SpawEnv": records the request number; the room's master makes the networked road
    // object of that number once, from a plain template name under ENVIROMENT_HOLDER.
    void SpawEnv(const std::string& name, int seed, int networkCachedID, engine::Vector2 pos,
                 const engine::ValueList& data);
    // A plain name (no path, no parent step) of a template present under holder, no longer than
    // kMaxTemplateName; what networked instantiations accept from peers.
    static bool IsPlainTemplateName(const std::string& holder, const std::string& name);
    // A bot's network ownership to the owner of the local player's racer.
    void RefreshOwnership();
    void RemovePhotonID() { photonID = -1; }

    // The actor that drives the racer in the room (its owner, the master for the room's objects); 0 for a
    // copy made without the service.
    int DriverActor() const;
    // Made through the room service (its instantiation id is not -1).
    bool IsNetworked() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void MakeJump();
    void DieEntry(int additional);
    void ResurectEntry();
    void FinishEntry();
    engine::Rigidbody2D* Body();
    // The sender of the message being run is the racer's driver (or its creator, for buffered replays).
    bool FromDriver(const char* what) const;
    // The name panel from "CharPanel", under the racer, sized with the figure.
    void MakeCharPanel();
    // A finished player who left is replaced here by a local bot standing on the same finish rail.
    void ReplaceByBotCopy();

    // The figure's materials: the look's shader, then the alpha and resurrection blend over it.
    void ApplyLook(Look look);
    void ApplyLookParams();
    void UpdateLook();
    // Sets one trigger of the figure's animator after clearing others (ids hashed once).
    void Trigger(std::initializer_list<int> reset, int set);

    static inline int localCount_ = 0;
    bool figureDressed_ = false; // the figure wears this racer's parts (or its default hair)
    Look look_ = Look::RUN;
};

ENGINE_ENUM_NAMES(CharAvatar::CharacterState, {CharAvatar::CharacterState::NONE, "NONE"},
                  {CharAvatar::CharacterState::IDLE, "IDLE"}, {CharAvatar::CharacterState::RUN, "RUN"},
                  {CharAvatar::CharacterState::JUMP, "JUMP"}, {CharAvatar::CharacterState::SLIDE, "SLIDE"},
                  {CharAvatar::CharacterState::DIE, "DIE"}, {CharAvatar::CharacterState::RESURECT, "RESURECT"},
                  {CharAvatar::CharacterState::END_RESURECT, "END_RESURECT"},
                  {CharAvatar::CharacterState::FINISH, "FINISH"}, {CharAvatar::CharacterState::START, "START"});
ENGINE_ENUM_NAMES(CharAvatar::DeathType, {CharAvatar::DeathType::NONE, "NONE"},
                  {CharAvatar::DeathType::JUMP_DEATH, "JUMP_DEATH"}, {CharAvatar::DeathType::FALL_DEATH, "FALL_DEATH"},
                  {CharAvatar::DeathType::WALL_DEATH, "WALL_DEATH"});
