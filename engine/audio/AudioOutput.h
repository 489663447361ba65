#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// What the mixer computed for one playing voice.
struct VoiceParams {
    float gain = 1.0f;  // final linear gain: source volume, mixer groups and distance
    float pitch = 1.0f; // playback rate, already clamped to what outputs accept
    float pan = 0.0f;   // -1 left .. 1 right
    bool loop = false;
};

// A voice as it starts, with what the null output records of it.
struct VoiceStart {
    AudioClipPtr clip;
    VoiceParams params;
    std::string group;   // name of the mixer group it is routed to, "" when none
    float volume = 1.0f; // the source's volume (times the one-shot scale), before the mixer
    bool oneShot = false;
    Vector3 position;
};

// Where voices are played: a sound device or the recording null output. Every call is cheap and
// never fails loudly: a voice that cannot start is id 0 and reads as not playing.
class AudioOutput {
public:
    using VoiceId = uint32_t;

    virtual ~AudioOutput() = default;
    virtual std::string_view name() const = 0;
    virtual VoiceId Start(const VoiceStart& voice) = 0;
    virtual void Update(VoiceId id, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId id) = 0;
    virtual bool IsPlaying(VoiceId id) const = 0;
    // Moves playback on by real seconds; device outputs play on their own clock and ignore it.
    virtual void Advance(double /*seconds*/) {}
};

} // namespace engine
