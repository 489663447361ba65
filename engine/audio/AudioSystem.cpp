/*
 * Keeps one list of voices for all sources and brings the output in line with it once a frame.
 * Play requests only queue a voice that is not started yet; FrameEnd computes its gain, pitch and
 * pan, starts it, and updates it on later frames until it ends. Stopping acts on the output at
 * once. Voice ids belong to the output that issued them, so the list is emptied before the output
 * is replaced.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/audio/OpenALOutput.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Horizontal offset at which a placed sound is panned as far as it goes.
constexpr float kPanWidth = 12.0f;
constexpr float kMaxPan = 0.8f;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Works on cleaned distances: the minimum is at least 0.01 and the maximum at least the minimum,
// so the inverse-distance division below has no zero divisor.
float Attenuation(const AudioSource& s, float distance) {
    float minD = std::max(Finite(s.minDistance, 1.0f), 0.01f);
    float maxD = std::max(Finite(s.maxDistance, 500.0f), minD);
    if (distance <= minD) return 1.0f;
    if (s.rolloffMode == AudioRolloffMode::Linear) {
        // With no range to fade over, the sound cuts off at the minimum distance; this also avoids
        // dividing by zero.
        if (maxD <= minD) return 0.0f;
        return std::clamp((maxD - distance) / (maxD - minD), 0.0f, 1.0f);
    }
    // Logarithmic (and Custom, which has no curve here): inverse distance, held beyond the maximum.
    return minD / std::min(distance, maxD);
}
} // namespace

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem::AudioSystem() {
    World::Get().AddSystem(this);
    UseOutput(ChooseOutput());
    // Close the device on a clean quit, before the libraries go away.
    Application::AddQuitHandler([] { Get().UseNullOutput(); });
}

AudioSystem::~AudioSystem() {
    StopAll();
    World::Get().RemoveSystem(this);
}

std::unique_ptr<AudioOutput> AudioSystem::ChooseOutput() const {
    std::string mode = Settings::GetString("audio.output", "auto");
    if (mode != "auto" && mode != "openal" && mode != "null") {
        Log::Error("setting audio.output \"" + mode + "\" is not auto, openal or null; using auto");
        mode = "auto";
    }
    bool wantDevice = mode == "openal" || (mode == "auto" && !Application::isHeadless());
    if (wantDevice) {
        std::string deviceName = Settings::GetString("audio.device");
        if (auto device = OpenALOutput::Open(deviceName.empty() ? nullptr : deviceName.c_str())) {
            Log::Info("audio: playing on " + std::string(device->name()));
            return device;
        }
        Log::Info("audio: no sound device opened; sounds are recorded, not heard");
    }
    return std::make_unique<NullAudioOutput>();
}

void AudioSystem::StopAll() {
    // There is no output yet on the first call, which comes from the constructor through
    // UseOutput.
    if (output_)
        for (const Voice& v : voices_)
            if (v.started) output_->Stop(v.id);
    voices_.clear();
}

void AudioSystem::UseOutput(std::unique_ptr<AudioOutput> output) {
    StopAll();
    output_ = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    // Kept in step with output_: it is null while a device plays, and UseNullOutput relies on it
    // being set here.
    null_ = dynamic_cast<NullAudioOutput*>(output_.get());
}

NullAudioOutput& AudioSystem::UseNullOutput() {
    UseOutput(std::make_unique<NullAudioOutput>());
    return *null_;
}

void AudioSystem::Reopen() {
    // Close the device before opening it again.
    UseNullOutput();
    UseOutput(ChooseOutput());
}

void AudioSystem::PlaySource(AudioSource* source) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        // One-shots are left alone. The old voice goes before the clip is looked at, so playing
        // with no clip still silences the source.
        if (!it->oneShot && it->source.get() == source) {
            if (it->started) output_->Stop(it->id);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    if (!source->clip) return;
    voices_.push_back(Voice{source, source->clip, 1.0f, false, false, 0});
}

void AudioSystem::PlayOneShot(AudioSource* source, AudioClipPtr clip, float volumeScale) {
    // A scale that is not finite becomes 0, which keeps NaN out of the gain.
    voices_.push_back(Voice{source, std::move(clip), Finite(volumeScale, 0.0f), true, false, 0});
}

void AudioSystem::StopSource(const AudioSource* source) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->source.get() == source) {
            if (it->started) output_->Stop(it->id);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

bool AudioSystem::IsPlaying(const AudioSource* source) const {
    // A queued voice counts as playing, so a source reads as playing right after Play, before the
    // output knows of it.
    for (const Voice& v : voices_)
        if (v.source.get() == source && (!v.started || output_->IsPlaying(v.id))) return true;
    return false;
}

void AudioSystem::AddListener(AudioListener* listener) {
    // Removing first keeps a listener from being listed twice; one added again moves to the end.
    RemoveListener(listener);
    listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    // Entries whose listener is gone are swept out along with the one asked for.
    std::erase_if(listeners_, [listener](const Ref<AudioListener>& l) { return !l || l.get() == listener; });
}

const AudioListener* AudioSystem::ActiveListener() const {
    // The earliest added listener that is active wins; the others are ignored until it is disabled
    // or gone.
    for (const Ref<AudioListener>& l : listeners_)
        if (l && l->isActiveAndEnabled()) return l.get();
    return nullptr;
}

VoiceParams AudioSystem::ParamsOf(const Voice& voice, const AudioSource& s, const Vector3* listener) const {
    VoiceParams p;
    float gain =
        std::clamp(Finite(s.volume, 0.0f), 0.0f, 1.0f) * (voice.oneShot ? std::max(voice.volumeScale, 0.0f) : 1.0f);
    // Muting only zeroes the gain. The voice runs on, so unmuting is heard from wherever the clip
    // has got to.
    if (s.mute) gain = 0.0f;
    if (s.outputAudioMixerGroup) gain *= s.outputAudioMixerGroup->Gain();
    float blend = std::clamp(Finite(s.spatialBlend, 0.0f), 0.0f, 1.0f);
    if (listener && blend > 0.0f) {
        Vector3 at = s.transform()->position();
        float dx = at.x - listener->x, dy = at.y - listener->y;
        float attenuation = Attenuation(s, std::sqrt(dx * dx + dy * dy));
        // Blends between full level and the attenuated one: blend 0.5 with attenuation 0.25 gives
        // 1 + 0.5 * -0.75 = 0.625.
        gain *= 1.0f + blend * (attenuation - 1.0f);
        // An offset of 6 to the right at full blend pans by 0.5; from 9.6 on the pan is held at
        // 0.8.
        p.pan = blend * std::clamp(dx / kPanWidth, -kMaxPan, kMaxPan);
    }
    p.gain = gain;
    p.pitch = std::clamp(Finite(s.pitch, 1.0f), 0.01f, 3.0f);
    // A one-shot ignores the source's loop flag, so it ends by itself.
    p.loop = !voice.oneShot && s.loop;
    return p;
}

void AudioSystem::FrameEnd() {
    // Time moves on before the voices are visited, so one that has just run out is dropped in this
    // pass and one started below does not lose a frame.
    output_->Advance(Time::unscaledDeltaTime());
    Vector3 listenerAt;
    const AudioListener* listener = ActiveListener();
    if (listener) listenerAt = listener->transform()->position();

    for (auto it = voices_.begin(); it != voices_.end();) {
        AudioSource* s = it->source.get();
        // A source that is gone, or was given another clip, ends its sound.
        bool ended = !s || (it->started && !output_->IsPlaying(it->id)) || (!it->oneShot && s->clip != it->clip);
        if (ended) {
            // Called even when the voice ran out by itself, because the OpenAL output holds on to
            // its source until it is stopped.
            if (it->started) output_->Stop(it->id);
            it = voices_.erase(it);
            continue;
        }
        VoiceParams params = ParamsOf(*it, *s, listener ? &listenerAt : nullptr);
        if (it->started) {
            output_->Update(it->id, params);
        } else {
            VoiceStart start;
            start.clip = it->clip;
            start.params = params;
            start.group = s->outputAudioMixerGroup ? s->outputAudioMixerGroup->name() : std::string();
            start.volume = std::clamp(Finite(s->volume, 0.0f), 0.0f, 1.0f) * (it->oneShot ? it->volumeScale : 1.0f);
            start.oneShot = it->oneShot;
            start.position = s->transform()->position();
            it->id = output_->Start(start);
            it->started = true;
            // The output refused the voice. It is dropped, not tried again next frame.
            if (it->id == 0) {
                it = voices_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

} // namespace engine
