#pragma once

#include "engine/core/ClassInfo.h"

#include <memory>
#include <string>

namespace engine {

class AudioMixer;

// One bus of a mixer: sources routed to it are scaled by its volume and by its parents'.
class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    AudioMixer* audioMixer() const { return mixer_; }
    const AudioMixerGroup* parent() const { return parent_; }

    // Volume in dB; -80 and below is silent.
    float volume() const { return volumeDb_; }
    // The linear factor of this group and its parents.
    float Gain() const;

    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    // 10^(dB / 20), clamped to the mixer's range, 0 at or below -80 dB.
    static float DbToGain(float db);

private:
    friend class AudioMixer;
    AudioMixerGroup(std::string name, AudioMixer* mixer, const AudioMixerGroup* parent)
        : name_(std::move(name)), mixer_(mixer), parent_(parent) {}

    std::string name_;
    AudioMixer* mixer_;
    const AudioMixerGroup* parent_;
    float volumeDb_ = 0.0f;
};

// A handle to a group; it keeps the group's mixer alive.
using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

// In data a group is "<mixer path>:<group name>", e.g. "Mixers/Game:Music"; null or "" is none
// (the source then plays straight to the output).
template <> struct FieldTraits<AudioMixerGroupPtr> {
    static void Load(AudioMixerGroupPtr& v, const Json& j, LoadContext& ctx);
    static void Remap(AudioMixerGroupPtr&, const RemapTable&) {}
};

} // namespace engine
