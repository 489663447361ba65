#pragma once

#include "engine/core/Component.h"
#include "engine/net/PhotonView.h"

#include <array>

// Snapshot interpolation of a networked object's local position and rotation: copies keep the newest
// 20 states by their send time and show the moment interpolationBackTime before the network time.
// On the owner it switches itself off; it still writes the state on every request.
class PosInterp : public engine::Component, public engine::NetStreamObserver {
    ENGINE_CLASS(PosInterp, engine::Component)
public:
    static constexpr int kBufferSize = 20;

    struct State {
        double timestamp = 0; // the send time, as the service gives it
        engine::Vector3 pos;
        engine::Quaternion rot;
    };

    double interpolationBackTime = 0.15;
    std::array<State, kBufferSize> m_BufferedState{};
    int m_TimestampCount = 0;

    void Awake() override;
    void Update() override;
    void OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) override;

    // Places the object for this network time; frameTime paces the catch-up when every state is older
    // than the moment shown. A copy with no state yet stays where it is.
    void Interpolate(double networkTime, float frameTime);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void AddState(const State& state);
};
