/*
 * Tests the objects that stand on road blocks: whether a seed lets one appear, which one is
 * chosen, where it is placed and what becomes of it once it is out of view. A parent derives a
 * seed for each child or cell, and noise of that seed is compared with a spawn chance. Probes
 * record the seeds they receive, and a recording chain keeps its platforms in order, so expected
 * values can be worked out by hand. Copies come from pools under the pool holder and return there,
 * or are destroyed.
 */
#include "tests/race/RaceFixture.h"

#include "engine/core/Reflect.h"
#include "game/foundation/PrefabRef.h"
#include "game/foundation/Utils.h"
#include "game/race/CoinChunk.h"
#include "game/race/EnvObjectBucket.h"
#include "game/race/EnvObjectSpawner.h"
#include "game/race/EnvPoolHolder.h"
#include "game/race/Platform.h"
#include "game/race/PlatformChain.h"
#include "game/race/PlatformGroup.h"

#include <cmath>

// Registered once, here at global scope, although the road generator tests use the probe too.
ENGINE_REGISTER(SeedProbe);

namespace {

using Seed = PseodoRandom::SeedID;

// A chain that keeps what it laid, in order.
class RecordingChain : public PlatformChain {
    ENGINE_CLASS(RecordingChain, PlatformChain)

public:
    std::vector<Platform*> laid;
    // Lets the real chain place the platform and notes the result, so the tests see true positions
    // and not a stand-alone calculation.
    Platform* SpawnInCell(Platform* prefab, engine::Vector2 pointer, Platform* prev, bool isCentered) override {
        Platform* p = PlatformChain::SpawnInCell(prefab, pointer, prev, isCentered);
        laid.push_back(p);
        return p;
    }
};
ENGINE_REGISTER(RecordingChain);

class RoadObjectsTest : public RaceFixture {
protected:
    static Platform* PlatformTemplate(const std::string& name, engine::Vector2 start, engine::Vector2 end) {
        auto* p = engine::GameObject::CreateTemplate(name)->AddComponent<Platform>();
        p->startPoint = start;
        p->endPoint = end;
        // A chance of 1 lets every seed pass, so a platform is never missing from an expected
        // layout.
        p->spawnChance = 1.0f;
        return p;
    }
    static PlatformGroup* Group(std::vector<Platform*> platforms) {
        auto* g = engine::GameObject::CreateTemplate("Group")->AddComponent<PlatformGroup>();
        for (Platform* p : platforms) g->platforms.emplace_back(p);
        return g;
    }
    // By default a cell is offset from the previous cell's point, does not continue from the
    // platform's end and is not centred.
    static ChainCellInfo Cell(engine::Vector2 id, PlatformGroup* group, bool shift = false, bool local = true,
                              bool centered = false) {
        ChainCellInfo c;
        c.cellID = id;
        c.platformGroup = group;
        c.shift = shift;
        c.local = local;
        c.isCentered = centered;
        return c;
    }
    static RecordingChain* Chain(engine::Vector3 at, std::vector<ChainCellInfo> cells, bool looped = false) {
        auto* chain = Object("Chain", at)->AddComponent<RecordingChain>();
        chain->spawnChance = 1.0f;
        chain->chain = std::move(cells);
        chain->isItLooped = looped;
        return chain;
    }
    static std::vector<engine::Vector2> Positions(const std::vector<Platform*>& laid) {
        std::vector<engine::Vector2> out;
        // Depth is dropped, since the layouts are compared in x and y.
        for (Platform* p : laid) out.push_back({p->transform()->position().x, p->transform()->position().y});
        return out;
    }
    // A seed whose presence noise at this slot lies on the wanted side of the chance.
    static int SeedWhere(Seed slot, float x, float chance, bool passes) {
        // Has no upper limit, so the wanted side must be reachable. Asking for a failing seed at a
        // chance of 1 would never return.
        for (int s = 0;; ++s)
            if (EnvObject::Passes(PseodoRandom::NoiseX01(EnvObject::PositionSeed(s, x), slot), chance) == passes)
                return s;
    }
};

TEST_F(RoadObjectsTest, ABucketHandsEachChildItsOwnSeed) {
    auto* bucket = Object("Bucket", {})->AddComponent<EnvObjectBucket>();
    std::vector<SeedProbe*> probes;
    for (int i = 0; i < 3; ++i) {
        probes.push_back(Object("Probe", {}, bucket->transform())->AddComponent<SeedProbe>());
        bucket->envObjects.emplace_back(probes.back());
    }
    // Child i gets 10 + 1237 x (i + 1), so the first one already differs from the bucket's own
    // seed.
    bucket->Spawn(10);
    EXPECT_EQ(probes[0]->seeds, std::vector<int>{1247});
    EXPECT_EQ(probes[1]->seeds, std::vector<int>{2484});
    EXPECT_EQ(probes[2]->seeds, std::vector<int>{3721});
    // Seeds wrap at 32 bits instead of overflowing.
    bucket->Spawn(2147483647);
    // 2147483647 + 1237 wraps to -2147482412. The last seed is read because the probe still holds
    // the one from the first call.
    EXPECT_EQ(probes[0]->seeds.back(), engine::WrapAdd(2147483647, 1237));
}

TEST_F(RoadObjectsTest, APlatformTestsItsSeedPlusItsTruncatedX) {
    struct Case {
        float x;
        int seed;
        int noiseInput;
    };
    // Truncation goes towards zero: -0.5 becomes 0 and leaves 40, and -3.7 becomes -3 and gives
    // 97, where rounding down would give 96.
    for (Case c : {Case{12.7f, 40, 52}, Case{-0.5f, 40, 40}, Case{-3.7f, 100, 97}}) {
        auto* platform = Object("Platform", {c.x, 0, 0})->AddComponent<Platform>();
        auto* child = Object("Child", {c.x, 0, 0}, platform->transform())->AddComponent<SeedProbe>();
        platform->envObjects.emplace_back(child);
        // Turning the noise into a float may round it either way by up to half a step. Moving one
        // whole float step further puts the chance strictly on the intended side.
        double noise = PseodoRandom::NoiseX01(c.noiseInput, Seed::SEED_SPAWN);
        // Just above and just below the noise value: present exactly when noise <= chance, in double.
        platform->spawnChance = std::nextafter(static_cast<float>(noise), 2.0f);
        platform->Spawn(c.seed);
        EXPECT_TRUE(platform->gameObject()->activeSelf()) << c.x;
        EXPECT_EQ(child->seeds, std::vector<int>{0}) << "children get seed 0";
        platform->spawnChance = std::nextafter(static_cast<float>(noise), -1.0f);
        platform->Spawn(c.seed);
        EXPECT_FALSE(platform->gameObject()->activeSelf()) << c.x;
        // Still one seed: a platform that fails its chance does not spawn its children.
        EXPECT_EQ(child->seeds.size(), 1u);
    }
    // Noise never exceeds 1, so a chance of 1 must hold for every seed tried.
    auto* always = Object("Always", {5, 0, 0})->AddComponent<CoinChunk>();
    always->spawnChance = 1.0f;
    for (int s = 0; s < 50; ++s) {
        always->Spawn(s);
        ASSERT_TRUE(always->gameObject()->activeSelf());
    }
}

TEST_F(RoadObjectsTest, AChainLaysItsCellsFromTheGridOriginAndLoopsBackToItsFirstCell) {
    // The start point (1, 0.5) is not zero, so a platform's position and its cell point can be
    // told apart.
    Platform* tile = PlatformTemplate("Tile", {1.0f, 0.5f}, {2.0f, 0.0f});
    PlatformGroup* g = Group({tile});
    std::vector<ChainCellInfo> cells{Cell({7, 0}, g), Cell({3, 1}, g), Cell({4, -1}, g)};

    // x truncated, y floored: the grid origin of a chain at (10.7, -0.5) is (10, -1) before the first shift.
    RecordingChain* plain = Chain({10.7f, -0.5f, 0}, cells);
    plain->firstShift = {0.5f, 0.0f};
    // The pointer starts at (10, -1) + (0.5, 0) = (10.5, -1); less the start point that is (9.5,
    // -1.5). Adding (3, 1) and then (4, -1) gives the other two.
    plain->Spawn(3);
    using V = engine::Vector2;
    // Each platform stands at its cell point minus its start point; chain[0]'s offset is not applied first.
    std::vector<V> expected{{9.5f, -1.5f}, {12.5f, -0.5f}, {16.5f, -1.5f}};
    EXPECT_EQ(Positions(plain->laid), expected);

    RecordingChain* looped = Chain({10.7f, -0.5f, 0}, cells, true);
    looped->firstShift = {0.5f, 0.0f};
    // Looping takes the three cells on to five platforms. Cell 0 returns with its offset of 7:
    // 17.5 + 7 - 1 = 23.5.
    looped->Spawn(3);
    expected.push_back({23.5f, -1.5f}); // cell 0 again: its offset applies now
    expected.push_back({26.5f, -0.5f});
    EXPECT_EQ(Positions(looped->laid), expected);

    // Origin instead of previous cell for a cell that is not local.
    RecordingChain* absolute = Chain({0, 0, 0}, {Cell({0, 0}, g), Cell({3, 1}, g), Cell({5, 2}, g, false, false)});
    absolute->Spawn(3);
    // The last cell lies at (5, 2) from the origin, which gives (4, 1.5). Counted from the
    // previous cell it would have been (7, 2.5).
    EXPECT_EQ(Positions(absolute->laid), (std::vector<V>{{-1, -0.5f}, {2, 0.5f}, {4, 1.5f}}));

    // Chain platforms are pooled copies with recycling switched on, so they can go back once they
    // are out of view.
    for (Platform* p : looped->laid) {
        EXPECT_TRUE(p->isPoolElement);
        EXPECT_TRUE(p->autoDestroy());
        EXPECT_TRUE(p->gameObject()->activeSelf());
    }
}

TEST_F(RoadObjectsTest, AShiftingCellGoesOnFromThePlatformsEndAndACentredOneByHalfAUnit) {
    // The uneven end point makes the rounding to the half grid visible.
    Platform* tile = PlatformTemplate("Tile", {0.0f, 0.25f}, {2.3f, 0.2f});
    PlatformGroup* g = Group({tile});
    RecordingChain* chain =
        Chain({0, 0, 0}, {Cell({0, 0}, g, true), Cell({1, 0}, g, false, true, true), Cell({1, 0}, g)});
    chain->Spawn(0);
    ASSERT_EQ(chain->laid.size(), 3u);
    // First at (0, -0.25); its end (2.3, -0.05) rounds to (2.5, 0); cell 1 adds (1, 0) and is centred.
    EXPECT_EQ(Positions(chain->laid)[0], (engine::Vector2{0.0f, -0.25f}));
    // From (2.5, 0) the offset leads to 3.5 and centring adds 0.5, which makes 4.0.
    EXPECT_EQ(Positions(chain->laid)[1], (engine::Vector2{4.0f, -0.25f}));
    // Goes on from 3.5 and not from 4.0, so centring moves the one platform but not the pointer.
    EXPECT_EQ(Positions(chain->laid)[2], (engine::Vector2{4.5f, -0.25f}));
}

TEST_F(RoadObjectsTest, AChainDrawsEachCellsPlatformFromItsGroupWithSteppedSeeds) {
    Platform* a = PlatformTemplate("A", {}, {2, 0});
    Platform* b = PlatformTemplate("B", {}, {2, 0});
    Platform* c = PlatformTemplate("C", {}, {2, 0});
    PlatformGroup* g = Group({a, b, c});
    // One looped cell draws five times from the same group, so nothing but the seed can change the
    // choice.
    RecordingChain* chain = Chain({0, 0, 0}, {Cell({2, 0}, g)}, true);
    const int seed = 29;
    chain->Spawn(seed);
    ASSERT_EQ(chain->laid.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The seeds are 29 x 67 = 1943 and then 67 more for each platform: 2010, 2077, 2144, 2211.
        Platform* drawn = g->GetPrefabePlane(seed * 67 + 67 * i);
        // The copy's PrefabRef names the template it came from, which is how a draw is recognised.
        EXPECT_EQ(chain->laid[i]->GetComponent<PrefabRef>()->prefab.get(), drawn) << i;
    }
    // A chain that fails its chance lays nothing and is itself left alone.
    RecordingChain* shy = Chain({0, 0, 0}, {Cell({2, 0}, g)});
    shy->spawnChance = 0.3f;
    // Searched for and not written down, so the case does not depend on particular noise values.
    // The chain stands at x 0, which is therefore the x passed in.
    shy->Spawn(SeedWhere(Seed::SEED_PLATFORM, 0, 0.3f, false));
    EXPECT_TRUE(shy->laid.empty());
    EXPECT_TRUE(shy->gameObject()->activeSelf());
}

TEST_F(RoadObjectsTest, ASpawnerShowsOneOfItsChildrenOrPlacesAPooledCopyOfATemplate) {
    // Called for its effect alone: the pool holder used below hangs under the controller.
    GameController::Instance();
    auto* spawner = Object("Spawner", {20.4f, 3, 0})->AddComponent<EnvObjectSpawner>();
    spawner->spawnChance = 1.0f;
    std::vector<SeedProbe*> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(Object("Kid", {20.4f, 3, 0}, spawner->transform())->AddComponent<SeedProbe>());
        spawner->envObjects.emplace_back(kids.back());
    }
    spawner->Spawn(7);
    // The seed plus the truncated x, 27. The choice uses 27 x 47 = 1269, while the chosen child is
    // spawned with 27.
    int s = 7 + 20;
    int shown = 0;
    for (SeedProbe* k : kids)
        if (k->gameObject()->activeSelf()) {
            ++shown;
            EXPECT_EQ(k, spawner->GetPrefab(s * 47));
            EXPECT_EQ(k->seeds, std::vector<int>{s}) << "the child gets s, not s x 47";
            // A child belongs to its block and is not recycled by itself, unlike the pooled copy
            // further down.
            EXPECT_FALSE(k->autoDestroy());
        }
    EXPECT_EQ(shown, 1);
    // Showing a child in place needs no copy, so the holder stays empty.
    EXPECT_TRUE(EnvPoolHolder::Instance()->envHolder->transform()->children().empty());

    spawner->spawnChance = 0.0f;
    // At a chance of 0 a seed with noise above 0 fails, and the child shown before must be hidden
    // again.
    spawner->Spawn(SeedWhere(Seed::SEED_SPAWN, 20.4f, 0.0f, false));
    for (SeedProbe* k : kids) EXPECT_FALSE(k->gameObject()->activeSelf());

    // A template outside: a pooled copy at the spawner's point, keeping its own depth.
    auto* tmpl = engine::GameObject::CreateTemplate("Rock")->AddComponent<SeedProbe>();
    // A depth of 2, different from the spawner's 0, shows which of the two the copy keeps.
    tmpl->transform()->SetPosition({0, 0, 2});
    auto* other = Object("Spawner2", {-6.5f, 1.5f, 0})->AddComponent<EnvObjectSpawner>();
    other->spawnChance = 1.0f;
    other->envObjects.emplace_back(tmpl);
    other->Spawn(4);
    SeedProbe* placed = nullptr;
    // The copy is found through the holder, because the spawner does not become its parent.
    for (engine::Transform* t : EnvPoolHolder::Instance()->envHolder->transform()->children())
        if (auto* p = t->gameObject()->GetComponent<SeedProbe>(); p && p->isPoolElement) placed = p;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->position(), (engine::Vector3{-6.5f, 1.5f, 2}));
    // -6.5 truncates to -6, so the seed is 4 - 6 = -2.
    EXPECT_EQ(placed->seeds, std::vector<int>{4 - 6});
    EXPECT_TRUE(placed->autoDestroy());
}

TEST_F(RoadObjectsTest, ASpawnersIndexTableWeightsItsChoices) {
    auto* spawner = Object("Spawner", {})->AddComponent<EnvObjectSpawner>();
    std::vector<SeedProbe*> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(Object("Kid", {}, spawner->transform())->AddComponent<SeedProbe>());
        spawner->envObjects.emplace_back(kids.back());
    }
    // Each entry is an index into the children: 2 stands there twice and 0 once, so the last child
    // comes up about twice as often as the first and the middle one never.
    spawner->chances = {2, 2, 0};
    int counts[3] = {0, 0, 0};
    // GetPrefab only picks and places nothing, so it can be drawn 3000 times; about 2000 to 1000
    // is expected.
    for (int s = 0; s < 3000; ++s) {
        EnvObject* pick = spawner->GetPrefab(s);
        for (int i = 0; i < 3; ++i) counts[i] += pick == kids[i];
    }
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(static_cast<double>(counts[2]) / counts[0], 2.0, 0.25);
    // An index past the list wraps; a negative one is refused with a logged error.
    spawner->chances = {4};
    // 4 modulo the three children is 1.
    EXPECT_EQ(spawner->GetPrefab(1), kids[1]);
    spawner->chances = {-1};
    EXPECT_EQ(spawner->GetPrefab(1), nullptr);
    EXPECT_TRUE(engine::Log::Contains("negative chance index"));
}

TEST_F(RoadObjectsTest, RecycledCopiesGoBackToTheirPoolAndComeOutAgain) {
    // The view's left edge starts at 0, so a copy at x 5 is inside it and outlives the first test
    // at 3 s.
    Level* level = MakeLevel({0, -50, 100, 100});
    auto* tmpl = engine::GameObject::CreateTemplate("Crate")->AddComponent<SeedProbe>();
    EnvPoolHolder* holder = EnvPoolHolder::Instance();
    EXPECT_EQ(holder->envHolder->transform()->parent(), GameController::Instance()->transform());

    EnvObject* copy = tmpl->GetFromPool();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isPoolElement);
    copy->transform()->SetPosition({5, 0, 0});
    copy->SetAutoDestroy(true);
    // The pool is looked up by its template, not by the copy.
    EnvObjectPool* pool = holder->backEnvObjectPool.GetPoolByPrefab(tmpl);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Count(), 0); // the one pre-filled copy is the one handed out

    // The first test comes 3 s after recycling is switched on, then one every second; an object
    // exactly at the view's left edge is recycled.
    RunUntil(3.5f);
    EXPECT_TRUE(copy->gameObject()->activeSelf());
    // The edge now lies exactly on the copy. Nothing happens until the next test at 4 s, which the
    // checks at 3.95 and 4.05 enclose.
    level->playerViewRect.x = 5.0f;
    RunUntil(3.95f);
    EXPECT_TRUE(copy->gameObject()->activeSelf());
    RunUntil(4.05f);
    EXPECT_FALSE(copy->gameObject()->activeSelf());
    EXPECT_EQ(pool->Count(), 1);
    EXPECT_FALSE(copy->IsInvoking()); // recycling cancels its timed calls

    // The pool hands out the idle copy again and switches it back on, rather than making a new
    // one.
    EXPECT_EQ(tmpl->GetFromPool(), copy);
    EXPECT_TRUE(copy->gameObject()->activeSelf());

    // At most three idle copies: the fourth returned is destroyed.
    std::vector<engine::Ref<EnvObject>> out{copy};
    // With the first copy this makes four in use. They are returned in order, so the last one
    // finds three idle already.
    for (int i = 0; i < 3; ++i) out.emplace_back(tmpl->GetFromPool());
    for (auto& o : out) o->ReturnToPool();
    // Destruction takes effect with the frame, so the references are checked after it.
    Frames();
    EXPECT_EQ(pool->Count(), 3);
    EXPECT_FALSE(out[3]);

    // An object that no pool made is destroyed.
    auto* loose = Object("Loose", {})->AddComponent<SeedProbe>();
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<SeedProbe> looseRef = loose;
    loose->ReturnToPool();
    Frames();
    EXPECT_FALSE(looseRef);
}

TEST_F(RoadObjectsTest, ClearingThePoolsDestroysEveryCopyAndKeepsThePools) {
    auto* tmpl = engine::GameObject::CreateTemplate("Crate")->AddComponent<SeedProbe>();
    // One copy stays in use and the other goes back idle, so both kinds are covered by Clear.
    engine::Ref<EnvObject> active = tmpl->GetFromPool();
    engine::Ref<EnvObject> idle = tmpl->GetFromPool();
    idle->ReturnToPool();
    EnvPoolHolder::Instance()->Clear();
    Frames();
    EXPECT_FALSE(active);
    EXPECT_FALSE(idle);
    EnvObjectPool* pool = EnvPoolHolder::Instance()->backEnvObjectPool.GetPoolByPrefab(tmpl);
    ASSERT_NE(pool, nullptr);
    // The kept pool can still supply a copy, made anew under the same holder.
    EnvObject* again = tmpl->GetFromPool();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->transform()->parent(), EnvPoolHolder::Instance()->envHolder->transform());
}

} // namespace
