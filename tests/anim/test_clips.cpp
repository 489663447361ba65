/*
 * Plays clips through the Animation component, without a controller, and checks what they change
 * and call. The clips are written inline as JSON and parsed by Clip, so no files are needed. Each
 * test adds a clip, starts it, runs a counted number of sixtieth-second frames and compares the
 * pose or the calls that EventSink recorded. LateReader records positions late in the frame, to
 * show when in the frame poses are applied.
 */
#include "AnimFixture.h"

#include "engine/core/Reflect.h"

using namespace engine;

// Notes in LateUpdate where its object stands, to see this frame's pose.
class LateReader : public Component {
    ENGINE_CLASS(LateReader, Component)

public:
    std::vector<float> seen;
    void LateUpdate() override { seen.push_back(transform()->localPosition().x); }
};
ENGINE_REGISTER(LateReader);

namespace {

class Clips : public AnimFixture {
protected:
    // Builds a clip straight from JSON text. The file name in the context is just a label for
    // messages about bad entries.
    std::shared_ptr<const AnimationClip> Clip(const std::string& json) {
        LoadContext ctx;
        ctx.file = "clip";
        return AnimationClip::FromJson(Json::parse(json), ctx);
    }
};

TEST_F(Clips, APlayerPlaysANamedClipWhoseEndCallsAnOperation) {
    GameObject* popup = GameObject::Create("PopUp");
    GameObject* panel = GameObject::Create("Panel", popup->transform());
    auto* sink = popup->AddComponent<EventSink>();
    auto* player = popup->AddComponent<Animation>();
    // With automatic play off, nothing moves until the test calls Play, so the frames counted
    // below start from zero.
    player->playAutomatically = false;
    player->AddClip(Clip(R"({"name": "Open", "curves": [
        {"path": "Panel", "property": "localScale.x", "curve": {"keys": [[0, 0, 2, 2], [0.5, 1, 2, 2]]}},
        {"path": "Panel", "property": "localScale.y", "curve": {"keys": [[0, 0, 2, 2], [0.5, 1, 2, 2]]}}],
        "events": [{"time": 0.5, "function": "OnOpenEnd"}]})"));
    EXPECT_NE(player->GetClip("Open"), nullptr);
    EXPECT_EQ(player->GetClip("Close"), nullptr);
    // An unknown name gives false and a log message.
    EXPECT_FALSE(player->Play("Close"));
    EXPECT_TRUE(Log::Contains("no clip \"Close\""));

    ASSERT_TRUE(player->Play("Open"));
    // The scale rises by 2 per second, so after 0.25 s it is 0.5, and the event at 0.5 s is still
    // to come.
    Frames(15); // a quarter of a second
    EXPECT_TRUE(player->IsPlaying("Open"));
    EXPECT_NEAR(panel->transform()->localScale().x, 0.5f, 1e-3f);
    EXPECT_TRUE(sink->calls.empty());
    // Thirty-five frames in all are about 0.58 s, past the end of the clip. The event placed
    // exactly on the end still has to arrive, once.
    Frames(20);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"OnOpenEnd"}));
    EXPECT_FLOAT_EQ(panel->transform()->localScale().y, 1.0f) << "it stops on its last frame";

    player->Play("Open"); // again from the start
    Frames(3);
    // Stopped after 0.05 s, the clip never reaches its closing event, so the count stays at one.
    player->Stop();
    Frames(30);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(sink->calls.size(), 1u);
}

TEST_F(Clips, ClipsSwitchObjectsComponentsAndFields) {
    GameObject* root = GameObject::Create("Finish");
    GameObject* panel = GameObject::Create("Panel", root->transform());
    // The panel starts switched off, so the clip has to find it by path while it is inactive.
    panel->SetActive(false);
    auto* sink = root->AddComponent<EventSink>();
    auto* player = root->AddComponent<Animation>();
    player->playAutomatically = false;
    player->AddClip(Clip(R"({"name": "Show", "curves": [
        {"path": "Panel", "property": "active", "curve": [[0, 0], [0.2, 1]]},
        {"property": "EventSink.enabled", "curve": [[0, 1], [0.4, 0]]},
        {"property": "EventSink.glow", "curve": {"keys": [[0, 0, 5, 5], [0.5, 2.5, 5, 5]]}},
        {"path": "Panel", "property": "localPosition.y", "curve": [[0, 0], [0.5, 4]]},
        {"property": "Nothing.here", "curve": [[0, 0]]}]})"));
    EXPECT_TRUE(Log::Contains("cannot animate property \"Nothing.here\""));
    player->Play("Show");
    // At 0.1 s the switch is halfway to its key at 0.2 and still off, while the glow, rising by 5
    // per second, has reached 0.5.
    Frames(6);
    EXPECT_FALSE(panel->activeSelf()) << "a switch steps, it does not ease";
    EXPECT_NEAR(sink->glow, 0.5f, 0.01f);
    // At 0.25 s the panel's key at 0.2 has passed, but the one that disables the sink at 0.4 has
    // not.
    Frames(9);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(sink->enabled());
    Frames(15);
    EXPECT_FALSE(sink->enabled());
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 4.0f);
}

TEST_F(Clips, LoopingClipsCallTheirEventsOnEveryPass) {
    GameObject* go = GameObject::Create("Blinker");
    auto* sink = go->AddComponent<EventSink>();
    auto* player = go->AddComponent<Animation>();
    player->AddClip(Clip(R"({"name": "Blink", "wrapMode": "Loop", "length": 0.25,
        "events": [{"time": 0, "function": "Step", "int": 1}, {"time": 0.125, "function": "Step", "int": 2}]})"));
    player->clip = "Blink";
    // Called by hand because the clip name was set after the component had been added.
    player->OnEnable(); // plays automatically
    Frames(30);         // half a second: two passes
    // Events fall at 0, 0.125, 0.25, 0.375 and 0.5 s. The fifth call belongs to the start of a
    // third pass, which begins exactly at half a second.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Step 1", "Step 2", "Step 1", "Step 2", "Step 1"}));
    EXPECT_TRUE(player->isPlaying());
}

} // namespace

namespace {

TEST_F(Clips, PosesAreSetBeforeLateUpdateOfTheSameFrame) {
    GameObject* go = GameObject::Create("Bone");
    auto* reader = go->AddComponent<LateReader>();
    // The player is added after the reader, so the result can't come from the order of components.
    // If poses were set after LateUpdate, the first reading would be 0.
    auto* player = go->AddComponent<Animation>();
    player->AddClip(Clip(R"({"name": "Slide", "curves": [{"property": "localPosition.x",
        "curve": {"keys": [[0, 0, 60, 60], [1, 60, 60, 60]]}}]})"));
    player->Play("Slide");
    Frames(3);
    ASSERT_EQ(reader->seen.size(), 3u);
    EXPECT_NEAR(reader->seen[0], 1.0f, 1e-3f); // one frame at 60 units per second
    EXPECT_NEAR(reader->seen[2], 3.0f, 1e-3f);
}

} // namespace
