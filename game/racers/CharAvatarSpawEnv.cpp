#include "game/race/EnvSyncSpawner.h"
#include "game/racers/CharAvatar.h"

// Every client records the request; the master creates the object. Requests travel on the sender's own
// racer, so one on a racer the sender does not drive is forged.
void CharAvatar::SpawEnv(const std::string& templateName, int seed, int requestID, engine::Vector2 pos,
                         const engine::ValueList& data) {
    if (!FromDriver(EnvSyncSpawner::SPAW_ENV)) return;
    EnvSyncSpawner::ReciveSpawEnv(templateName, seed, requestID, pos, data);
}
