/*
 * Imitates playback without a device: a start is recorded and opens a voice, Advance moves that
 * voice through its clip and erases it at the end, and a voice is playing for as long as it is in
 * the map. The records are separate from the live voices, so stopping a voice leaves its record in
 * place.
 */
#include "engine/audio/NullAudioOutput.h"

#include "engine/core/Time.h"

#include <cmath>

namespace engine {

AudioOutput::VoiceId NullAudioOutput::Start(const VoiceStart& voice) {
    if (!voice.clip) return 0;
    Played p;
    p.clip = voice.clip->name();
    p.group = voice.group;
    p.volume = voice.volume;
    p.gain = voice.params.gain;
    p.pitch = voice.params.pitch;
    p.loop = voice.params.loop;
    p.oneShot = voice.oneShot;
    p.time = Time::realtimeAsDouble();
    p.position = voice.position;
    played_.push_back(std::move(p));
    if (played_.size() > kMaxRecords) played_.pop_front();

    VoiceId id = nextId_++;
    // Id 0 means a failed start, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    voices_[id] = Voice{0.0, voice.clip->length(), voice.params, voice.clip->name()};
    return id;
}

void NullAudioOutput::Update(VoiceId id, const VoiceParams& params) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.params = params;
}

void NullAudioOutput::Stop(VoiceId id) { voices_.erase(id); }

bool NullAudioOutput::IsPlaying(VoiceId id) const { return voices_.count(id) != 0; }

void NullAudioOutput::Advance(double seconds) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // Pitch scales the clock: half a second at pitch 2 moves one second into the clip.
        v.position += seconds * v.params.pitch;
        if (v.position >= v.length) {
            if (v.params.loop && v.length > 0) {
                // Keeps the overshoot, so 2.5 in a clip of length 2 goes on at 0.5. A looping clip
                // of length 0 is erased instead, as fmod by zero gives NaN.
                v.position = std::fmod(v.position, v.length);
            } else {
                it = voices_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

std::vector<NullAudioOutput::Live> NullAudioOutput::LiveVoices() const {
    std::vector<Live> out;
    for (const auto& [id, v] : voices_) out.push_back(Live{v.clip, v.params});
    return out;
}

std::vector<NullAudioOutput::Played> NullAudioOutput::PlayedClip(std::string_view clip) const {
    std::vector<Played> out;
    for (const Played& p : played_)
        if (p.clip == clip) out.push_back(p);
    return out;
}

} // namespace engine
