/*
 * Checks which analytics events the proxy records for a run and with which parameters. Race start
 * and end each record one event, whose outfit part comes from a replaceable callback. The ability
 * event is limited by a flag that a run reset clears. The tests drive the static proxy and read
 * back the recorded list, so both the proxy and the services behind it are reset around each test.
 */
#include "game/foundation/AnaliticsProxy.h"

#include "tests/foundation/ServicesFolderTest.h"

using engine::Analytics;

namespace {

class AnaliticsProxyTest : public ServicesFolderTest {
protected:
    void SetUp() override {
        ServicesFolderTest::SetUp();
        AnaliticsProxy::ResetRun();
        // The callback is static and outlives a test, so one left set would dress the runner in
        // the next test.
        AnaliticsProxy::runLookSource = nullptr;
    }
    void TearDown() override {
        AnaliticsProxy::runLookSource = nullptr;
        ServicesFolderTest::TearDown();
    }
};

TEST_F(AnaliticsProxyTest, RaceBeginAndEndEvents) {
    AnaliticsProxy::runLookSource = [] {
        AnaliticsProxy::RunLook look;
        look.hair = "Hair_3";
        look.body = "Jacket";
        look.legs = "Jeans";
        look.character = 2;
        return look;
    };
    AnaliticsProxy::StartRace(12);
    // The order is place, souls, gems, total trophies, level. Place and level are sent with a "c_"
    // prefix, the three amounts as plain numbers, so -3 stays "-3".
    AnaliticsProxy::EndRace(1, 250, -3, 130, 7);

    auto events = Analytics::Recorded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "RunBegin");
    // No hat worn: "head" is there without a value.
    Analytics::Parameters begin{{"count", "c_12"},  {"head", std::nullopt}, {"hair", "Hair_3"},
                                {"body", "Jacket"}, {"legs", "Jeans"},      {"character", "c_2"}};
    EXPECT_EQ(events[0].parameters, begin);
    EXPECT_EQ(events[1].name, "RunEnd");
    Analytics::Parameters end{
        {"place", "c_1"}, {"totaltrophy", "130"}, {"souls", "250"}, {"gems", "-3"}, {"level", "c_7"}};
    EXPECT_EQ(events[1].parameters, end);
    EXPECT_TRUE(AnaliticsProxy::cachedAttributes.empty());
    EXPECT_TRUE(AnaliticsProxy::isinit);
}

TEST_F(AnaliticsProxyTest, WithoutAProfileNothingIsWorn) {
    AnaliticsProxy::StartRace(1);
    auto events = Analytics::Recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters.at("head"), std::nullopt);
    EXPECT_EQ(events[0].parameters.at("legs"), std::nullopt);
    // The character is a number, so without a callback it still has a value, 0.
    EXPECT_EQ(events[0].parameters.at("character"), "c_0");
}

TEST_F(AnaliticsProxyTest, TheAbilityEventIsSentOncePerRun) {
    AnaliticsProxy::SendUseAbility();
    AnaliticsProxy::SendUseAbility();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ability_used"), 1);
    ASSERT_EQ(Analytics::Recorded().size(), 1u);
    EXPECT_EQ(Analytics::Recorded()[0].name, "UseAbility");
    EXPECT_TRUE(Analytics::Recorded()[0].parameters.empty());

    // A new run sends it again on the first use, although the preference is already 1.
    AnaliticsProxy::ResetRun();
    AnaliticsProxy::SendUseAbility();
    EXPECT_EQ(Analytics::Recorded().size(), 2u);

    // Neither of these calls records an event, so the count stays at the two ability events.
    AnaliticsProxy::SendCardTap("HAT", "Cap");
    AnaliticsProxy::SendCustomAtribute("Anything", {{"a", "b"}});
    EXPECT_EQ(Analytics::Recorded().size(), 2u);
}

} // namespace
