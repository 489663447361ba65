/*
 * Enters a listener in the audio system while it is enabled and takes it out when disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflect.h"

namespace engine {

ENGINE_REGISTER(AudioListener);

void AudioListener::OnEnable() { AudioSystem::Get().AddListener(this); }

void AudioListener::OnDisable() { AudioSystem::Get().RemoveListener(this); }

} // namespace engine
