/*
 * Checks how JSON becomes templates, live copies and scenes. The tests write files below Resources
 * or Scenes, load them by path without the extension, and inspect the objects. Probe's journal
 * shows what woke and in which order, and the log shows what was rejected. Templates stay asleep;
 * Instantiate or a scene load makes the objects that wake.
 */
#include "CoreFixture.h"
#include "Probe.h"

#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"

using engine::GameObject;
using engine::Resources;

namespace {

class Data : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The journal is static and would still hold the entries of the test before.
        Probe::journal.clear();
    }
};

// A "ref" is a path from the template's root, and "component" picks a component on the object
// found there. The root refers to a grandchild and to a child's Probe, which lets the tests check
// both kinds of reference.
const char* kTemplate = R"({
  "name": "Racer", "layer": "UI", "tag": "Player", "position": [1, 2, 0],
  "components": [{"type": "Probe", "label": "root", "value": 3, "target": {"ref": "Body/Head"},
                  "peer": {"ref": "Body", "component": "Probe"}}],
  "children": [
    {"name": "Body", "components": [{"type": "Probe", "label": "body"}],
     "children": [{"name": "Head", "active": false}]}
  ]
})";

TEST_F(Data, TemplatesLoadWithFieldsAndInternalReferences) {
    Write("Resources/Avatar/Racer.json", kTemplate);
    GameObject* t = Resources::Load("Avatar/Racer");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Resources::Load("/Avatar/Racer/"), t); // the same live template every time
    EXPECT_TRUE(t->isTemplate());
    // The layer is given by name in the file and resolves to its number.
    EXPECT_EQ(t->layer(), 5);
    EXPECT_EQ(t->tag(), "Player");
    auto* p = t->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value, 3);
    EXPECT_EQ(p->target.get(), t->transform()->Find("Body/Head")->gameObject());
    EXPECT_EQ(p->peer.get(), t->transform()->Find("Body")->gameObject()->GetComponent<Probe>());
    EXPECT_TRUE(Probe::journal.empty()); // templates never wake
    EXPECT_EQ(engine::Log::Entries().size(), 0u);
}

TEST_F(Data, InstantiateCopiesRemapsAndWakes) {
    Write("Resources/Avatar/Racer.json", kTemplate);
    GameObject* t = Resources::Load("Avatar/Racer");
    GameObject* outside = GameObject::Create("outside");
    t->GetComponent<Probe>()->value = 9; // a field written on a template is seen by later copies
    GameObject* copy = engine::Instantiate(t);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Racer(Clone)");
    EXPECT_EQ(copy->transform()->position(), engine::Vector3(1, 2, 0));
    auto* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->value, 9);
    // References inside the tree are redirected: they point at the copy's own Head and Body, not
    // at the template's.
    EXPECT_EQ(p->target.get(), copy->transform()->Find("Body/Head")->gameObject());
    EXPECT_FALSE(p->target->activeSelf());
    EXPECT_EQ(p->peer.get(), copy->transform()->Find("Body")->gameObject()->GetComponent<Probe>());
    // Parent before child, and each component gets Awake and OnEnable together before the next one
    // wakes. Head adds nothing, having no Probe.
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"root.Awake", "root.OnEnable", "body.Awake", "body.OnEnable"}));

    // A live object can be copied; references outside the copied tree stay as they are.
    p->target = outside;
    GameObject* second = engine::Instantiate(copy, engine::Vector3(5, 0, 0), engine::Quaternion::identity);
    EXPECT_EQ(second->GetComponent<Probe>()->target.get(), outside);
    // The position passed in replaces the (1, 2, 0) of the source.
    EXPECT_EQ(second->transform()->position(), engine::Vector3(5, 0, 0));

    // Instantiating a component of a child copies that child and returns the copy's component.
    Probe* body = t->transform()->Find("Body")->gameObject()->GetComponent<Probe>();
    Probe* bodyCopy = engine::Instantiate(body, outside->transform());
    ASSERT_NE(bodyCopy, nullptr);
    EXPECT_EQ(bodyCopy->gameObject()->name(), "Body(Clone)");
    EXPECT_EQ(bodyCopy->transform()->parent(), outside->transform());
}

TEST_F(Data, CopyOfAnInactiveTemplateWakesAtFirstActivation) {
    GameObject* t = GameObject::CreateTemplate("Pickup");
    t->AddComponent<Probe>()->label = "pick";
    // The copy inherits the inactive state, so its Awake is put off until SetActive(true) instead
    // of running in Instantiate.
    t->SetActive(false);
    GameObject* copy = engine::Instantiate(t);
    EXPECT_TRUE(Probe::journal.empty());
    copy->SetActive(true);
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"pick.Awake", "pick.OnEnable"}));
}

TEST_F(Data, BrokenDataIsReportedWithFileAndFieldAndTheRestLoads) {
    // Four mistakes in one file: an unknown component type, a string for an integer, a reference
    // to nothing and an unknown field. Only "label" is right, and it must still load.
    Write("Resources/Bad/Mixed.json", R"({
      "name": "Mixed",
      "components": [{"type": "NoSuchType"},
                     {"type": "Probe", "value": "three", "label": "ok", "target": {"ref": "Nowhere"}, "extra": 1}]
    })");
    Write("Resources/Bad/Garbage.json", "{ not json");
    GameObject* t = Resources::Load("Bad/Mixed");
    ASSERT_NE(t, nullptr);
    auto* p = t->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "ok");
    // A value of the wrong type leaves the field at its default.
    EXPECT_EQ(p->value, 0);
    EXPECT_FALSE(p->target);
    EXPECT_TRUE(engine::Log::Contains("Mixed.json: Mixed.components[0]: unknown component type \"NoSuchType\""));
    // The index is the position in the file, so it stays 1 although component 0 could not be
    // created.
    EXPECT_TRUE(engine::Log::Contains("Mixed.json: Mixed.components[1].value: expected integer, found string"));
    EXPECT_TRUE(engine::Log::Contains("dangling reference \"Nowhere\""));
    EXPECT_TRUE(engine::Log::Contains("components[1].extra: unknown field of Probe"));
    EXPECT_EQ(Resources::Load("Bad/Garbage"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Garbage.json: not valid JSON"));
    EXPECT_EQ(Resources::Load("../../etc/passwd"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("refused"));
}

// Templates may name each other in a cycle (a road block is its own successor); a template may not contain
// a copy of itself.
TEST_F(Data, TemplatesReferringToEachOtherInACycleLoad) {
    // A points to B and to itself, and B points back to A. The pointer checks below show that both
    // names lead to one live template each, with no second copy made to close the cycle.
    Write("Resources/Cycle/A.json", R"({"name": "A", "components": [{"type": "Probe", "label": "a",
      "target": {"template": "Cycle/B"}, "peer": {"template": "Cycle/A", "component": "Probe"}}]})");
    Write("Resources/Cycle/B.json", R"({"name": "B", "components": [{"type": "Probe", "label": "b",
      "peer": {"template": "Cycle/A", "component": "Probe"}}]})");
    // "prefab" puts a copy inside the object, unlike "template", which only refers to one. A copy
    // of itself would never end, so this cycle has to be reported.
    Write("Resources/Cycle/Nest.json", R"({"name": "Nest", "children": [{"prefab": "Cycle/Nest"}]})");
    GameObject* a = Resources::Load("Cycle/A");
    GameObject* b = Resources::Load("Cycle/B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetComponent<Probe>()->target.get(), b);
    EXPECT_EQ(a->GetComponent<Probe>()->peer.get(), a->GetComponent<Probe>());
    EXPECT_EQ(b->GetComponent<Probe>()->peer.get(), a->GetComponent<Probe>());
    EXPECT_EQ(engine::Log::Count(""), 0);
    Resources::Load("Cycle/Nest");
    EXPECT_TRUE(engine::Log::Contains("refers to itself"));
}

TEST_F(Data, LoadAllIsInByteOrderOfPathsAndFiltersByType) {
    // Written with b before a, so that the order checked below can't come from the order of
    // creation.
    Write("Resources/Singleton/b.json", R"({"name": "b", "components": [{"type": "Probe"}]})");
    Write("Resources/Singleton/a.json", R"({"name": "a", "components": [{"type": "Probe"}]})");
    Write("Resources/Singleton/sub/c.json", R"({"name": "c"})");
    // The folder is accepted with or without the closing slash, and subfolders are searched too.
    auto all = Resources::LoadAll("Singleton/");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "a");
    EXPECT_EQ(all[1]->name(), "b");
    EXPECT_EQ(all[2]->name(), "c");
    // c has no Probe and drops out.
    EXPECT_EQ(Resources::LoadAll<Probe>("Singleton").size(), 2u);
}

TEST_F(Data, SingleSceneLoadKeepsOnlySurvivorsAndCreatesAllBeforeAwake) {
    Write("Scenes/First.json", R"({"objects": [{"name": "Stays", "components": [{"type": "Probe", "label": "s"}]},
                                               {"name": "Goes"}]})");
    Write("Scenes/Second.json", R"({"objects": [{"name": "One", "components": [{"type": "Probe", "label": "one"}]},
                                                {"name": "Two", "components": [{"type": "Probe", "label": "two"}]}]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
    GameObject* stays = GameObject::Find("Stays");
    ASSERT_NE(stays, nullptr);
    engine::Object::DontDestroyOnLoad(stays);
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    engine::Ref<GameObject> goes(GameObject::Find("Goes"));
    // Drops the entries from the first scene, so the list compared below holds only what the
    // second load caused.
    Probe::journal.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Second"));
    EXPECT_FALSE(goes);
    EXPECT_NE(GameObject::Find("Stays"), nullptr);
    EXPECT_NE(GameObject::Find("Two"), nullptr);
    EXPECT_EQ(GameObject::Find("One"), GameObject::Find("One")->transform()->root()->gameObject());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Second");
    // No entry for "s": the object that survives the change of scene is neither disabled nor woken
    // again. The new objects wake in file order.
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"one.Awake", "one.OnEnable", "two.Awake", "two.OnEnable"}));
    EXPECT_FALSE(engine::SceneManager::LoadScene("Missing"));
    EXPECT_NE(GameObject::Find("Two"), nullptr); // a failed load unloads nothing
}

TEST_F(Data, AdditiveLoadKeepsWhatIsLoaded) {
    Write("Scenes/Base.json", R"({"objects": [{"name": "Base"}]})");
    Write("Scenes/Extra.json", R"({"objects": [{"name": "Extra"}]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Base"));
    ASSERT_TRUE(engine::SceneManager::LoadScene("Extra", engine::LoadSceneMode::Additive));
    EXPECT_NE(GameObject::Find("Base"), nullptr);
    EXPECT_NE(GameObject::Find("Extra"), nullptr);
    // Both scenes count as loaded after the additive load.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Base")); // single mode unloads both
    EXPECT_EQ(GameObject::Find("Extra"), nullptr);
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
}

// The load takes two frames. The first brings progress to 0.9 with no object created yet; the
// second creates the objects and sets isDone, so a caller must not look for them before that.
TEST_F(Data, AsyncSceneLoadReportsProgressOverFrames) {
    Write("Scenes/Menu.json", R"({"objects": [{"name": "Menu"}]})");
    auto op = engine::SceneManager::LoadSceneAsync("Menu");
    EXPECT_FALSE(op->isDone());
    Frames(1);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(GameObject::Find("Menu"), nullptr);
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(GameObject::Find("Menu"), nullptr);
}

} // namespace
