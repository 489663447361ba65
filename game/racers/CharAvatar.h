#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "game/multiplayer/PhotonLobbyData.h"
#include "game/racers/CharStatistic.h"

#include <string>
#include <vector>

class EnvObject;
class FallDownArea;

// The racer. Its state machine, movement, look and messages grow here; the roster, the road and the
// race flow already read the fields below.
class CharAvatar : public engine::Component {
    ENGINE_CLASS(CharAvatar, engine::Component)

public:
    enum class CharacterState { NONE = 0, IDLE, RUN, JUMP, SLIDE, DIE, RESURECT, END_RESURECT, FINISH, START };
    enum class DeathType { NONE = 0, JUMP_DEATH, FALL_DEATH, WALL_DEATH };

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
    int Souls = 0;
    int Gemss = 0;
    int totalKills = 0;
    int totalDeath = 0;
    float raceTime = 0.0f; // seconds since the racer's start, kept by the race flow

    // The racer's published record; a remote racer keeps the default one until its lobby data arrives.
    PhotonLobbyData photonLobbyData;
    // The character the racer's figure shows (-1: the plain bot look) and the parts it wears; the figure
    // itself comes with the racer body, which dresses from these.
    int skinCharacterID = 0;
    std::vector<int32_t> wornParts;
    bool hasFinishData = false;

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

    // Driven on this client: the local player's racer or a bot this client runs.
    bool IsDrivenHere() const { return isLocalPlayer || isBot; }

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
    void MakeRunAnim();
    void MakeJumpAnim();

    // ---- what the finish uses; the racer's state machine fills these in ----
    // The finish line is crossed: the next finish place of this client's level and its rail.
    void SetFinishAction();
    // The finish timer ran out: finished at once with the running place as finish place.
    void SetForceFinishAction();
    // Ends the immortality after a resurrection.
    void EndResurectAction();
    void MakeFinishRunAnim();
    void MakeFinishAnim();
    // The finish rail moves the racer; remote copies stop following their stream.
    void DisableMovementSync();

    // What a racer made through the room service is created with: [character shown, bot flag].
    static engine::ValueList CreationData(int characterID, bool bot);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Receiver of "SendLobbyData" (colour packed 0xRRGGBB): accepted only from the client that drives the
    // racer, with every value in its range; then the racer dresses from it.
    void SendLobbyData(int deviceName, const std::string& userNameText, int color, int characterID, int trophy,
                       int level, const std::vector<int32_t>& skinParts);
    void UsePhotonLobbyData();
    // FINISH_LEVEL's content: [photonID, souls, gems, kills, deaths, race time].
    engine::ValueList GetFinishArrayInfo() const;
    // A finisher's result. The result panel and the score come with the racer's finish.
    void SetFinishData(int souls, int gems, int deaths, int kills, float time);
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
    static inline int localCount_ = 0;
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
