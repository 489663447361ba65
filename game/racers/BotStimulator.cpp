/*
 * Turns a sensor's trigger entries into stimuli for the bot that owns it. Awake settles which bot
 * that is, and OnTriggerEnter2D sorts the touched object into fall, obstacle, enemy or platform
 * and calls the matching receiver. Without a bot, contacts are ignored.
 */
#include "game/racers/BotStimulator.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/foundation/Utils.h"
#include "game/race/FallDownArea.h"
#include "game/race/ObstacleHit.h"
#include "game/race/Obstacles.h"
#include "game/race/Platform.h"
#include "game/racers/CharBot.h"
#include "game/racers/CharSuppColliderData.h"

ENGINE_REGISTER(BotStimulator);

namespace {

// Whether the object carries a component of the named class (or a subclass). Looked up by name: the
// ability pick-up is another part's class, and a program without it never meets one.
bool Carries(const engine::GameObject* object, const char* className) {
    // An unregistered class name simply counts as not carried.
    const engine::ClassInfo* type = engine::ClassInfo::Find(className);
    if (!type || !object) return false;
    for (const auto& c : object->components())
        if (c->GetClass().IsSubclassOf(*type)) return true;
    return false;
}

// Looks one level up only, for colliders that sit on a direct child of the object holding the
// component.
template <class T> bool ParentCarries(const engine::GameObject* object) {
    const engine::Transform* parent = object->transform()->parent();
    return parent && parent->gameObject()->GetComponent<T>();
}

} // namespace

void BotStimulator::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("charBot", &BotStimulator::charBot); }

void BotStimulator::Awake() {
    // A bot set in the data wins; otherwise the sensor's own object is tried before its parents.
    if (charBot) return;
    CharBot* bot = GetComponent<CharBot>();
    charBot = bot ? bot : Utils::FindParent<CharBot>(transform());
}

void BotStimulator::OnTriggerEnter2D(engine::Collider2D* other) {
    CharBot* bot = charBot.get();
    if (!bot || !other) return;
    engine::GameObject* object = other->gameObject();
    // The first match wins, so the order matters: an obstacle whose parent is a platform is
    // reported as an obstacle, not as a platform.
    if (object->GetComponent<FallDownArea>()) {
        bot->ReceiveFallStimul();
    } else if (object->GetComponent<Obstacles>() || object->GetComponent<ObstacleHit>() ||
               ParentCarries<Obstacles>(object)) {
        // Measured between the two objects' positions, not their collider edges, so a wide
        // obstacle can be touched while this is still large.
        const float dst = engine::Vector3::Distance(transform()->position(), object->transform()->position());
        bot->ReceiveObstacleStimul(this, dst);
    } else if (CharSuppColliderData* data = object->GetComponent<CharSuppColliderData>()) {
        // Its own racer's collider sits inside the sensors too.
        if (data->myCharAvatar.get() != bot->charAvatar.get()) bot->ReceiveEnemyStimul(this);
    } else if (Carries(object, "AbilitySpawner") || object->GetComponent<Platform>() ||
               ParentCarries<Platform>(object)) {
        bot->ReceivePlatformStimul(this, object->transform());
    }
}
