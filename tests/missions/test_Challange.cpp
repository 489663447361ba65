/*
 * Checks a single challenge without its controller: how its target, price and video skips are
 * drawn, which events it counts, when it shows a toast, and how it completes, pays and is saved.
 * Events go in through Add and Set as a kind with a value and an optional second value; results
 * are read from the challenge, the profile's stars, the recorded toasts and the store. A challenge
 * must be activated under a holder before it is fed, and one loaded from the store needs its task
 * attached before that.
 */
#include "tests/missions/MissionsFixture.h"

#include "game/missions/MChallange.h"

namespace {

class ChallangeTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        profile = StartRun();
        holder = engine::GameObject::Create("Holder")->transform();
        gems = Template("Gems", K::gems);
    }
    // Passes the target and the stars in directly, so neither the curves nor the level play a
    // part. The second value is 0, so only events carrying 0 count.
    MChallange Fixed(int target, int stars = 1, bool perRound = false) {
        MChallange c(0, gems, nullptr, perRound, stars, target, 0);
        c.Activate(holder);
        return c;
    }
    PlayerInfo* profile = nullptr;
    engine::Transform* holder = nullptr;
    MTask* gems = nullptr;
};

TEST_F(ChallangeTest, TargetsAreRoundedByTheirSize) {
    struct Case {
        float curve;
        int target;
    };
    // The step grows with the size: 999 falls to a multiple of 5, 1234 to a multiple of 500, and
    // 123456 to a multiple of 5000. Zero, negative and not-a-number inputs give 1, so a challenge
    // can never start with a target that is already met.
    for (const Case& c : std::vector<Case>{{50.2f, 50},
                                           {49.1f, 50},
                                           {7.0f, 7},
                                           {999, 995},
                                           {1001, 1000},
                                           {1234, 1000},
                                           {99999, 99500},
                                           {123456, 120000},
                                           {999999, 995000},
                                           {1234567, 1230000},
                                           {0, 1},
                                           {-20, 1},
                                           {std::numeric_limits<float>::quiet_NaN(), 1}})
        EXPECT_EQ(MChallange::RoundLimmit(c.curve), c.target) << c.curve;
}

TEST_F(ChallangeTest, DrawnChallengesReadTheCurveAndTheForcedPrice) {
    gems->progressCurve = engine::AnimationCurve({{0, 100}, {10, 1234}});
    gems->progressLocalCurve = engine::AnimationCurve({{0, 10}, {10, 20}});
    // The forced price applies from level 8 on: the level 5 challenge keeps the 1 star it was
    // given, the level 10 one gets 3.
    gems->forcePrice = 3;
    gems->forcePriceMinLvl = 8;
    MChallange low(5, gems, nullptr, false, 1);
    EXPECT_EQ(low.starReward(), 1.0f);
    MChallange high(10, gems, nullptr, true, 1);
    EXPECT_EQ(high.starReward(), 3.0f);
    EXPECT_TRUE(high.IsPerRound());
    // A per-round challenge reads the local curve, 20 at level 10. The global one reads 1234 from
    // the other curve, which rounding brings to 1000.
    EXPECT_EQ(high.GetLimmit(), 20);
    MChallange global(10, gems, nullptr, false, 2);
    EXPECT_EQ(global.GetLimmit(), 1000);
    // A task marked global overrides the per-round request, so the target comes from the global
    // curve again.
    gems->globalOnly = true;
    MChallange notPerRound(10, gems, nullptr, true, 1);
    EXPECT_FALSE(notPerRound.IsPerRound());
    EXPECT_EQ(notPerRound.GetLimmit(), 1000);
    EXPECT_EQ(notPerRound.GetSubValue(), 1);
}

TEST_F(ChallangeTest, VideoSkipsFollowThePlayersLevel) {
    struct Case {
        int level;
        int skips;
    };
    for (const Case& c : std::vector<Case>{{1, 1}, {8, 1}, {9, 2}, {50, 2}, {51, 3}}) {
        // The level is written to the store and the profile restarted, so it is loaded the way a
        // real run loads it. The template is made again for the new start.
        IntEnc(c.level).SerializeStr("level");
        profile = Restart();
        gems = Template("Gems", K::gems);
        ASSERT_EQ(profile->level(), c.level);
        std::set<int> seen;
        // Forty draws are enough to meet both outcomes, no video skips at all or the count for
        // this level; the set drops the repeats.
        for (int i = 0; i < 40; ++i) {
            MChallange ch(0, gems, nullptr, false, 1);
            EXPECT_EQ(ch.GetRewardCount(), ch.GetRewardMaxCount());
            seen.insert(ch.GetRewardCount());
        }
        EXPECT_EQ(seen, (std::set<int>{0, c.skips})) << c.level;
    }
}

TEST_F(ChallangeTest, EventsCountOnlyWithTheTasksKindAndSecondValue) {
    MChallange c = Fixed(10);
    c.Add(MParameter(K::gems, 2));
    c.Add(MParameter(K::gems, 2.0f, 1.0f)); // another second value
    c.Add(MParameter(K::collectSoul, 5));   // another kind
    // Of the 2 + 2 + 5 sent, only the first event matches both kind and second value.
    EXPECT_EQ(c.GetValue(), 2);
    EXPECT_EQ(c.GetProgress(), "2 / 10");
}

TEST_F(ChallangeTest, SetCompletesOnceAndPaysItsStarsOnce) {
    MChallange c = Fixed(3, 2);
    c.Set(MParameter(K::gems, 3));
    EXPECT_TRUE(c.isCompleted());
    EXPECT_EQ(profile->stars, 2.0f);
    // Once completed, a higher value is ignored, and skipping afterwards must not pay the stars
    // again.
    c.Set(MParameter(K::gems, 5));
    EXPECT_EQ(c.GetValue(), 3);
    c.Skip();
    EXPECT_EQ(profile->stars, 2.0f);
    c.Set(MParameter(K::gems, -4)); // a negative value is lifted to 0 at the next step
    c.Add(MParameter(K::gems, 1));
    // The result is 1 and not 4, so a lower Set still takes effect on a completed challenge.
    EXPECT_EQ(c.GetValue(), 1);
}

TEST_F(ChallangeTest, ToastsOnTheRoundsFirstEventOnCompletionAndForSmallTargets) {
    MChallange c = Fixed(5);
    c.Add(MParameter(K::gems, 0)); // adds nothing, still the round's first event
    c.Add(MParameter(K::gems, 1));
    c.Add(MParameter(K::gems, 4));
    c.Add(MParameter(K::gems, 4));
    // Four events give two toasts: the step to 1 / 5 is neither first nor final, and the event
    // after completion stays silent.
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].progress, "0 / 5");
    EXPECT_EQ(toasts[1].progress, "5 / 5");
    EXPECT_EQ(toasts[0].showTime, 2.0f);
    EXPECT_EQ(toasts[0].id, -1); // no controller: not current

    toasts.clear();
    // With the limit equal to the target of 5, every step shows a toast.
    gems->forceShowLimmit = 5;
    MChallange small = Fixed(5);
    for (int i = 0; i < 5; ++i) small.Add(MParameter(K::gems, 1));
    EXPECT_EQ(toasts.size(), 5u);
    // Ending the round resets the first-event mark, even though this challenge is already
    // complete.
    c.OnEndRound(0);
    toasts.clear();
    c.Add(MParameter(K::gems, 1)); // a new round's first event shows again
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(ChallangeTest, SkipsByVideoAndOutright) {
    gems->progressCurve = engine::AnimationCurve({{0, 10}});
    MChallange c(0, gems, nullptr, false, 1);
    c.Activate(holder);
    // Two videos: the first leaves it open, the second completes it.
    c.Serialize(0);
    // Overwrites the saved video count, which is otherwise drawn at random, so the test always has
    // two skips to use.
    engine::PlayerPrefs::SetInt("0isfr", 2);
    MChallange loaded;
    loaded.DeSerialize(0);
    // Loading does not bring the task itself back; it has to be attached before activation.
    loaded.AttachTaskSubTask(gems, nullptr);
    loaded.Activate(holder);
    EXPECT_EQ(loaded.GetRewardCount(), 2);
    loaded.SkipByReward();
    EXPECT_FALSE(loaded.isCompleted());
    EXPECT_EQ(loaded.GetRewardCount(), 1);
    loaded.SkipByReward();
    EXPECT_TRUE(loaded.isCompleted());
    EXPECT_EQ(loaded.GetValue(), 10);
    EXPECT_EQ(profile->stars, 1.0f);

    // A challenge whose template is gone ignores events, has no text and skips without a fault.
    MChallange orphan;
    // Nothing was saved at index 5 and no task is attached, so each call below has to cope without
    // one.
    orphan.DeSerialize(5);
    orphan.Add(MParameter(K::gems, 3));
    EXPECT_EQ(orphan.GetValue(), 0);
    EXPECT_EQ(orphan.GetMessage(), "");
    orphan.Skip();
    EXPECT_TRUE(orphan.isCompleted());
}

TEST_F(ChallangeTest, RoundEndSavesThenClearsPerRoundProgress) {
    MChallange c = Fixed(10, 1, true);
    ASSERT_TRUE(c.IsPerRound());
    c.Add(MParameter(K::gems, 7));
    c.OnEndRound(1);
    // The store keeps the 7 reached in the round while the value in memory is back at 0; the later
    // Serialize then writes that 0 over it.
    EXPECT_EQ(SPlayerPrefs::GetInt("1value"), 7);
    EXPECT_EQ(c.GetValue(), 0);
    EXPECT_FALSE(c.isFirstShow());
    c.Serialize(1);
    EXPECT_EQ(SPlayerPrefs::GetInt("1value"), 7 * 0);

    MChallange global = Fixed(10);
    global.Add(MParameter(K::gems, 7));
    global.OnEndRound(2);
    EXPECT_EQ(global.GetValue(), 7);
}

TEST_F(ChallangeTest, SavedFormRoundTripsAndBadValuesAreBounded) {
    MChallange c(0, gems, nullptr, true, 2, 40, 6);
    c.Activate(holder);
    // The event carries 6 as its second value to match the challenge, otherwise it would not
    // count.
    c.Add(MParameter(K::gems, 3.0f, 6.0f));
    c.Serialize(4);
    EXPECT_EQ(SPlayerPrefs::GetInt("4type", -1), 0);
    EXPECT_EQ(SPlayerPrefs::GetInt("4taskRef"), gems->loadID);
    EXPECT_EQ(SPlayerPrefs::GetInt("4subTaskRef"), -1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("4ihs"), 1);
    MChallange back;
    back.DeSerialize(4);
    EXPECT_EQ(back.GetLimmit(), 40);
    EXPECT_EQ(back.GetValue(), 3);
    EXPECT_EQ(back.seccondParram(), 6);
    EXPECT_EQ(back.starReward(), 2.0f);
    EXPECT_TRUE(back.IsPerRound());
    EXPECT_TRUE(back.isFirstShow());

    SPlayerPrefs::SetInt("4limmit", -3);
    SPlayerPrefs::SetString("4value", "not a number");
    MChallange bad;
    bad.DeSerialize(4);
    // A target below 1 is raised to 1 and an unreadable value reads as 0.
    EXPECT_EQ(bad.GetLimmit(), 1);
    EXPECT_EQ(bad.GetValue(), 0);
    SPlayerPrefs::SetInt("4limmit", 5);
    SPlayerPrefs::SetInt("4value", 900);
    bad.DeSerialize(4);
    // Progress beyond the target is cut to it, 900 to 5, and loading into the same object replaces
    // its earlier state.
    EXPECT_EQ(bad.GetValue(), 5);
}

} // namespace
