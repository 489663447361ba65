#pragma once

#include "engine/core/Component.h"
#include "engine/net/PhotonView.h"

namespace engine {

// Streams its object's position and rotation with the owner's movement (units per second) and turn
// speed (degrees per second about the vertical axis); copies extrapolate from the newest state along
// them and ease towards the result, so a moving object keeps moving between states.
class NetTransformView : public Component, public NetStreamObserver {
    ENGINE_CLASS(NetTransformView, Component)
public:
    bool synchronizePosition = true;
    bool synchronizeRotation = true;
    float positionLerp = 10.0f;    // share of the gap a copy closes per second (capped at all of it)
    float maxExtrapolation = 0.5f; // seconds past the newest state a copy keeps moving

    // The owner's current movement and turn speed, sent with each state.
    void SetSynchronizedValues(Vector3 movement, float turnSpeed);

    void OnPhotonSerializeView(NetStream& stream, const NetMessageInfo& info) override;
    void Update() override;
    static void Reflect(ClassBuilder<Component>& b);

    // The newest state received (copies): position, movement and the owner's send time.
    bool hasState() const { return hasState_; }
    Vector3 receivedPosition() const { return position_; }

private:
    Vector3 movement_;
    float turnSpeed_ = 0;
    bool hasState_ = false;
    Vector3 position_;
    Quaternion rotation_;
    double stamp_ = 0;
};

} // namespace engine
