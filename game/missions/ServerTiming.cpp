/*
 * Keeps a UTC clock that moves on with frame time and is set back to the device's time when a web
 * check succeeds. CheckTime fills the callback slot and starts Check, which waits across frames
 * for the answer; each of its outcomes ends in Finish, which sets the error flag and empties the
 * slot. The integer received goes into timer only, not into the clock.
 */
#include "game/missions/ServerTiming.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequest.h"

#include <cmath>

ENGINE_REGISTER(ServerTiming);

void ServerTiming::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("phpController", &ServerTiming::phpController);
}

std::string ServerTiming::EndpointUrl() const {
    if (!phpController.empty()) return phpController;
    return engine::Settings::GetString("server_time.host", "http://127.0.0.1:8080/") + kScript;
}

int ServerTiming::TimeoutMs() { return engine::Settings::GetInt("server_time.timeout_ms", 8000); }

void ServerTiming::Update() {
    pendingTicks_ += static_cast<double>(engine::Time::deltaTime()) * engine::DateTime::kTicksPerSecond;
    // With 10.75 ticks pending, 10 go to the clock and 0.75 waits for the next frame, so dropped
    // fractions do not slow the clock.
    const int64_t whole = engine::TruncToInt64(pendingTicks_);
    pendingTicks_ -= static_cast<double>(whole);
    if (!engine::DateTime::TryAdd(utcDateTime, engine::TimeSpan(whole), utcDateTime) && !loggedOverflow_) {
        loggedOverflow_ = true;
        engine::Log::Error("ServerTiming: the clock cannot move past " + engine::FormatInt(utcDateTime.ticks));
    }
}

void ServerTiming::CheckTime(TimeReciveCallback callback) {
    timeReciveCallback = std::move(callback);
    StartCoroutine(Check());
}

engine::Coroutine ServerTiming::Check() {
    auto request = engine::WebRequest::Get(EndpointUrl(), TimeoutMs());
    while (!request->isDone()) co_await engine::NextFrame();
    if (!request->error().empty()) {
        engine::Log::Info("There was an error: " + request->error());
        Finish(false);
        co_return;
    }
    // Only a 32-bit decimal integer counts as the script's answer; anything else (a captive portal's page)
    // is a failed check, not a success.
    int value = 0;
    if (!engine::ParseInt(request->text(), value)) {
        engine::Log::Error("ServerTiming: the answer of " + EndpointUrl() + " is not a decimal integer");
        Finish(false);
        co_return;
    }
    utcDateTime = engine::DeviceClock::UtcNow();
    // The carried fraction belonged to the old base time.
    pendingTicks_ = 0;
    timer = value;
    Finish(true);
}

void ServerTiming::Finish(bool ok) {
    isError = !ok;
    if (!timeReciveCallback) return;
    // The slot is emptied before the call, so a callback that starts another CheckTime does not
    // have its new callback wiped afterwards.
    TimeReciveCallback callback = std::move(timeReciveCallback);
    timeReciveCallback = nullptr;
    callback(ok);
}

int64_t ServerTiming::ToUnixTime(engine::DateTime date) {
    const double seconds = static_cast<double>(date.ticks - engine::DateTime::kUnixEpochTicks) /
                           static_cast<double>(engine::DateTime::kTicksPerSecond);
    // In the default rounding mode 2.5 seconds gives 2 and 3.5 gives 4.
    return engine::TruncToInt64(std::nearbyint(seconds));
}
