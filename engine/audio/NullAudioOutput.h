#pragma once

#include "engine/audio/AudioOutput.h"

#include <deque>
#include <map>

namespace engine {

// The output used headless and wherever no sound device opens: voices run on the frame clock so
// is-playing and looping behave as with a device, and every start is recorded for tests.
class NullAudioOutput final : public AudioOutput {
public:
    struct Played {
        std::string clip;  // the clip's name
        std::string group; // the mixer group's name, "" when none
        float volume = 1;  // source volume before the mixer
        float gain = 1;    // what would reach the speakers
        float pitch = 1;
        bool loop = false;
        bool oneShot = false;
        double time = 0; // real seconds since start-up
        Vector3 position;
    };

    std::string_view name() const override { return "null"; }
    VoiceId Start(const VoiceStart& voice) override;
    void Update(VoiceId id, const VoiceParams& params) override;
    void Stop(VoiceId id) override;
    bool IsPlaying(VoiceId id) const override;
    void Advance(double seconds) override;

    // Oldest first; the oldest are dropped past kMaxRecords so long headless runs stay small.
    const std::deque<Played>& played() const { return played_; }
    std::vector<Played> PlayedClip(std::string_view clip) const;
    void ClearPlayed() { played_.clear(); }
    size_t voiceCount() const { return voices_.size(); }

    // A voice still playing, with the parameters the mixer last gave it.
    struct Live {
        std::string clip;
        VoiceParams params;
    };
    std::vector<Live> LiveVoices() const;

    static constexpr size_t kMaxRecords = 4096;

private:
    struct Voice {
        double position = 0; // seconds into the clip
        double length = 0;
        VoiceParams params;
        std::string clip;
    };
    std::map<VoiceId, Voice> voices_; // in start order
    std::deque<Played> played_;
    VoiceId nextId_ = 1;
};

} // namespace engine
