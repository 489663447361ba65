#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A part of the engine that runs at fixed moments of the frame (physics, animation, drawing, audio,
// the network). Systems run in ascending `order` within each moment.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual void FrameBegin() {}
    // After every FixedUpdate of one fixed step; the physics step and its contact callbacks go here.
    virtual void FixedStep(float /*dt*/) {}
    // After timed calls and resumed steps, before LateUpdate.
    virtual void Animate(float /*dt*/) {}
    virtual void Render() {}
    virtual void FrameEnd() {}
    // A game object is about to be deleted (its components are still readable).
    virtual void OnObjectDestroyed(GameObject* /*object*/) {}
    // A single-mode scene load has unloaded every scene; the new one is not built yet. Only the
    // objects kept across scene loads are left.
    virtual void OnScenesUnloaded() {}
};

// The running engine: every live object and component, the frame loop, timed calls, resumable
// steps and deferred destruction. One per process.
class World {
public:
    static World& Get();

    // One frame of `realDelta` seconds (the headless clock passes a fixed amount).
    void Frame(double realDelta);
    bool inFrame() const { return inFrame_; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // Called by the scene loader; tells every system, in order.
    void SendScenesUnloaded();

    // Deletes every object (templates too) and resets the clock; used between tests and at exit.
    void Clear();

    // Application events, delivered to every live component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Scene-wide search over live, active, non-template components in creation order.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && Visible(c, includeInactive))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && Visible(c, includeInactive))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    const std::vector<Component*>& components() const { return components_; }
    size_t objectCount() const;

    // ---- used by the core's own classes ----
    GameObject* NewObject(std::string name, bool isTemplate);
    void Attach(GameObject* owner, Component* component);
    void Activate(GameObject* object); // after a subtree became active in hierarchy
    void ActivateAll(const std::vector<GameObject*>& roots);
    void Deactivate(GameObject* object); // after a subtree became inactive in hierarchy
    void EnableComponent(Component* c);
    // While suspended, new objects start inactive in hierarchy and nothing wakes (trees being built).
    void SuspendWake(bool suspend) { suspendWake_ += suspend ? 1 : -1; }
    bool wakeSuspended() const { return suspendWake_ > 0; }
    void DisableComponent(Component* c);
    void Destroy(Object* object, float delay);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    void SetScene(GameObject* root, int scene);
    // Turns a freshly built, never woken subtree into template objects.
    void MakeTemplate(GameObject* root);
    int activeScene() const { return activeScene_; }
    void SetActiveScene(int scene) { activeScene_ = scene; }
    // Deletes every object of the scene (used by single-mode scene loads).
    void UnloadScene(int scene);
    std::vector<GameObject*> RootObjects(int scene) const;

    void Invoke(Component* c, std::string_view method, double delay, double period);
    void CancelInvoke(Component* c, std::string_view method, bool all);
    bool IsInvoking(const Component* c, std::string_view method, bool any) const;

    CoroutineHandle StartCoroutine(Component* owner, Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopCoroutines(const Component* owner);

    // Runs fn, turning an exception into a logged entry ("fails" ends only that operation).
    template <class Fn> static bool Guard(const char* what, const Component* c, Fn&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            ReportException(what, c, e.what());
        } catch (...) {
            ReportException(what, c, "unknown exception");
        }
        return false;
    }
    static void ReportException(const char* what, const Component* c, const char* message);

    static constexpr int kTemplateScene = -2;
    static constexpr int kDontDestroyScene = -1;

private:
    World() = default;
    struct TimedCall;
    struct Step;

    bool Visible(const Component* c, bool includeInactive) const;
    void RunStarts();
    void RunPass(void (Component::*hook)(), const char* what, size_t count);
    void RunTimedCalls();
    void RunCoroutines();
    void Resume(Step& step);
    void RunDeferredDestroys();
    void DeleteObject(GameObject* root);
    void RunDestroyHooks(const Ref<GameObject>& root);
    void DeleteComponent(Component* component);
    void Compact();
    void WakeComponent(Component* c);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::unique_ptr<TimedCall>> timedCalls_;
    std::vector<std::unique_ptr<Step>> steps_;
    std::vector<Ref<Object>> destroyQueue_;
    struct DelayedDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<EngineSystem*> systems_;
    uint64_t nextOrder_ = 1;
    uint64_t nextCallSeq_ = 1;
    double accumulator_ = 0.0;
    size_t frameComponentCount_ = 0;
    int activeScene_ = 0;
    bool inFrame_ = false;
    bool holesInComponents_ = false;
    int suspendWake_ = 0;
};

} // namespace engine
