/*
 * Plays back received positions and rotations slightly behind the network clock, so that there is
 * usually a state on either side of the moment shown. Received states pass a finite check and
 * enter a buffer ordered by arrival, newest first. Update takes the time from the view's client,
 * and Interpolate blends two buffered states or eases towards the newest.
 */
#include "game/multiplayer/PosInterp.h"

#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "game/foundation/SmartLogger.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(PosInterp);

void PosInterp::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("interpolationBackTime", &PosInterp::interpolationBackTime);
}

namespace {

bool IsFinite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(engine::Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace

void PosInterp::Awake() {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    // A copy without a view is switched off as well, since it has no client to take the time from.
    if (!view || view->isMine()) SetEnabled(false);
}

void PosInterp::Update() {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    const engine::NetClient* client = view ? view->Client() : nullptr;
    if (client) Interpolate(client->Time(), engine::Time::deltaTime());
}

void PosInterp::OnPhotonSerializeView(engine::NetStream& stream, const engine::NetMessageInfo& info) {
    if (stream.IsWriting()) {
        stream.SendNext(transform()->localPosition());
        stream.SendNext(transform()->localRotation());
        return;
    }
    const auto pos = stream.ReceiveNextAs<engine::Vector3>();
    const auto rot = stream.ReceiveNextAs<engine::Quaternion>();
    if (!pos || !rot) {
        SmartLogger::LogError("PosInterp: a state of '" + name() + "' is not a position and a rotation");
        return;
    }
    // A NaN or infinity in the buffer would be blended into the transform, or upset the timestamp
    // comparisons, for as long as it stayed there.
    if (!IsFinite(*pos) || !IsFinite(*rot) || !std::isfinite(info.timestamp)) {
        SmartLogger::LogError("PosInterp: dropped a state of '" + name() + "' that is not a finite number");
        return;
    }
    AddState({info.timestamp, *pos, *rot});
}

void PosInterp::AddState(const State& state) {
    // Shifts the states one place towards the end, which frees slot 0 and drops the oldest of a
    // full buffer. The ranges overlap, so the move has to run from the back.
    std::move_backward(m_BufferedState.begin(), m_BufferedState.end() - 1, m_BufferedState.end());
    m_BufferedState[0] = state;
    m_TimestampCount = std::min(m_TimestampCount + 1, kBufferSize);
    // A state out of time order is only logged; it keeps its place by arrival.
    for (int i = 0; i + 1 < m_TimestampCount; ++i)
        if (m_BufferedState[i].timestamp < m_BufferedState[i + 1].timestamp) SmartLogger::Log("State inconsistent");
}

void PosInterp::Interpolate(double networkTime, float frameTime) {
    if (m_TimestampCount <= 0) return;
    engine::Transform* t = transform();
    const double target = networkTime - interpolationBackTime;
    if (m_BufferedState[0].timestamp > target) {
        // Walks from the newest state to the first one not later than the target, or to the oldest
        // held. With stamps 10.2, 10.1 and 10.0 and target 10.07, i stops at 2; lhs is 10.0, rhs
        // is 10.1 and the share is 0.7.
        int i = 0;
        while (i < m_TimestampCount - 1 && m_BufferedState[i].timestamp > target) ++i;
        const State& lhs = m_BufferedState[i];
        const State& rhs = m_BufferedState[std::max(i - 1, 0)];
        const double span = rhs.timestamp - lhs.timestamp;
        // Equal or nearly equal stamps would divide by about zero. This also covers i = 0, where
        // lhs and rhs are the same state.
        const float share = span > 0.0001 ? static_cast<float>((target - lhs.timestamp) / span) : 0.0f;
        t->SetLocalPosition(engine::Vector3::Lerp(lhs.pos, rhs.pos, share));
        t->SetLocalRotation(engine::Quaternion::Slerp(lhs.rot, rhs.rot, share));
        return;
    }
    // The share grows with the frame time: 0.02 s closes 40% of the gap and 0.05 s or more closes
    // all of it. The rotation is not eased but set at once.
    const float share = engine::Mathf::Clamp01(frameTime * 20.0f);
    t->SetLocalPosition(engine::Vector3::Lerp(t->localPosition(), m_BufferedState[0].pos, share));
    t->SetLocalRotation(m_BufferedState[0].rot);
}
