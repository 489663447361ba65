#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/net/PhotonView.h"

class EnvSyncObject;

// The network side of a room-owned road object: receives its messages and hands them to the object.
// Start and end come only from the master (or the object's creator, for buffered replays); a racer's
// event only from the client that drives that racer. It streams no state.
class EnviromentSync : public engine::Component, public engine::NetStreamObserver {
    ENGINE_CLASS(EnviromentSync, engine::Component)

public:
    static constexpr const char* SYNC_START = "SyncStart";
    static constexpr const char* SYNC_STATE = "SyncState";
    static constexpr const char* SYNC_CHARACTER = "SyncCharacter";
    static constexpr const char* SYNC_END = "SyncEnd";

    engine::Ref<EnvSyncObject> envSyncObject;

    void SyncStart(engine::Vector3 pos, int seed);
    void SyncState(int state);
    void SyncCharacter(engine::Vector3 pos, int photonID, int state);
    void SyncEnd(engine::Vector3 pos);

    // Sends a message on the object's view; false when it has none in a room.
    bool Send(const char* method, engine::RpcTarget target, const engine::ValueList& args);
    bool IsMine() const;

    void Awake() override;
    void OnDestroy() override;
    void OnPhotonSerializeView(engine::NetStream&, const engine::NetMessageInfo&) override {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    bool FromMaster(const char* what) const;
};
