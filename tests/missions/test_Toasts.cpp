// The challenge toasts: their spacing in real time, one toast per challenge, the cache of six, toasts
// that end at once (a replaced challenge, the race left, the tutorial) and the star group shown.

#include "tests/missions/DailyFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/missions/TopPopChallangeMess.h"
#include "game/missions/TopPopMessGenerator.h"
#include "game/race/GameController.h"

namespace {

using Type = TopPopMess::Type;

class ToastsTest : public DailyTest {
protected:
    void SetUp() override {
        DailyTest::SetUp();
        controller = StartGame();
        game = GameController::Instance();
        game->gameState = GameController::GameState::GAME_PLAY;
        generator = MakeGenerator();
        Seconds(3); // the app's first toast would wait for 2.5 s of real time
    }
    static std::vector<TopPopMess*> Cache() {
        std::vector<TopPopMess*> out;
        for (const auto& m : TopPopMessGenerator::Instance()->topMessCache[Type::CHALLANGE]) out.push_back(m.get());
        return out;
    }
    void Ask(int challenge) { controller->currentChallanges[challenge]->GenerateTopMess(2.0f); }
    static float Now() { return engine::Time::realtimeSinceStartup(); }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    MTaskController* controller = nullptr;
    GameController* game = nullptr;
    TopPopMessGenerator* generator = nullptr;
};

TEST_F(ToastsTest, StartsAreSpacedInRealTime) {
    struct Step {
        float wait;    // seconds before asking
        int challenge; // whose toast
        float start;   // seconds after the first ask when it starts showing
    };
    // Two in one frame; one asked 2 s after the latest start waits the full 2.5 s; one asked while another
    // is held back starts 2.5 s after that one; one asked 2.5 s after the latest start shows at once.
    const std::vector<std::vector<Step>> tables = {
        {{0, 0, 0}, {0, 1, 2.5f}},
        {{0, 0, 0}, {2.0f, 1, 4.5f}},
        {{0, 0, 0}, {0, 1, 2.5f}, {0.5f, 2, 5.0f}},
        {{0, 0, 0}, {2.5f, 1, 2.5f}},
    };
    for (size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(t);
        Seconds(8); // every earlier toast has come and gone
        const float first = Now();
        for (const Step& s : tables[t]) {
            Seconds(s.wait);
            Ask(s.challenge);
            EXPECT_NEAR(generator->lastMessTime - first, s.start, 0.02f) << "toast of challenge " << s.challenge;
        }
    }
}

TEST_F(ToastsTest, ASecondToastForTheSameChallengeIsNotMade) {
    Ask(0);
    Ask(0);
    EXPECT_EQ(generator->messStack.size(), 1u);
    EXPECT_EQ(Cache().size(), 5u);
    TopPopMess* shown = generator->messStack[0].get();
    MTaskController::AddMData(MParameter(controller->currentChallanges[0]->taskRef()->mparram, 1));
    Frames(1);
    EXPECT_EQ(generator->messStack.size(), 1u);
    IMChallange* c = controller->currentChallanges[0].get();
    EXPECT_EQ(shown->textLabel2->text(), engine::FormatInt(c->GetValue()) + " / " + engine::FormatInt(c->GetLimmit()))
        << "the shown toast refreshes its numbers";

    Seconds(2.6f); // shown for 2 s, then the hide clip ends it
    EXPECT_TRUE(generator->messStack.empty());
    EXPECT_EQ(Cache().size(), 6u) << "back in the cache";
    EXPECT_FALSE(shown->gameObject()->activeSelf());
}

TEST_F(ToastsTest, ASeventhToastIsMadeFromTheTemplate) {
    while (controller->GetChallangeCount() < 7)
        controller->currentChallanges.push_back(controller->currentChallanges[0]->Copy());
    std::vector<TopPopMess*> cached = Cache();
    ASSERT_EQ(cached.size(), 6u);
    for (int i = 0; i < 7; ++i) Ask(i);
    ASSERT_EQ(generator->messStack.size(), 7u);
    EXPECT_TRUE(Cache().empty());
    TopPopMess* seventh = generator->messStack[6].get();
    EXPECT_EQ(std::count(cached.begin(), cached.end(), seventh), 0);
    EXPECT_EQ(seventh->transform()->parent(), generator->transform());
    Seconds(20);
    EXPECT_EQ(Cache().size(), 7u) << "the made one joins the cache when it ends";
}

TEST_F(ToastsTest, ToastsThatMayNotShowEndAtOnce) {
    // A challenge replaced before its toast was asked for carries -1.
    ChallengeScreens::showChallengeToast("Old", "1 / 3", -1, 2.0f);
    EXPECT_TRUE(generator->messStack.empty());
    EXPECT_EQ(Cache().size(), 6u);

    // Leaving the race while a toast is held back.
    Ask(0);
    Ask(1);
    ASSERT_EQ(generator->messStack.size(), 2u);
    TopPopMess* held = generator->messStack[1].get();
    EXPECT_FALSE(held->myAnimator->enabled()) << "held back, its animator off";
    game->gameState = GameController::GameState::GAME_MAIN_MENU;
    Seconds(2.6f);
    EXPECT_FALSE(held->gameObject()->activeSelf()) << "its delay ended with the race left";
    Seconds(1);
    EXPECT_EQ(Cache().size(), 6u);

    // The tutorial race shows none.
    game->gameState = GameController::GameState::GAME_PLAY;
    game->levelSceneid = -1;
    Ask(2);
    EXPECT_TRUE(generator->messStack.empty());
}

TEST_F(ToastsTest, TheStarGroupFollowsTheReward) {
    for (auto [reward, shown] : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 2}, {9, 2}, {0, 0}}) {
        SCOPED_TRACE(reward);
        Seconds(8);
        Put(controller, 0, reward, 10);
        Ask(0);
        auto* toast = dynamic_cast<TopPopChallangeMess*>(generator->messStack.back().get());
        ASSERT_NE(toast, nullptr);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(toast->stars[i]->activeSelf(), i == shown) << i;
    }
}

} // namespace
