/*
 * Watches the local racer's jump each update and reports an event of amount 1 when another racer
 * newly lies underneath. The ids in collectedStats carry over between updates and are dropped as
 * soon as the racer stops rising.
 */
#include "game/missions/MAboveEnemyTask.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/missions/MParameter.h"
#include "game/missions/MTaskController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/racers/CharAvatar.h"

#include <algorithm>

ENGINE_REGISTER(MAboveEnemyTask);

void MAboveEnemyTask::TaskUpdate() {
    CharAvatar* local = PhotonController::LocalAvatar();
    if (!local || !local->IsJumpingUp()) {
        collectedStats.clear();
        return;
    }
    engine::Vector3 me = local->transform()->position();
    bool marked = false;
    PhotonController::Instance()->players.ForEach([&](int, const engine::Ref<CharAvatar>& ref) {
        CharAvatar* other = ref.get();
        if (!other || other == local) return;
        engine::Vector3 p = other->transform()->position();
        // The window is 0.3 to 3.2 below and less than 2.5 to either side: at height 5, another
        // racer must be between 1.8 and 4.7.
        bool below = p.y < me.y - 0.3f && p.y > me.y - 3.2f;
        bool near = p.x > me.x - 2.5f && p.x < me.x + 2.5f;
        if (!below || !near) return;
        if (std::find(collectedStats.begin(), collectedStats.end(), other->photonID) != collectedStats.end()) return;
        collectedStats.push_back(other->photonID);
        marked = true;
    });
    if (marked) MTaskController::AddMData(MParameter(mparram, 1));
}
