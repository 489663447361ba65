/*
 * Picks a respawn point by how many deaths the racer has had here. HitObstacle raises the count
 * only for a death that HitAsFall reports as taken, and GetRespawn reads it without changing it.
 */
#include "game/race/FallDownAreaResArray.h"

#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(FallDownAreaResArray);

void FallDownAreaResArray::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("respawnPointArray", &FallDownAreaResArray::respawnPointArray);
}

void FallDownAreaResArray::OnEnable() { arr.clear(); }

// The point is announced inside the hit, before the count grows.
void FallDownAreaResArray::HitObstacle(CharAvatar* charAvatar) {
    if (HitAsFall(charAvatar)) ++arr[charAvatar->photonID];
}

engine::Vector3 FallDownAreaResArray::GetRespawn(int photonid) {
    auto it = arr.find(photonid);
    // A racer without an entry counts as 0. With two points in the array, counts 0 and 1 pick them
    // and count 2 falls through to respawn().
    int n = it == arr.end() ? 0 : it->second;
    if (n >= 0 && n < static_cast<int>(respawnPointArray.size())) {
        if (engine::Transform* point = respawnPointArray[n].get()) return point->position();
        SmartLogger::LogError("FallDownAreaResArray \"" + name() + "\": respawn point " + std::to_string(n) +
                              " is missing");
    }
    return respawn();
}
