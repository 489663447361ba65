#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class CharMesh;

// The racer. Its state machine, movement, look and messages grow here; the roster, the road and the
// race flow already read the fields below.
class CharAvatar : public engine::Component {
    ENGINE_CLASS(CharAvatar, engine::Component)

public:
    enum class CharacterState { NONE = 0, IDLE, RUN, JUMP, SLIDE, DIE, RESURECT, END_RESURECT, FINISH, START };
    enum class DeathType { NONE = 0, JUMP_DEATH, FALL_DEATH, WALL_DEATH };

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
    engine::Ref<CharMesh> charMesh; // the racer's dressed mesh, among its children

    // Driven on this client: the local player's racer or a bot this client runs.
    bool IsDrivenHere() const { return isLocalPlayer || isBot; }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
