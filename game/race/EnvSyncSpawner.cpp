/*
 * Turns a spawner on the road into one object shared by the room. Spawn numbers the request, tests
 * presence, picks a candidate and sends its name to every client through the local racer's view.
 * Each client records the number in ReciveSpawEnv, and only the master goes on to create the
 * object and start it. The scheme needs every client to run the spawners in the same order, since
 * the numbers come from a shared counter.
 */
#include "game/race/EnvSyncSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/net/NetObjects.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/EnvSyncObject.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(EnvSyncSpawner);

void EnvSyncSpawner::Reflect(engine::ClassBuilder<engine::Component>&) {}

void EnvSyncSpawner::ClearCounter() {
    spawnedIDs.clear();
    globalCounterID = 0;
}

void EnvSyncSpawner::Spawn(int seed) { Request(seed, {}); }

void EnvSyncSpawner::Request(int seed, engine::ValueList data) {
    // The number is taken before the presence test, so a spawner that places nothing still uses
    // one up and the count does not depend on the outcome.
    const int id = globalCounterID;
    globalCounterID = engine::WrapAdd(id, 1);
    networkCachedID = id;
    // With seed 1000, x 12.5 and id 2, the sum is 12.5 + 156 = 168.5, truncated to 168, and s
    // becomes 1168.
    const engine::Vector3 p = transform()->position();
    // The id's share is a float sum with the position, as every client computes it.
    const int s = engine::WrapAdd(seed, engine::TruncToInt(p.x + static_cast<float>(engine::WrapMul(id, 78))));
    if (!Passes(Noise(s, PseodoRandom::SeedID::SEED_SPAWN), spawnChance)) return;
    const int n = static_cast<int>(envObjects.size());
    if (n == 0) {
        SmartLogger::LogError("EnvSyncSpawner \"" + name() + "\" has no candidate");
        return;
    }
    // A single candidate needs no draw. With three, a noise of 0.5 gives index 1.
    const int index = n == 1 ? 0 : NoiseIndex(Noise(engine::WrapAdd(s, id), PseodoRandom::SeedID::SEED_SPAWN), n);
    EnvObject* candidate = envObjects[static_cast<size_t>(index)].get();
    if (!candidate) {
        SmartLogger::LogError("EnvSyncSpawner \"" + name() + "\": candidate " + std::to_string(index) + " is missing");
        return;
    }
    // The request carries the mixed seed s, not the one passed in, and the candidate only by name;
    // receivers load it by that name under HOLDER.
    Request(candidate->gameObject()->name(), s, id, {p.x, p.y}, std::move(data));
}

void EnvSyncSpawner::Request(const std::string& templateName, int seed, int requestID, engine::Vector2 pos,
                             engine::ValueList data) {
    CharAvatar* racer = PhotonController::LocalAvatar();
    engine::PhotonView* view = racer ? engine::PhotonView::Get(racer) : nullptr;
    // A road built with no racer of this client (a preview, a spectator) asks for nothing.
    if (!view) return;
    view->RPC(SPAW_ENV, engine::RpcTarget::AllViaServer, templateName, int32_t{seed}, int32_t{requestID}, pos,
              engine::ValueList(std::move(data)));
}

void EnvSyncSpawner::ReciveSpawEnv(const std::string& templateName, int seed, int requestID, engine::Vector2 pos,
                                   const engine::ValueList& data) {
    // A name from a peer: a plain name of a networked road object, or nothing is made or recorded.
    const std::string path = std::string(HOLDER) + templateName;
    // The name is checked before it reaches the loader. A refused request leaves its number free
    // for a valid one.
    engine::GameObject* prefab =
        CharAvatar::IsPlainTemplateName(HOLDER, templateName) ? engine::Resources::Load(path) : nullptr;
    if (!prefab || !prefab->GetComponent<EnvSyncObject>()) {
        SmartLogger::LogError("EnvSyncSpawner: refused a request for \"" +
                              templateName.substr(0, CharAvatar::kMaxTemplateName) +
                              "\", which is no networked road object of the holder");
        return;
    }
    // Several clients ask for the same number; the first request to arrive wins and the rest end
    // here.
    if (spawnedIDs.count(requestID)) return;
    // Recorded before the master test, so a client that becomes master later does not create an
    // object again for a number it has already seen.
    spawnedIDs[requestID] = requestID;
    engine::NetClient& client = engine::NetClient::Main();
    if (!client.IsMasterClient()) return;
    engine::GameObject* made = engine::NetObjects::InstantiateRoomObject(path, {}, {}, 0, data, client);
    if (!made) {
        SmartLogger::LogError("EnvSyncSpawner: could not create \"" + templateName + "\" in the room");
        return;
    }
    const float z = made->transform()->position().z;
    // The place must be set before Spawn, which sends the object's current position to the room.
    // The z is the one the object was created with.
    made->transform()->SetPosition({pos.x, pos.y, z});
    if (EnvSyncObject* object = made->GetComponent<EnvSyncObject>()) object->Spawn(seed);
}
