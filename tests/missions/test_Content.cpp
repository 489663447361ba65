/*
 * Holds the shipped task templates and texts against what the challenge code expects of them. The
 * shared set-up is told to use shipped content, so a broken template or a missing text fails here.
 * One test goes through the controller to match the fixed chain with its templates, and two walk
 * over the loaded templates directly to check ids, level ranges and text keys. The last one plays
 * a jump over real spikes, so that prefab, sensor, racer and challenge are tried together.
 */
#include "tests/missions/MissionsFixture.h"

#include "game/foundation/LocalizationController.h"
#include "game/missions/AboveObstacleSender.h"
#include "game/missions/MAboveEnemyTask.h"
#include "game/missions/MAboveObstacleTask.h"
#include "game/missions/MEndWithTask.h"
#include "game/missions/MHitEnemyWith.h"
#include "game/missions/MRunWithDifferentHair.h"
#include "game/missions/MRunWithSkinPartTask.h"

#include "engine/core/Instantiate.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/racers/CharSuppColliderData.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

using Tag = AboveObstacleSender::AboveTag;

class ContentTest : public MissionsTest {
protected:
    void SetUp() override {
        // Must be set before the base set-up runs, because that is where the choice of content
        // takes effect.
        shippedContent = true;
        MissionsTest::SetUp();
    }
    // The keys of a shipped text file.
    static std::set<std::string> Keys(const std::string& file, std::map<std::string, std::string>* texts = nullptr) {
        // Read straight from the source tree. If the file can't be opened, the loop ends at once
        // and the set stays empty, so the key checks fail instead of passing unnoticed.
        std::ifstream in(std::string(RUNNER_SOURCE_DIR) + "/content/StreamingAssets/Localization/" + file);
        std::set<std::string> keys;
        std::string line;
        while (std::getline(in, line)) {
            // Searching backwards from position 0 can only match at the start, so this skips
            // comment lines but keeps texts that contain two slashes further on.
            if (line.rfind("//", 0) == 0) continue;
            // Splits at the first separator: "TASK_X = Do {0}" gives the key "TASK_X" and, three
            // characters after the find, the text "Do {0}". A later " = " stays part of the text.
            size_t eq = line.find(" = ");
            if (eq == std::string::npos) continue;
            keys.insert(line.substr(0, eq));
            if (texts) (*texts)[line.substr(0, eq)] = line.substr(eq + 3);
        }
        return keys;
    }
};

TEST_F(ContentTest, TheChainNamesTemplatesOfFittingKinds) {
    StartRun();
    MTaskController* c = StartController();
    EXPECT_FALSE(engine::Log::Contains("MTaskController"));
    // Maps each template name to the event kind it must listen to. A template with the wrong kind
    // would load well but count the wrong events.
    std::map<std::string, K> kinds = {{"MakeJumpsTask", K::jumps},
                                      {"UseAbilityTask", K::useAbility},
                                      {"CollectSoulTask", K::collectSoul},
                                      {"FinishWithTask", K::finishWith},
                                      {"FinishRounds", K::finishRounds},
                                      {"MakeDoubleJumpsTask", K::doubleJumps},
                                      {"RunWithAnotherHaircut", K::runWAHC},
                                      {"DoKillsTask", K::doKills},
                                      {"CollectAbilityTask", K::collectAbility},
                                      {"CollectGemsTask", K::gems},
                                      {"JumpAboveObstacleTask", K::jumpAbove},
                                      {"CollectEnemySoulTask", K::enemySoul},
                                      {"CollectTrophy", K::trophy},
                                      {"JumpAboveEnemyTask", K::jumpEnemy},
                                      {"WinRounds", K::winRounds},
                                      {"DoDiesTask", K::doDies},
                                      {"MRunWithSkinPartTask", K::runWithSkinPart},
                                      {"WinRoundsinRow", K::winInRow},
                                      {"TotalTrophy", K::totalTrophy},
                                      {"DoKillsTaskWith", K::doKillsWith},
                                      {"CollectBigBoostTask", K::bigSoul}};
    // A name written twice in the table would be dropped silently by the map; the count reveals
    // it.
    EXPECT_EQ(kinds.size(), 21u);
    for (const MTaskController::ChainEntry& row : MTaskController::kChain) {
        // Has to stop the test here, because the lookup by brackets below would insert an empty
        // entry for an unknown name and then read through null.
        ASSERT_TRUE(c->awailableTasksByName.count(row.name)) << row.name;
        MTask* t = c->awailableTasksByName[row.name].get();
        // A chain name absent from the table makes at() throw, which also fails the test, so a new
        // chain entry needs a row above.
        EXPECT_EQ(t->mparram, kinds.at(row.name)) << row.name;
    }
    // The kind alone doesn't prove the class. These tasks carry data of their own, so each must
    // also be of its special type.
    EXPECT_NE(dynamic_cast<MEndWithTask*>(c->awailableTasksByName["FinishWithTask"].get()), nullptr);
    auto* above = dynamic_cast<MAboveObstacleTask*>(c->awailableTasksByName["JumpAboveObstacleTask"].get());
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->messPerSecondParram.size(), 6u);
    for (Tag tag : {Tag::OBSTACLE, Tag::SNAKE, Tag::LIANA, Tag::FALL_BLOCK, Tag::PIT}) {
        // The tag selects the sender, so the template is switched through the tags in turn and
        // must have one for each.
        above->aboveTag = tag;
        EXPECT_NE(above->SenderTemplate(), nullptr) << static_cast<int>(tag);
    }
    EXPECT_NE(dynamic_cast<MAboveEnemyTask*>(c->awailableTasksByName["JumpAboveEnemyTask"].get()), nullptr);
    EXPECT_NE(dynamic_cast<MRunWithDifferentHair*>(c->awailableTasksByName["RunWithAnotherHaircut"].get()), nullptr);
    EXPECT_NE(dynamic_cast<MRunWithSkinPartTask*>(c->awailableTasksByName["MRunWithSkinPartTask"].get()), nullptr);
    auto* with = dynamic_cast<MHitEnemyWith*>(c->awailableTasksByName["DoKillsTaskWith"].get());
    ASSERT_NE(with, nullptr);
    // Abilities and texts are matched by index, so a list that is longer or shorter than the other
    // would leave an ability without its text.
    EXPECT_EQ(with->awailableAbility.size(), with->messPerSecondParram.size());
    EXPECT_EQ(with->awailableAbility[0], "Gravity Ray");

    // A new player gets the first three.
    EXPECT_EQ(c->GetChallangeCount(), 3);
    // The pointer stands after the entries handed out: 0, 1 and 2 are in use, and 3 comes next.
    EXPECT_EQ(c->preDefTaskPointer, 3);
}

TEST_F(ContentTest, IdsAreUniqueAndTheGenericPoolHasCandidatesAtEveryLevel) {
    std::vector<MTask*> tasks = engine::Resources::LoadAll<MTask>(MTaskController::kTasksPath);
    ASSERT_GE(tasks.size(), 21u);
    std::set<int> ids;
    int generic = 0;
    for (MTask* t : tasks) {
        EXPECT_GE(t->loadID, 1) << t->gameObject()->name();
        // insert reports false for an id already seen. Saved challenges refer to their template by
        // this id, so two templates sharing one couldn't be told apart on load.
        EXPECT_TRUE(ids.insert(t->loadID).second) << t->gameObject()->name();
        if (!t->isGeneric) {
            // Curves belong to generic templates only. A generic one needs the overall curve, and
            // also the local one unless it is global only.
            EXPECT_TRUE(t->progressCurve.keys().empty()) << t->gameObject()->name();
            continue;
        }
        ++generic;
        EXPECT_FALSE(t->progressCurve.keys().empty()) << t->gameObject()->name();
        if (!t->globalOnly) {
            EXPECT_FALSE(t->progressLocalCurve.keys().empty()) << t->gameObject()->name();
        }
    }
    EXPECT_GE(generic, 4);
    // Tries each level from 0 to 120 twice, once for overall challenges and once for those of a
    // single round.
    for (int level = 0; level <= 120; ++level)
        for (bool perRound : {false, true}) {
            int candidates = 0;
            for (MTask* t : tasks) {
                // A maximum of 0 means no upper end: a range of 5 to 0 takes level 5 and
                // everything above, while 5 to 9 turns level 10 away.
                if (!t->isGeneric || t->LevelRangeMin > level || (t->LevelRangeMax > 0 && level > t->LevelRangeMax))
                    continue;
                // The local range narrows the choice for single rounds only. A global only
                // template skips this test and stays a candidate.
                if (perRound && !t->globalOnly &&
                    (t->localLevelRangeMin > level || (t->localLevelRangeMax > 0 && level > t->localLevelRangeMax)))
                    continue;
                ++candidates;
                MChallange c(level, t, nullptr, perRound, 1);
                // Building the challenge runs the curves at this level, so a curve that dips to
                // zero somewhere in the range is caught.
                EXPECT_GE(c.GetLimmit(), 1);
            }
            // Three current challenges may take three; one more is left to draw.
            EXPECT_GE(candidates, 4) << level << (perRound ? " per round" : "");
        }
}

TEST_F(ContentTest, EveryTextExistsInBothLanguages) {
    std::map<std::string, std::string> english;
    std::set<std::string> en = Keys("Localization.xml", &english);
    std::set<std::string> ru = Keys("Localization_Russian.xml");
    // These two keys come from code and not from a template, so they have to be listed by hand.
    std::set<std::string> used = {"IN_A_RUN", "NOTIFY_6"};
    for (MTask* t : engine::Resources::LoadAll<MTask>(MTaskController::kTasksPath)) {
        used.insert(t->message);
        // The short text is optional, and an empty one must not be looked up as a key.
        if (!t->shortMessage.empty()) used.insert(t->shortMessage);
        auto add = [&](const std::vector<std::string>& texts) { used.insert(texts.begin(), texts.end()); };
        // These three kinds keep a list of texts besides the main message, and each entry is a key
        // too.
        if (auto* a = dynamic_cast<MAboveObstacleTask*>(t)) add(a->messPerSecondParram);
        if (auto* e = dynamic_cast<MEndWithTask*>(t)) add(e->messPerSecondParram);
        if (auto* h = dynamic_cast<MHitEnemyWith*>(t)) add(h->messPerSecondParram);
    }
    for (const std::string& key : used) {
        EXPECT_TRUE(en.count(key)) << key;
        EXPECT_TRUE(ru.count(key)) << key;
        if (key.rfind("TASK_", 0) == 0) {
            // A task text needs the place where its number goes. Only the English texts are kept,
            // so the Russian ones are checked for their keys alone.
            EXPECT_NE(english[key].find("{0}"), std::string::npos) << key;
        }
    }
    EXPECT_EQ(engine::LayerMask::NameToLayer("BackGroundPlate"), 11);
}

TEST_F(ContentTest, TheShippedObstacleSensorSeesAJumpOverShippedSpikes) {
    StartRun();
    MTaskController* c = StartController();
    // A racer as tall as the road's racers, its origin at its middle, standing on the ground at y 0.
    engine::GameObject* go = engine::GameObject::Create("Local");
    // The box is 1.6 high about its origin, so a centre at 0.8 puts the feet at 0.
    go->transform()->SetPosition({-4, 0.8f, 0});
    auto* racer = go->AddComponent<CharAvatar>();
    racer->isLocalPlayer = true;
    racer->photonID = 1;
    racer->characterState = CharAvatar::CharacterState::RUN;
    // Kinematic, so gravity leaves the racer alone and it stands exactly where the loop puts it.
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 1.6f});
    go->AddComponent<CharSuppColliderData>()->myCharAvatar = racer;
    PhotonController::Instance()->myAvatar = racer;
    engine::Instantiate(engine::Resources::Load("Enviroment/EnviromentHolder/Spikes"));

    MTask* jumpAbove = c->awailableTasksByName["JumpAboveObstacleTask"].get();
    auto ch = std::make_shared<MChallange>(0, jumpAbove, nullptr, false, 1, 20, static_cast<int>(Tag::OBSTACLE));
    // Activation comes before the challenge joins the list, and the list is complete before the
    // allowed challenges are worked out, so the race begins with this one counted in.
    ch->Activate(c->taskHolder.get());
    c->currentChallanges.push_back(ch);
    c->UpdateTaskAllow();
    c->BeginRace();
    // Run up on the ground, jump over at 1.2 above it, land beyond.
    for (float x = -4; x < 4; x += 0.25f) {
        // With steps of 0.25 the racer is in the air from -1.25 to 1.25, which is 11 frames. A
        // centre at 2.0 puts the feet at 1.2.
        bool over = x > -1.5f && x < 1.5f;
        racer->isGroundRiched = !over;
        go->transform()->SetPosition({x, over ? 2.0f : 0.8f, 0});
        Frames();
    }
    // One crossing counts once, however many frames it spends above the spikes.
    EXPECT_EQ(ch->GetValue(), 1);
    // The state is still the one set at the start, so the pass didn't count as a hit.
    EXPECT_EQ(racer->characterState, CharAvatar::CharacterState::RUN);
}

} // namespace
