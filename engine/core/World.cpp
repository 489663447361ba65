/*
 * Runs the object world: it creates, wakes and destroys game objects and drives each frame in a
 * fixed order. Frame() advances the clock, then runs Start, fixed steps, Update, timed calls,
 * coroutines, LateUpdate and rendering, and ends with queued destruction. objects_ owns the
 * objects, each object owns its components, and components_ is a non-owning list whose slots are
 * blanked on deletion and closed up later by Compact(). Hooks can create, move or destroy objects
 * at almost any point, so loops that call them go over handles, indices or copied lists and check
 * again before each use.
 */
#include "engine/core/World.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

// A call by name waiting in timedCalls_. Cancelling just sets a flag and the entry is erased at
// the end of RunTimedCalls(), so the pointers gathered there stay valid while the called methods
// cancel or add calls.
struct World::TimedCall {
    Ref<Component> target;
    std::string method;
    // In scaled time: while the time scale is 0, a call that is not yet due stays that way.
    double due = 0.0;
    double period = -1.0; // below 0: once
    // Rises with each Invoke() and orders calls that share a due time.
    uint64_t seq = 0;
    int64_t frame = 0; // scheduled in this frame; never fires before the next one
    bool cancelled = false;
};

// A started coroutine with its owner. The runner is shared so that Resume() can keep it alive on
// its own while the coroutine runs.
struct World::Step {
    Ref<Component> owner;
    Coroutine root;
    std::shared_ptr<CoroutineRunner> runner;
};

World& World::Get() {
    static World world;
    return world;
}

// Puts the settings back to their defaults along with the clocks. With frameCount_ at 0 the next
// Frame() is number 1, which restarts the smoothed delta from its own value.
void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = smoothDeltaTime_ = 0.0f;
    time_ = unscaledTime_ = fixedTime_ = realtime_ = 0.0;
    frameCount_ = 0;
    inFixedStep_ = false;
    timeScale_ = 1.0f;
    fixedDeltaTime_ = 0.02f;
    maximumDeltaTime_ = 1.0f / 3.0f;
}

namespace detail {
double ScaledTimeNow() { return Time::timeAsDouble(); }
double RealTimeNow() { return Time::realtimeAsDouble(); }
int64_t FrameNow() { return Time::frameCount(); }
} // namespace detail

// c may be null, in which case the text starts with what alone. With a component it reads:
// Class.hook on "object": message.
void World::ReportException(const char* what, const Component* c, const char* message) {
    std::string where = c ? c->GetClass().name + "." + what : std::string(what);
    if (c && c->gameObject()) where += " on \"" + c->gameObject()->name() + "\"";
    Log::Exception(where + ": " + message);
}

// ---- objects and components ----

GameObject* World::NewObject(std::string name, bool isTemplate) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->name_ = std::move(name);
    go->isTemplate_ = isTemplate;
    go->scene_ = isTemplate ? kTemplateScene : activeScene_;
    // Starting inactive lets ActivateAll() later see a change from off to on and wake the
    // components. Templates are skipped there and stay off.
    if (suspendWake_ > 0 || isTemplate) go->activeInHierarchy_ = false;
    // The slot is the object's index in objects_, so it is taken before the push; DeleteObject()
    // relies on it to find the entry.
    go->slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    // The Transform goes on at once because Collect() and the deletion code use it without a null
    // check.
    go->AddComponent(std::unique_ptr<Component>(new Transform()));
    return go;
}

size_t World::objectCount() const { return objects_.size(); }

// Passes ownership of c to the object's list. A component of a template gets no slot in
// components_, so frame passes and application events do not reach it.
void World::Attach(GameObject* owner, Component* c) {
    c->gameObject_ = owner;
    owner->components_.emplace_back(c);
    if (owner->isTemplate_) return;
    c->order_ = nextOrder_++;
    c->slot_ = components_.size();
    components_.push_back(c);
}

// Runs Awake once, then OnEnable if the component is enabled and its object active, then queues it
// for RunStarts(). Each flag is set before its hook, so a hook that leads back here does not run
// twice. keep turns empty when a hook deletes c, and c must not be touched after that.
void World::WakeComponent(Component* c) {
    Ref<Component> keep(c);
    if (!c->awoken_) {
        c->awoken_ = true;
        Guard("Awake", c, [c] { c->Awake(); });
    }
    if (!keep || c->IsDestroyPending()) return;
    if (c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Guard("OnEnable", c, [c] { c->OnEnable(); });
        if (keep && !c->started_) pendingStart_.emplace_back(c);
    }
}

void World::EnableComponent(Component* c) {
    GameObject* go = c->gameObject_;
    // An inactive object needs nothing now: ActivateAll() wakes its components when it turns on.
    if (!go || go->isTemplate_ || !go->activeInHierarchy_ || suspendWake_ > 0) return;
    WakeComponent(c);
}

// Pairs OnDisable with OnEnable through enabledCalled_: without an earlier OnEnable nothing runs,
// and clearing the flag first prevents a second run from inside the hook.
void World::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    Guard("OnDisable", c, [c] { c->OnDisable(); });
}

namespace {
// Every object of the subtree, parents before children.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform()->children()) Collect(child->gameObject(), out);
}
} // namespace

void World::Activate(GameObject* object) { ActivateAll({object}); }

void World::ActivateAll(const std::vector<GameObject*>& roots) {
    if (suspendWake_ > 0) return;
    // Every flag first, then the hooks: all objects of a load exist and read as active before any Awake.
    std::vector<Ref<GameObject>> turnedOn;
    for (GameObject* root : roots) {
        if (!root || root->isTemplate_) continue;
        std::vector<GameObject*> subtree;
        Collect(root, subtree);
        for (GameObject* go : subtree) {
            Transform* p = go->transform()->parent();
            // Collect() lists parents first, so the parent's flag is already up to date. An object
            // with activeSelf_ true still comes out off below a parent that is off.
            bool on = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
            // Objects that were already active are left out, so they get no second round of hooks.
            if (on && !go->activeInHierarchy_) turnedOn.emplace_back(go);
            go->activeInHierarchy_ = on;
        }
    }
    for (auto& ref : turnedOn) {
        GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy_) continue; // a hook switched it off again
        // Goes by index and rereads the size because Awake may add components, which can move the
        // list's storage.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            WakeComponent(go->components_[i].get());
            if (!ref || !go->activeInHierarchy_) break;
        }
    }
}

// Mirrors ActivateAll(): every flag goes off before the first OnDisable, so hooks see the whole
// subtree inactive. Coroutines are stopped for good, but timed calls are kept and still fire on an
// inactive object.
void World::Deactivate(GameObject* object) {
    std::vector<GameObject*> subtree;
    Collect(object, subtree);
    std::vector<Ref<GameObject>> turnedOff;
    for (GameObject* go : subtree) {
        if (go->activeInHierarchy_) turnedOff.emplace_back(go);
        go->activeInHierarchy_ = false;
    }
    for (auto& ref : turnedOff) {
        GameObject* go = ref.get();
        if (!go || go->activeInHierarchy_) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            StopCoroutines(c);
            DisableComponent(c);
            if (!ref) break;
        }
    }
}

void World::Destroy(Object* object, float delay) {
    if (!object || object->destroyPending_) return;
    if (delay > 0.0f) {
        // Until the delay runs out the object is not marked as pending, so it stays visible to
        // lookups, and a Destroy() without delay can still take it earlier.
        delayedDestroys_.push_back({Ref<Object>(object), Time::timeAsDouble() + delay});
        return;
    }
    // The flag makes further Destroy() calls do nothing; the object itself lives on until
    // RunDeferredDestroys().
    object->destroyPending_ = true;
    destroyQueue_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DeleteObject(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        DeleteComponent(c);
}

void World::DeleteComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (auto* t = dynamic_cast<Transform*>(c); t && go && go->transform_ == t) {
        Log::Error("a Transform cannot be removed from \"" + go->name() + "\"; destroy the object instead");
        // The request was refused, so the mark is taken back; otherwise Visible() would go on
        // hiding the Transform.
        c->destroyPending_ = false;
        return;
    }
    c->destroyPending_ = true;
    Ref<Component> keep(c);
    StopCoroutines(c);
    CancelInvoke(c, {}, true);
    DisableComponent(c);
    // A component that was never woken gets no OnDestroy.
    if (c->awoken_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        Guard("OnDestroy", c, [c] { c->OnDestroy(); });
    }
    // OnDisable or OnDestroy may already have deleted c.
    if (!keep) return;
    if (c->slot_ != SIZE_MAX) {
        // Blanked rather than erased, because RunPass() may be walking components_ by index at
        // this moment.
        components_[c->slot_] = nullptr;
        holesInComponents_ = true;
    }
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it); // deletes the component
}

// Frees root and what hangs below it in stages: mark, deactivate, run OnDestroy, unmark what moved
// out, tell the systems, unlink, then free. The subtree is collected afresh after the hooks
// because they may have changed it.
void World::DeleteObject(GameObject* root) {
    if (root->slot_ == SIZE_MAX) return; // already being freed
    Ref<GameObject> keep(root);
    std::vector<Ref<GameObject>> marked; // pending because of this destruction, not before it
    {
        std::vector<GameObject*> subtree;
        Collect(root, subtree);
        for (GameObject* go : subtree) {
            if (!go->destroyPending_) marked.emplace_back(go);
            go->destroyPending_ = true;
        }
    }
    // The subtree first goes out like a deactivation: hooks see it inactive, no step starts in them,
    // nothing wakes under it, and an object a hook moves to an active parent wakes again.
    Deactivate(root);
    RunDestroyHooks(keep);

    // What hooks moved out lives on; what they made or moved in, or left behind, goes.
    for (auto& ref : marked)
        if (ref && (!keep || !ref->transform_->IsChildOf(root->transform_))) ref->destroyPending_ = false;
    if (!keep) return; // a hook destroyed the root itself

    std::vector<GameObject*> subtree;
    Collect(root, subtree);
    for (EngineSystem* s : systems_)
        for (GameObject* go : subtree) s->OnObjectDestroyed(go);
    // Unlinked before anything is freed, so the parent keeps no pointer to a dead child.
    if (Transform* parent = root->transform_->parent()) parent->RemoveChild(root->transform_);
    root->transform_->parent_ = nullptr;

    // Children go before their parents so no object outlives the tree it hangs in.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_) {
            if (c->slot_ != SIZE_MAX) {
                components_[c->slot_] = nullptr;
                holesInComponents_ = true;
            }
            c->life()->object = nullptr;
        }
        size_t slot = go->slot_;
        // Marks the object as being freed: a nested DeleteObject() returns at once and
        // RootObjects() passes over it.
        go->slot_ = SIZE_MAX;
        // The children went in earlier turns of this loop, so these pointers are already stale.
        go->transform_->children_.clear();
        std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
        // The last object fills the gap, so nothing else has to shift. With slots 0 to 4, removing
        // 1 moves the object from slot 4 to slot 1. This breaks creation order, which
        // RootObjects() restores by sorting.
        if (slot != objects_.size() - 1) {
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->slot_ = slot;
        }
        objects_.pop_back();
        // Freed once objects_ and its slots are consistent again.
        owned.reset();
    }
}

void World::RunDestroyHooks(const Ref<GameObject>& root) {
    // Hooks may move objects in or out, make new ones under the root or destroy parts of it: each hook
    // first checks that its object still hangs under the root, and passes over the subtree as it now
    // stands repeat until one finds nothing left to tell.
    auto dying = [&root](Component* c) { return c && root && c->transform()->IsChildOf(root->transform_); };
    for (bool told = true; told && root;) {
        told = false;
        std::vector<GameObject*> subtree;
        Collect(root.get(), subtree);
        std::vector<Ref<Component>> comps;
        for (GameObject* go : subtree)
            for (auto& c : go->components_) comps.emplace_back(c.get());
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!dying(c)) continue;
            StopCoroutines(c);
            CancelInvoke(c, {}, true);
            // Read before DisableComponent() clears the flag. A component that was still enabled
            // means a hook ran, so another pass is needed.
            told |= c->enabledCalled_;
            DisableComponent(c);
        }
        // A second loop, so the OnDisable hooks of this pass are finished before its first
        // OnDestroy.
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!dying(c) || !c->awoken_ || c->destroyCalled_ || c->gameObject_->isTemplate_) continue;
            c->destroyCalled_ = true;
            told = true;
            Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        }
    }
}

// Acts on the whole tree: given a child, it moves the root and all other descendants too.
// UnloadScene() then no longer finds them under their former scene.
void World::DontDestroyOnLoad(GameObject* object) {
    GameObject* root = object->transform()->root()->gameObject();
    if (root->isTemplate_) return;
    SetScene(root, kDontDestroyScene);
}

void World::SetScene(GameObject* root, int scene) {
    std::vector<GameObject*> subtree;
    Collect(root, subtree);
    for (GameObject* go : subtree) go->scene_ = scene;
}

void World::MakeTemplate(GameObject* root) {
    std::vector<GameObject*> subtree;
    Collect(root, subtree);
    for (GameObject* go : subtree) {
        go->isTemplate_ = true;
        go->scene_ = kTemplateScene;
        go->activeInHierarchy_ = false;
        for (auto& c : go->components_) {
            if (c->slot_ != SIZE_MAX) {
                components_[c->slot_] = nullptr;
                holesInComponents_ = true;
                // The slot must be forgotten: after Compact() that index may belong to another
                // component, which a later deletion would blank.
                c->slot_ = SIZE_MAX;
            }
            if (c->enabledCalled_ || c->awoken_) Log::Error("a woken object was turned into a template");
        }
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](const Ref<Component>& c) { return !c || c->gameObject_->isTemplate_; }),
                        pendingStart_.end());
}

// Lists roots in creation order, which objects_ does not keep. A creationOrder() of 0 falls back
// to the instance id.
std::vector<GameObject*> World::RootObjects(int scene) const {
    std::vector<std::pair<uint64_t, GameObject*>> roots;
    for (const auto& go : objects_)
        if (go->scene_ == scene && !go->transform_->parent() && go->slot_ != SIZE_MAX)
            roots.emplace_back(go->transform_->creationOrder() ? go->transform_->creationOrder() : go->GetInstanceID(),
                               go.get());
    std::sort(roots.begin(), roots.end());
    std::vector<GameObject*> out;
    for (auto& [order, go] : roots) out.push_back(go);
    return out;
}

void World::UnloadScene(int scene) {
    // Handles: a hook of one root may destroy another.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* go : RootObjects(scene)) roots.emplace_back(go);
    for (auto& root : roots)
        if (root) DeleteObject(root.get());
}

// Goes through DeleteObject() so that hooks run. Hooks may create new objects, hence up to four
// passes; what is left after that is dropped by the clear below without OnDestroy. Registered
// systems stay.
void World::Clear() {
    for (int pass = 0; pass < 4 && !objects_.empty(); ++pass) {
        std::vector<Ref<GameObject>> roots;
        for (const auto& go : objects_)
            if (!go->transform_->parent()) roots.emplace_back(go.get());
        for (auto& r : roots)
            if (r) DeleteObject(r.get());
    }
    objects_.clear();
    components_.clear();
    pendingStart_.clear();
    timedCalls_.clear();
    steps_.clear();
    destroyQueue_.clear();
    delayedDestroys_.clear();
    accumulator_ = 0.0;
    frameComponentCount_ = 0;
    holesInComponents_ = false;
    activeScene_ = 0;
    Time::Reset();
}

bool World::Visible(const Component* c, bool includeInactive) const {
    return !c->destroyPending_ && (includeInactive || c->gameObject_->activeInHierarchy_);
}

// ---- systems ----

void World::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
    systems_.push_back(system);
    // A stable sort keeps systems with equal order() in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

void World::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void World::SendScenesUnloaded() {
    // Iterates over a copy because a callback may add or remove systems.
    auto systems = systems_;
    for (EngineSystem* s : systems) Guard("OnScenesUnloaded", nullptr, [s] { s->OnScenesUnloaded(); });
}

// ---- the frame ----

void World::Frame(double realDelta) {
    inFrame_ = true;
    ++Time::frameCount_;
    float unscaled = static_cast<float>(realDelta);
    Time::unscaledDeltaTime_ = unscaled;
    Time::unscaledTime_ += realDelta;
    Time::realtime_ += realDelta;
    // The unscaled clocks above take the whole real delta, while game time is capped and then
    // scaled. With the default limit of 1/3 and a scale of 0.5, a 2 second stall advances it by
    // about 0.167.
    float dt = std::min(unscaled, Time::maximumDeltaTime_) * Time::timeScale_;
    Time::deltaTime_ = dt;
    Time::time_ += dt;
    // The first frame has no history to blend with. Later ones mix 80% old and 20% new: 0.010
    // followed by 0.020 gives 0.012.
    Time::smoothDeltaTime_ = Time::frameCount_ == 1 ? dt : Time::smoothDeltaTime_ * 0.8f + dt * 0.2f;
    if (std::abs(Time::smoothDeltaTime_ - dt) < 1e-7f) Time::smoothDeltaTime_ = dt;

    // Components attached from here on lie past this count, so the passes of this frame leave them
    // out.
    frameComponentCount_ = components_.size();
    // Systems are guarded like hooks: a failing physics step or draw ends that call, not the game.
    auto systems = systems_;
    for (EngineSystem* s : systems) Guard("FrameBegin", nullptr, [s] { s->FrameBegin(); });
    RunStarts();

    accumulator_ += dt;
    // With the default settings this is 1 + int(0.333 / 0.02) = 17 steps.
    const int maxSteps = 1 + static_cast<int>(Time::maximumDeltaTime_ / Time::fixedDeltaTime_);
    for (int steps = 0; accumulator_ >= Time::fixedDeltaTime_ && steps < maxSteps; ++steps) {
        float fixed = Time::fixedDeltaTime_;
        // The remainder carries over to later frames: 0.05 in the accumulator runs two steps of
        // 0.02 and keeps 0.01.
        accumulator_ -= fixed;
        Time::fixedTime_ += fixed;
        Time::inFixedStep_ = true;
        RunPass(&Component::FixedUpdate, "FixedUpdate", frameComponentCount_);
        for (EngineSystem* s : systems) Guard("FixedStep", nullptr, [s, fixed] { s->FixedStep(fixed); });
        Time::inFixedStep_ = false;
    }
    if (accumulator_ >= Time::fixedDeltaTime_) accumulator_ = 0.0; // too far behind: drop the backlog

    RunPass(&Component::Update, "Update", frameComponentCount_);
    RunTimedCalls();
    RunCoroutines();
    for (EngineSystem* s : systems) Guard("Animate", nullptr, [s, dt] { s->Animate(dt); });
    RunPass(&Component::LateUpdate, "LateUpdate", frameComponentCount_);
    for (EngineSystem* s : systems) Guard("Render", nullptr, [s] { s->Render(); });

    double now = Time::timeAsDouble();
    // The index advances only past entries that stay, since an erase moves the next one into
    // place. Due objects join the queue that is emptied just below.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].at <= now) {
            if (Object* o = delayedDestroys_[i].object.get()) Destroy(o, 0.0f);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    RunDeferredDestroys();
    for (EngineSystem* s : systems) Guard("FrameEnd", nullptr, [s] { s->FrameEnd(); });
    // Slots shift here, so it has to come after the last pass over components_.
    Compact();
    inFrame_ = false;
}

// Swapping the list out lets a Start hook wake more components; those wait for the next frame. A
// component that is inactive now is dropped with started_ still false, so WakeComponent() queues
// it again when it is next enabled.
void World::RunStarts() {
    std::vector<Ref<Component>> pending;
    pending.swap(pendingStart_);
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c || c->started_ || c->destroyPending_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        Guard("Start", c, [c] { c->Start(); });
    }
}

// Requires started_, so no Update or FixedUpdate comes before Start. Flags are read just before
// each call, so a component switched off earlier in the pass is skipped.
void World::RunPass(void (Component::*hook)(), const char* what, size_t count) {
    count = std::min(count, components_.size());
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        Guard(what, c, [c, hook] { (c->*hook)(); });
    }
}

void World::RunDeferredDestroys() {
    // Destroying can queue more (OnDestroy destroying others); those go in the same frame.
    for (int round = 0; round < 8 && !destroyQueue_.empty(); ++round) {
        // Taken out first, so hooks append to a fresh queue, which the next round handles. After
        // eight rounds the rest waits for the next frame.
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        for (auto& ref : queue)
            if (Object* o = ref.get()) DestroyImmediate(o);
    }
}

// Closes the holes while keeping the order, and so the order of hooks: [A, null, B] becomes [A,
// B], and the slot of B goes from 2 to 1.
void World::Compact() {
    if (!holesInComponents_) return;
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!components_[i]) continue;
        components_[out] = components_[i];
        components_[out]->slot_ = out;
        ++out;
    }
    components_.resize(out);
    holesInComponents_ = false;
}

// ---- timed calls ----

void World::Invoke(Component* c, std::string_view method, double delay, double period) {
    if (!c) return;
    auto call = std::make_unique<TimedCall>();
    call->target = Ref<Component>(c);
    call->method = std::string(method);
    // A negative delay counts as 0, and even then the frame check in RunTimedCalls() holds the
    // call until the next frame.
    call->due = Time::timeAsDouble() + std::max(0.0, delay);
    call->period = period;
    call->seq = nextCallSeq_++;
    call->frame = Time::frameCount();
    timedCalls_.push_back(std::move(call));
}

void World::CancelInvoke(Component* c, std::string_view method, bool all) {
    for (auto& call : timedCalls_)
        if (!call->cancelled && call->target.get() == c && (all || call->method == method)) call->cancelled = true;
}

bool World::IsInvoking(const Component* c, std::string_view method, bool any) const {
    for (const auto& call : timedCalls_)
        if (!call->cancelled && call->target.get() == c && (any || call->method == method)) return true;
    return false;
}

void World::RunTimedCalls() {
    double now = Time::timeAsDouble();
    int64_t frame = Time::frameCount();
    std::vector<TimedCall*> due;
    for (auto& call : timedCalls_)
        if (!call->cancelled && call->due <= now && call->frame < frame) due.push_back(call.get());
    // Earlier due times go first, with ties in the order of the Invoke() calls.
    std::sort(due.begin(), due.end(), [](const TimedCall* a, const TimedCall* b) {
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    for (TimedCall* call : due) {
        // A call that ran before this one in the same batch may have cancelled it.
        if (call->cancelled) continue;
        Component* target = call->target.get();
        if (!target) {
            call->cancelled = true;
            continue;
        }
        // Settled before the method runs, so IsInvoking() inside a one-time call no longer counts
        // it. A repeating call fires once per frame even when late: due at 1.0 with period 0.1, at
        // time 1.35 it fires once and is next due at 1.1.
        if (call->period >= 0.0)
            call->due += std::max(call->period, 1e-4);
        else
            call->cancelled = true;
        // The name is looked up when the call fires, so an unknown one is reported here and not by
        // Invoke(). It also ends a repeating call.
        const MethodInfo* m = target->GetClass().FindMethod(call->method);
        if (!m) {
            Log::Error("Invoke: " + target->GetClass().name + " has no operation \"" + call->method + "\"");
            call->cancelled = true;
            continue;
        }
        Guard(call->method.c_str(), target, [&] { m->call(target, {}); });
    }
    timedCalls_.erase(std::remove_if(timedCalls_.begin(), timedCalls_.end(),
                                     [](const auto& c) { return c->cancelled || !c->target; }),
                      timedCalls_.end());
}

// ---- resumable steps ----

CoroutineHandle World::StartCoroutine(Component* owner, Coroutine routine) {
    // An empty handle is returned when nothing was started; StopCoroutine() accepts it.
    if (!owner || !routine.Valid()) return {};
    if (!owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
        Log::Error("a step of " + owner->GetClass().name + " cannot start: \"" + owner->name() + "\" is inactive");
        return {};
    }
    auto step = std::make_unique<Step>();
    step->owner = Ref<Component>(owner);
    step->runner = std::make_shared<CoroutineRunner>();
    // The promise and the runner must be linked before Resume(), which continues whatever leaf
    // points to.
    routine.handle().promise().runner = step->runner;
    step->runner->leaf = routine.handle();
    step->root = std::move(routine);
    Step& ref = *step;
    steps_.push_back(std::move(step));
    // The first part runs at once, inside this call. The Step lives on the heap, so ref stays good
    // if the coroutine starts others and steps_ grows.
    Resume(ref);
    return CoroutineHandle(ref.runner);
}

// Clears the old wait before continuing, so it cannot carry over past this resume. An exception
// stored by the coroutine is rethrown here just to read its text, then logged and cleared, so it
// does not reach the caller.
void World::Resume(Step& step) {
    auto runner = step.runner;
    runner->wait = {};
    runner->leaf.resume();
    if (runner->done && runner->error) {
        try {
            std::rethrow_exception(runner->error);
        } catch (const std::exception& e) {
            Log::Exception("step of " + (step.owner ? step.owner->GetClass().name : std::string("?")) + ": " +
                           e.what());
        } catch (...) {
            Log::Exception("step ended with an unknown exception");
        }
        runner->error = nullptr;
    }
}

void World::StopCoroutine(const CoroutineHandle& handle) {
    // Just a flag: RunCoroutines() skips the step and erases it at the end of its loop.
    if (handle.runner()) handle.runner()->stopped = true;
}

void World::StopCoroutines(const Component* owner) {
    for (auto& step : steps_)
        if (step->owner.get() == owner) step->runner->stopped = true;
}

void World::RunCoroutines() {
    int64_t frame = Time::frameCount();
    // Coroutines started during this loop have already run their first part, so they are left for
    // the next frame.
    size_t count = steps_.size();
    for (size_t i = 0; i < count; ++i) {
        Step& step = *steps_[i];
        CoroutineRunner& r = *step.runner;
        if (r.done || r.stopped) continue;
        Component* owner = step.owner.get();
        if (!owner || !owner->gameObject_->activeInHierarchy_) {
            // An inactive owner ends the coroutine instead of pausing it; activating the object
            // again does not bring it back.
            r.stopped = true;
            continue;
        }
        const CoroutineWait& w = r.wait;
        bool ready = false;
        // A wait stamped with the current frame is held back even if its time or condition is
        // already met, so a coroutine cannot pass two waits in one pass.
        if (w.frame >= frame)
            ready = false;
        else {
            switch (w.kind) {
            case CoroutineWait::Kind::None:
            case CoroutineWait::Kind::NextFrame:
                ready = true;
                break;
            case CoroutineWait::Kind::Seconds:
                ready = Time::timeAsDouble() >= w.until;
                break;
            // Uses the unscaled clock, so it goes on while the time scale is 0, unlike Seconds.
            case CoroutineWait::Kind::RealSeconds:
                ready = Time::realtimeAsDouble() >= w.until;
                break;
            case CoroutineWait::Kind::Until: {
                bool result = false;
                // A missing condition counts as not met. If Guard reports failure the coroutine is
                // stopped, and ready stays false because result was not set.
                if (!Guard("WaitUntil", owner, [&] { result = w.condition && w.condition(); })) r.stopped = true;
                ready = result;
                break;
            }
            case CoroutineWait::Kind::Done:
                ready = false;
                break;
            }
        }
        if (ready) Resume(step);
    }
    steps_.erase(std::remove_if(steps_.begin(), steps_.end(),
                                [](const auto& s) { return s->runner->done || s->runner->stopped; }),
                 steps_.end());
}

// ---- application events ----

namespace {
// Copies handles first, since a hook may add or delete components. Blanked slots and components
// that have not woken are skipped, but disabled ones and those on inactive objects are still told.
template <class Fn> void ForEachLive(const std::vector<Component*>& list, Fn fn) {
    std::vector<Ref<Component>> refs(list.begin(), list.end());
    for (auto& r : refs)
        if (Component* c = r.get(); c && c->awoken()) fn(c);
}
} // namespace

void World::SendApplicationPause(bool paused) {
    ForEachLive(components_,
                [paused](Component* c) { Guard("OnApplicationPause", c, [&] { c->OnApplicationPause(paused); }); });
}

void World::SendApplicationFocus(bool focused) {
    // Stored before the hooks run, so they already read the new state.
    Application::focused_ = focused;
    ForEachLive(components_,
                [focused](Component* c) { Guard("OnApplicationFocus", c, [&] { c->OnApplicationFocus(focused); }); });
}

void World::SendApplicationQuit() {
    ForEachLive(components_, [](Component* c) { Guard("OnApplicationQuit", c, [&] { c->OnApplicationQuit(); }); });
}

} // namespace engine
