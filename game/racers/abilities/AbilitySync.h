#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetTypes.h"

#include <string>
#include <vector>

class Ability;

// The network side of an ability: its owner from the creation data, and the three messages that start,
// end and steer the ability's copy on every client. What a peer sends is checked here before the
// ability sees it.
class AbilitySync : public engine::Component {
    ENGINE_CLASS(AbilitySync, engine::Component)

public:
    static constexpr const char* SYNC_START = "SyncStart";
    static constexpr const char* SYNC_END = "SyncEnd";
    static constexpr const char* SYNC_CUSTOM = "SyncCustom";

    engine::Ref<Ability> ability;
    bool atachToAvatar = true;

    int ownerId() const { return _ownerId; }
    // The owner from the roster; a bound ability becomes its owner's held one, replacing an older one.
    void SetOwnerId(int value);
    // Reads the creation data once (the ability or this component, whichever wakes first).
    void Bind();

    void SyncStart(engine::Vector3 pos);
    void SyncEnd(engine::Vector3 pos, int photonID, int additional);
    void SyncCustom(int flag, const engine::ValueList& data);

    // One of the three messages to the given clients (run here at once when the object is not networked).
    void Send(const char* method, engine::RpcTarget target, const engine::ValueList& args, bool flush);

    void Awake() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // The message comes from this client, from the ability's creator, or (for an end) from the client that
    // drives the racer it names or the ability's owner.
    bool FromAllowed(const char* what, int photonID) const;
    int _ownerId = -1;
    bool bound_ = false;
};
