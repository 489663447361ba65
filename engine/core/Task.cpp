#include "engine/core/Task.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace engine {

namespace {

// Resumes the waiting tasks once per frame, after Update and the components' resumed steps.
class TaskScheduler : public EngineSystem {
public:
    struct Entry {
        std::coroutine_handle<> handle;
        CoroutineWait wait;
        std::exception_ptr* error = nullptr;
    };

    static TaskScheduler& Get() {
        static TaskScheduler scheduler;
        return scheduler;
    }
    ~TaskScheduler() override { Drop(); }

    void Add(std::coroutine_handle<> h, CoroutineWait wait, std::exception_ptr* error) {
        if (!registered_) {
            World::Get().AddSystem(this);
            registered_ = true;
        }
        // Between frames the clock only goes back when the world was cleared: what waited was the old world's.
        if (Time::frameCount() < lastFrame_) {
            Drop();
            lastFrame_ = Time::frameCount();
        }
        entries_.push_back({h, std::move(wait), error});
    }

    void FrameBegin() override {
        if (Time::frameCount() <= lastFrame_) Drop();
        lastFrame_ = Time::frameCount();
    }

    void Animate(float) override {
        const int64_t frame = Time::frameCount();
        // Tasks resumed now may wait again; those waits are appended and tested from the next frame on.
        std::vector<Entry> current;
        current.swap(entries_);
        for (size_t i = 0; i < current.size(); ++i) {
            Entry& e = current[i];
            if (!e.handle) continue;
            if (!Ready(e, frame)) {
                entries_.push_back(std::move(e));
                continue;
            }
            auto h = std::exchange(e.handle, {});
            h.resume();
        }
    }

    size_t Pending() const { return entries_.size(); }

    void Drop() {
        std::vector<Entry> dropped;
        dropped.swap(entries_);
        for (Entry& e : dropped)
            if (e.handle) e.handle.destroy();
    }

private:
    TaskScheduler() = default;

    static bool Ready(Entry& e, int64_t frame) {
        const CoroutineWait& w = e.wait;
        if (w.frame >= frame) return false;
        switch (w.kind) {
        case CoroutineWait::Kind::Seconds:
            return Time::timeAsDouble() >= w.until;
        case CoroutineWait::Kind::RealSeconds:
            return Time::realtimeAsDouble() >= w.until;
        case CoroutineWait::Kind::Until:
            try {
                return !w.condition || w.condition();
            } catch (...) {
                // The task ends with the condition's error, thrown where it waited.
                if (e.error) *e.error = std::current_exception();
                return true;
            }
        case CoroutineWait::Kind::Done:
            return false;
        default:
            return true;
        }
    }

    std::vector<Entry> entries_;
    int64_t lastFrame_ = 0; // the frame of the last FrameBegin: a clock that goes back was cleared
    bool registered_ = false;
};

} // namespace

size_t Tasks::Pending() { return TaskScheduler::Get().Pending(); }
void Tasks::Clear() { TaskScheduler::Get().Drop(); }

namespace detail {

void ScheduleTaskWait(std::coroutine_handle<> handle, CoroutineWait wait, std::exception_ptr* error) {
    TaskScheduler::Get().Add(handle, std::move(wait), error);
}

TaskStateBase::~TaskStateBase() {
    if (!error || observed) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception(std::string("a task nobody awaited failed: ") + e.what());
    } catch (...) {
        Log::Exception("a task nobody awaited failed with an unknown exception");
    }
}

} // namespace detail

} // namespace engine
