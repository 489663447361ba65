/*
 * Prepares what the audio tests share: an output that records voices, a mixer with two groups, and
 * short generated clips. A test creates a clip, lets a source play it, steps frames through
 * CoreFixture and then reads the result from out_ or LiveVoice. Mixer and clip are registered by
 * path, so JSON templates and Load calls can find them without a file on disk.
 */
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/Settings.h"
#include "tests/core/CoreFixture.h"

#include <cmath>
#include <string>
#include <vector>

// A clean world with the recording output and a game-like mixer registered as "Mixers/Test".
class AudioFixture : public CoreFixture {
protected:
    // CoreFixture::SetUp comes first because it sets the content folder.
    void SetUp() override {
        CoreFixture::SetUp();
        engine::Settings::Reload();
        engine::AudioClip::UnloadAll();
        engine::AudioMixer::UnloadAll();
        out_ = &engine::AudioSystem::Get().UseNullOutput();
        mixer_ = engine::AudioMixer::Create("Test");
        music_ = mixer_->AddGroup("Music");
        sound_ = mixer_->AddGroup("Sound");
        mixer_->ExposeParameter("volume_m", "Music");
        mixer_->ExposeParameter("volume_s", "Sound");
        engine::AudioMixer::Register("Mixers/Test", mixer_);
    }
    void TearDown() override {
        CoreFixture::TearDown();
        engine::AudioSystem::Get().UseNullOutput();
        engine::AudioClip::UnloadAll();
        engine::AudioMixer::UnloadAll();
    }

    // A mono clip of the given length (a quiet tone), registered under "Sounds/<name>".
    static engine::AudioClipPtr Clip(const std::string& name, float seconds = 0.5f, int frequency = 22050) {
        // The count is length times rate, so the defaults give 0.5 * 22050 = 11025 samples.
        std::vector<float> samples(static_cast<size_t>(seconds * static_cast<float>(frequency)));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
        auto clip = engine::AudioClip::Create(name, samples, frequency);
        engine::AudioClip::Register("Sounds/" + name, clip);
        return clip;
    }

    // Keeps the snapshot in live_ so the returned pointer outlives the call. The next call
    // replaces the snapshot, so don't hold an earlier result across it. The first match wins; null
    // means no such voice.
    const engine::NullAudioOutput::Live* LiveVoice(const std::string& clip) {
        live_ = out_->LiveVoices();
        for (const auto& v : live_)
            if (v.clip == clip) return &v;
        return nullptr;
    }

    engine::NullAudioOutput* out_ = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer_;
    engine::AudioMixerGroupPtr music_, sound_;
    std::vector<engine::NullAudioOutput::Live> live_;
};
