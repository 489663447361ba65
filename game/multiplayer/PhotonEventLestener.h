#pragma once

#include "engine/core/Component.h"
#include "engine/net/NetListener.h"

// The connection notices of the room service: which room to ask for once connected, a new room when no
// random one is free, and offline play (ccu mode after a refusal for too many users) when the connection
// fails. The room notices are PhotonController's.
class PhotonEventLestener : public engine::Component, public engine::NetListener {
    ENGINE_CLASS(PhotonEventLestener, engine::Component)

public:
    bool AutoConnect = true; // not read

    void Awake() override;
    void Start() override;

    void OnConnectedToService() override;
    void OnConnectFailed(int32_t cause) override;
    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(int32_t cause, const std::string& message) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
