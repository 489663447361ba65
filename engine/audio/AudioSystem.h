#pragma once

#include "engine/audio/AudioOutput.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;
class NullAudioOutput;

// The engine's mixer: it keeps the voices of every source, computes their gain (source volume, mixer
// groups, distance to the listener) at the end of each frame and hands them to the output.
//
// The output is chosen on first use from the setting "audio.output": "auto" (the default) opens the
// sound device unless the run is headless, "openal" always tries the device, "null" never does. When
// the device does not open, the recording null output takes over and the game goes on. "audio.device"
// names a device other than the default.
class AudioSystem final : public EngineSystem {
public:
    static AudioSystem& Get();

    AudioOutput& output() { return *output_; }
    // The null output when it is in use, else none.
    NullAudioOutput* nullOutput() { return null_; }
    // Replaces the output; every voice stops. Tests use UseNullOutput.
    void UseOutput(std::unique_ptr<AudioOutput> output);
    NullAudioOutput& UseNullOutput();
    // Chooses the output again from the settings (after the engine decided whether it is headless).
    void Reopen();

    // ---- used by AudioSource and AudioListener ----
    void PlaySource(AudioSource* source);
    void PlayOneShot(AudioSource* source, AudioClipPtr clip, float volumeScale);
    void StopSource(const AudioSource* source);
    bool IsPlaying(const AudioSource* source) const;
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

    // Voices asked for or playing.
    size_t voiceCount() const { return voices_.size(); }

    int order() const override { return 100; }
    void FrameEnd() override;

    ~AudioSystem() override;

private:
    AudioSystem();
    struct Voice {
        Ref<AudioSource> source;
        AudioClipPtr clip;
        float volumeScale = 1.0f;
        bool oneShot = false;
        bool started = false;
        AudioOutput::VoiceId id = 0;
    };
    std::unique_ptr<AudioOutput> ChooseOutput() const;
    VoiceParams ParamsOf(const Voice& voice, const AudioSource& source, const Vector3* listener) const;
    const AudioListener* ActiveListener() const;
    void StopAll();

    std::unique_ptr<AudioOutput> output_;
    NullAudioOutput* null_ = nullptr;
    std::vector<Voice> voices_;
    std::vector<Ref<AudioListener>> listeners_;
};

} // namespace engine
