// The abilities on one client, in its local room: the catalogue's choice, the pick-ups and trails, and
// every kind's timings and effects on the racers.

#include "tests/racers/AbilitiesFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/race/Coin.h"
#include "game/racers/abilities/AbilitySpawner.h"
#include "game/racers/abilities/AbilitySpawnerPreDefine.h"
#include "game/racers/abilities/Flying.h"
#include "game/racers/abilities/GravityRay.h"
#include "game/racers/abilities/Magnet.h"
#include "game/racers/abilities/Meteor.h"
#include "game/racers/abilities/MeteorRain.h"
#include "game/racers/abilities/Shield.h"
#include "game/racers/abilities/SoulBall.h"
#include "game/racers/abilities/SoulBallFollow.h"
#include "game/racers/abilities/SoulBallWeak.h"
#include "game/racers/abilities/SpeedUp.h"
#include "game/racers/abilities/Trap.h"

#include <cmath>
#include <set>

namespace {

using State = CharAvatar::CharacterState;
using Kind = ChallengeEvents::Kind;

class Abilities : public AbilitiesFixture {};

// ---------------------------------------------------------------- the catalogue

TEST_F(Abilities, TheCatalogueIsSortedByWeightIntoIdsChancesAndPlaceLists) {
    // A separate catalogue with weights chosen here keeps the sums easy to follow and leaves the
    // shipped one untouched.
    auto* own = engine::GameObject::Create("Catalogue")->AddComponent<AbilitiesController>();
    auto entry = [&](const std::string& name, int weight, std::vector<int32_t> places) {
        auto* a = engine::GameObject::CreateTemplate(name)->AddComponent<Ability>();
        a->abilityInfo.name = name;
        a->abilityInfo.chance = weight;
        a->placePreferred = std::move(places);
        own->abilities.emplace_back(a);
    };
    entry("Three", 3, {2});
    entry("Five", 5, {1, 10});
    entry("Two", 2, {1, 10});
    entry("ThreeToo", 3, {0, 11}); // places outside 1..10 are passed over, logged
    engine::Log::SetEcho(false);
    own->BuildAbilityChances();
    std::vector<std::string> order;
    for (auto& a : own->abilities) order.push_back(a->abilityInfo.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Five", "Three", "ThreeToo", "Two"})) << "equal weights keep order";
    // The chances are running sums over the total weight 5 + 3 + 3 + 2 = 13, in sorted order:
    // 5/13, 8/13, 11/13 and 1. A draw belongs to the first entry whose sum lies above it.
    EXPECT_FLOAT_EQ(own->abilities[0]->fixChance, 5.0f / 13.0f);
    EXPECT_FLOAT_EQ(own->abilities[1]->fixChance, 8.0f / 13.0f);
    EXPECT_NEAR(own->abilities[3]->fixChance, 1.0f, 1e-6f);
    // Ids are the positions after sorting, so changing a weight can change the ids of other
    // abilities too.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(own->abilities[static_cast<size_t>(i)]->abilityID, i);
    // The lists are indexed by place − 1: place 1 holds Five and Two, place 2 holds only Three,
    // and place 10 is at index 9.
    EXPECT_EQ(own->abilitiesForPlace[0].size(), 2u);
    EXPECT_EQ(own->abilitiesForPlace[1].size(), 1u);
    EXPECT_EQ(own->abilitiesForPlace[9].size(), 2u) << "10 stands for the last place";
    EXPECT_TRUE(LogHas("prefers place 11"));

    // The shipped catalogue: ten abilities, the three fixed names, weights from high to low.
    ASSERT_EQ(catalogue->GetAbilitiesCount(), 10);
    for (const char* name : {"Flying", "Gravity Ray", "Meteor Rain"}) EXPECT_GE(catalogue->GetAbilityID(name), 0);
    for (int i = 1; i < 10; ++i)
        EXPECT_GE(catalogue->abilities[static_cast<size_t>(i - 1)]->abilityInfo.chance,
                  catalogue->abilities[static_cast<size_t>(i)]->abilityInfo.chance);
    EXPECT_TRUE(catalogue->IsAbilityKill(catalogue->GetAbilityID("Trap")));
    EXPECT_FALSE(catalogue->IsAbilityKill(catalogue->GetAbilityID("Shield")));
    // Ids outside the table are answered with false here and with an empty name below, not treated
    // as errors.
    EXPECT_FALSE(catalogue->IsAbilityKill(-1));
    EXPECT_TRUE(catalogue->GetAbilityIco("Trap"));
    EXPECT_EQ(catalogue->GetAbilityName(99), "");
}

// The choice against the same draws made by hand: a place list two times in three, else the chance table.
TEST_F(Abilities, TheChoiceFollowsPlaceAndChanceWithTheSeededGenerator) {
    CharAvatar* bot = Rival("Bot", {0, 0}, false, true);
    const int lastPlace = PhotonController::Instance()->roomSize();
    // The loop below runs to place 8 and treats it as the last one, so the room size has to agree.
    ASSERT_EQ(lastPlace, 8);
    int byPlace = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed)
        for (int place = 1; place <= 8; ++place) {
            // The places stay far below 977, so every pair of seed and place starts the generator
            // from a different number.
            engine::Random::InitState(seed * 977u + static_cast<uint32_t>(place));
            // The state is kept so that the catalogue can repeat the very draws made here by hand.
            const auto state = engine::Random::state();
            // This draw comes first even when the place list ends up deciding. Moving it would
            // shift all later draws and change every expected pick.
            const float r = engine::Random::Range(0.0f, 1.0f);
            // Place 3 reads index 2, but the last place, 8 in this room, reads index 9, the list
            // written for place 10.
            const auto& list = catalogue->abilitiesForPlace[place == lastPlace ? 9 : static_cast<size_t>(place - 1)];
            int expected = -1;
            // The integer range excludes its upper end, so the values are 0, 1 and 2, and two of
            // the three choose the list. An empty list skips this draw altogether.
            if (!list.empty() && engine::Random::Range(0, 3) < 2) {
                expected =
                    list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))]->abilityID;
                ++byPlace;
            } else {
                // The sums rise along the table, so the first one above r is the pick. Without the
                // break a later entry would replace it.
                for (auto& a : catalogue->abilities)
                    if (r < a->fixChance) {
                        expected = a->abilityID;
                        break;
                    }
            }
            engine::Random::SetState(state);
            // No time passes between the picks of this loop, so the short lock left by the
            // previous one has to be cleared or the next would be refused.
            catalogue->ClearAll();
            Ability* got = catalogue->GetRndAbility(place, bot->photonID);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->abilityID, expected) << "seed " << seed << " place " << place;
            EXPECT_EQ(bot->myAbility.get(), got);
            // It is destroyed at once, so the racer's hand is empty again before the next pick.
            engine::Object::DestroyImmediate(got->gameObject());
        }
    // There are 40 × 8 = 320 picks, and two thirds of them make about 213. The bounds are wide
    // because a list may be empty and the draws scatter.
    EXPECT_GT(byPlace, 150);
    EXPECT_LT(byPlace, 280);
    EXPECT_EQ(catalogue->abilityPrevID, -1) << "a bot's picks leave the player's history alone";
}

TEST_F(Abilities, PlacesOutsideTheTableAndUnknownIdsEndWithALoggedLine) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    engine::Log::SetEcho(false);
    // Places 0 and 11 lie just outside the table's 1 to 10, and with ten abilities the id 10 below
    // is the first one past the end.
    EXPECT_EQ(catalogue->GetRndAbility(0, me->photonID), nullptr);
    EXPECT_TRUE(LogHas("a pick at place 0"));
    EXPECT_EQ(catalogue->GetRndAbility(11, me->photonID), nullptr);
    EXPECT_TRUE(LogHas("a pick at place 11"));
    EXPECT_EQ(catalogue->GetAbilityByID(10, me->photonID), nullptr);
    EXPECT_EQ(catalogue->GetAbilityByID(-1, me->photonID), nullptr);
    EXPECT_TRUE(LogHas("no ability of id -1"));
    // An unknown name leaves the racer empty-handed, and the logged line quotes the name.
    me->SpawAbility("Nothing Such");
    EXPECT_TRUE(LogHas("names \"Nothing Such\""));
    EXPECT_FALSE(me->myAbility);
}

TEST_F(Abilities, APickIsLockedForAMomentAndNeverGivesASecondHeldAbility) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    Ability* first = catalogue->GetRndAbility(1, me->photonID);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(me->myAbility.get(), first);
    EXPECT_EQ(first->transform()->parent(), level->transform()) << "held under the level, inactive";
    EXPECT_FALSE(first->gameObject()->activeSelf());
    // The hand is emptied first, so the refusal that follows can only come from the lock.
    me->myAbility = nullptr;
    EXPECT_EQ(catalogue->GetRndAbility(1, me->photonID), nullptr) << "locked for 0.2 s";
    RunFor(0.25f);
    // Now the lock has run out and the ability is back in the hand, so this refusal can only come
    // from holding one.
    me->myAbility = first;
    EXPECT_EQ(catalogue->GetRndAbility(1, me->photonID), nullptr) << "holds one";
    me->myAbility = nullptr;
    // No time has passed since the refusal above, so a refused pick does not start the lock again.
    EXPECT_NE(catalogue->GetRndAbility(1, me->photonID), nullptr);
    EXPECT_EQ(catalogue->abilityPrevID, me->myAbility->abilityID);
    // A newer ability bound to the racer replaces the held one.
    const engine::Ref<Ability> held(me->myAbility.get());
    // An ability asked for by id is made even though a pick has just locked the racer and its hand
    // is full. Only random picks are held back by those two rules.
    Ability* named = Give(me, "Shield");
    Frames();
    EXPECT_EQ(me->myAbility.get(), named);
    EXPECT_FALSE(held) << "the older one is destroyed";
}

TEST_F(Abilities, TheLocalPlayerSeesFewerRepeatsThanABot) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    CharAvatar* bot = Rival("Bot", {2, 0}, false, true);
    auto repeats = [&](CharAvatar* who) {
        // The start value −2 is no ability's id, nor the −1 used for no pick, so the first pick
        // cannot count as a repeat.
        int same = 0, last = -2;
        for (int i = 0; i < 400; ++i) {
            // This lifts the lock between picks. The player's history has to outlast it, or the
            // player would repeat as often as the bot.
            catalogue->ClearAll();
            Ability* a = catalogue->GetRndAbility(4, who->photonID);
            same += a->abilityID == last;
            last = a->abilityID;
            engine::Object::DestroyImmediate(a->gameObject());
        }
        return same;
    };
    // The bot goes first, so the history can be checked as still empty before the player's picks
    // fill it.
    const int botRepeats = repeats(bot);
    EXPECT_EQ(catalogue->abilityPrevID, -1);
    const int mine = repeats(me);
    EXPECT_LT(mine * 2, botRepeats) << mine << " against " << botRepeats;
}

// ---------------------------------------------------------------- pick-ups and trails

AbilitySpawner* PickUp(Level* level, engine::Vector3 at, const char* path = "Enviroment/EnviromentHolder/AbilityPick") {
    // Place and chance are set before Spawn, which decides whether the pick-up appears; a chance
    // of 1 makes it appear in every test.
    engine::GameObject* prefab = engine::Resources::Load(path);
    EXPECT_NE(prefab, nullptr);
    engine::GameObject* go = engine::Instantiate(prefab, level->transform());
    go->transform()->SetPosition(at);
    auto* spawner = go->GetComponent<AbilitySpawner>();
    spawner->spawnChance = 1.0f;
    spawner->Spawn(0);
    return spawner;
}

TEST_F(Abilities, ATouchSendsTrailsToTheBunchAndOnlyDrivenRacersGetAbilities) {
    int rolls = 0;
    RaceScreen::rollAbility = [&] { ++rolls; };
    AbilitySpawner* pick = PickUp(level, {5.0f, 0.8f, 0.0f});
    EXPECT_TRUE(pick->gameObject()->activeSelf());
    CharAvatar* me = Rival("Me", {4.2f, 0.0f}, true);
    // Bunched around it without touching it themselves: their centres lie within 0.5 of the pick-up.
    CharAvatar* bot = Runner("Bot", {5.1f, 0.2f}, false, true);
    CharAvatar* mirror = Runner("Mirror", {5.0f, 0.3f}, false); // driven on another client
    CharAvatar* far = Runner("Far", {9.0f, 0.0f}, false, true);
    me->place = 3;
    bot->place = 1;
    mirror->place = 2;
    // The player runs into it.
    for (int i = 0; i < 30 && pick->myCollider->enabled(); ++i) {
        me->transform()->SetPosition(me->transform()->position() + engine::Vector3{0.05f, 0, 0});
        Frames();
    }
    EXPECT_FALSE(pick->myCollider->enabled()) << "off while it shrinks";
    // The player leaves before the pick-up returns, so it is not touched a second time.
    me->transform()->SetPosition({7.0f, 0.0f, 0.0f}); // and runs on
    // The event and the roll stay at one although the bot is served by the same touch: both belong
    // to the local player.
    EXPECT_EQ(Events(Kind::collectAbility), 1);
    EXPECT_EQ(rolls, 1);
    // This covers the trails' flight, at whose end the abilities are handed out, as well as the
    // pick-up's return.
    RunFor(1.5f);
    EXPECT_TRUE(me->myAbility);
    EXPECT_TRUE(bot->myAbility) << "bunched with the picker";
    EXPECT_FALSE(mirror->myAbility) << "its own client makes its ability";
    EXPECT_FALSE(far->myAbility);
    EXPECT_TRUE(pick->myCollider->enabled()) << "back 0.375 s after the pick";
    EXPECT_NEAR(pick->transform()->localScale().x, pick->baseScale.x, 1e-5f);
}

TEST_F(Abilities, APreDefinedPickUpGivesItsAbilityAndMayBeKeptFromBots) {
    // The ordinary pick-up supplies a finished object. The predefined spawner takes over its
    // collider, and the ordinary one is then removed so that a single spawner answers.
    AbilitySpawner* plain = PickUp(level, {0, 0, 0});
    engine::GameObject* go = plain->gameObject();
    auto* pre = go->AddComponent<AbilitySpawnerPreDefine>();
    pre->abilityName = "Magnet";
    pre->caUsedByBots = false;
    pre->myCollider = plain->myCollider;
    pre->Spawn(0);
    engine::Object::DestroyImmediate(plain);
    // Both racers start 30 units away, so nothing touches the pick-up by itself and PickMe is the
    // only cause of a pick.
    CharAvatar* bot = Rival("Bot", {30, 0}, false, true);
    pre->PickMe(bot);
    EXPECT_TRUE(pre->myCollider->enabled()) << "a bot leaves it present";
    CharAvatar* me = Rival("Me", {30, 0}, true);
    // The player already holds a Trap. Unlike a random pick, the predefined one goes through and
    // replaces it.
    const engine::Ref<Ability> held(Give(me, "Trap"));
    me->transform()->SetPosition({0.0f, -0.3f, 0.0f});
    // The bot stands 0.2 from the player, close enough to be served with the bunch if the pick-up
    // were open to bots.
    bot->transform()->SetPosition({0.2f, -0.3f, 0.0f});
    pre->PickMe(me);
    EXPECT_FALSE(pre->myCollider->enabled());
    RunFor(1.5f);
    ASSERT_TRUE(me->myAbility);
    EXPECT_EQ(me->myAbility->abilityInfo.name, "Magnet");
    EXPECT_FALSE(held);
    EXPECT_FALSE(bot->myAbility) << "kept from the bot beside the player";
}

// ---------------------------------------------------------------- buffs

TEST_F(Abilities, FlyingLiftsForFourSecondsAndASecondFlightVanishes) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    auto* body = me->GetComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    // The base scale is what the body returns to when the flight ends, so it is set to the same 2
    // as the body has now.
    me->baseGravityScale = 2.0f;
    body->SetGravityScale(2.0f);
    const engine::Ref<Flying> flight(Use<Flying>(me, "Flying"));
    ASSERT_TRUE(flight);
    EXPECT_TRUE(me->isFlying);
    EXPECT_FLOAT_EQ(body->gravityScale(), 0.66f);
    EXPECT_EQ(body->velocity(), (engine::Vector2{0.0f, 20.0f}));
    EXPECT_EQ(flight->transform()->parent(), me->transform());
    EXPECT_FALSE(me->myAbility) << "a started ability is no longer held";
    Frames(2);
    // The gain goes into subSpeed and leaves the racer's own speed alone, so ending the flight
    // only has to put it back to zero.
    EXPECT_NEAR(me->subSpeed, me->speed * 0.3f, 1e-5f);
    EXPECT_GE(body->velocity().y, -0.5f);
    RunFor(2.0f);
    const engine::Ref<Flying> second(Use<Flying>(me, "Flying"));
    Frames();
    EXPECT_FALSE(second) << "one flight at a time";
    EXPECT_EQ(me->HandleAbilityCount<Flying>(), 1);
    // By now a little over 4.1 seconds have passed since the first use. Had the second flight
    // extended the first, the racer would still be in the air.
    RunFor(2.1f);
    EXPECT_FALSE(flight);
    EXPECT_FALSE(me->isFlying);
    EXPECT_FLOAT_EQ(body->gravityScale(), 2.0f);
    EXPECT_FLOAT_EQ(me->subSpeed, 0.0f);
}

TEST_F(Abilities, ASecondSpeedUpRestartsTheTimeNotTheFactor) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    me->speed = 6.0f;
    ASSERT_NE(Use<SpeedUp>(me, "Speed Up"), nullptr);
    // The factor is 8.25 / 6 = 1.375. Applied twice it would give about 11.34, which the check
    // after the second use would catch.
    EXPECT_FLOAT_EQ(me->speed, 8.25f);
    RunFor(3.0f);
    Use<SpeedUp>(me, "Speed Up");
    Frames();
    EXPECT_EQ(me->HandleAbilityCount<SpeedUp>(), 1);
    EXPECT_FLOAT_EQ(me->speed, 8.25f);
    // This is 6.5 seconds after the first use and 3.5 after the second, so only a restarted time
    // explains the higher speed. The next 0.7 seconds pass the new end.
    RunFor(3.5f);
    EXPECT_FLOAT_EQ(me->speed, 8.25f) << "runs until 4 s after the second use";
    RunFor(0.7f);
    EXPECT_FLOAT_EQ(me->speed, 6.0f);
    EXPECT_EQ(me->HandleAbilityCount<SpeedUp>(), 0);
}

TEST_F(Abilities, AShieldedRacerSurvivesHitsButNotFalls) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    Shield* shield = Use<Shield>(me, "Shield");
    ASSERT_NE(shield, nullptr);
    EXPECT_TRUE(me->IsShielded());
    EXPECT_FALSE(me->IsCanBeShotAt());
    // A refused hit returns false and leaves the racer's state as it was; once the shield has
    // gone, the same call returns true and kills.
    EXPECT_FALSE(me->HitAction(CharAvatar::DeathType::NONE, me->photonID));
    EXPECT_EQ(me->characterState, State::RUN);
    RunFor(4.1f);
    EXPECT_FALSE(me->IsShielded()) << "gone after 4 s";
    EXPECT_TRUE(me->HitAction(CharAvatar::DeathType::NONE, me->photonID));
    EXPECT_EQ(me->characterState, State::DIE);

    CharAvatar* other = Rival("Other", {3, 0}, false, true);
    Use<Shield>(other, "Shield");
    // A fall goes through DieAction with its own death type, and the shield does not stop it.
    EXPECT_TRUE(other->DieAction(CharAvatar::DeathType::FALL_DEATH)) << "a fall still kills";
}

TEST_F(Abilities, AMagnetPicksAPickUpOnceAndSendsCoinsAfterItsOwner) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    me->place = 1;
    const engine::Ref<Magnet> magnet(Use<Magnet>(me, "Magnet"));
    ASSERT_TRUE(magnet);
    // The pick-up and the coin lie 1.5 units to either side of the owner, so it is the magnet that
    // reaches them and not the racer's own body.
    AbilitySpawner* pick = PickUp(level, {1.5f, 1.0f, 0});
    auto* coinGo = engine::GameObject::Create("Coin");
    coinGo->AddComponent<engine::CircleCollider2D>()->SetIsTrigger(true);
    coinGo->transform()->SetPosition({-1.5f, 0.5f, 0});
    auto* coin = coinGo->AddComponent<Coin>();
    Frames(3);
    EXPECT_TRUE(coin->isFollowing) << "the coin in the magnet's reach follows its owner";
    EXPECT_EQ(coin->coinFollow.followTo.get(), me);
    EXPECT_FALSE(pick->myCollider->enabled()) << "picked for the owner";
    RunFor(1.0f);
    EXPECT_TRUE(me->myAbility);
    // The hand is emptied so that a second pick would show. The pick-up's collider has long been
    // back by then, so only the magnet's memory of it prevents another pick.
    engine::Object::Destroy(me->myAbility->gameObject());
    me->myAbility = nullptr;
    RunFor(1.0f);
    EXPECT_FALSE(me->myAbility) << "the same pick-up is not picked again";
    // Altogether about 4.5 seconds have passed since the magnet was used, and it has removed
    // itself.
    RunFor(2.5f);
    EXPECT_FALSE(magnet);
}

TEST_F(Abilities, ATrapCatchesTheNextRivalAndCreditsItsOwnerOnce) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    CharAvatar* first = Rival("First", {-3, 0}, false, true);
    CharAvatar* second = Rival("Second", {-4, 0}, false, true);
    const engine::Ref<Trap> trap(Use<Trap>(me, "Trap"));
    ASSERT_TRUE(trap);
    EXPECT_TRUE(trap->isSyncShoot);
    EXPECT_NE(trap->transform()->parent(), me->transform()) << "left on the road";
    // The owner moves ahead, out of the way of the trap it left at the origin.
    me->transform()->SetPosition({4, 0, 0});
    Frames();
    // Eighty steps of 0.1 make 8 units. The first rival starts one unit ahead of the second and
    // reaches the trap about ten frames earlier, so the second passes over it when it has already
    // closed.
    for (int i = 0; i < 80; ++i) {
        for (CharAvatar* r : {first, second})
            if (r->totalDeath == 0)
                r->transform()->SetPosition(r->transform()->position() + engine::Vector3{0.1f, 0, 0});
        Frames();
    }
    EXPECT_EQ(first->totalDeath, 1);
    EXPECT_EQ(second->totalDeath, 0) << "a closed trap catches no one";
    EXPECT_TRUE(trap->isTrigered);
    EXPECT_EQ(me->totalKills, 1);
    EXPECT_EQ(killLines, std::vector<std::string>{"Me|Trap|First|1"});
    // The death is also recorded with the victim, under the ability's name, apart from the owner's
    // count of kills.
    EXPECT_EQ(first->charStatistic.deathByAbilities["Trap"], 1);
    EXPECT_EQ(Events(Kind::doKills), 1);
    EXPECT_EQ(Events(Kind::doKillsWith, catalogue->GetAbilityID("Trap")), 1);
    // Gone once the last racer is more than 5 units past it.
    level->sortedLeaders.clear();
    // The key is the negated x, so ascending keys run from the leader back to the last racer. With
    // one entry, the second rival is the last, at 5.1 and thus just past the limit of 5.
    level->sortedLeaders[-5.1f] = second;
    second->transform()->SetPosition({5.1f, 0, 0});
    Frames(2);
    EXPECT_FALSE(trap);
}

TEST_F(Abilities, AGravityRayFliesTheRivalsAheadButNotTheShieldedOrFinished) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    // These two stand at −4.9 and −5.1, either side of the limit: the ray reaches up to 5 units
    // behind its owner as well as forward.
    CharAvatar* near = Rival("Near", {-4.9f, 0}, false, true);
    CharAvatar* behind = Rival("Behind", {-5.1f, 0}, false, true);
    CharAvatar* ahead = Rival("Ahead", {6, 0}, false, true);
    CharAvatar* shielded = Rival("Shielded", {3, 0}, false, true);
    CharAvatar* finished = Rival("Finished", {8, 0}, false, true);
    Use<Shield>(shielded, "Shield");
    finished->characterState = State::FINISH;
    const engine::Ref<GravityRay> ray(Use<GravityRay>(me, "Gravity Ray"));
    ASSERT_TRUE(ray);
    EXPECT_TRUE(near->isFlying);
    EXPECT_TRUE(ahead->isFlying);
    EXPECT_FALSE(behind->isFlying);
    EXPECT_FALSE(shielded->isFlying);
    EXPECT_FALSE(finished->isFlying);
    // The event carries the number of racers caught, here the near one and the one ahead, and is
    // sent once instead of once for each racer.
    EXPECT_TRUE(HasEvent(Kind::doKillsWith, 2, ray->abilityID)) << "the ray reports its count";
    EXPECT_EQ(me->totalKills, 2);
    EXPECT_EQ(near->charStatistic.deathByAbilities["Gravity Ray"], 1);
    RunFor(ray->EffectDuration() + 0.1f);
    EXPECT_FALSE(ray) << "removed once its effect has played";
}

// ---------------------------------------------------------------- projectiles

TEST_F(Abilities, AMeteorKillsARacerDrivenHereButNeverItsShooterOrAShieldedOne) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    CharAvatar* bot = Rival("Bot", {3, 0}, false, true);
    CharAvatar* mirror = Rival("Mirror", {6, 0}, false);
    CharAvatar* shielded = Rival("Shielded", {9, 0}, false, true);
    Use<Shield>(shielded, "Shield");
    Meteor* prefab = engine::Resources::Load<Meteor>("Abilities/Meteor");
    ASSERT_NE(prefab, nullptr);
    // Drops one meteor on the given racer. Gravity, force and velocity are taken away after the
    // shot, so it stays on its target and only the rules of who may be hit decide the result.
    auto drop = [&](CharAvatar* on) {
        Meteor* m = engine::Instantiate(prefab);
        m->Shoot(me, on->transform()->position() + engine::Vector3{0, 0.5f, 0});
        m->GetComponent<engine::Rigidbody2D>()->SetGravityScale(0.0f);
        m->force = {0, 0};
        m->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 0});
        Frames(3);
        return m;
    };
    drop(me);
    EXPECT_EQ(me->totalDeath, 0);
    const engine::Ref<Meteor> onBot(drop(bot));
    EXPECT_EQ(bot->totalDeath, 1);
    EXPECT_TRUE(onBot->isHitGround);
    drop(mirror);
    EXPECT_EQ(mirror->totalDeath, 0) << "its own client's meteors hit it";
    drop(shielded);
    EXPECT_EQ(shielded->totalDeath, 0);
    // The line names the ability that sent the meteor, Meteor Rain, and it is the only line
    // although four meteors were dropped.
    EXPECT_EQ(killLines, std::vector<std::string>{"Me|Meteor Rain|Bot|1"});
    EXPECT_EQ(me->totalKills, 1);
    RunFor(3.2f);
    EXPECT_FALSE(onBot) << "removed 3 s after its burst";
}

// The volleys' targets come from the shared noise and the roster alone: two clients with the same racers
// aim alike, whichever racer is their own.
TEST_F(Abilities, MeteorVolleysAimTheSameRivalsWhoeverTheLocalRacerIs) {
    PseodoRandom::SetSeed({7, 1, 4, 1, 5, 9, 2});
    CharAvatar* me = Rival("Me", {0, 0}, true);
    std::vector<CharAvatar*> rivals;
    // The five stand at −1, 1.5, 4, 6.5 and 9. The racer added next stands at −1.1, just too far
    // behind the shooter to be a target.
    for (int i = 0; i < 5; ++i) rivals.push_back(Rival("R" + std::to_string(i), {-1.0f + 2.5f * i, 0}, false, true));
    CharAvatar* behind = Rival("Behind", {-1.1f, 0}, false, true);
    auto aims = [&](CharAvatar* local) {
        // Only the local racer changes between the two runs; the shooter stays the same, as it
        // would on two clients watching one race.
        PhotonController::Instance()->myAvatar = local;
        // The meteor count is static, so the second run would otherwise go on from where the first
        // one ended.
        Meteor::meteors = 0;
        std::vector<float> out;
        MeteorRain* rain = Use<MeteorRain>(me, "Meteor Rain");
        EXPECT_NE(rain, nullptr);
        const float ox = rain->meteorPrefab->offset.x;
        // A meteor lives for many frames, so its instance id makes sure that only the first
        // sighting is recorded, before it has moved far.
        std::set<uint64_t> seen;
        // The rain stays in this state until its last volley, so the loop gathers the targets of
        // all volleys.
        while (rain && rain->isSyncShoot) {
            Frames();
            for (engine::Transform* t : GameController::Instance()->transform()->children())
                if (auto* m = t->gameObject()->GetComponent<Meteor>();
                    m && m->hitCollider && seen.insert(m->GetInstanceID()).second)
                    out.push_back(std::round((m->transform()->position().x - ox) * 100.0f) / 100.0f);
        }
        RunFor(6.5f);
        // The children are copied first, because destroying them changes the list being walked.
        const std::vector<engine::Transform*> left = GameController::Instance()->transform()->children();
        for (engine::Transform* t : left)
            if (t->gameObject()->GetComponent<Meteor>()) engine::Object::DestroyImmediate(t->gameObject());
        return out;
    };
    // The positions are compared without the prefab's sideways offset and rounded to hundredths,
    // so tiny differences in the numbers do not count as another aim.
    const std::vector<float> here = aims(me);
    const std::vector<float> there = aims(rivals[2]);
    EXPECT_EQ(here, there);
    EXPECT_FALSE(here.empty());
    for (float x : here) EXPECT_NE(x, std::round(behind->transform()->position().x * 100.0f) / 100.0f);
    // Five rivals and three volleys give the limit of 15.
    EXPECT_LE(here.size(), 15u) << "at most one meteor per rival per volley";
}

TEST_F(Abilities, SoulBallsHitOnceWeakOnesHitEveryoneFollowingOnesBurst) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    std::vector<CharAvatar*> line;
    int lines = 0;
    // A fresh line of three rivals ahead; the one before steps off the road.
    auto revive = [&] {
        // The earlier rivals are put far below the road, where the next ball does not meet them;
        // they remain in the roster.
        for (CharAvatar* r : line) r->transform()->SetPosition({r->transform()->position().x, -60.0f, 0});
        line.clear();
        // The new rivals stand at 3, 5 and 7, and the running line number keeps their names apart
        // from those of earlier lines.
        for (int i = 0; i < 3; ++i)
            line.push_back(Rival("R" + std::to_string(lines) + std::to_string(i), {3.0f + 2.0f * i, 0}, false, true));
        ++lines;
    };
    revive();
    auto deaths = [&] {
        std::vector<int> out;
        for (CharAvatar* r : line) out.push_back(r->totalDeath);
        return out;
    };
    const engine::Ref<SoulBall> ball(Use<SoulBall>(me, "Soul Ball"));
    ASSERT_TRUE(ball);
    // One second is enough for the ball to pass all three, so the two zeros mean passed without
    // harm and not unreached.
    RunFor(1.0f);
    EXPECT_EQ(deaths(), (std::vector<int>{1, 0, 0})) << "on the reporting client it hits nobody else";
    EXPECT_TRUE(ball) << "a basic ball flies on";
    // With the second before, this makes 10.2 seconds, just past the ball's end.
    RunFor(9.2f);
    EXPECT_FALSE(ball) << "ends after 10 s";

    revive();
    SoulBallWeak* weak = Use<SoulBallWeak>(me, "Soul Ball Weak");
    ASSERT_NE(weak, nullptr);
    RunFor(1.2f);
    EXPECT_EQ(deaths(), (std::vector<int>{1, 1, 1}));

    revive();
    const engine::Ref<SoulBallFollow> follow(Use<SoulBallFollow>(me, "Soul Ball Follow"));
    ASSERT_TRUE(follow);
    RunFor(1.2f);
    EXPECT_EQ(deaths(), (std::vector<int>{1, 0, 0})) << "it bursts on the first";
    // The burst marks the ball at once, but the object stays a while longer, so the flag and the
    // removal are checked separately.
    EXPECT_TRUE(follow->isDestroyed);
    RunFor(1.2f);
    EXPECT_FALSE(follow);
    // One from the basic ball, three from the weak one and one from the following one.
    EXPECT_EQ(me->totalKills, 5);
}

// ---------------------------------------------------------------- what arrives from outside

TEST_F(Abilities, MessagesOfTheWrongShapeAreDroppedWithALoggedLine) {
    CharAvatar* me = Rival("Me", {0, 0}, true);
    SpeedUp* speed = Use<SpeedUp>(me, "Speed Up");
    ASSERT_NE(speed, nullptr);
    // The effect's time counts up, so after 3 seconds a restart would show as a value near zero.
    RunFor(3.0f);
    engine::Log::SetEcho(false);
    // The messages are handed to the sync object directly, as if they had just arrived from
    // another client.
    AbilitySync* sync = speed->abilitySync.get();
    sync->SyncCustom(SpeedUp::FLAG_RESTART, {engine::Value(engine::ValueList{engine::Value(int32_t{1})})});
    EXPECT_TRUE(LogHas("carries"));
    EXPECT_GT(speed->time, 2.9f) << "not restarted";
    // A position that is not a number is refused before it can reach the transform.
    sync->SyncStart({std::nanf(""), 0, 0});
    EXPECT_TRUE(LogHas("SyncStart off the numbers"));
    SoulBall* ball = Use<SoulBall>(me, "Soul Ball");
    // The position is a proper one here and only the state is unknown; the message is dropped
    // whole and the ball goes on flying.
    ball->abilitySync->SyncEnd(ball->transform()->position(), -1, 7);
    EXPECT_TRUE(LogHas("state 7"));
    EXPECT_TRUE(ball->isSyncShoot);

    // A kill with an ability that does not count: the feed and the record, no kill.
    CharAvatar* bot = Rival("Bot", {2, 0}, false, true);
    // Shield is not among the killing abilities, so the owner gets neither the kill nor the event,
    // while the line and the victim's record are still written.
    Ability::SendKillStats(me, 1, bot->photonID, "Shield");
    EXPECT_EQ(me->totalKills, 0);
    EXPECT_EQ(Events(Kind::doKills), 0);
    EXPECT_EQ(killLines.back(), "Me|Shield|Bot|1");
    EXPECT_EQ(bot->charStatistic.deathByAbilities["Shield"], 1);
    // The victim is this client's own racer, which is why the status comes out as −1 here and as 1
    // in the line before.
    Ability::SendKillStats(nullptr, 1, me->photonID, "Trap");
    EXPECT_EQ(killLines.back(), "|Trap|Me|-1") << "no killer: an empty name; the victim's client sees -1";
    Ability::SendKillStats(me, 1, 424242, "Trap");
    EXPECT_EQ(killLines.size(), 2u) << "a victim the roster lacks adds no line";
}

} // namespace
