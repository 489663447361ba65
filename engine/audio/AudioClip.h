#pragma once

#include "engine/core/ClassInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A decoded sound: 16-bit interleaved samples, one or two channels. Clips are assets shared by
// every source that plays them; they never change once made.
class AudioClip {
public:
    // A clip by content path without extension ("Sounds/coin_1" is content/Sounds/coin_1.ogg or .wav),
    // or one registered under that path; a bare name ("coin_1") is looked for under Sounds/. Loaded once
    // and cached; none (and a logged error) when the file is missing, unreadable or outside the content
    // folder.
    static AudioClipPtr Load(std::string_view path);
    // A clip made in code (synthesised at start). Samples are mono, in [-1, 1].
    static AudioClipPtr Create(std::string name, const std::vector<float>& samples, int frequency);
    // Makes a clip findable by Load under a path (synthesised clips, tests).
    static void Register(std::string_view path, AudioClipPtr clip);
    // Forgets the cache; clips still held by sources stay valid.
    static void UnloadAll();

    // Reads a sound file (any format libsndfile knows); none and a logged error on failure.
    static AudioClipPtr Decode(const std::string& filePath, std::string name);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    size_t samples() const { return channels_ > 0 ? data_.size() / static_cast<size_t>(channels_) : 0; }
    // Seconds at pitch 1.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0; }
    const std::vector<int16_t>& data() const { return data_; }

    // Longest clip accepted from a file: ten minutes at 48 kHz stereo.
    static constexpr size_t kMaxSampleValues = size_t{10} * 60 * 48000 * 2;

private:
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> data)
        : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(data)) {}

    std::string name_;
    int channels_ = 1;
    int frequency_ = 22050;
    std::vector<int16_t> data_;
};

// In data a clip is its content path, "Sounds/coin_1", or its name, "coin_1"; null or "" is no clip.
template <> struct FieldTraits<AudioClipPtr> {
    static void Load(AudioClipPtr& v, const Json& j, LoadContext& ctx);
    static void Remap(AudioClipPtr&, const RemapTable&) {}
};

} // namespace engine
