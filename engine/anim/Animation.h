#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A simple clip player: plays one named clip at a time on its object. A clip that plays once
// stops after its last frame (its events at the end included); looping clips go on until Stop.
class Animation : public Component {
    ENGINE_CLASS(Animation, Component)

public:
    ~Animation() override;

    std::vector<std::shared_ptr<const AnimationClip>> clips;
    std::string clip;              // the default clip's name; empty: the first clip
    bool playAutomatically = true; // play the default clip whenever the object is enabled

    // From the start; false (logged) when there is no clip of that name.
    bool Play();
    bool Play(std::string_view clipName);
    void Stop();
    void Stop(std::string_view clipName);
    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view clipName) const;
    // None when it has no clip of that name.
    const AnimationClip* GetClip(std::string_view clipName) const;
    void AddClip(std::shared_ptr<const AnimationClip> clip);

    float time() const { return time_; }
    void Rewind() { time_ = 0.0f; }
    // Applies the current clip's pose at the current time, without advancing or calling events.
    void Sample();
    // Applies that clip's last pose at once, as if it had played to its end; no events, no play.
    // False when there is no clip of that name.
    bool SampleEnd(std::string_view clipName);
    // One frame of play (called by the engine).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    void PlayNamed(std::string clipName) { Play(std::string_view(clipName)); }

    std::shared_ptr<const AnimationClip> current_;
    float time_ = 0.0f;
    bool playing_ = false;
    bool fresh_ = false;
};

} // namespace engine
