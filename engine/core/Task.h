#pragma once

#include "engine/core/Coroutine.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

// An asynchronous operation that belongs to no component: `Task<bool> Show() { co_await WaitWhile(...); co_return
// true; }`. It starts at once and runs within the call until its first wait; its waits (the same NextFrame,
// WaitForSeconds, WaitUntil and WaitWhile as resumable steps use) are tested once per frame, after the
// frame's Update and resumed steps. Awaiting another Task waits for it and gives its result; several may run
// at once, and one nobody keeps runs on to its end (fire-and-forget). An exception ends the task and is
// rethrown to its awaiter; one that nobody ever looks at is logged when the task is forgotten.
//
// Waits count game time, so a task stands still while the time scale is 0. The tasks still waiting when the
// world is cleared are dropped with their awaiters (Tasks::Clear does it at once).
template <class T = void> class Task;

class Tasks {
public:
    // Tasks waiting now (each chain counts once, by its innermost task).
    static size_t Pending();
    // Drops every waiting task and the tasks awaiting them; none of them runs again.
    static void Clear();
};

namespace detail {

struct TaskStateBase {
    std::coroutine_handle<> continuation; // the task awaiting this one
    std::exception_ptr error;
    bool done = false;
    bool observed = false;
    ~TaskStateBase();
};

template <class T> struct TaskState : TaskStateBase { std::optional<T> value; };
template <> struct TaskState<void> : TaskStateBase {};

// What every task's promise shares, so the scheduler and awaiters can tell task frames from others.
struct TaskPromiseBase {};

void ScheduleTaskWait(std::coroutine_handle<> handle, CoroutineWait wait, std::exception_ptr* error);

struct TaskWaitAwaiter {
    CoroutineWait wait;
    std::exception_ptr error; // a failed condition ends the task here
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { ScheduleTaskWait(h, std::move(wait), &error); }
    void await_resume() {
        if (error) std::rethrow_exception(error);
    }
};

template <class T> struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;
    bool await_ready() const noexcept { return !state || state->done; }
    void await_suspend(std::coroutine_handle<> parent) { state->continuation = parent; }
    T await_resume() {
        if (!state) throw std::logic_error("awaited an empty task");
        state->observed = true;
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state->value);
    }
};

template <class T> struct TaskPromise : TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    TaskPromise() = default;
    TaskPromise(const TaskPromise&) = delete;
    // A frame dropped while it waits takes the task awaiting it along (it would never resume).
    ~TaskPromise() {
        if (!state->done && state->continuation) std::exchange(state->continuation, {}).destroy();
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    struct Final {
        bool await_ready() noexcept { return false; }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            // The frame goes now; the state lives on with whoever holds the task.
            std::shared_ptr<TaskState<T>> keep = h.promise().state;
            keep->done = true;
            std::coroutine_handle<> next = std::exchange(keep->continuation, {});
            h.destroy();
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->error = std::current_exception(); }

    TaskWaitAwaiter await_transform(detail::WaitAwaiter w) { return {std::move(w.wait), {}}; }
    template <class U> TaskAwaiter<U> await_transform(const Task<U>& t) { return {t.state()}; }
};

template <class T> struct TaskValuePromise : TaskPromise<T> {
    Task<T> get_return_object();
    template <class V> void return_value(V&& v) { this->state->value.emplace(std::forward<V>(v)); }
};
struct TaskVoidPromise : TaskPromise<void> {
    Task<void> get_return_object();
    void return_void() {}
};

} // namespace detail

template <class T> class Task {
public:
    using promise_type = std::conditional_t<std::is_void_v<T>, detail::TaskVoidPromise, detail::TaskValuePromise<T>>;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}

    bool Valid() const { return static_cast<bool>(state_); }
    bool IsDone() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->error; }
    // The result of a finished task (reading it counts as looking at its error); rethrows its exception.
    T Result() const { return detail::TaskAwaiter<T>{state_}.await_resume(); }
    const std::shared_ptr<detail::TaskState<T>>& state() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {
template <class T> Task<T> TaskValuePromise<T>::get_return_object() { return Task<T>(this->state); }
inline Task<void> TaskVoidPromise::get_return_object() { return Task<void>(this->state); }
} // namespace detail

// A task that has already ended with this result (for operations that decide within the call).
inline Task<bool> CompletedTask(bool value) { co_return value; }

} // namespace engine
