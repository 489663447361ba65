/*
 * Holds what position syncs share: the ownership test and a stream format of a position followed
 * by a clock. StreamSample serves both directions, chosen by the stream and not by IsOwner, and
 * its two halves must keep the same order and types.
 */
#include "game/multiplayer/SyncAbstract.h"

#include "engine/core/Reflect.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/SmartLogger.h"

#include <cmath>

ENGINE_REGISTER(SyncAbstract);

void SyncAbstract::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("clampFixSpeed", &SyncAbstract::clampFixSpeed)
        .Field("maxErrorDst", &SyncAbstract::maxErrorDst)
        .Field("startSyncDelay", &SyncAbstract::startSyncDelay);
}

engine::Vector3 SyncAbstract::GetLastSyncPos() {
    SmartLogger::LogError("SyncAbstract: " + name() + " keeps no synced position");
    return {};
}

bool SyncAbstract::IsOwner() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    return !view || view->isMine();
}

namespace {
bool IsFinite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

bool SyncAbstract::StreamSample(engine::NetStream& stream, float clock, engine::Vector3& pos, float& sampleTime) {
    if (stream.IsWriting()) {
        const engine::Vector3 now = transform()->position();
        // Remembers the position only when it is finite, so the send below repeats the previous
        // good one otherwise.
        if (IsFinite(now)) lastSent_ = now;
        stream.SendNext(lastSent_);
        stream.SendNext(clock);
        return false;
    }
    const auto p = stream.ReceiveNextAs<engine::Vector3>();
    const auto t = stream.ReceiveNextAs<float>();
    // pos and sampleTime are written only after every check has passed, so on false the caller's
    // values are unchanged.
    if (!p || !t || !IsFinite(*p) || !std::isfinite(*t)) {
        SmartLogger::LogError(std::string(GetClass().name) + ": dropped a state of '" + name() +
                              "' that is not a finite position and clock");
        return false;
    }
    pos = *p;
    sampleTime = *t;
    return true;
}
