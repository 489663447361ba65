/*
 * Moves a racer over road objects and checks when a jump challenge counts. A test adds a counting
 * challenge to the controller, hangs a sensor under the racer and slides the racer with MoveTo
 * while frames run, so that the sensor's trigger box meets those on the road. The challenge's
 * value is the result read in each test, often beside the racer's state, which must stay RUN when
 * only the sensor made contact. Two tests work without contacts: one raises the racer's jump
 * notification, the other calls a task's update by hand with rivals placed around the racer.
 */
#include "tests/missions/MissionsFixture.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/missions/AboveLianaSender.h"
#include "game/missions/AboveObstacleSender.h"
#include "game/missions/AboveRedBlockSender.h"
#include "game/missions/MAboveEnemyTask.h"
#include "game/missions/MAboveObstacleTask.h"
#include "game/missions/MChallange.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/FallDownArea.h"
#include "game/race/Liana.h"
#include "game/race/ObstacleHit.h"
#include "game/race/Obstacles.h"
#include "game/racers/CharSuppColliderData.h"

namespace {

using Tag = AboveObstacleSender::AboveTag;

// A racer on a kinematic body, sensors under it, road objects as static triggers; one counting challenge.
class DetectorsTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        engine::Physics2D::ResetSettings();
        StartRun();
        controller = StartController(); // no templates: no challenges of its own
        racer = Racer("Local", {0, 0}, 1);
        // The local racer is found through this field, so a test can take it away by setting null.
        PhotonController::Instance()->myAvatar = racer;
    }

    static CharAvatar* Racer(const std::string& name, engine::Vector2 at, int photonID) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* avatar = go->AddComponent<CharAvatar>(); // a new racer waits far left of the road
        go->transform()->SetPosition({at.x, at.y, 0});
        // Id 1 stands for the local racer; rivals get other ids.
        avatar->isLocalPlayer = photonID == 1;
        avatar->photonID = photonID;
        avatar->characterState = CharAvatar::CharacterState::RUN;
        go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        go->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 1.6f});
        go->AddComponent<CharSuppColliderData>()->myCharAvatar = avatar;
        return avatar;
    }

    // A challenge counting jumpAbove of that kind.
    IMChallange* Counter(Tag tag, K kind = K::jumpAbove) {
        // The tag number goes into the template's name, which keeps counters for different tags
        // apart.
        MTask* t = Template<MTask>("Count" + std::to_string(static_cast<int>(tag)), kind);
        auto c = std::make_shared<MChallange>(0, t, nullptr, false, 1, 1000, static_cast<int>(tag));
        c->Activate(controller->taskHolder.get());
        // The list's shared pointer keeps the challenge alive after this function returns, so the
        // raw pointer handed out is valid only while the challenge stays in currentChallanges.
        // UpdateTaskAllow comes after the push so that it sees the new entry.
        controller->currentChallanges.push_back(c);
        controller->UpdateTaskAllow();
        return c.get();
    }

    // A sensor template: a trigger box reaching below the racer, with or without its own body.
    template <class S = AboveObstacleSender> static S* SensorTemplate(bool ownBody = true) {
        engine::GameObject* go = engine::GameObject::CreateTemplate("Sensor");
        S* s = go->AddComponent<S>();
        // With the racer at y 0 the sensor's box spans -2.3 to -0.7. The racer's own box ends at
        // -0.8 and an obstacle at -1.5 spans -1.8 to -1.2, so the sensor meets the obstacle and
        // the racer does not.
        s->localPos = {0, -1.5f, 0};
        if (ownBody) go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({0.4f, 1.6f});
        box->SetIsTrigger(true);
        return s;
    }
    template <class S = AboveObstacleSender> S* Sensor(Tag tag, bool ownBody = true) {
        // Set hangs the new copy under the racer and gives it the kind of count to report and the
        // tag to look for.
        S* s = engine::Instantiate(SensorTemplate<S>(ownBody));
        s->Set(K::jumpAbove, racer, tag);
        return s;
    }

    // A spike row (or a snake, a falling rock) whose trigger child sits at x on the ground.
    static engine::GameObject* Obstacle(float x, const std::string& name, float y = -1.5f) {
        // Only the trigger child is placed at x and y, and it is the child that is returned, so a
        // caller moving the result moves the trigger and not its parent.
        auto* o = engine::GameObject::Create(name)->AddComponent<Obstacles>();
        o->obstacleName = name;
        o->useHitSound = false;
        engine::GameObject* hitGo = engine::GameObject::Create("Hit", o->transform());
        hitGo->transform()->SetPosition({x, y, 0});
        auto* hit = hitGo->AddComponent<ObstacleHit>();
        hit->obstacle = o;
        auto* box = hitGo->AddComponent<engine::BoxCollider2D>();
        box->SetSize({0.6f, 0.6f});
        box->SetIsTrigger(true);
        return hitGo;
    }

    // The racer flies (or runs) to x over a few frames.
    void MoveTo(float x, bool inAir, int frames = 4) {
        // The flag is set before the first step, so the whole move counts as one state; a move
        // with inAir false is what ends a jump.
        racer->isGroundRiched = !inAir;
        engine::Vector3 p = racer->transform()->position();
        // The steps must stay shorter than the stretch where the boxes overlap, or the sensor
        // could leap over an obstacle. Sensor and obstacle overlap for 1.0 (0.4 + 0.6); going from
        // 0 to 3 in four frames gives steps of 0.75, and the stop at 2.25 touches an obstacle at
        // 2.
        for (int i = 1; i <= frames; ++i) {
            racer->transform()->SetPosition(
                {p.x + (x - p.x) * static_cast<float>(i) / static_cast<float>(frames), p.y, 0});
            Frames();
        }
    }

    MTaskController* controller = nullptr;
    CharAvatar* racer = nullptr;
};

TEST_F(DetectorsTest, AnObstacleJumpCountsOncePerAirbornePhase) {
    IMChallange* count = Counter(Tag::OBSTACLE);
    AboveObstacleSender* sensor = Sensor(Tag::OBSTACLE);
    EXPECT_EQ(sensor->transform()->parent(), racer->transform());
    for (float x : {2.0f, 3.0f, 4.0f}) Obstacle(x, "Spikes");
    Obstacle(9.0f, "Spikes");
    MoveTo(1.0f, false);
    EXPECT_EQ(count->GetValue(), 0);
    // The four moves are one airborne phase because no grounded move lies between them. The spikes
    // at 9 count again only because of the landing at 7.
    for (float x : {2.0f, 3.0f, 4.0f, 5.0f}) MoveTo(x, true); // three in a row, one jump
    EXPECT_EQ(count->GetValue(), 1);
    MoveTo(7.0f, false); // landed
    for (float x : {8.0f, 9.0f, 10.0f}) MoveTo(x, true);
    EXPECT_EQ(count->GetValue(), 2);
    // The sensor touched the spikes, the racer never did.
    EXPECT_EQ(racer->characterState, CharAvatar::CharacterState::RUN);
}

TEST_F(DetectorsTest, ASensorWithoutABodyGetsOneAndNeverActsAsTheRacer) {
    IMChallange* count = Counter(Tag::OBSTACLE);
    AboveObstacleSender* sensor = Sensor(Tag::OBSTACLE, false);
    auto* body = sensor->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    // The collider must belong to the body the sensor was given, not to the racer's. Otherwise the
    // spikes would meet the racer's body, which the RUN check at the end guards against.
    EXPECT_NE(sensor->GetComponent<engine::Collider2D>()->attachedRigidbody(),
              racer->GetComponent<engine::Rigidbody2D>());
    Obstacle(2.0f, "Spikes");
    MoveTo(3.0f, true);
    EXPECT_EQ(count->GetValue(), 1);
    EXPECT_EQ(racer->characterState, CharAvatar::CharacterState::RUN);
}

TEST_F(DetectorsTest, ASnakeSensorIgnoresEveryOtherObstacle) {
    IMChallange* count = Counter(Tag::SNAKE);
    Sensor(Tag::SNAKE);
    Obstacle(2.0f, "Spikes");
    Obstacle(6.0f, "Snake");
    MoveTo(3.0f, true);
    EXPECT_EQ(count->GetValue(), 0);
    // Landing between the two obstacles starts a new airborne phase, so the snake is judged on its
    // own and not as part of the jump over the spikes.
    MoveTo(5.0f, false);
    MoveTo(7.0f, true);
    EXPECT_EQ(count->GetValue(), 1);
}

TEST_F(DetectorsTest, ALianaCountsOnlyOnTheBackgroundPlateLayer) {
    IMChallange* count = Counter(Tag::LIANA);
    Sensor(Tag::LIANA);
    // The two lianas differ in position and layer only, so the layer alone must explain why the
    // first is not counted.
    auto liana = [](float x, const char* layer) {
        engine::GameObject* go = engine::GameObject::Create("Liana");
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform()->SetPosition({x, -1.5f, 0});
        go->AddComponent<Liana>();
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({0.6f, 0.6f});
        box->SetIsTrigger(true);
    };
    liana(2.0f, "Default");
    liana(6.0f, "BackGroundPlate");
    MoveTo(3.0f, true);
    EXPECT_EQ(count->GetValue(), 0);
    MoveTo(5.0f, false);
    MoveTo(7.0f, true);
    EXPECT_EQ(count->GetValue(), 1);
}

TEST_F(DetectorsTest, APitCountsItsFallArea) {
    IMChallange* count = Counter(Tag::PIT);
    Sensor(Tag::PIT);
    engine::GameObject* pit = engine::GameObject::Create("Pit");
    // The pit's box spans -2.0 to -1.6, within the sensor's reach and below the racer's own box,
    // so the racer passes over without falling.
    pit->transform()->SetPosition({2.0f, -1.8f, 0});
    pit->AddComponent<FallDownArea>()->useHitSound = false;
    auto* box = pit->AddComponent<engine::BoxCollider2D>();
    box->SetSize({1.0f, 0.4f});
    box->SetIsTrigger(true);
    MoveTo(3.0f, true);
    EXPECT_EQ(count->GetValue(), 1);
    EXPECT_EQ(racer->characterState, CharAvatar::CharacterState::RUN);
}

TEST_F(DetectorsTest, AJumpFromALianaCountsOnce) {
    IMChallange* count = Counter(Tag::LIANA);
    // This sensor counts from the racer's jump-start notification and not from a contact: the test
    // creates no liana and runs no frame. isOnLiana at the moment of the jump decides whether it
    // counts.
    AboveLianaSender* sensor = Sensor<AboveLianaSender>(Tag::LIANA);
    racer->RaiseJumpStart(); // from the ground
    EXPECT_EQ(count->GetValue(), 0);
    racer->isOnLiana = true;
    racer->RaiseJumpStart();
    EXPECT_EQ(count->GetValue(), 1);
    // Once the sensor is gone the racer's notification reaches nothing.
    engine::Object::DestroyImmediate(sensor->gameObject());
    racer->RaiseJumpStart();
    EXPECT_EQ(count->GetValue(), 1);
}

TEST_F(DetectorsTest, EachFallingRockCountsOnceWhileItIsOneOfTheLastTwo) {
    IMChallange* count = Counter(Tag::FALL_BLOCK);
    Sensor<AboveRedBlockSender>(Tag::FALL_BLOCK);
    std::map<char, engine::GameObject*> rocks;
    // The letter's character code is added to 100, which parks the rocks at 165, 166 and 167, far
    // from the racer at 0 and from each other.
    for (char name : {'A', 'B', 'C'}) rocks[name] = Obstacle(100.0f + static_cast<float>(name), "FallRock");
    engine::GameObject* spikes = Obstacle(200.0f, "Spikes");
    // Here the racer stands still and the rock comes to it. The rock is then taken away for two
    // frames so that the contact ends and the next touch is a new one.
    auto touch = [&](engine::GameObject* rock) {
        rock->transform()->SetPosition({0, -1.5f, 0});
        Frames(3);
        rock->transform()->SetPosition({50, -1.5f, 0});
        Frames(2);
    };
    touch(rocks['A']);
    touch(rocks['A']);
    EXPECT_EQ(count->GetValue(), 1);
    // The sensor remembers the last two rocks. After A and B, A is still remembered and adds
    // nothing.
    touch(rocks['B']);
    touch(rocks['A']);
    EXPECT_EQ(count->GetValue(), 2); // A, B, A: A and B
    // C pushes A out of the memory, so A counts again. The memory then holds C and A.
    touch(rocks['C']);
    touch(rocks['A']);
    EXPECT_EQ(count->GetValue(), 4); // A, B, C, A: four
    // Spikes are no falling rock and add nothing, and neither does a rock touched while the racer
    // is in DIE.
    touch(spikes);
    racer->characterState = CharAvatar::CharacterState::DIE;
    touch(rocks['B']);
    EXPECT_EQ(count->GetValue(), 4);
    // B counts now because the touch in DIE was not remembered either; had it been, B would be one
    // of the last two and be refused.
    racer->characterState = CharAvatar::CharacterState::RESURECT;
    touch(rocks['B']);
    EXPECT_EQ(count->GetValue(), 5);
}

TEST_F(DetectorsTest, TheObstacleTaskPutsItsSensorOnTheLocalRacerAtRaceStart) {
    MAboveObstacleTask* task = Template<MAboveObstacleTask>("JumpAboveObstacleTask", K::jumpAbove);
    task->aboveObstacleSender = SensorTemplate();
    task->aboveRedBlockSender = SensorTemplate<AboveRedBlockSender>();
    auto c = std::make_shared<MChallange>(0, task, nullptr, false, 1, 10, static_cast<int>(Tag::SNAKE));
    c->Activate(controller->taskHolder.get());
    controller->currentChallanges.push_back(c);
    // The challenge has to be active and listed before the race begins, since that is when the
    // task makes its sensor from the template.
    controller->UpdateTaskAllow();
    ChallengeEvents::BeginRace();
    auto* sensor = racer->GetComponentInChildren<AboveObstacleSender>();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->aboveTag, Tag::SNAKE);
    EXPECT_EQ(sensor->aboveTagP, K::jumpAbove);
    Obstacle(2.0f, "Snake");
    MoveTo(3.0f, true);
    EXPECT_EQ(c->GetValue(), 1);

    // LEAF has no sensor (the leaf jumper reports itself), a kind without a template makes none, and
    // without a local racer nothing is made.
    for (Tag tag : {Tag::LEAF, Tag::PIT}) {
        // The sensor counted below is the snake's from the first start, so a size of 1 means that
        // this start added none.
        c->taskRef()->SetSecParram(static_cast<int>(tag));
        controller->BeginRace();
        EXPECT_EQ(racer->gameObject()->GetComponentsInChildren<AboveObstacleSender>().size(), 1u);
    }
    // A template for falling rocks is set above, so the missing racer is the reason that nothing
    // is made here.
    c->taskRef()->SetSecParram(static_cast<int>(Tag::FALL_BLOCK));
    PhotonController::Instance()->myAvatar = nullptr;
    controller->BeginRace();
    EXPECT_EQ(racer->gameObject()->GetComponentsInChildren<AboveObstacleSender>().size(), 1u);
}

TEST_F(DetectorsTest, PassingAboveRivalsCountsOncePerFrameAndRivalPerRisingPhase) {
    IMChallange* count = Counter(Tag::OBSTACLE, K::jumpEnemy);
    auto* jumpTask = Template<MAboveEnemyTask>("JumpAboveEnemyTask", K::jumpEnemy);
    // The task is updated by hand, and each TaskUpdate stands for one frame. The counting
    // challenge is separate and receives what the task reports.
    MAboveEnemyTask* task = engine::Instantiate(jumpTask);
    racer->transform()->SetPosition({0, 5, 0});
    PhotonController* pc = PhotonController::Instance();
    auto rival = [&](int id, engine::Vector2 at) {
        CharAvatar* r = Racer("Rival" + std::to_string(id), at, id);
        pc->players.Set(id, r);
        return r;
    };
    pc->players.Set(1, racer);
    CharAvatar* a = rival(2, {1, 3});
    CharAvatar* b = rival(3, {-1, 4});
    racer->jumpTime = 0.0f; // rising: inside the jump arc
    task->TaskUpdate();     // both in one frame: one count
    EXPECT_EQ(count->GetValue(), 1);
    task->TaskUpdate(); // already passed in this rise
    EXPECT_EQ(count->GetValue(), 1);
    // Leaving the jump arc clears the list of rivals already passed, which lets the same rivals
    // count again in the next rise.
    racer->jumpTime = racer->jumpDuration + 1.0f; // past the arc
    task->TaskUpdate();
    EXPECT_TRUE(task->collectedStats.empty());
    racer->jumpTime = 0.0f; // rising: inside the jump arc
    // With b out of reach the first update counts a alone (2); b returns for the second and is
    // counted then (3).
    b->transform()->SetPosition({100, 0, 0});
    task->TaskUpdate();
    b->transform()->SetPosition({-1, 4, 0});
    task->TaskUpdate(); // successive frames of one rise: two counts
    EXPECT_EQ(count->GetValue(), 3);

    // The window's edges are outside.
    struct Edge {
        engine::Vector2 at;
        bool counts;
    };
    // A rival counts when it is more than 0.3 and less than 3.2 below the racer at y 5, and less
    // than 2.5 to either side. The limits themselves do not count, while 3.1 below or 2.4 aside
    // does.
    for (const Edge& e : std::vector<Edge>{{{0, 5 - 0.3f}, false},
                                           {{0, 5 - 3.2f}, false},
                                           {{2.5f, 4}, false},
                                           {{-2.5f, 4}, false},
                                           {{2.4f, 4}, true},
                                           {{0, 5 - 3.1f}, true}}) {
        // An update past the arc empties the list first; otherwise a rival counted in one case
        // would be ignored in the next.
        racer->jumpTime = racer->jumpDuration + 1.0f; // past the arc
        task->TaskUpdate();
        racer->jumpTime = 0.0f; // rising: inside the jump arc
        a->transform()->SetPosition({e.at.x, e.at.y, 0});
        b->transform()->SetPosition({100, 0, 0});
        // The counter runs on through the cases, so the change is compared and not the total.
        int before = count->GetValue();
        task->TaskUpdate();
        EXPECT_EQ(count->GetValue() - before, e.counts ? 1 : 0) << e.at.x << " " << e.at.y;
    }

    // No local racer: the list only empties.
    pc->myAvatar = nullptr;
    // The last case above counted a rival, so the list is not empty before this call and the
    // emptying is really tested.
    task->TaskUpdate();
    EXPECT_TRUE(task->collectedStats.empty());
}

} // namespace
