/*
 * Checks where Singleton<T>::Instance gets its object: an existing scene component, the single
 * matching template under Resources/Singleton, or a new empty object. Two small manager types
 * count their AfterInitInstance calls, which shows that one object is initialised once however it
 * was reached. The fixture gives each test an empty world, zeroed counters and its own content
 * folder. Tests then add templates or scene objects before the first Instance call, since that
 * call settles the choice.
 */
#include "game/foundation/Singleton.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include "tests/support/GameReset.h"

namespace {

class TestManager : public Singleton<TestManager> {
    ENGINE_CLASS(TestManager, Singleton<TestManager>)

public:
    // Static, so the count outlives any one manager; it has to be zeroed by hand between tests.
    static inline int afterInits = 0;
    int marker = 0;
    void AfterInitInstance() override { ++afterInits; }
    // The field name must match the "marker" key that WriteTemplate puts in the JSON; a non-zero
    // marker then proves that the object came from a template.
    static void Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("marker", &TestManager::marker); }
};
ENGINE_REGISTER(TestManager);

// Registered only through its first access, like the ad front.
class LazyManager : public Singleton<LazyManager> {
    ENGINE_CLASS(LazyManager, Singleton<LazyManager>)

public:
    static inline int afterInits = 0;
    void AfterInitInstance() override { ++afterInits; }

protected:
    // Keeps Awake from registering the component, so AfterInitInstance waits for the first
    // Instance call.
    bool initOnAwake() const override { return false; }
};
ENGINE_REGISTER(LazyManager);

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetGameWorldQuietly();
        TestManager::afterInits = 0;
        LazyManager::afterInits = 0;
        // The process id keeps test programs running side by side out of each other's folders.
        dir_ = std::filesystem::temp_directory_path() / ("runner-singleton-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        // The folder starts empty, so no template exists until a test calls WriteTemplate.
        std::filesystem::create_directories(dir_ / "Resources/Singleton");
        ::setenv("RUNNER_CONTENT_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        engine::Log::SetEcho(true);
        ::unsetenv("RUNNER_CONTENT_DIR");
        std::filesystem::remove_all(dir_);
    }
    void WriteTemplate(const std::string& name, int marker) {
        std::ofstream(dir_ / "Resources/Singleton" / (name + ".json"))
            << R"({"name": ")" << name << R"(", "components": [{"type": "TestManager", "marker": )" << marker << "}]}";
    }
    std::filesystem::path dir_;
};

TEST_F(SingletonTest, FirstAccessWithNothingMakesAnEmptyNamedObject) {
    TestManager* m = TestManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "(singleton) TestManager");
    EXPECT_EQ(TestManager::afterInits, 1);
    EXPECT_EQ(TestManager::Instance(), m);
    EXPECT_TRUE(TestManager::IsExist());
    EXPECT_EQ(m->gameObject()->sceneHandle(), engine::World::kDontDestroyScene);
}

TEST_F(SingletonTest, TheSingleTemplateIsUsedButTwoLeadToTheEmptyObject) {
    WriteTemplate("One", 7);
    TestManager* m = TestManager::Instance();
    EXPECT_EQ(m->marker, 7);
    EXPECT_EQ(TestManager::afterInits, 1);

    // Only the world is reset here; One.json stays on disk, so writing Two.json makes two
    // candidates.
    testsupport::ResetGameWorld();
    TestManager::afterInits = 0;
    WriteTemplate("Two", 8);
    m = TestManager::Instance();
    // Neither template was picked: One would give 7 and Two would give 8.
    EXPECT_EQ(m->marker, 0);
    EXPECT_EQ(m->gameObject()->name(), "(singleton) TestManager");
    EXPECT_EQ(TestManager::afterInits, 1);
}

// Reaches the manager from its own Awake, as managers reach each other during a scene load.
class EarlyCaller : public engine::Component {
    ENGINE_CLASS(EarlyCaller, engine::Component)

public:
    TestManager* seen = nullptr;
    void Awake() override { seen = TestManager::Instance(); }
};
ENGINE_REGISTER(EarlyCaller);

// Builds objects inactive, then switches them all on at once, the way a scene load does.
void ActivateTogether(const std::vector<engine::GameObject*>& roots) {
    // All flags go on before any Awake runs, so an early Awake can meet an object that is already
    // active but has not had its own Awake.
    for (auto* go : roots) go->SetActiveSelfSilently(true);
    engine::World::Get().ActivateAll(roots);
}

TEST_F(SingletonTest, SceneObjectNotYetAwakeIsRegisteredAndItsAwakeActsAsDuplicate) {
    auto* caller = engine::GameObject::Create("caller");
    auto* holder = engine::GameObject::Create("holder");
    caller->SetActive(false);
    holder->SetActive(false);
    auto* early = caller->AddComponent<EarlyCaller>();
    auto* m = holder->AddComponent<TestManager>();
    // The caller comes first in the list, so its Awake asks for the manager before the holder's
    // Awake. That request registers m, and the later Awake must not raise afterInits to 2.
    ActivateTogether({caller, holder});
    EXPECT_EQ(early->seen, m);
    EXPECT_EQ(TestManager::Instance(), m);
    EXPECT_EQ(TestManager::afterInits, 1);
}

TEST_F(SingletonTest, DuplicatesStayUnregisteredAndTheErrorIsLoggedOnce) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    a->SetActive(false);
    b->SetActive(false);
    a->AddComponent<TestManager>();
    auto* second = b->AddComponent<TestManager>();
    second->destroyOnLoad = true;
    ActivateTogether({a, b});
    EXPECT_EQ(TestManager::Instance()->gameObject(), a);
    EXPECT_EQ(TestManager::afterInits, 1);
    EXPECT_EQ(engine::Log::Count("there should never be more than 1 singleton"), 1);
    EXPECT_TRUE(engine::Log::Contains("wrong  - there"));
    EXPECT_NE(b->sceneHandle(), engine::World::kDontDestroyScene); // destroyOnLoad keeps it in the scene
}

TEST_F(SingletonTest, AfterATypeWasDestroyedNothingNewIsMade) {
    TestManager* m = TestManager::Instance();
    engine::Object::DestroyImmediate(m->gameObject());
    EXPECT_FALSE(TestManager::IsExist());
    EXPECT_EQ(TestManager::Instance(), nullptr);
    // The refused request must leave no half-made object in the world.
    EXPECT_EQ(engine::World::Get().objectCount(), 0u);
    // A scene object of the type can still be found and registered.
    auto* again = engine::GameObject::Create("again")->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), again);
    // One initialisation belongs to the destroyed manager and one to the scene object.
    EXPECT_EQ(TestManager::afterInits, 2);
}

TEST_F(SingletonTest, ManagerThatRegistersOnFirstAccessOnly) {
    auto* go = engine::GameObject::Create("ads");
    auto* lazy = go->AddComponent<LazyManager>();
    EXPECT_EQ(LazyManager::afterInits, 0);
    EXPECT_EQ(LazyManager::Instance(), lazy);
    EXPECT_EQ(LazyManager::afterInits, 1);
}

} // namespace
