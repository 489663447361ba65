#pragma once

#include "engine/audio/AudioOutput.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// Voices on a sound device through OpenAL. Distance is computed by the mixer, so OpenAL only pans:
// every source is relative to the listener with distance attenuation off.
class OpenALOutput final : public AudioOutput {
public:
    // The default device (or the named one); none when it does not open.
    static std::unique_ptr<OpenALOutput> Open(const char* deviceName = nullptr);
    ~OpenALOutput() override;

    std::string_view name() const override { return deviceName_; }
    VoiceId Start(const VoiceStart& voice) override;
    void Update(VoiceId id, const VoiceParams& params) override;
    void Stop(VoiceId id) override;
    bool IsPlaying(VoiceId id) const override;

    // Voices at once; a start beyond it is dropped (a real device has a few hundred at most).
    static constexpr size_t kMaxVoices = 128;

private:
    OpenALOutput() = default;
    unsigned BufferOf(const AudioClipPtr& clip);
    void Apply(unsigned source, const VoiceParams& params);

    struct Buffer {
        AudioClipPtr clip; // keeps the address the cache is keyed by alive
        unsigned id = 0;
    };
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string deviceName_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::unordered_map<VoiceId, unsigned> voices_;
    std::vector<unsigned> idleSources_;
    VoiceId nextId_ = 1;
};

} // namespace engine
