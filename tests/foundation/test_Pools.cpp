/*
 * Tests the object pools: one pool keeps inactive copies of one template in a queue up to a limit,
 * and a list holds several pools, found by index, template or copy. List::Create and the list
 * constructors take the holder, the number of copies to make at once and the limit. Copies move
 * out with GetObject and back with AddToPool, and the tests follow them through the pool's count
 * and the live objects in the world. Destruction takes effect at the end of a frame, so a frame
 * must run before destroyed copies are gone.
 */
#include "game/foundation/AnyTypePool.h"
#include "game/foundation/DemoPool.h"
#include "game/foundation/PoolList.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"

#include <gtest/gtest.h>

using Pools::AnyType;
using Pools::AnyTypePool;
using List = Pools::PoolList<AnyTypePool, AnyType>;

namespace {

class PoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Clear();
        engine::Log::Clear();
        // Several tests provoke logged errors. They are still recorded for Contains, just not
        // printed.
        engine::Log::SetEcho(false);
        holder = engine::GameObject::Create("Holder");
        a = MakeTemplate("A");
        b = MakeTemplate("B");
    }
    void TearDown() override {
        engine::World::Get().Clear();
        engine::Log::SetEcho(true);
    }
    static AnyType* MakeTemplate(const std::string& name) {
        return engine::GameObject::CreateTemplate(name)->AddComponent<AnyType>();
    }
    // Live copies made from a template (stored or out), once destruction at the frame's end has run.
    static int Copies(const std::string& name) {
        engine::World::Get().Frame(1.0 / 60.0);
        int n = 0;
        // The argument true includes inactive objects, which stored copies are.
        for (AnyType* t : engine::World::Get().FindObjectsOfType<AnyType>(true))
            if (t->gameObject()->name() == name + "(Clone)") ++n;
        return n;
    }

    engine::GameObject* holder = nullptr;
    AnyType* a = nullptr;
    AnyType* b = nullptr;
};

TEST_F(PoolsTest, AFullStoreDestroysWhatIsReturnedUntilACopyIsTaken) {
    // Four copies are made now, and the pool stores at most five.
    AnyTypePool* pool = List::Create(a, holder, 4, 5);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Count(), 4);
    AnyType* out1 = pool->GetObject(nullptr);
    AnyType* out2 = pool->GetObject(nullptr);
    AnyType* extra1 = pool->GetObject(holder->transform());
    AnyType* extra2 = pool->GetObject(holder->transform());
    AnyType* extra3 = pool->GetObject(holder->transform()); // store empty: a new copy
    EXPECT_EQ(pool->Count(), 0);
    for (AnyType* t : {out1, out2, extra1, extra2}) pool->AddToPool(t);
    pool->AddToPool(extra3); // the fifth fits
    EXPECT_EQ(pool->Count(), 5);
    AnyType* sixth = pool->GetObject(nullptr);
    EXPECT_EQ(sixth, out1); // first in, first out
    // A second pool of the same template, with nothing stored, supplies a copy that the first pool
    // never made.
    AnyType* seventh = List::Create(a, holder, 0, 10)->GetObject(holder->transform());
    pool->AddToPool(sixth);
    pool->AddToPool(seventh); // full again: destroyed
    EXPECT_EQ(pool->Count(), 5);
    // Six copies existed: four from the fill, extra3, and the one from the second pool. The last
    // return met a full store, so five are left.
    EXPECT_EQ(Copies("A"), 5);
}

TEST_F(PoolsTest, TakenCopiesAreActiveAndKeepWhereTheyWereStored) {
    a->gameObject()->transform()->SetLocalPosition({3, 0, 0});
    AnyTypePool* pool = List::Create(a, holder, 0, 10);
    engine::GameObject* other = engine::GameObject::Create("Other");
    other->transform()->SetLocalPosition({10, 0, 0});

    // Nothing is stored yet, so this copy is made on request and placed under the given parent.
    // That parent stands at x 10, so keeping the world position 3 means a local x of -7.
    AnyType* made = pool->GetObject(other->transform());
    EXPECT_TRUE(made->gameObject()->activeSelf());
    EXPECT_EQ(made->transform()->parent(), other->transform());
    EXPECT_EQ(made->transform()->position().x, 3.0f); // the template's world placement kept
    ASSERT_NE(made->gameObject()->GetComponent<PrefabRef>(), nullptr);
    // Each copy refers back to its template, which is how a list can find the pool of an object it
    // is handed.
    EXPECT_EQ(made->gameObject()->GetComponent<PrefabRef>()->prefab.get(), a);

    // The copy is moved under the holder before it is returned, so the check after the next
    // GetObject can tell the stored parent from the requested one.
    made->transform()->SetParent(holder->transform(), true);
    pool->AddToPool(made);
    EXPECT_FALSE(made->gameObject()->activeSelf());
    AnyType* again = pool->GetObject(other->transform());
    EXPECT_EQ(again, made);
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_EQ(again->transform()->parent(), holder->transform()); // the given parent is not applied
}

TEST_F(PoolsTest, FillingAboveTheLimitKeepsTheLimit) {
    List list(std::vector<AnyType*>{a}, holder, 15, 10);
    EXPECT_EQ(list.GetPool()->Count(), 10);
    // The five copies above the limit do not linger in the world either.
    EXPECT_EQ(Copies("A"), 10);
    for (AnyType* t : engine::World::Get().FindObjectsOfType<AnyType>(true))
        if (t->gameObject()->name() == "A(Clone)") {
            EXPECT_FALSE(t->gameObject()->activeSelf());
            EXPECT_EQ(t->transform()->parent(), holder->transform());
        }
}

TEST_F(PoolsTest, AddPoolMakesOneCopyAndTakesOverTheTemplate) {
    List list(std::vector<AnyType*>{a, b}, holder, 2, 10);
    AnyTypePool* first = list.GetPoolByPrefab(a);
    AnyTypePool* zero = list.AddPool(b, holder, 0); // a limit of 0 destroys its one copy at once
    EXPECT_EQ(zero->Count(), 0);
    // This is the second pool for the same template. It starts with one copy, and lookups by
    // template lead to it from now on.
    AnyTypePool* second = list.AddPool(a, holder, 5);
    EXPECT_EQ(second->Count(), 1);
    EXPECT_EQ(list.GetPoolByPrefab(a), second);
    EXPECT_EQ(list.Length(), 4);
    // The template keeps its first index, and index 0 still leads to the original pool, so index
    // and template now give different pools.
    EXPECT_EQ(list.GetPoolIDByPrefab(a), 0);
    EXPECT_EQ(list.GetPoolIDByPrefab(MakeTemplate("C")), 4); // the number of templates
    EXPECT_EQ(list.GetPool(0), first);

    // The original pool of the first template is no longer reached by template, so it keeps its
    // two copies.
    list.Clear(); // only the pools found by template
    EXPECT_EQ(second->Count(), 0);
    EXPECT_EQ(first->Count(), 2);
    EXPECT_EQ(list.GetPoolByPrefab(b)->Count(), 0);
    // A cleared pool still hands out copies, made new.
    AnyType* fresh = second->GetObject(holder->transform());
    ASSERT_NE(fresh, nullptr);
    // A copy is traced through its template, so it belongs to whichever pool that template
    // currently leads to.
    EXPECT_EQ(list.GetPoolByObject(fresh), second);
}

TEST_F(PoolsTest, ARepeatedTemplateIsLoggedAndTheFirstKept) {
    AnyType* c = MakeTemplate("C");
    List list(std::vector<AnyType*>{a, b, a, c}, holder, 1, 3);
    EXPECT_TRUE(engine::Log::Contains("the template \"A\" is listed twice"));
    EXPECT_EQ(list.Length(), 3);
    EXPECT_EQ(list.GetPoolByPrefab(a), list.GetPool(0));
    ASSERT_NE(list.GetPoolByPrefab(c), nullptr); // templates after the repeat still get their pool
    // The repeat takes up no index, so the fourth entry ends up at 2.
    EXPECT_EQ(list.GetPoolIDByPrefab(c), 2);
    // The repeat makes no copies of its own either.
    EXPECT_EQ(Copies("A"), 1);
}

TEST_F(PoolsTest, CallerErrorsAreLoggedAndGiveNone) {
    List empty;
    EXPECT_EQ(empty.GetRandomPool(), nullptr);
    EXPECT_EQ(empty.GetPool(), nullptr);
    EXPECT_EQ(empty.GetPool(0), nullptr);
    List list(a, holder, 1, 3);
    // One template means that 0 is the only valid index, so -1 and 1 lie just outside on either
    // side.
    EXPECT_EQ(list.GetPool(-1), nullptr);
    EXPECT_EQ(list.GetPool(1), nullptr);
    AnyType* unmarked = engine::GameObject::Create("Loose")->AddComponent<AnyType>();
    EXPECT_EQ(list.GetPoolByObject(unmarked), nullptr);
    EXPECT_TRUE(engine::Log::Contains("was not made by a pool"));
    // A template of another type fills nothing.
    AnyTypePool* pool = holder->AddComponent<AnyTypePool>();
    // The pool was added by hand, without a list to give it a template. The holder's transform is
    // passed as the template, but it is not an AnyType.
    pool->FillPool(3, holder->transform(), holder->transform());
    EXPECT_EQ(pool->Count(), 0);
    EXPECT_EQ(pool->GetObject(nullptr), nullptr);
    EXPECT_TRUE(engine::Log::Contains("has no template to copy"));
    // Returning null has no result to check. It only has to come back without a crash.
    pool->AddToPool(nullptr);
}

TEST_F(PoolsTest, StoredCopiesDestroyedElsewhereArePassedOver) {
    AnyTypePool* pool = List::Create(a, holder, 2, 2);
    AnyType* first = pool->GetObject(nullptr);
    // The returned copy goes to the back of the queue, so the untouched one is now at the front.
    pool->AddToPool(first);
    // The oldest stored copy dies with its parent; the pool neither hands it out nor counts it.
    AnyType* oldest = pool->pool.front().get();
    engine::Object::Destroy(oldest->gameObject());
    // Destroy only marks the object. It is gone once the frame has ended.
    engine::World::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(pool->Count(), 1);
    AnyType* next = pool->GetObject(nullptr);
    EXPECT_EQ(next, first);
}

TEST_F(PoolsTest, APoolMeasuresItsTemplateOnceFromItsRenderer) {
    // A block 3 wide on a template stretched twice along x, off the origin: 6 units from edge to edge.
    auto* block = a->gameObject()->AddComponent<engine::ShapeRenderer>();
    block->size = {3.0f, 1.0f};
    a->transform()->SetLocalScale({2.0f, 1.0f, 1.0f});
    a->transform()->SetPosition({5.0f, 2.0f, 0.0f});
    AnyTypePool* pool = List::Create(a, holder, 1, 2);
    // Creating and filling the pool does not measure anything. The first GetDefaultSize call does.
    EXPECT_FALSE(pool->isDefSizeSet);
    // The block's width 3 times the scale 2. The position must not matter, which is why the
    // template was moved to x 5.
    EXPECT_FLOAT_EQ(pool->GetDefaultSize(), 6.0f);
    EXPECT_TRUE(pool->isDefSizeSet);
    EXPECT_FLOAT_EQ(pool->defaultSize, 6.0f);
    // A fresh measurement would now give 20, so the 6 below can only be the stored width.
    block->size = {10.0f, 1.0f};
    EXPECT_FLOAT_EQ(pool->GetDefaultSize(), 6.0f) << "kept from the first call";

    // Nothing drawn on the template: a width of 0, logged, and measured again next time.
    AnyTypePool* bare = List::Create(b, holder, 1, 2);
    EXPECT_EQ(bare->GetDefaultSize(), 0.0f);
    EXPECT_FALSE(bare->isDefSizeSet);
    EXPECT_TRUE(engine::Log::Contains("has no template renderer to measure"));
}

TEST_F(PoolsTest, RandomPoolsComeFromTheEngineGenerator) {
    // Neither pool makes any copies, as only the choice between the two matters.
    List list(std::vector<AnyType*>{a, b}, holder, 0, 1);
    bool sawA = false, sawB = false;
    // If both pools are equally likely, 64 draws miss one of them about once in 2 to the 63rd
    // runs.
    for (int i = 0; i < 64; ++i) {
        AnyTypePool* p = list.GetRandomPool();
        sawA |= p == list.GetPoolByPrefab(a);
        sawB |= p == list.GetPoolByPrefab(b);
    }
    EXPECT_TRUE(sawA && sawB);
}

TEST_F(PoolsTest, TheDemonstrationRuns) {
    auto* go = engine::GameObject::Create("Demo");
    // The object is inactive while the component is added and its fields are set, so the
    // demonstration starts only after it has its templates and holder.
    go->SetActive(false);
    auto* demo = go->AddComponent<Pools::DemoPool>();
    demo->manyPrefabs = {a, b};
    demo->poolTempHolder = holder;
    go->SetActive(true);
    engine::World::Get().Frame(1.0 / 60.0);
    ASSERT_NE(demo->manyList, nullptr);
    EXPECT_EQ(demo->manyList->Length(), 2);
    // This pool is at its limit, so the copy it receives from the other list is not stored and the
    // count stays at 10.
    EXPECT_EQ(demo->oneList->GetPool()->Count(), 10);
    EXPECT_EQ(demo->manyList->GetPool()->Count(), 9); // its copy went to the other list's full pool
    // The pools log caller errors under this prefix, so the demonstration must use them without
    // causing one.
    EXPECT_FALSE(engine::Log::Contains("Pools:"));
}

} // namespace
