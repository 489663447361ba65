/*
 * Moves a platform back and forth between two points, in step across clients. ReciveSyncStart
 * settles the path through check, makes it absolute and sets the state, whose sign is the
 * direction of travel. Update then moves the platform and turns it at the ends, while
 * ReciveSyncState adopts a state given from outside.
 */
#include "game/race/MovePlatform.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/SmartLogger.h"
#include "game/race/EnviromentSync.h"

#include <cmath>
#include <utility>

ENGINE_REGISTER(MovePlatform);

void MovePlatform::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("moveFrom", &MovePlatform::moveFrom)
        .Field("moveTo", &MovePlatform::moveTo)
        .Field("speed", &MovePlatform::speed);
}

namespace {
bool InBounds(engine::Vector3 v, float bound) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) <= bound &&
           std::fabs(v.y) <= bound && std::fabs(v.z) <= bound;
}
} // namespace

void MovePlatform::check() {
    // A non-zero startDirect marks the path as settled, so a later call neither reads the data nor
    // swaps the ends again.
    if (startDirect != 0) return;
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    if (view && view->instantiationId() != -1) {
        // The path is the master's creation data: three values, each within a road block's reach.
        const engine::ValueList& data = view->instantiationData();
        const auto from = data.size() == 3 ? data[0].As<engine::Vector3>() : std::nullopt;
        const auto to = data.size() == 3 ? data[1].As<engine::Vector3>() : std::nullopt;
        const auto v = data.size() == 3 ? data[2].As<float>() : std::nullopt;
        // All three values are checked before any is stored, so bad data leaves the fields as they
        // were and startDirect at 0, which keeps the platform standing.
        if (!from || !to || !v || !InBounds(*from, kMaxPathSpan) || !InBounds(*to, kMaxPathSpan) ||
            !std::isfinite(*v) || std::fabs(*v) > kMaxSpeed) {
            SmartLogger::LogError("MovePlatform: '" + name() + "' came without a path it can run; it stands still");
            return;
        }
        moveFrom = *from;
        moveTo = *to;
        speed = *v;
    }
    // Whole units of horizontal span: from x 0 to x 3.5 gives 3, and a span under 1 gives 0, which
    // Update treats as standing.
    startDirect = engine::TruncToInt(std::fabs(moveTo.x - moveFrom.x));
    // Update's end checks rely on moveFrom being the left end.
    if (moveTo.x < moveFrom.x) std::swap(moveFrom, moveTo);
}

void MovePlatform::ReciveSyncStart(engine::Vector3 pos, int seed) {
    // Must precede the shift by pos below, because the path is still relative to the platform's
    // start here.
    check();
    EnvSyncObject::ReciveSyncStart(pos, seed);
    startPos = pos;
    state = startDirect;
    moveFrom = moveFrom + pos;
    moveTo = moveTo + pos;
    CalcDirect();
}

void MovePlatform::ReciveSyncState(int nextState) {
    state = nextState;
    CalcDirect();
}

// Only the sign of the state matters, as normalizing cancels its size: a level path to the right
// gives x 1 for state 3 and -1 for state -3. A zero state or path gives a zero direction instead
// of a division by zero.
void MovePlatform::CalcDirect() {
    const engine::Vector3 d = (moveTo - moveFrom) * static_cast<float>(state);
    const float length = d.magnitude();
    nDirect = length >= 0.00001f ? d / length : engine::Vector3{};
}

void MovePlatform::ChangeDirect() {
    // Negated as unsigned because negating the lowest int would overflow.
    const int next = static_cast<int>(0u - static_cast<uint32_t>(state));
    EnviromentSync* sync = enviromentSync.get();
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    // Only the master announces the turn, but every client turns locally at once. The message
    // carries the new state rather than a request to flip, so applying the same state twice does
    // not turn the platform back.
    if (sync && view && view->Client() && view->Client()->IsMasterClient())
        sync->Send(EnviromentSync::SYNC_STATE, engine::RpcTarget::AllViaServer, {engine::Value(int32_t{next})});
    ReciveSyncState(next);
}

void MovePlatform::Update() {
    // Not started yet (or no path): it stands, and a turn of a standing platform would only repeat 0.
    if (state == 0) return;
    const float x = transform()->position().x;
    // Only the end ahead is tested, so a platform that overshot and has just turned does not turn
    // again on the next frame.
    if ((nDirect.x > 0.0f && x >= moveTo.x) || (nDirect.x <= 0.0f && x <= moveFrom.x)) ChangeDirect();
    CalcDirect();
    const float dt = engine::Time::smoothDeltaTime();
    // Speed is distance per frame at 60 frames a second: 0.05 moves the platform 3 units a second
    // at any frame rate.
    transform()->SetPosition(transform()->position() + nDirect * (speed * dt * 60.0f));
}
