#include "tests/audio/AudioFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALOutput.h"

#include <cstdlib>

using namespace engine;

// OpenAL reads its driver list once per process: ask for its own null device (no sound card here)
// before anything opens it, unless the person running the tests chose drivers themselves.
static const int kUseOpenALNullDriver = ::setenv("ALSOFT_DRIVERS", "null", 0);

class OpenALOutputTest : public AudioFixture {};

TEST_F(OpenALOutputTest, VoicesPlayAndStopOnTheDevice) {
    auto device = OpenALOutput::Open();
    if (!device) GTEST_SKIP() << "OpenAL opens no device here";
    auto clip = Clip("tone", 2.0f);
    VoiceStart start;
    start.clip = clip;
    start.params.gain = 0.5f;
    start.params.pitch = 2.5f;
    start.params.pan = -0.5f;
    AudioOutput::VoiceId id = device->Start(start);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(device->IsPlaying(id));
    start.params.loop = true;
    device->Update(id, start.params);
    device->Stop(id);
    EXPECT_FALSE(device->IsPlaying(id));
    EXPECT_EQ(device->Start(VoiceStart{}), 0u); // no clip, no voice
}

TEST_F(OpenALOutputTest, ClosingAnOlderOutputLeavesTheNewerPlaying) {
    auto older = OpenALOutput::Open();
    auto newer = OpenALOutput::Open();
    if (!older || !newer) GTEST_SKIP() << "OpenAL opens no device here";
    VoiceStart start;
    start.clip = Clip("tone", 2.0f);
    ASSERT_NE(older->Start(start), 0u);
    older.reset();
    AudioOutput::VoiceId id = newer->Start(start);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(newer->IsPlaying(id));
}

TEST_F(OpenALOutputTest, AMissingDeviceFallsBackToTheRecordingOutput) {
    AudioSystem::Get().Reopen(); // headless by default: no device is even tried
    ASSERT_NE(AudioSystem::Get().nullOutput(), nullptr);
    EXPECT_FALSE(Log::Contains("no sound device", Log::Level::Info));
    Settings::Set("audio.output", "openal");
    Settings::Set("audio.device", "no such device");
    AudioSystem::Get().Reopen();
    ASSERT_NE(AudioSystem::Get().nullOutput(), nullptr);
    EXPECT_TRUE(Log::Contains("no sound device opened", Log::Level::Info));
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->clip = Clip("beep");
    s->Play();
    Frames(1);
    EXPECT_EQ(AudioSystem::Get().nullOutput()->played().size(), 1u);
}
