/*
 * Keeps the registered animators and clip players in two lists sorted by creation order, and each
 * frame runs the animators first, then the players. The lists hold bare pointers, so a component
 * has to be removed before it is destroyed.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

#include <algorithm>

namespace engine {

namespace {

AnimationSystem* gSystem = nullptr;

// The binary search keeps the list sorted, and adding an item twice leaves one entry.
template <class T> void Insert(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->creationOrder() < b->creationOrder(); });
    if (it == list.end() || *it != item) list.insert(it, item);
}

template <class T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Each one guarded, and skipped when an earlier one removed or switched it off.
template <class T, class Fn> void RunAll(const std::vector<T*>& list, const char* what, Fn fn) {
    // Iterating over a copy lets a callback add or remove components without invalidating the
    // loop. One added meanwhile waits for the next call.
    std::vector<Ref<T>> refs(list.begin(), list.end());
    for (const Ref<T>& r : refs) {
        T* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        World::Guard(what, c, [&] { fn(c); });
    }
}

} // namespace

AnimationSystem& AnimationSystem::Get() {
    if (!gSystem) gSystem = new AnimationSystem(); // kept to the end, like the components it serves
    return *gSystem;
}

// Null until the first Get, so a destructor can ask without creating the system.
AnimationSystem* AnimationSystem::Existing() { return gSystem; }

AnimationSystem::AnimationSystem() { World::Get().AddSystem(this); }

void AnimationSystem::Add(Animator* animator) { Insert(animators_, animator); }
void AnimationSystem::Remove(Animator* animator) { Erase(animators_, animator); }
void AnimationSystem::Add(Animation* player) { Insert(players_, player); }
void AnimationSystem::Remove(Animation* player) { Erase(players_, player); }

void AnimationSystem::Animate(float dt) {
    RunAll(animators_, "Animator.Update", [dt](Animator* a) { a->Update(dt); });
    RunAll(players_, "Animation.Advance", [dt](Animation* p) { p->Advance(dt); });
}

} // namespace engine
