#pragma once

#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "game/race/Platform.h"

#include <map>
#include <string>

// A road object whose state is shared by the room. Every client reaches the spawner at the same point of
// the same road and gives it the same request number; it asks for the object with "SpawEnv" through its
// own racer, and the master creates it once, for the first request of each number.
class EnvSyncSpawner : public Platform {
    ENGINE_CLASS(EnvSyncSpawner, Platform)

public:
    static constexpr const char* SPAW_ENV = "SpawEnv";
    static constexpr const char* HOLDER = "Enviroment/EnviromentHolder/";

    // The next request number of this client, and the numbers already handled; both live for one road.
    static inline int32_t globalCounterID = 0;
    static inline std::map<int32_t, int32_t> spawnedIDs;

    int32_t networkCachedID = -1;

    void Spawn(int seed) override;
    static void ClearCounter();

    // What every client does with a request (the racer's "SpawEnv"): a number already seen is ignored;
    // the master creates the room's object from the holder's template of that plain name, places it and
    // starts it with the seed. A name that is not a plain template name of the holder is refused, logged.
    static void ReciveSpawEnv(const std::string& templateName, int seed, int requestID, engine::Vector2 pos,
                              const engine::ValueList& data);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

    // Sends "SpawEnv" through the local player's racer to every client via the server.
    static void Request(const std::string& templateName, int seed, int requestID, engine::Vector2 pos,
                        engine::ValueList data);

protected:
    // Numbers the request and, when the chance passes, names the candidate and sends the request.
    void Request(int seed, engine::ValueList data);
};
