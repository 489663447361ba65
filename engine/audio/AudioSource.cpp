/*
 * The component side of playback: it registers the fields with reflection and turns play and stop
 * requests into calls on the audio system. The voices live there, so a source holds no playback
 * state of its own and has to ask the system whether it is playing. Enabling may start the clip,
 * while disabling and destroying both stop everything the source plays.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflect.h"

namespace engine {

ENGINE_REGISTER(AudioSource);

void AudioSource::Reflect(ClassBuilder<Component>& b) {
    b.Field("clip", &AudioSource::clip)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("reverbZoneMix", &AudioSource::reverbZoneMix);
    b.Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || gameObject()->isTemplate()) return;
    // A source without a clip still gets here: PlaySource then cuts the current voice and queues
    // nothing.
    AudioSystem::Get().PlaySource(this);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled() || gameObject()->isTemplate()) return;
    AudioSystem::Get().PlayOneShot(this, std::move(oneShot), volumeScale);
}

void AudioSource::Stop() { AudioSystem::Get().StopSource(this); }

bool AudioSource::isPlaying() const { return AudioSystem::Get().IsPlaying(this); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

} // namespace engine
