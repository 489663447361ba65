// Soul coins and gems on one client: pick-up and show-up, the magnet's pull, freezing behind the view,
// the way back to a pool, the live gem of the room, the coin patterns and the coin rails.

#include "tests/race/LevelFixture.h"

#include "engine/core/Resources.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ShapeRenderer.h"
#include "game/race/CoinController.h"
#include "game/race/CoinLinePatern.h"
#include "game/race/CoinPatern.h"
#include "game/race/CoinStepsPatern.h"
#include "game/race/CoinWavePatern.h"
#include "game/race/EnvPoolHolder.h"
#include "game/race/Gems.h"
#include "game/race/RailCoin.h"

#include <cmath>
#include <map>

namespace {

using Level_ = Coin::CoinLevel;

// Puts a race in play in an offline room, with a level whose two view rectangles are set by hand.
// Spawning, touching and recycling are then driven through the helpers below or by direct calls.
class CoinsTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Fixed seeds make the draws of coins and patterns repeat from run to run.
        PseodoRandom::SetSeed({5, 4, 3, 2, 1, 0, 9});
        EnterOfflineRoom();
        // The state must be GAME_PLAY, because a picked coin that is due to show up in another
        // state is destroyed instead.
        GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
        level = MakeLevel();
        // MakeLevel sets only playerViewRect and switches the level's own frame step off, so the
        // local player's rectangle is copied by hand. Both run from -1000 to 1000, which keeps the
        // coins placed below in view until a test moves the rectangle.
        level->localplayerViewRect = level->playerViewRect;
    }
    // A coin of a road object: a copy of the shipped template at x, spawned.
    static Coin* RoadCoin(const char* name, float x, float y = 1.0f) {
        auto* prefab = engine::Resources::Load<Coin>(std::string("Coins/CoinsHolder/") + name);
        EXPECT_NE(prefab, nullptr) << name;
        // ASSERT_NE cannot be used in a function that returns a value, so a missing template is
        // recorded by EXPECT_NE and the null is returned before Instantiate can use it.
        if (!prefab) return nullptr;
        Coin* coin = engine::Instantiate(prefab, engine::Vector3{x, y, 0}, engine::Quaternion::identity);
        coin->Spawn(0);
        return coin;
    }
    // Gems stand at height 3, so a racer meant to touch one through the physics has to be placed
    // at that height too.
    static Gems* Gem(float x) {
        auto* prefab = engine::Resources::Load<Gems>("Coins/Gem");
        EXPECT_NE(prefab, nullptr);
        if (!prefab) return nullptr;
        Gems* gem = engine::Instantiate(prefab, engine::Vector3{x, 3, 0}, engine::Quaternion::identity);
        gem->Spawn(0);
        return gem;
    }
    // Reads the object's own active flag. The object must still exist, so tests that expect
    // destruction hold a Ref and check that first.
    static bool Shown(const Coin* c) { return c->gameObject()->activeSelf(); }
    // Needs a current room, which SetUp enters. Taken gems leave their marks in this table.
    static const engine::ValueTable& Props() { return engine::NetClient::Main().CurrentRoom()->CustomProperties(); }

    Level* level = nullptr;
};

TEST_F(CoinsTest, TheContentHasOneSoulCoinTemplateBiggerSoulsAndAGem) {
    // Grouping the costs by level lets one comparison check both how many templates a level has
    // and what they pay. Reading a level with no template creates an empty list, which is what the
    // GEMS check relies on.
    std::map<Level_, std::vector<int>> costs;
    for (Coin* c : engine::Resources::LoadAll<Coin>(CoinController::kCoinsHolder))
        costs[c->coinLevel].push_back(c->cost);
    EXPECT_EQ(costs[Level_::COIN], std::vector<int>{1}) << "exactly one template that rails draw";
    EXPECT_EQ(costs[Level_::COIN_BIG1], std::vector<int>{5});
    EXPECT_EQ(costs[Level_::COIN_BIG2], std::vector<int>{10}) << "a big soul, above 5 at once";
    EXPECT_TRUE(costs[Level_::GEMS].empty()) << "the gem stands on its block, not in a pool";
    Gems* gem = engine::Resources::Load<Gems>("Coins/Gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->coinLevel, Level_::GEMS);
    // Coins and gems glow; every one has a trigger to be touched by.
    for (const char* path : {"Coins/CoinsHolder/Coin", "Coins/CoinsHolder/CoinBig2", "Coins/Gem"}) {
        engine::GameObject* t = engine::Resources::Load(path);
        ASSERT_NE(t, nullptr) << path;
        auto* shape = t->GetComponentInChildren<engine::ShapeRenderer>(true);
        ASSERT_NE(shape, nullptr) << path;
        EXPECT_GT(shape->glowWidth, 0.0f) << path;
        auto* trigger = t->GetComponent<engine::CircleCollider2D>();
        ASSERT_NE(trigger, nullptr) << path;
        EXPECT_TRUE(trigger->isTrigger()) << path;
    }
}

TEST_F(CoinsTest, ACoinPaysWhoeverTouchesItAndShowsUpAgainForTheNext) {
    Coin* coin = RoadCoin("CoinBig1", 5.0f);
    CharAvatar* a = Racer("A", {-20, 1}, false, true, 7);
    CharAvatar* b = Racer("B", {-30, 1}, false, true, 8);
    Frames();
    // Taken before the pick-up, which happens within the next two frames. With the 0.75 s delay
    // the coin is due between about 0.75 and 0.79 s after t0, so the checks at 0.7 and 0.85 s
    // stand clear on both sides.
    const float t0 = engine::Time::time();
    // Through the physics: the racer runs into the coin's trigger.
    a->transform()->SetPosition({5, 1, 0});
    Frames(2);
    EXPECT_EQ(a->Souls.GetValue(), 5);
    EXPECT_FALSE(Shown(coin));
    // The racer steps away, otherwise it would touch the coin again as soon as it shows up and be
    // paid twice.
    a->transform()->SetPosition({-20, 1, 0});
    RunUntil(t0 + 0.7f);
    EXPECT_FALSE(Shown(coin));
    RunUntil(t0 + 0.85f);
    EXPECT_TRUE(Shown(coin)) << "0.75 s after the pick-up";
    // Calls the handler directly, so B is paid while standing at x -30 and no physics step is
    // involved.
    coin->OnTriggerEnter2D(ColliderOf(b));
    EXPECT_EQ(b->Souls.GetValue(), 5);
    // A coin that shows up outside a race is destroyed instead.
    const engine::Ref<Coin> picked = coin;
    // Changed while the coin is hidden and waiting: the state that counts is the one at the moment
    // of showing up, not at the pick-up.
    GameController::Instance()->gameState = GameController::GameState::GAME_MAIN_MENU;
    RunUntil(engine::Time::time() + 0.8f);
    // A Ref turns false once its object is destroyed, while the raw pointer would dangle.
    EXPECT_FALSE(static_cast<bool>(picked));
}

TEST_F(CoinsTest, AMagnetPullsAShownCoinButCollectsAFrozenOneAtOnce) {
    CharAvatar* me = Racer("Me", {20, 1}, true);
    Coin* flying = RoadCoin("Coin", 24.0f);
    Coin* frozen = RoadCoin("Coin", 10.0f);
    Frames();
    // Behind the local player's view: frozen at the next recycling check, but still on the road.
    level->localplayerViewRect = {12.0f, -100.0f, 200.0f, 200.0f};
    // The view now starts at x 12, so the coin at 10 lies behind it and the one at 24 inside it.
    // The check is called by hand instead of waiting for its turn.
    frozen->CheckDisabler();
    EXPECT_TRUE(frozen->boostPerformance);
    const engine::Vector3 spinning = flying->face->localEulerAngles();
    const engine::Vector3 still = frozen->face->localEulerAngles();
    Frames(5);
    EXPECT_EQ(frozen->face->localEulerAngles(), still) << "no spin behind the view";
    EXPECT_NE(flying->face->localEulerAngles(), spinning);

    // The soul is paid inside this call, with no frame in between.
    frozen->FollowToPlayer(me);
    EXPECT_EQ(me->Souls.GetValue(), 1) << "collected without flying";
    EXPECT_FALSE(Shown(frozen));

    flying->FollowToPlayer(me);
    EXPECT_EQ(me->Souls.GetValue(), 1);
    const float before = flying->transform()->position().x;
    // The racer stands at 20 and the coin started at 24, so flying towards it means a falling x.
    Frames(3);
    EXPECT_LT(flying->transform()->position().x, before) << "on its way to the racer";
    // A second touch by the magnet during the flight must leave the coin following.
    flying->FollowToPlayer(me);
    EXPECT_TRUE(flying->isFollowing);
    // Picked on arrival, it shows up again where it stood.
    flying->TriggerCollect(me);
    // 0.8 s is just over the 0.75 s delay. The coin must return to x 24, not to the point of its
    // flight where it was picked, and with following switched off so that it does not set out
    // again.
    RunUntil(engine::Time::time() + 0.8f);
    EXPECT_TRUE(Shown(flying));
    EXPECT_FALSE(flying->isFollowing);
    EXPECT_FLOAT_EQ(flying->transform()->position().x, 24.0f);
}

TEST_F(CoinsTest, ACoinGoesBackToThePoolItCameFromOrStaysWithItsRoadObject) {
    CoinController* coins = CoinController::Instance();
    Coin* pooled = coins->GenerateCoin(Level_::COIN);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->transform()->parent(), coins->transform());
    // coinState holds bit flags, so the origin is tested with a mask and not by equality.
    EXPECT_TRUE(pooled->coinState & Coin::FROM_POOL);
    Frames();
    pooled->ReturnToPool();
    EXPECT_FALSE(Shown(pooled));
    CoinPool* home = coins->coinsPools.GetPoolByObject(pooled);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->pool.back().get(), pooled) << "back in the pool of its template";

    // The table of the other coins: spawned with a road object, under the controller, pool element.
    struct Case {
        bool spawned, underController, poolElement;
        const char* result;
    };
    // The rows follow one order of questions. A coin under the controller is destroyed, even if it
    // is a pool element. Elsewhere, a pool element goes back to its pool whether spawned or not.
    // Of the rest, a spawned coin stays with its road object and one that was not spawned is
    // destroyed.
    for (const Case& c : {Case{true, false, true, "env pool"}, Case{true, false, false, "stays"},
                          Case{true, true, false, "destroyed"}, Case{false, false, true, "env pool"},
                          Case{false, false, false, "destroyed"}, Case{false, true, true, "destroyed"}}) {
        SCOPED_TRACE(std::string(c.result) + (c.spawned ? " spawned" : "") + (c.underController ? " under" : "") +
                     (c.poolElement ? " element" : ""));
        engine::GameObject* chunk = Object("Chunk", {50, 0, 0});
        // A pool element is a copy the road-object pools handed out.
        Coin* coin = c.poolElement
                         ? static_cast<Coin*>(engine::Resources::Load<Coin>("Coins/CoinsHolder/Coin")->GetFromPool())
                         : RoadCoin("Coin", 50.0f);
        // Overwrites whatever flags the coin got while being made, so the row alone decides the
        // outcome and FROM_POOL is not set.
        coin->coinState = c.spawned ? Coin::SPAWNED : Coin::EMPTY;
        coin->transform()->SetParent(c.underController ? coins->transform() : chunk->transform(), true);
        Frames();
        const engine::Ref<Coin> ref = coin;
        coin->ReturnToPool();
        // Destruction takes effect with the frame, so whether the coin is alive can only be judged
        // after it.
        Frames();
        const bool alive = static_cast<bool>(ref);
        // The result is a char pointer; wrapping it in a string compares the text instead of the
        // addresses.
        if (std::string(c.result) == "destroyed") {
            EXPECT_FALSE(alive);
        }
        if (std::string(c.result) == "stays") {
            ASSERT_TRUE(alive);
            EXPECT_TRUE(Shown(coin));
            EXPECT_EQ(coin->transform()->parent(), chunk->transform());
        }
        if (std::string(c.result) == "env pool") {
            ASSERT_TRUE(alive);
            EXPECT_FALSE(Shown(coin));
        }
    }

    // Clearing takes every coin back and empties the pools.
    const engine::Ref<Coin> out = coins->GenerateCoin(Level_::COIN);
    coins->ClearAllCoin();
    Frames();
    EXPECT_FALSE(static_cast<bool>(out));
    for (auto& pool : coins->coinsPools.poolList) {
        EXPECT_TRUE(pool->pool.empty());
    }
}

TEST_F(CoinsTest, ThePoolOfACoinIsDrawnWithHalfWeightsAtTheEnds) {
    struct Case {
        float n;
        int count, index;
    };
    // The first pool gets half an even share. With two pools an even share is 0.5 and the switch
    // to index 1 comes at 0.25; with three it is 1/3 and the switch lies between 0.16 and 0.17.
    // Draws close to 1 must still give the last valid index, as 0.9999 of 4 gives 3.
    for (const Case& c :
         {Case{0.0f, 1, 0}, Case{0.99f, 1, 0}, Case{0.0f, 2, 0}, Case{0.2499f, 2, 0}, Case{0.25f, 2, 1},
          Case{0.999f, 2, 1}, Case{0.16f, 3, 0}, Case{0.17f, 3, 1}, Case{0.84f, 3, 2}, Case{0.9999f, 4, 3}})
        EXPECT_EQ(CoinController::PoolIndex(c.n, c.count), c.index) << c.n << " of " << c.count;
    CoinController* coins = CoinController::Instance();
    // A request that finds no template must not use up a seed, or the draws after it would shift.
    const int before = coins->localSeed;
    engine::Log::Clear();
    EXPECT_EQ(coins->GenerateCoin(Level_::BONUS), nullptr) << "no template of that level";
    EXPECT_EQ(engine::Log::Count("no coin template of level BONUS"), 1);
    EXPECT_EQ(coins->localSeed, before);
}

TEST_F(CoinsTest, OnlyTheGAthGemShowsATakenGemHidesOnEveryLaterBuildAndAMagnetTakesItAsAGem) {
    std::vector<Gems*> early{Gem(10), Gem(20)};
    Frames();
    EXPECT_TRUE(Shown(early[0]) && Shown(early[1])) << "before \"GA\" every gem shows and none counts";
    EXPECT_EQ(level->gemsAppearCount, 0);

    // "GA" counts from zero: with 2, the gem that finds two counted before it is the one that
    // shows.
    engine::NetClient::Main().SetRoomProperties({{"GA", engine::Value(int32_t{2})}});
    std::vector<Gems*> gems{Gem(30), Gem(40), Gem(50.55f), Gem(60)};
    Frames();
    EXPECT_FALSE(Shown(gems[0]));
    EXPECT_FALSE(Shown(gems[1]));
    EXPECT_TRUE(Shown(gems[2])) << "the third gem to become active";
    EXPECT_FALSE(Shown(gems[3]));
    // Hidden gems count as well, so the number goes up by four although one gem shows. The two
    // early gems were made before "GA" was set and are not in it.
    EXPECT_EQ(level->gemsAppearCount, 4);

    CharAvatar* me = Racer("Me", {50, 3}, true);
    // The racer at 50 reaches the gem at 50.55 through the physics, while the early gems at 10 and
    // 20 are far out of reach.
    Frames(2);
    EXPECT_EQ(me->Gemss.GetValue(), 1);
    EXPECT_EQ(me->Souls.GetValue(), 0);
    EXPECT_EQ(Props().count("G505"), 1u) << "int(50.55 x 10)";
    // One second is longer than the 0.75 s after which a soul coin would be back.
    RunUntil(engine::Time::time() + 1.0f);
    EXPECT_FALSE(Shown(gems[2])) << "a picked gem never comes back";

    // The same block built again later (another client's copy, or a recycled one) hides its gem.
    Gems* again = Gem(50.55f);
    // The mark "G505" is already in the room, and the key comes from x alone, so a new object at
    // the same place finds itself taken.
    Frames();
    EXPECT_FALSE(Shown(again));

    // A gem frozen behind the view that a magnet touches is still a gem, taken once for the room.
    engine::NetClient::Main().SetRoomProperties({{"GA", engine::Value(int32_t{level->gemsAppearCount})}});
    Gems* frozen = Gem(70);
    Frames();
    ASSERT_TRUE(Shown(frozen));
    // Set by hand instead of moving the view. The gem at 70 is 20 units from the racer, so it can
    // only be paid by the immediate collection of a frozen coin.
    frozen->boostPerformance = true;
    frozen->FollowToPlayer(me);
    EXPECT_EQ(me->Gemss.GetValue(), 2);
    EXPECT_EQ(me->Souls.GetValue(), 0);
    EXPECT_EQ(Props().count("G700"), 1u);
}

TEST_F(CoinsTest, TheTakenMarkOfAGemIsItsXInTenthsTruncated) {
    // Truncation goes towards zero: -32.7 becomes -32, where rounding down would give -33. The key
    // must come out alike on every client for the mark to be found.
    EXPECT_EQ(Gems::TakenKey(-3.27f), "G-32");
    EXPECT_EQ(Gems::TakenKey(12.0f), "G120");
    EXPECT_EQ(Gems::TakenKey(0.05f), "G0");
}

// ---- the patterns

TEST_F(CoinsTest, PatternsShiftTheirCoinsAndEndWhereTheirPeriodsEnd) {
    // Two periods of 2 x 0.9 from x 10 end at 13.6, which is why 13.5 below is still in the run
    // and 13.7 is not. YShift moves the point it is given and returns whether the run goes on.
    CoinPatern* line = CoinPatern::GetPatern(0, 10.0f, 0.9f, 2);
    EXPECT_EQ(line, CoinPatern::linePatern());
    EXPECT_FLOAT_EQ(line->EndPeriodPoint(), 10.0f + 2.0f * 0.9f * 2);
    engine::Vector3 p{13.5f, 1.0f, 0.0f};
    EXPECT_TRUE(line->YShift(p, 0.9f));
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    p.x = 13.7f;
    EXPECT_FALSE(line->YShift(p, 0.9f));

    // Ids wrap: 4 is the wave, 101 the steps, -1 counts from the end.
    EXPECT_NE(dynamic_cast<CoinWavePatern*>(CoinPatern::GetPatern(4, 0, 0.9f, 1)), nullptr);
    EXPECT_NE(dynamic_cast<CoinStepsPatern*>(CoinPatern::GetPatern(101, 0, 0.9f, 1)), nullptr);
    EXPECT_NE(dynamic_cast<CoinStepsPatern*>(CoinPatern::GetPatern(-1, 0, 0.9f, 1)), nullptr);

    CoinPatern* wave = CoinPatern::GetPatern(1, 0.0f, 0.9f, 1);
    // Half a sine wave at 0.9 per unit is pi / 0.9, about 3.49 units long.
    const float hump = 3.14159265f / 0.9f;
    EXPECT_NEAR(wave->EndPeriodPoint(), hump, 1e-5f);
    std::vector<float> ys;
    bool goesOn = true;
    float x = 0.0f;
    // The increment also runs after the sample that ends the run, so x - 0.5 is that sample's
    // place. The limit of 10 stops a wave that never ends, which the upper bound below then
    // reports.
    for (; goesOn && x < 10.0f; x += 0.5f) {
        engine::Vector3 q{x, 0.0f, 0.0f};
        goesOn = wave->YShift(q, 0.9f);
        if (goesOn) ys.push_back(q.y);
    }
    EXPECT_FLOAT_EQ(ys[0], 0.0f);
    // Samples 0.5 apart miss the top of the hump at about 1.75. A sine gives about 0.97 at 1.5 and
    // 2.0, hence 0.95 and not 1.
    EXPECT_GT(*std::max_element(ys.begin(), ys.end()), 0.95f) << "one hump";
    EXPECT_GT(x - 0.5f, hump) << "ends at the first rising step past its end";
    EXPECT_LT(x - 0.5f, hump + 1.0f);

    CoinPatern* steps = CoinPatern::GetPatern(2, 0.0f, 0.9f, 3);
    std::vector<float> rise;
    for (float sx : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) {
        engine::Vector3 q{sx, 0.0f, 0.0f};
        steps->YShift(q, 0.9f);
        rise.push_back(q.y);
    }
    // Steps are one unit wide, so two samples share a height, and rise by 0.5. After three of
    // them, at x 3, the shift is back to 0. These values are exact in binary, so plain equality
    // works.
    EXPECT_EQ(rise, (std::vector<float>{0, 0, 0.5f, 0.5f, 1.0f, 1.0f, 0}));
}

// ---- the rails

class CoinRailTest : public CoinsTest {
protected:
    void SetUp() override {
        CoinsTest::SetUp();
        road = level->gameObject()->AddComponent<RoadGenerator>();
        // Rails find the one before them through the road generator's lastRail, so the level needs
        // one before a rail is spawned.
        level->roadGenerator = road;
    }
    // A rail at x with a flat curve of that length, not yet spawned.
    RailCoin* Rail(float x, float length, bool lineOnly = false) {
        engine::GameObject* go = Object("Rail", {x, 1.0f, 0.0f});
        auto* rail = go->AddComponent<RailCoin>();
        // A flat curve leaves the coin heights to the rail's own y and the pattern.
        rail->animCurve = engine::AnimationCurve::Linear(0, 0, length, 0);
        rail->duration = length;
        rail->linePaternOnly = lineOnly;
        // A sure spawn, so the chance draw cannot leave a rail empty; the seed test lowers it.
        rail->spawnChance = 1.0f;
        return rail;
    }
    // Active children of the controller, in order of x, because child order need not follow the
    // road. Tests call this after ClearAllCoin without a frame in between, so cleared coins must
    // already have dropped out by then.
    static std::vector<engine::Vector3> CoinsLaid() {
        std::vector<engine::Vector3> out;
        engine::Transform* holder = CoinController::Instance()->transform();
        for (int i = 0; i < holder->childCount(); ++i)
            if (holder->GetChild(i)->gameObject()->activeSelf()) out.push_back(holder->GetChild(i)->position());
        std::sort(out.begin(), out.end(), [](auto a, auto b) { return a.x < b.x; });
        return out;
    }
    RoadGenerator* road = nullptr;
};

TEST_F(CoinRailTest, AStraightOnlyRailLaysAnUnbrokenLineAlongItsWholeCurve) {
    RailCoin* rail = Rail(10.0f, 4.0f, true);
    rail->Spawn(0);
    const auto coins = CoinsLaid();
    // 4 units in steps of 0.5 make 8 gaps and so 9 coins, from 10 to 14. End is one step further,
    // at 14.5, where a following run would put its next coin.
    ASSERT_EQ(coins.size(), 9u) << "every 0.5 units from its start through its end";
    for (size_t i = 0; i < coins.size(); ++i) {
        EXPECT_FLOAT_EQ(coins[i].x, 10.0f + 0.5f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(coins[i].y, 1.0f);
    }
    EXPECT_EQ(road->lastRail.get(), rail);
    EXPECT_FLOAT_EQ(rail->End(), 14.5f) << "just past its last coin";
}

TEST_F(CoinRailTest, ARailFarFromTheLastStartsFreshAfterAGapAndOneCloseByFinishesItsRun) {
    RailCoin* first = Rail(0.0f, 6.0f);
    first->Spawn(0);
    const auto laid = CoinsLaid();
    ASSERT_FALSE(laid.empty());
    EXPECT_GE(laid.front().x, 0.0f);
    EXPECT_LE(laid.front().x, 5.5f) << "a gap of up to 5 units (and a step) before the first run";

    // Far: more than 5 units past the first rail's end.
    CoinController::Instance()->ClearAllCoin();
    RailCoin* far = Rail(first->End() + 5.5f, 6.0f);
    // Being more than 5 units past the previous end, it must not fill the space between: no coin
    // may lie before its own start.
    far->Spawn(0);
    EXPECT_EQ(road->lastRail.get(), far);
    for (const auto& c : CoinsLaid()) EXPECT_GE(c.x, far->transform()->position().x);

    // Close behind a straight-only rail: the tail goes on with its never-ending run from the previous end.
    CoinController::Instance()->ClearAllCoin();
    RailCoin* straight = Rail(100.0f, 2.0f, true);
    straight->Spawn(0);
    // Removes the coins but not the rail: the run is carried on through lastRail, and the count
    // below then covers the next rail alone.
    CoinController::Instance()->ClearAllCoin();
    RailCoin* next = Rail(straight->End() + 1.0f, 3.0f);
    // The previous rail ends at 102.5 with height 1 and this one starts at 103.5 with height 2.
    // The height is blended over that unit, giving 1.5 at 103. From 102.5 through 106.5 there are
    // 9 coins.
    next->transform()->SetPosition({straight->End() + 1.0f, 2.0f, 0.0f});
    next->Spawn(0);
    const auto tail = CoinsLaid();
    ASSERT_FALSE(tail.empty());
    ASSERT_EQ(tail.size(), 9u) << "unbroken from the previous end through its own";
    EXPECT_FLOAT_EQ(tail.front().x, straight->End()) << "it starts where the previous rail left off";
    EXPECT_FLOAT_EQ(tail[0].y, 1.0f) << "at the previous rail's last height";
    EXPECT_FLOAT_EQ(tail[1].y, 1.5f);
    EXPECT_FLOAT_EQ(tail[2].y, 2.0f) << "at its own start height by its start";
    EXPECT_FLOAT_EQ(tail.back().y, 2.0f) << "and on it past its start";

    // A straight-only rail does not take up the never-ending run of another.
    CoinController::Instance()->ClearAllCoin();
    RailCoin* lineAfterLine = Rail(next->End() + 1.0f, 2.0f, true);
    lineAfterLine->Spawn(0);
    // It is only 1 unit past the previous end, close enough to continue a run, so a coin in that
    // gap would show up here as a smaller x.
    EXPECT_FLOAT_EQ(CoinsLaid().front().x, lineAfterLine->transform()->position().x);
}

TEST_F(CoinRailTest, ARailStartingRightAtThePreviousEndTakesItsOwnHeightAtOnce) {
    RailCoin* straight = Rail(0.0f, 2.0f, true);
    straight->Spawn(0);
    CoinController::Instance()->ClearAllCoin();
    RailCoin* next = Rail(straight->End(), 2.0f);
    // Start and previous end coincide, so the stretch over which the height is blended has no
    // length. The first coin must already stand at 3 and not at the previous rail's 1.
    next->transform()->SetPosition({straight->End(), 3.0f, 0.0f});
    next->Spawn(0);
    const auto coins = CoinsLaid();
    ASSERT_FALSE(coins.empty());
    for (const auto& c : coins) {
        EXPECT_TRUE(std::isfinite(c.y));
        EXPECT_FLOAT_EQ(c.y, 3.0f) << "0 / 0 blends by 1";
    }
    EXPECT_EQ(coins.size(), 5u) << "the previous run goes on through the whole rail";
}

TEST_F(CoinRailTest, RailsLayTheSameCoinsFromTheSameSeedsAndOthersFromOthers) {
    auto lay = [this](std::vector<int32_t> seeds) {
        PseodoRandom::SetSeed(std::move(seeds));
        CoinController::Instance()->ClearAllCoin();
        // Without this the first rail of a second layout, at x 0, would be measured against the
        // last rail of the one before, at x 100, and the layouts would not start alike.
        road->lastRail = nullptr;
        std::vector<engine::Vector3> all;
        for (int i = 0; i < 6; ++i) {
            RailCoin* rail = Rail(20.0f * static_cast<float>(i), 9.0f);
            // At one half, the seeds decide whether a rail lays coins at all, not just which
            // pattern it gets.
            rail->spawnChance = 0.5f;
            rail->Spawn(i);
        }
        return CoinsLaid();
    };
    const auto a = lay({1, 2, 3, 4, 5, 6, 7});
    const auto b = lay({1, 2, 3, 4, 5, 6, 7});
    const auto c = lay({7, 6, 5, 4, 3, 2, 1});
    // Two empty layouts would be equal too, so the comparison only means something once coins were
    // laid.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

} // namespace
