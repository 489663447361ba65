#pragma once

#include "engine/core/Component.h"
#include "game/multiplayer/PhotonLobbyData.h"

#include <string>
#include <vector>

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

    // Driven on this client: the local player's racer or a bot this client runs.
    bool IsDrivenHere() const { return isLocalPlayer || isBot; }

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
