#pragma once

#include "engine/audio/AudioMixerGroup.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A tree of groups with a "Master" root, and parameters exposed by name: each exposed parameter is
// one group's volume in dB. Values are kept exactly as set, so they read back unchanged.
//
// Mixers are assets: content/<path>.json holds
//   {"groups": [{"name": "Music", "parent": "Master", "volume": 0}, ...],
//    "exposed": {"volume_m": "Music", ...}}
// where groups are listed after their parent and "Master" exists without being listed.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    // Cached by path; none (and a logged error naming the file) when missing or broken.
    static std::shared_ptr<AudioMixer> Load(std::string_view path);
    // An empty mixer made in code (its "Master" group only).
    static std::shared_ptr<AudioMixer> Create(std::string name);
    // Makes a mixer made in code findable by Load under a path.
    static void Register(std::string_view path, std::shared_ptr<AudioMixer> mixer);
    static void UnloadAll();

    const std::string& name() const { return name_; }

    // A new group under the named parent ("Master" when empty); none when the name is taken or the
    // parent unknown.
    AudioMixerGroupPtr AddGroup(std::string name, std::string_view parent = {});
    AudioMixerGroupPtr FindGroup(std::string_view name);
    AudioMixerGroupPtr master() { return FindGroup("Master"); }
    // Exposes a group's volume under a parameter name; false when the group is unknown.
    bool ExposeParameter(std::string name, std::string_view group);

    // Sets an exposed parameter (dB); false and a logged error for an unknown name or a value that
    // is not a number.
    bool SetFloat(std::string_view name, float value);
    // Reads an exposed parameter exactly as last set; false (value untouched) for an unknown name.
    bool GetFloat(std::string_view name, float& value) const;
    // Back to the value the mixer was loaded with.
    bool ClearFloat(std::string_view name);

private:
    struct Exposed {
        AudioMixerGroup* group;
        float initial;
    };
    struct PrivateTag {};

public:
    AudioMixer(PrivateTag, std::string name);

private:
    AudioMixerGroupPtr Handle(AudioMixerGroup* group);
    static std::shared_ptr<AudioMixer> Parse(const std::string& file, std::string name);

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::unordered_map<std::string, Exposed> exposed_;
};

} // namespace engine
