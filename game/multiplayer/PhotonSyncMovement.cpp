/*
 * Drives an object forward at constant speed on the client that owns it. Start looks up the two
 * network components, and Update moves the transform and then reports the velocity to the
 * transform view, if there is one.
 */
#include "game/multiplayer/PhotonSyncMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(PhotonSyncMovement);

void PhotonSyncMovement::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("speed", &PhotonSyncMovement::speed);
}

void PhotonSyncMovement::Start() {
    m_PhotonView = engine::PhotonView::Get(this);
    m_TransformView = GetComponent<engine::NetTransformView>();
}

void PhotonSyncMovement::Update() {
    engine::PhotonView* view = m_PhotonView.get();
    if (!view || !view->isMine()) return;
    engine::Transform* t = transform();
    // The axis is read anew each frame, so the path follows turns made by RotateCharacter. This is
    // a velocity; the frame time enters only in the next line, where speed 3 over 0.02 s moves
    // 0.06 units.
    m_CurrentMovement = t->right() * speed;
    t->SetPosition(t->position() + m_CurrentMovement * engine::Time::deltaTime());
    m_CurrentTurnSpeed = 0.0f;
    if (engine::NetTransformView* transformView = m_TransformView.get())
        transformView->SetSynchronizedValues(m_CurrentMovement, m_CurrentTurnSpeed);
}

void PhotonSyncMovement::RotateCharacter(float turnSpeed) {
    m_CurrentTurnSpeed = turnSpeed;
    transform()->Rotate({0.0f, turnSpeed * engine::Time::deltaTime(), 0.0f});
}
