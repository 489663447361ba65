#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

// What a suspended step waits for. The scheduler tests it once per frame, after Update.
struct CoroutineWait {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, Until, Done };
    Kind kind = Kind::None;
    double until = 0.0; // scaled or real time, by kind
    int64_t frame = 0;  // the frame in which the wait began
    std::function<bool()> condition;
};

// Shared between a running step and the scheduler: which frame of the nested chain is current.
struct CoroutineRunner {
    std::coroutine_handle<> leaf;
    CoroutineWait wait;
    bool done = false;
    bool stopped = false;
    std::exception_ptr error;
};

// A resumable step owned by a component: `Coroutine Walk() { co_await WaitForSeconds(1); ... }`.
// Awaiting another Coroutine runs it as a nested step and resumes when it ends.
class Coroutine {
public:
    struct promise_type {
        std::shared_ptr<CoroutineRunner> runner;
        std::coroutine_handle<promise_type> continuation;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    promise_type& p = h.promise();
                    if (p.continuation) {
                        p.runner->leaf = p.continuation;
                        return p.continuation;
                    }
                    p.runner->done = true;
                    p.runner->error = p.error;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    ~Coroutine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }

    // Awaiting a child step: run it now, come back here when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) {
        promise_type& child = handle_.promise();
        child.runner = parent.promise().runner;
        child.continuation = parent;
        child.runner->leaf = handle_;
        child.runner->wait = {};
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
double ScaledTimeNow();
double RealTimeNow();
int64_t FrameNow();

struct WaitAwaiter {
    CoroutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) { h.promise().runner->wait = std::move(wait); }
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() { return {{CoroutineWait::Kind::NextFrame, 0.0, detail::FrameNow(), {}}}; }
// Resumes once this many seconds of scaled game time have passed (stands still at time scale 0).
inline detail::WaitAwaiter WaitForSeconds(double seconds) {
    return {{CoroutineWait::Kind::Seconds, detail::ScaledTimeNow() + seconds, detail::FrameNow(), {}}};
}
// Resumes once this many seconds of real time have passed.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    return {{CoroutineWait::Kind::RealSeconds, detail::RealTimeNow() + seconds, detail::FrameNow(), {}}};
}
// Resumes in the first frame (from the next one on) in which the condition holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{CoroutineWait::Kind::Until, 0.0, detail::FrameNow(), std::move(condition)}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

// A started step, for StopCoroutine and for waiting on it from another step.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::shared_ptr<CoroutineRunner> r) : runner_(std::move(r)) {}
    bool IsRunning() const { return runner_ && !runner_->done && !runner_->stopped; }
    const std::shared_ptr<CoroutineRunner>& runner() const { return runner_; }
    explicit operator bool() const { return static_cast<bool>(runner_); }

private:
    std::shared_ptr<CoroutineRunner> runner_;
};

// Resumes when another started step has ended (or was stopped).
inline detail::WaitAwaiter WaitFor(CoroutineHandle other) {
    return WaitUntil([other] { return !other.IsRunning(); });
}

} // namespace engine
