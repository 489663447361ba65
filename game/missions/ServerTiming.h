#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/DateTime.h"
#include "game/foundation/IntEnc.h"
#include "game/foundation/Singleton.h"

#include <functional>
#include <string>

// The clock of the daily reward: the device's UTC time, moved on with the frames and re-based whenever a
// request to the server-time script succeeds. One callback slot waits for the next check to finish.
class ServerTiming : public Singleton<ServerTiming> {
    ENGINE_CLASS(ServerTiming, Singleton<ServerTiming>)

public:
    using TimeReciveCallback = std::function<void(bool isOk)>;
    static constexpr const char* kScript = "servertimeGP.php";

    engine::DateTime utcDateTime = engine::DeviceClock::UtcNow(); // from when the component is created
    std::string phpController;                                    // empty: the setting "server_time.host" + kScript
    IntEnc timer;                                                 // the integer of the last good answer
    bool isError = false;
    TimeReciveCallback timeReciveCallback;

    void AfterInitInstance() override {}
    void Update() override;

    // Puts the callback into the slot (replacing a pending one, also by none) and starts a check.
    void CheckTime(TimeReciveCallback callback);
    // A check finishes a step later; how long it may take (the setting "server_time.timeout_ms").
    static int TimeoutMs();
    std::string EndpointUrl() const;

    static engine::DateTime FromUnixTime(int64_t unixTime) { return engine::DateTime::FromUnixSeconds(unixTime); }
    // Seconds since 1970, rounded to the nearest, ties to even.
    static int64_t ToUnixTime(engine::DateTime date);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Coroutine Check();
    void Finish(bool ok);
    double pendingTicks_ = 0; // frame time below one tick, carried to the next frame
    bool loggedOverflow_ = false;
};
