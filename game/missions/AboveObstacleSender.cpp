/*
 * Counts objects the racer passes over and reports them to the missions. Set hangs the sensor on
 * the racer and subscribes to its jumps. FixedUpdate then clears isTriggered, the trigger
 * callbacks raise it again through CollideMe, and OnUpdate turns it into at most one Send until
 * the racer lands. Subclasses replace CollideMe, onJumpStart or OnUpdate to count by another rule,
 * and share Send and the attachment.
 */
#include "game/missions/AboveObstacleSender.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/MParameter.h"
#include "game/missions/MTaskController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/FallDownArea.h"
#include "game/race/Liana.h"
#include "game/race/ObstacleHit.h"
#include "game/race/Obstacles.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(AboveObstacleSender);

void AboveObstacleSender::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("aboveTag", &AboveObstacleSender::aboveTag)
        .Field("countPerHit", &AboveObstacleSender::countPerHit)
        .Field("localPos", &AboveObstacleSender::localPos)
        .Field("aboveTagName", &AboveObstacleSender::aboveTagName)
        .Field("aboveTagP", &AboveObstacleSender::aboveTagP);
}

void AboveObstacleSender::Awake() { backGroundplateLayer = engine::LayerMask::NameToLayer("BackGroundPlate"); }

CharAvatar* AboveObstacleSender::LocalRacer() { return PhotonController::LocalAvatar(); }

// The result points at the obstacle's own string, so compare it at once and do not keep it.
const std::string* AboveObstacleSender::ObstacleNameOf(engine::Collider2D* other) {
    auto* hit = other ? other->gameObject()->GetComponent<ObstacleHit>() : nullptr;
    Obstacles* obstacle = hit ? hit->attachObstacle() : nullptr;
    return obstacle ? &obstacle->ObstacleName() : nullptr;
}

void AboveObstacleSender::CollideMe(engine::Collider2D* other) {
    if (!other) return;
    engine::GameObject* go = other->gameObject();
    switch (aboveTag) {
    case AboveTag::OBSTACLE:
        if (go->GetComponent<ObstacleHit>()) isTriggered = true;
        break;
    case AboveTag::SNAKE:
        if (const std::string* name = ObstacleNameOf(other); name && *name == "Snake") isTriggered = true;
        break;
    case AboveTag::LIANA:
        // The layer is compared first, so the component lookup is done only for colliders on that
        // layer.
        if (go->layer() == backGroundplateLayer && go->GetComponent<Liana>()) isTriggered = true;
        break;
    case AboveTag::PIT:
        if (go->GetComponent<FallDownArea>()) isTriggered = true;
        break;
    // These tags never raise isTriggered here, so the base OnUpdate sends nothing for them.
    case AboveTag::LEAF:
    case AboveTag::FALL_BLOCK:
        break;
    }
}

void AboveObstacleSender::onJumpStart(int) {}

void AboveObstacleSender::Send() {
    // The tag travels as its number: a PIT sensor with countPerHit 1 sends 1 and 5.
    MTaskController::AddMData(MParameter(aboveTagP, static_cast<float>(countPerHit), static_cast<float>(aboveTag)));
}

void AboveObstacleSender::OnUpdate() {
    CharAvatar* local = LocalRacer();
    // Standing on the ground rearms the count, and a touch made there is not counted. Two
    // obstacles crossed in one jump give one count; landing between them gives two.
    if (!local || local->isGroundRiched) {
        countJump = false;
        return;
    }
    if (isTriggered && !countJump) {
        countJump = true;
        Send();
    }
}

void AboveObstacleSender::Set(MTask::MParram p, CharAvatar* racer, AboveTag tag) {
    aboveTagP = p;
    aboveTag = tag;
    avatar = racer;
    // With no racer the settings are kept, but the sensor is neither attached nor subscribed.
    if (!racer) return;
    transform()->SetParent(racer->transform(), false);
    transform()->SetLocalPosition(localPos);
    transform()->SetLocalScale({1, 1, 1});
    // Without a body of its own the sensor's collider would join the racer's body, and the road would
    // hear the racer touch what only the sensor touched.
    auto* body = GetComponent<engine::Rigidbody2D>();
    if (!body) {
        body = gameObject()->AddComponent<engine::Rigidbody2D>();
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    }
    // The racer's event list may outlive the sensor, so the listener holds a Ref and does nothing
    // once the sensor is gone. Each Set adds a listener, so call it once per racer.
    engine::Ref<AboveObstacleSender> self(this);
    racer->onJumpStartEvent.push_back([self](int photonID) {
        if (AboveObstacleSender* s = self.get()) s->onJumpStart(photonID);
    });
}
