/*
 * Plays voices through an OpenAL context that it owns together with its device. Each clip is
 * uploaded once into a buffer that voices share, and each voice takes an OpenAL source, reused
 * from the idle list when there is one. Stop is what returns a source to that list: a voice that
 * has finished keeps its source and its place under the voice limit until then.
 */
#include "engine/audio/OpenALOutput.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cmath>

namespace engine {

std::unique_ptr<OpenALOutput> OpenALOutput::Open(const char* deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context has to go before the device it was made on can be closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALOutput> out(new OpenALOutput());
    out->device_ = device;
    out->context_ = context;
    const ALCchar* spec = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->deviceName_ = std::string("openal: ") + (spec ? spec : "device");
    alDistanceModel(AL_NONE);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerf(AL_GAIN, 1.0f);
    return out;
}

OpenALOutput::~OpenALOutput() {
    // Another output may have opened since: free this one's names in its own context, then give the
    // other its context back.
    ALCcontext* mine = static_cast<ALCcontext*>(context_);
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(mine);
    for (auto& [id, source] : voices_) {
        alSourceStop(source);
        // Sources still in use join the idle ones, so the loop below deletes them all. That must
        // come before the buffers, since OpenAL will not delete a buffer attached to a source.
        idleSources_.push_back(source);
    }
    for (unsigned source : idleSources_) alDeleteSources(1, &source);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    // Leaves no context current if this one was, since it is about to be destroyed.
    alcMakeContextCurrent(previous == mine ? nullptr : previous);
    alcDestroyContext(mine);
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenALOutput::BufferOf(const AudioClipPtr& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.id;
    // Clears any earlier error, so the check below tells only of this call.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& data = clip->data();
    alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                 static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        // The failure is not cached, so each later start of the clip tries the upload again.
        Log::Error("audio clip \"" + clip->name() + "\" could not be handed to the sound device");
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

void OpenALOutput::Apply(unsigned source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, p.gain);
    alSourcef(source, AL_PITCH, p.pitch);
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // A point on the unit circle in front of the listener: direction only, so only panning.
    float pan = std::fmax(-1.0f, std::fmin(1.0f, p.pan));
    // Pan 0.6 becomes the point (0.6, 0, -0.8), at distance 1. The clamp above keeps the square
    // root from going negative.
    alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

AudioOutput::VoiceId OpenALOutput::Start(const VoiceStart& voice) {
    if (!voice.clip || voice.clip->data().empty() || voices_.size() >= kMaxVoices) return 0;
    unsigned buffer = BufferOf(voice.clip);
    if (!buffer) return 0;
    ALuint source = 0;
    if (!idleSources_.empty()) {
        source = idleSources_.back();
        idleSources_.pop_back();
    } else {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Set once when the source is made; it still holds when the source is reused from the idle
        // list.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source, voice.params);
    alSourcePlay(source);
    VoiceId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    voices_[id] = source;
    return id;
}

void OpenALOutput::Update(VoiceId id, const VoiceParams& params) {
    if (auto it = voices_.find(id); it != voices_.end()) Apply(it->second, params);
}

void OpenALOutput::Stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    alSourceStop(it->second);
    // Detaches the clip's buffer, so an idle source holds none until its next start.
    alSourcei(it->second, AL_BUFFER, 0);
    idleSources_.push_back(it->second);
    voices_.erase(it);
}

bool OpenALOutput::IsPlaying(VoiceId id) const {
    auto it = voices_.find(id);
    // An unknown id, 0 included, reads as not playing.
    if (it == voices_.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
}

} // namespace engine
