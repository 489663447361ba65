#pragma once

#include <map>

// The numbering of networked road objects: which request numbers this process has seen. Every client
// builds the same road and asks for the same numbers; the master makes each number once. The spawners
// themselves come with the networked road objects; until then this is the record they share.
class EnvSyncSpawner {
public:
    // Request numbers seen since the road generator was made, as key and value.
    static inline std::map<int, int> spawnedIDs;

    // A new road: numbering and record start again.
    static void ClearCounter() { spawnedIDs.clear(); }
};
