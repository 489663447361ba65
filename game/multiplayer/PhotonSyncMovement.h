#pragma once

#include "engine/core/Component.h"
#include "engine/net/NetTransformView.h"
#include "engine/net/PhotonView.h"

// Moves its networked object along its right axis on the owner and hands the movement to the object's
// transform view, whose copies extrapolate along it. On other clients it does nothing.
class PhotonSyncMovement : public engine::Component {
    ENGINE_CLASS(PhotonSyncMovement, engine::Component)
public:
    float speed = 3.0f;

    void Start() override;
    void Update() override;

    // Turns about the vertical axis by speed degrees a second for this frame.
    void RotateCharacter(float turnSpeed);
    void ApplyGravityToCharacterController() {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Ref<engine::PhotonView> m_PhotonView;
    engine::Ref<engine::NetTransformView> m_TransformView;
    engine::Vector3 m_CurrentMovement;
    float m_CurrentTurnSpeed = 0.0f;
};
