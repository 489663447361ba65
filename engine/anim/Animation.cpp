/*
 * Plays one clip at a time on an object by keeping a play time and turning it into poses and event
 * calls. While enabled, the component is registered with the AnimationSystem; Advance adds the
 * frame's time, applies the pose, fires the events passed and then decides whether the clip has
 * ended. Play and Stop only change the state that the next Advance reads. Poses and events can run
 * code that changes or destroys this component, so Advance checks its state again after each.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace engine {

ENGINE_REGISTER(Animation);

void Animation::Reflect(ClassBuilder<Component>& b) {
    b.Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically);
    b.Method("Play", &Animation::PlayNamed);
}

Animation::~Animation() {
    // Asks for an existing system instead of Get, so that teardown does not bring a new one to
    // life.
    if (AnimationSystem* s = AnimationSystem::Existing()) s->Remove(this);
}

void Animation::OnEnable() {
    AnimationSystem::Get().Add(this);
    // OnDisable leaves playing_ and time_ alone, so a clip cut off by disabling goes on from where
    // it was instead of starting again.
    if (playAutomatically && !playing_ && !clips.empty()) Play();
}

void Animation::OnDisable() { AnimationSystem::Get().Remove(this); }

const AnimationClip* Animation::GetClip(std::string_view clipName) const {
    for (const auto& c : clips)
        if (c && c->name == clipName) return c.get();
    return nullptr;
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> c) {
    if (c) clips.push_back(std::move(c));
}

bool Animation::Play() {
    if (!clip.empty()) return Play(clip);
    for (const auto& c : clips)
        if (c) return Play(c->name);
    Log::Error("Animation.Play on \"" + name() + "\": no clips");
    return false;
}

bool Animation::Play(std::string_view clipName) {
    for (const auto& c : clips) {
        if (!c || c->name != clipName) continue;
        current_ = c;
        time_ = 0.0f;
        playing_ = true;
        // Makes the first Advance include its starting time; without it an event at time 0 would
        // be missed.
        fresh_ = true;
        return true;
    }
    Log::Error("Animation.Play on \"" + name() + "\": no clip \"" + std::string(clipName) + "\"");
    return false;
}

void Animation::Stop() {
    // current_ is kept, so a later Sample shows the stopped clip at time 0.
    playing_ = false;
    time_ = 0.0f;
}

void Animation::Stop(std::string_view clipName) {
    if (current_ && current_->name == clipName) Stop();
}

bool Animation::IsPlaying(std::string_view clipName) const {
    return playing_ && current_ && current_->name == clipName;
}

void Animation::Sample() {
    if (!current_) return;
    ClipPose pose;
    current_->Sample(gameObject(), current_->LocalTime(time_), pose);
    pose.Apply();
}

bool Animation::SampleEnd(std::string_view clipName) {
    const AnimationClip* c = GetClip(clipName);
    if (!c) return false;
    ClipPose pose;
    c->Sample(gameObject(), c->LocalTime(c->length()), pose);
    pose.Apply();
    return true;
}

void Animation::Advance(float dt) {
    if (!playing_ || !current_) return;
    std::shared_ptr<const AnimationClip> c = current_; // stays alive through the events' calls
    Ref<Animation> self(this);
    const float from = time_;
    time_ += dt;
    const bool fromStart = fresh_;
    fresh_ = false;
    Sample();
    // Applying the pose may have destroyed this component, so no member may be read before this
    // check.
    if (!self) return;
    c->FireEvents(gameObject(), from, time_, fromStart);
    // An event may have destroyed the player, started another clip or stopped this one; the end
    // test below must not act on that new state.
    if (!self || current_ != c || !playing_) return;
    // A ClampForever clip holds its last pose and still counts as playing. A plain 1 s clip stops
    // in the frame whose time reaches 1, after its events at 1 have fired.
    const bool ends = !c->isLooping() && c->wrapMode != WrapMode::ClampForever;
    if (ends && time_ >= c->length()) playing_ = false;
}

} // namespace engine
