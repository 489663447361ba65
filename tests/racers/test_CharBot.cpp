// The bot's brain: its sensors, the reactions to each kind of stimulus with their delays and bindings,
// the difficulty gate, the shooting chance, the rescue and the random jumps; and the bots' names. The
// engine's generator is seeded, so every draw repeats.

#include "tests/racers/RacerFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/race/FallDownArea.h"
#include "game/race/MainCamera.h"
#include "game/race/ObstacleHit.h"
#include "game/race/Obstacles.h"
#include "game/race/Platform.h"
#include "game/racers/BotStimulator.h"
#include "game/racers/CharBot.h"
#include "game/racers/Names.h"
#include "game/racers/StimulatorHolder.h"
#include "game/racers/abilities/Ability.h"
#include "tests/prefs/PrefsTestFolder.h"

#include <set>

namespace {

// An ability that only counts its uses.
class ShotProbe : public Ability {
    ENGINE_CLASS(ShotProbe, Ability)

public:
    static inline int shots = 0;
    void MakeAction() override { ++shots; }
};

} // namespace

ENGINE_REGISTER(ShotProbe);

namespace {

using Stimuls = CharBot::Stimuls;

class CharBotTest : public RacerFixture {
protected:
    void SetUp() override {
        RacerFixture::SetUp();
        engine::PlayerPrefs::Open(folder.Path());
        ShotProbe::shots = 0;
    }
    void TearDown() override {
        RacerFixture::TearDown();
        engine::PlayerPrefs::Close();
    }

    // A running bot at x with its brain started, the player's wins at wins.
    CharBot* Bot(int wins = 0, float x = 0.0f) {
        engine::PlayerPrefs::SetInt("wintc", wins);
        if (!GameController::Instance()->GetLevel()) MakeLevel();
        CharAvatar* racer = Racer("Bot", {x, 0}, false, true);
        auto* bot = racer->gameObject()->AddComponent<CharBot>();
        Frames();
        racer->BeginRunAction();
        racer->immortalPeriod = 0.0f;
        Frames();
        racer->isGroundRiched = true;
        bot->rndActionDelay = 1000.0f; // no random jump unless a test wants one
        return bot;
    }
    static BotStimulator* Top(CharBot* b) { return b->stimulHolder->topStimulator.get(); }
    static BotStimulator* Center(CharBot* b) { return b->stimulHolder->centerStimulator.get(); }
    static BotStimulator* Bottom(CharBot* b) { return b->stimulHolder->bottomStimulator.get(); }
    static bool Jumped(const CharBot* b) { return b->charAvatar->characterState == State::JUMP; }
    static void Land(CharBot* b) {
        b->charAvatar->characterState = State::RUN;
        b->charAvatar->jumpCount = 0;
        b->charAvatar->isGroundRiched = true;
    }
    static void Hold(CharBot* b) {
        auto* ability = engine::GameObject::Create("Ability", b->transform())->AddComponent<ShotProbe>();
        b->charAvatar->myAbility = ability;
    }
    // The chance that a gate of this bot passes, over many draws.
    static double PassRate(CharBot* b, int draws = 4000) {
        int passed = 0;
        for (int i = 0; i < draws; ++i) passed += b->IsDifficultAllow() ? 1 : 0;
        return static_cast<double>(passed) / draws;
    }

    PrefsTestFolder folder;
};

TEST_F(CharBotTest, TheSensorSetComesFromItsTemplateAndReportsToTheBot) {
    CharBot* bot = Bot(2);
    ASSERT_TRUE(bot->stimulHolder);
    EXPECT_EQ(bot->stimulHolder->transform()->parent(), bot->transform());
    EXPECT_EQ(bot->stimulHolder->transform()->localPosition(), engine::Vector3(0, 0, 0));
    for (BotStimulator* s : {Top(bot), Center(bot), Bottom(bot)}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->charBot.get(), bot);
        EXPECT_TRUE(s->GetComponent<engine::BoxCollider2D>()->isTrigger());
    }
    EXPECT_EQ(bot->difficultLvl, 2);
    EXPECT_TRUE(bot->charAvatar->isBot) << "a racer with the brain counts itself a bot";
    EXPECT_EQ(engine::Log::Count(""), 0);

    engine::PlayerPrefs::SetInt("wintc", -7);
    CharAvatar* racer = Racer("Odd", {0, 0}, false, true);
    auto* odd = racer->gameObject()->AddComponent<CharBot>();
    Frames();
    EXPECT_EQ(odd->difficultLvl, 0) << "a stored win count below 0 counts as none";
    EXPECT_GE(odd->rndActionDelay, 0.5f);
    EXPECT_LE(odd->rndActionDelay, 9.0f);
    EXPECT_TRUE(LogHas("below 0"));
}

TEST_F(CharBotTest, EachSensorTellsTheKindOfWhatEntersIt) {
    CharBot* bot = Bot(3);
    // Away from the bot, so nothing here touches its racer.
    auto object = [](const char* name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetPosition({50.0f, 50.0f, 0.0f});
        go->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
        return go;
    };
    engine::GameObject* fall = object("Fall");
    fall->AddComponent<FallDownArea>();
    engine::GameObject* spikes = object("Spikes");
    spikes->AddComponent<Obstacles>();
    engine::GameObject* hit = object("Hit");
    hit->AddComponent<ObstacleHit>();
    engine::GameObject* saw = engine::GameObject::Create("Saw");
    saw->transform()->SetPosition({50.0f, 50.0f, 0.0f});
    saw->AddComponent<Obstacles>();
    engine::GameObject* sawBlade = object("Blade", saw->transform());
    engine::GameObject* block = object("Block");
    block->AddComponent<Platform>();
    engine::GameObject* plate = engine::GameObject::Create("Plate");
    plate->transform()->SetPosition({50.0f, 50.0f, 0.0f});
    plate->AddComponent<Platform>();
    engine::GameObject* plateTop = object("Top", plate->transform());
    engine::GameObject* rock = object("Rock");
    Frames();
    struct Case {
        engine::GameObject* what;
        Stimuls bound;
    };
    for (const Case& c :
         {Case{fall, Stimuls::STIMUL_FALL}, Case{spikes, Stimuls::STIMUL_OBSTACLE}, Case{hit, Stimuls::STIMUL_OBSTACLE},
          Case{sawBlade, Stimuls::STIMUL_OBSTACLE}, Case{block, Stimuls::STIMUL_PLATFORM},
          Case{plateTop, Stimuls::STIMUL_PLATFORM}, Case{rock, Stimuls::STIMUL_NONE}}) {
        SCOPED_TRACE(c.what->name());
        bot->ClearStimulBind();
        bot->cachedHitPlatform = nullptr;
        Bottom(bot)->OnTriggerEnter2D(c.what->GetComponent<engine::Collider2D>());
        EXPECT_EQ(bot->jumpBinded, c.bound);
        if (c.what == plateTop) {
            EXPECT_EQ(bot->cachedHitPlatform.get(), plateTop->transform()) << "the collider's own";
        }
    }

    // Another racer ahead shoots the held ability at once; the own racer's collider is no rival.
    Hold(bot);
    bot->shootChance = 1.0f;
    bot->ClearStimulBind();
    Center(bot)->OnTriggerEnter2D(bot->charAvatar->GetComponent<engine::Collider2D>());
    EXPECT_EQ(ShotProbe::shots, 0);
    engine::GameObject* rival = object("Rival");
    rival->AddComponent<CharSuppColliderData>();
    Center(bot)->OnTriggerEnter2D(rival->GetComponent<engine::Collider2D>());
    EXPECT_EQ(ShotProbe::shots, 1);
    EXPECT_EQ(bot->jumpBinded, Stimuls::STIMUL_NONE) << "a rival binds nothing";
}

TEST_F(CharBotTest, TheSensorsFireOnThePhysicsOfTheRoad) {
    engine::Physics2D::gravity = {0.0f, 0.0f};
    CharBot* bot = Bot(3);
    // A pit's fall zone just ahead and below: the bottom sensor reaches into it.
    engine::GameObject* pit = engine::GameObject::Create("Pit");
    pit->transform()->SetPosition({1.3f, -1.0f, 0.0f});
    pit->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    pit->AddComponent<FallDownArea>();
    Frames(2);
    EXPECT_EQ(bot->jumpBinded, Stimuls::STIMUL_FALL);
    RunFor(0.55f);
    EXPECT_TRUE(Jumped(bot)) << "a jump within half a second of the pit";
}

// The bindings of the state table: what a bot already busy with one stimulus does with the next.
TEST_F(CharBotTest, ABindingKeepsFurtherReactionsOffAsTabled) {
    CharBot* bot = Bot(3);
    engine::Transform* platformA = engine::GameObject::Create("A")->transform();
    engine::Transform* platformB = engine::GameObject::Create("B")->transform();
    const Stimuls N = Stimuls::STIMUL_NONE, F = Stimuls::STIMUL_FALL, O = Stimuls::STIMUL_OBSTACLE,
                  P = Stimuls::STIMUL_PLATFORM;
    enum Kind { FALL, OBSTACLE, ENEMY, PLATFORM_OTHER, PLATFORM_SAME };
    struct Case {
        Stimuls held;
        Kind next;
        Stimuls after;
    };
    const Case cases[] = {
        {N, FALL, F},          {N, OBSTACLE, O}, {N, ENEMY, N}, {N, PLATFORM_OTHER, P},
        {F, FALL, F},          {F, OBSTACLE, F}, {F, ENEMY, F}, {F, PLATFORM_OTHER, P},
        {O, FALL, O},          {O, OBSTACLE, O}, {O, ENEMY, O}, {O, PLATFORM_OTHER, O},
        {P, FALL, P},          {P, OBSTACLE, O}, {P, ENEMY, P}, {P, PLATFORM_OTHER, P},
        {P, PLATFORM_SAME, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.held)) + " then " + std::to_string(c.next));
        bot->jumpBinded = c.held;
        bot->cachedHitPlatform = platformA;
        switch (c.next) {
        case FALL:
            bot->ReceiveFallStimul();
            break;
        case OBSTACLE:
            bot->ReceiveObstacleStimul(Top(bot), 1.0f);
            break;
        case ENEMY:
            bot->ReceiveEnemyStimul(Bottom(bot));
            break;
        case PLATFORM_OTHER:
            bot->ReceivePlatformStimul(Bottom(bot), platformB);
            break;
        case PLATFORM_SAME:
            bot->ReceivePlatformStimul(Bottom(bot), platformA);
            break;
        }
        EXPECT_EQ(bot->jumpBinded, c.after);
    }
    // A binding clears half a second after the latest one; the same platform stays ignored until death.
    bot->ClearStimulBind();
    bot->cachedHitPlatform = nullptr;
    bot->ReceivePlatformStimul(Bottom(bot), platformA);
    EXPECT_EQ(bot->jumpBinded, P);
    RunFor(0.3f);
    bot->ReceiveObstacleStimul(Top(bot), 1.0f); // re-arms the clearing
    RunFor(0.35f);
    EXPECT_EQ(bot->jumpBinded, O);
    RunFor(0.2f);
    EXPECT_EQ(bot->jumpBinded, N);
    bot->ReceivePlatformStimul(Bottom(bot), platformA);
    EXPECT_EQ(bot->jumpBinded, N) << "the same platform twice in a row";
    bot->charAvatar->characterState = State::DIE;
    bot->jumpBinded = O;
    Frames();
    EXPECT_EQ(bot->jumpBinded, N);
    EXPECT_EQ(bot->cachedHitPlatform.get(), nullptr);
    bot->charAvatar->characterState = State::RUN;
    bot->ReceivePlatformStimul(Bottom(bot), platformA);
    EXPECT_EQ(bot->jumpBinded, P);
}

TEST_F(CharBotTest, ReactionsComeAfterTheirDelays) {
    CharBot* bot = Bot(3);
    // An obstacle close ahead: a jump in the next frame.
    bot->ReceiveObstacleStimul(Center(bot), 0.5f);
    Frames();
    EXPECT_TRUE(Jumped(bot));
    // Further away: after 0.25 to 0.3 seconds.
    Land(bot);
    bot->ClearStimulBind();
    bot->CancelInvoke();
    bot->ReceiveObstacleStimul(Center(bot), 2.0f);
    RunFor(0.22f);
    EXPECT_FALSE(Jumped(bot));
    RunFor(0.1f);
    EXPECT_TRUE(Jumped(bot));
    // An obstacle low ahead: a jump as soon as the racer stands on the ground.
    bot->CancelInvoke();
    bot->ClearStimulBind();
    bot->charAvatar->characterState = State::RUN;
    bot->charAvatar->isGroundRiched = false;
    bot->charAvatar->jumpCount = 2;
    bot->ReceiveObstacleStimul(Bottom(bot), 0.5f);
    Frames(3);
    EXPECT_TRUE(bot->jumpWhenOnGround);
    EXPECT_FALSE(Jumped(bot));
    Land(bot);
    Frames();
    EXPECT_TRUE(Jumped(bot));
    EXPECT_FALSE(bot->jumpWhenOnGround);
    // A rival above: a jump at once and a shot half a second later.
    bot->CancelInvoke();
    Land(bot);
    bot->ClearStimulBind();
    bot->ReceiveEnemyStimul(Top(bot));
    EXPECT_TRUE(bot->IsInvoking("_shoot"));
    Frames();
    EXPECT_TRUE(Jumped(bot));
    // A platform above: a jump; the top sensor's obstacle only binds.
    bot->CancelInvoke();
    Land(bot);
    bot->ClearStimulBind();
    bot->ReceiveObstacleStimul(Top(bot), 0.5f);
    EXPECT_FALSE(bot->IsInvoking("_jump"));
    bot->ClearStimulBind();
    engine::GameObject* ledge = engine::GameObject::Create("Ledge");
    ledge->AddComponent<Platform>();
    bot->ReceivePlatformStimul(Top(bot), ledge->transform());
    Frames();
    EXPECT_TRUE(Jumped(bot));
}

TEST_F(CharBotTest, TheDifficultyGateFollowsTheWinsAndThePlace) {
    struct Case {
        int wins;
        int place;
        double rate;
    };
    // The tabled chances of a gated jump or shot.
    for (const Case& c :
         {Case{0, 1, 0.0}, Case{0, 4, 0.8}, Case{0, 2, 0.2}, Case{1, 1, 1.0 / 3}, Case{1, 4, 0.8}, Case{1, 6, 3.0 / 7},
          Case{2, 1, 0.5}, Case{2, 3, 5.0 / 9}, Case{3, 1, 1.0}, Case{9, 7, 1.0}}) {
        SCOPED_TRACE("wins " + std::to_string(c.wins) + " place " + std::to_string(c.place));
        CharBot* bot = Bot(c.wins);
        bot->charAvatar->place = c.place;
        EXPECT_NEAR(PassRate(bot), c.rate, 0.03);
        EXPECT_FLOAT_EQ(bot->shootChance, c.wins >= 3 ? 0.5f : 0.3f);
    }
    // The player far ahead lets everything through; a leading bot with no wins otherwise never jumps gated.
    CharBot* leader = Bot(0, 0.0f);
    leader->charAvatar->place = 1;
    CharAvatar* player = Racer("Player", {15.5f, 0}, true);
    PhotonController::Instance()->myAvatar = player;
    EXPECT_DOUBLE_EQ(PassRate(leader, 200), 1.0);
    player->transform()->SetPosition({14.5f, 0, 0});
    EXPECT_DOUBLE_EQ(PassRate(leader, 200), 0.0);
    leader->ReceiveObstacleStimul(Center(leader), 0.1f);
    Frames(2);
    EXPECT_FALSE(Jumped(leader));
    // Its random jumps skip the gate.
    leader->rndActionTime = 0.0f;
    leader->rndActionDelay = 0.5f;
    RunFor(0.55f);
    EXPECT_TRUE(Jumped(leader));
    EXPECT_GE(leader->rndActionDelay, 3.0f);
    EXPECT_LE(leader->rndActionDelay, 7.0f);
}

TEST_F(CharBotTest, AShotIsTakenWithItsChanceAndAnAbilityTheGateHoldsIsLost) {
    // Chance 0.3: a shot due uses the ability; otherwise another try two seconds later.
    CharBot* bot = Bot(0);
    bot->charAvatar->place = 4; // the gate mostly passes there
    int due = 0, retried = 0;
    const int tries = 2000;
    for (int i = 0; i < tries; ++i) {
        bot->CancelInvoke();
        Hold(bot);
        bot->_shoot();
        if (!bot->charAvatar->myAbility) ++due;
        if (bot->IsInvoking("_shoot")) ++retried;
        bot->charAvatar->myAbility = nullptr;
    }
    EXPECT_NEAR(static_cast<double>(due) / tries, 0.3, 0.03);
    EXPECT_EQ(due + retried, tries);
    EXPECT_NEAR(static_cast<double>(ShotProbe::shots) / due, 0.8, 0.05) << "the gate at place 4";

    // A leader with no wins never gets a shot through, and the ability goes all the same.
    ShotProbe::shots = 0;
    bot->charAvatar->place = 1;
    bot->shootChance = 1.0f;
    Hold(bot);
    bot->_shoot();
    EXPECT_EQ(ShotProbe::shots, 0);
    EXPECT_FALSE(bot->charAvatar->myAbility);
    // Dead: no shot, a try later. Holding nothing: nothing, and no retry.
    bot->CancelInvoke();
    Hold(bot);
    bot->charAvatar->characterState = State::DIE;
    bot->_shoot();
    EXPECT_TRUE(bot->charAvatar->myAbility);
    EXPECT_TRUE(bot->IsInvoking("_shoot"));
    bot->charAvatar->characterState = State::RUN;
    bot->charAvatar->myAbility = nullptr;
    bot->CancelInvoke();
    bot->_shoot();
    EXPECT_FALSE(bot->IsInvoking("_shoot"));

    // With three wins the first gate raises the chance to one half; a picked ability is noticed each frame.
    CharBot* strong = Bot(3);
    strong->shootChance = 0.3f;
    Hold(strong);
    Frames();
    EXPECT_TRUE(strong->isHaveAbility || !strong->charAvatar->myAbility);
    int used = 0;
    for (int i = 0; i < 2000; ++i) {
        strong->CancelInvoke();
        Hold(strong);
        strong->_shoot();
        used += strong->charAvatar->myAbility ? 0 : 1;
        strong->charAvatar->myAbility = nullptr;
    }
    EXPECT_FLOAT_EQ(strong->shootChance, 0.5f);
    EXPECT_NEAR(used / 2000.0, 0.5, 0.04);
}

TEST_F(CharBotTest, ABotFarBelowTheCameraRailIsLiftedAboveIt) {
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->AddComponent<engine::Camera>();
    auto* camera = camGo->AddComponent<MainCamera>();
    GameController::Instance()->mainCamera = camera;
    camera->Clear();
    CharBot* bot = Bot(0, 10.0f);
    const float railY = camera->GetCameraRailY(10.0f);
    bot->transform()->SetPosition({10.0f, railY - 49.0f, 0.0f});
    Frames();
    EXPECT_LT(bot->transform()->position().y, railY - 40.0f);
    bot->transform()->SetPosition({10.0f, railY - 51.0f, 0.0f});
    Frames();
    EXPECT_NEAR(bot->transform()->position().y, railY + 5.0f, 0.5f);
    EXPECT_FLOAT_EQ(bot->transform()->position().x, 10.0f);
}

TEST(Names, AThousandFamilyNamesAndTheNamesMadeOfThem) {
    const auto& list = Names::list();
    ASSERT_EQ(list.size(), 1000u);
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), 1000u);
    EXPECT_EQ(list.front(), "Watson");
    EXPECT_EQ(list[9], "Durham");
    EXPECT_EQ(list.back(), "Jordan");
    for (const std::string& n : list) {
        ASSERT_GE(n.size(), 2u) << n;
        ASSERT_LE(n.size(), 11u) << n;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(n[0]))) << n;
        for (size_t i = 1; i < n.size(); ++i) EXPECT_TRUE(std::islower(static_cast<unsigned char>(n[i]))) << n;
    }
    engine::Random::InitState(engine::Random::kTestSeed);
    int defaults = 0, squares = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string d = Names::GetDefaultName();
        ASSERT_EQ(d.size(), 5u);
        EXPECT_EQ(d[0], 'p');
        EXPECT_EQ(d.find('9'), std::string::npos) << d;
        const std::string name = Names::GetRandomName();
        ASSERT_FALSE(name.empty());
        if (name.size() == 5 && name[0] == 'p' && std::isdigit(static_cast<unsigned char>(name[1]))) {
            ++defaults;
            continue;
        }
        if (name.find("[]") != std::string::npos) {
            ++squares;
            EXPECT_EQ(name.find('o'), std::string::npos) << "every o becomes [] in " << name;
        }
    }
    EXPECT_NEAR(defaults / 4000.0, 0.5, 0.05);
    EXPECT_GT(squares, 0);
}

} // namespace
