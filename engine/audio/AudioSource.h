#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"

namespace engine {

// How a positional source fades with distance from the listener.
enum class AudioRolloffMode { Logarithmic, Linear, Custom };

// Plays clips on its object. The fields are read by the audio system every frame, so a change of
// volume or pitch reaches a playing sound; giving the source another clip stops what it plays.
// Sounds asked for during a frame start at its end, with the mixer levels then in force.
class AudioSource : public Component {
    ENGINE_CLASS(AudioSource, Component)
public:
    AudioClipPtr clip;
    AudioMixerGroupPtr outputAudioMixerGroup; // none: straight to the output
    float volume = 1.0f;                      // 0..1
    float pitch = 1.0f;                       // playback rate, 0.01..3
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true; // plays `clip` whenever the source is enabled
    // 0: not positional (heard the same everywhere); 1: fully placed by its position in the x-y plane.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float reverbZoneMix = 1.0f; // kept for copying; no reverb zones here

    // Starts `clip` from the beginning, cutting what the source played; nothing without a clip or
    // while the source is disabled or its object inactive.
    void Play();
    // Plays a clip once over whatever the source plays, at the source's volume times the scale.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
    // Stops the source's sound and its one-shots.
    void Stop();
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(ClassBuilder<Component>& b);
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::AudioRolloffMode, {engine::AudioRolloffMode::Logarithmic, "Logarithmic"},
                  {engine::AudioRolloffMode::Linear, "Linear"}, {engine::AudioRolloffMode::Custom, "Custom"});
