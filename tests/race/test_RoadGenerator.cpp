/*
 * Tests how a road grows block by block from a moving build point, and how seeds decide what
 * stands on it. The first fixture assembles blocks and a small level in code, so positions,
 * successor draws and flow order can be compared with exact numbers. The second loads whole
 * levels, drives a racer to the finish and condenses what appeared into a text signature. Equal
 * seeds must give equal signatures. In both, the level must exist before its road generator is
 * used, and the camera is made before a road that will run frames.
 */
#include "tests/race/LevelFixture.h"

#include "game/race/CoinController.h"

#include "engine/core/Resources.h"
#include "game/race/EndRoadSetter.h"
#include "game/race/EnvPoolHolder.h"
#include "game/race/RoadCellFlow.h"
#include "game/racers/SoulResurect.h"

#include <set>
#include <sstream>

namespace {

class RoadGeneratorTest : public LevelFixture {
protected:
    // A block template made in code: a plain road object child writing down its seeds, and an end setter
    // at `end` when given.
    static RoadBlock* Block(const std::string& name, const engine::Vector2* end = nullptr) {
        engine::GameObject* root = engine::GameObject::CreateTemplate(name);
        auto* block = root->AddComponent<RoadBlock>();
        // Two probes, so a test can see that the seed steps from one road object to the next.
        for (int i = 0; i < 2; ++i) engine::GameObject::Create("Probe", root->transform())->AddComponent<SeedProbe>();
        if (end) {
            engine::GameObject* anchor = engine::GameObject::Create("EndAnchor", root->transform());
            // The anchor is placed in the block's local space, so the world end point also
            // contains the half-unit offset of the built block.
            anchor->transform()->SetLocalPosition({end->x, end->y, 0});
            anchor->AddComponent<EndRoadSetter>();
        }
        return block;
    }
    // A level template made in code over plain blocks, with cell flows of one marked block each.
    static Level* CodeLevel(const std::vector<float>& flows, float totalSize) {
        engine::GameObject* root = engine::GameObject::CreateTemplate("CodeLevel");
        root->AddComponent<Level>();
        auto* road = root->AddComponent<RoadGenerator>();
        auto* cells = root->AddComponent<RoadCellFlow>();
        road->roadBlocksPrefabs = {Block("Plain")};
        road->startPrefab = Block("Start");
        // The default is the one plain block, which keeps every stretch between flows predictable.
        road->defaultPrefab = road->roadBlocksPrefabs[0];
        engine::GameObject* finish = engine::GameObject::CreateTemplate("End");
        road->finishPrefab = finish->AddComponent<FinishBlock>();
        road->roadCellFlow = cells;
        cells->totalSize = totalSize;
        for (size_t i = 0; i < flows.size(); ++i)
            cells->cellFlows.push_back({flows[i], 2, {Block("Flow" + std::to_string(i))}});
        // Returns a live copy. The tests read the road generator, the road size and the sorted
        // flows from this copy, not from the template.
        return engine::Instantiate(root->GetComponent<Level>());
    }
    // Writes each block as name@x, for example Flow1(Clone)@170.5, so one vector comparison checks
    // order, template and position together.
    static std::vector<std::string> Chain(const RoadGenerator* road) {
        std::vector<std::string> names;
        for (const auto& b : road->roadChain) {
            std::ostringstream out;
            out << b->name() << "@" << b->transform()->position().x;
            names.push_back(out.str());
        }
        return names;
    }
};

TEST_F(RoadGeneratorTest, BlocksLieEndToEndOnTheHalfGridAndSpawnTheirObjectsWithTheirPointAsSeed) {
    RoadBlock* prefab = Block("Plain");
    RoadBlock* copy = engine::Instantiate(prefab);
    engine::Vector2 point{20, 3};
    // Moves point on to where the next block starts. Without an end setter the block is 10 long,
    // so x goes from 20 to 30 and y stays 3.
    copy->BuildBlock(nullptr, prefab, point);
    EXPECT_EQ(copy->transform()->position(), (engine::Vector3{20.5f, 2.5f, 0}));
    EXPECT_EQ(point, (engine::Vector2{30, 3}));
    std::vector<int> seeds;
    for (const engine::Ref<EnvObject>& e : copy->envObjects)
        seeds.push_back(static_cast<SeedProbe*>(e.get())->seeds.at(0));
    // The first object gets the point's x, 20, and the second one more.
    EXPECT_EQ(seeds, (std::vector<int>{20, 21}));

    // An end setter moves the next point: trunc of x, floor of y.
    struct Case {
        engine::Vector2 end, next;
    };
    // The block stands at (20.5, 2.5). The first end gives (30, 1) exactly; the second gives
    // (30.2, 3.4), which becomes (30, 3).
    for (Case c : {Case{{9.5f, -1.5f}, {30, 1}}, Case{{9.7f, 0.9f}, {30, 3}}}) {
        RoadBlock* ended = Block("Ended", &c.end);
        // The record must exist before the copy is built, because BuildBlock writes the end point
        // into it.
        ended->MakeBlockInfo(0);
        RoadBlock* built = engine::Instantiate(ended);
        built->_blockInfo = ended->_blockInfo; // the record every copy shares
        engine::Vector2 p{20, 3};
        built->BuildBlock(nullptr, ended, p);
        EXPECT_EQ(p, c.next) << c.end.x << "," << c.end.y;
        EXPECT_NEAR(ended->blockInfo()->endPoint.y, c.end.y, 1e-5f) << "written into the shared record";
    }
}

TEST_F(RoadGeneratorTest, SuccessorsAreDrawnByTheirSortedCumulativeChances) {
    RoadBlock* a = Block("A");
    RoadBlock* b = Block("B");
    RoadBlock* c = Block("C");
    RoadBlock* from = Block("From");
    // The chances add up to 5. Sorted from the largest they are 3, 1, 1, which gives the running
    // bounds 0.6, 0.8 and 1.0.
    from->chained = {{a, 1.0f}, {b, 3.0f}, {c, 1.0f}};
    from->MakeBlockInfo(0);
    const auto& sorted = from->blockInfo()->chained;
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].spawnChain.get(), b);
    EXPECT_FLOAT_EQ(sorted[0].fixChances, 0.6f);
    EXPECT_FLOAT_EQ(sorted[1].fixChances, 0.8f);
    EXPECT_FLOAT_EQ(sorted[2].fixChances, 1.0f);
    EXPECT_EQ(sorted[1].spawnChain.get(), a) << "equal chances keep their authored order";
    // A draw belongs to the first bound strictly above it: 0.59 is under 0.6 and gives B, while
    // 0.6 itself already falls to A.
    EXPECT_EQ(from->GetNextChain(0.59f), b);
    EXPECT_EQ(from->GetNextChain(0.6f), a);
    EXPECT_EQ(from->GetNextChain(sorted[2].fixChances), nullptr) << "past the last bound: the default block";
}

TEST_F(RoadGeneratorTest, DueCellFlowsGoBackToBackAndTheFinishComesPastTheRoadSize) {
    // The flows are given out of order so that the sorting shows: Flow1 has 0.5, Flow2 0.52 and
    // Flow0 0.55. The size is 310 + 9.5 + 0.5 = 320.
    Level* level = CodeLevel({0.55f, 0.5f, 0.52f}, 310.0f);
    RoadGenerator* road = level->roadGenerator.get();
    EXPECT_FLOAT_EQ(road->roadSize, 320.0f) << "total size + the last flow's block end + 0.5";
    EXPECT_FLOAT_EQ(level->size(), 320.0f);
    EXPECT_FLOAT_EQ(road->roadCellFlow->cellFlows[0].showAt, 0.5f) << "sorted by their share";

    // On a road of 320 the shares 0.5 and 0.52 lie at 160 and 166.4, behind this point, and 0.55
    // lies at 176, ahead of it. So one pass lays Flow1 and Flow2, and Flow0 has to wait.
    road->blockPointPos = {170, 0};
    road->RoadBuild({0, 0, 175, 10});
    EXPECT_EQ(Chain(road), (std::vector<std::string>{"Flow1(Clone)@170.5", "Flow2(Clone)@180.5"}));
    road->RoadBuild({0, 0, 195, 10});
    EXPECT_EQ(Chain(road).back(), "Flow0(Clone)@190.5") << "due at the next pass, at x 190";
    // The ID has moved past all three flows, so it equals the number placed.
    EXPECT_EQ(road->roadCellFlowID, 3);

    // Recycling keeps two blocks however far behind they lie.
    road->RemoveRoadChain(road->roadChain, {1000, 0, 10, 10});
    EXPECT_EQ(road->roadChain.size(), 2u);
    // Placing the last flow does not end the road; that takes a build point past the road size.
    EXPECT_FALSE(road->isEndRich);

    // Puts the build point just past 320 and empties the chain, so the finish is the one block the
    // next pass can add.
    road->blockPointPos = {321, 0};
    road->roadChain.clear();
    road->RoadBuild({0, 0, 400, 10});
    EXPECT_TRUE(road->isEndRich);
    EXPECT_EQ(Chain(road), (std::vector<std::string>{"End(Clone)@321.5"}));
    road->RoadBuild({0, 0, 800, 10});
    road->BuildFinish();
    EXPECT_EQ(road->roadChain.size(), 1u) << "nothing is built once the finish stands";
}

TEST_F(RoadGeneratorTest, TheStartBlockStandsAtZeroAndBuildFinishLaysTheRestInOneCall) {
    // Blocks lengthen the camera's rail as they are built, so the camera has to be there before
    // the first frame lays any.
    MakeCamera();
    Level* level = CodeLevel({0.5f}, 90.0f);
    RoadGenerator* road = level->roadGenerator.get();
    Frames();
    ASSERT_FALSE(road->roadChain.empty());
    EXPECT_EQ(road->roadChain.front()->name(), "Start(Clone)");
    auto* probe = static_cast<SeedProbe*>(road->roadChain.front()->envObjects[0].get());
    // The start block is built at x 0, and its first object takes that as its seed.
    EXPECT_EQ(probe->seeds, std::vector<int>{0});
    // Taken before the call to show that BuildFinish adds the blocks still lacking, with the
    // finish as the last of them.
    const size_t before = road->roadChain.size();
    road->BuildFinish();
    EXPECT_TRUE(road->isEndRich);
    EXPECT_GT(road->roadChain.size(), before);
    EXPECT_EQ(road->roadChain.back().get(), road->finishBlock.get());
    const size_t all = road->roadChain.size();
    // A second call must change nothing, since the finish already stands.
    road->BuildFinish();
    EXPECT_EQ(road->roadChain.size(), all);
    // Each block extends the camera's rail from its start to its end.
    MainCamera* camera = GameController::Instance()->mainCamera.get();
    // The blocks have no end setters, so the road never leaves height 0 and neither does the
    // camera's rail.
    EXPECT_FLOAT_EQ(camera->GetCameraRailY(50.0f), 0.0f);
    EXPECT_GE(camera->cameraRail.keys().back().time, road->roadSize);
    // Clear also drops the block records and the end flag, so the generator is back to a state
    // from which a road can be built.
    road->Clear();
    EXPECT_TRUE(road->roadChain.empty());
    EXPECT_TRUE(road->blockInfos.empty());
    EXPECT_FALSE(road->isEndRich);
}

// ---- the shipped levels, run through by a scripted racer

struct RoadRun {
    // Text of all that was laid, in order of appearance. Two runs count as equal when these
    // strings are.
    std::string signature;
    std::vector<std::string> blocks;
    int gemSpots = 0;
    float roadSize = 0;
    // How many flows the road has used up; it must reach flows, the number the level holds.
    int flowsPlaced = 0;
    int flows = 0;
    bool finishLast = false;
    float finishX = 0;
    int finishPlace = -1;
    bool finished = false;
    // Longest the chain of standing blocks became in any frame, which shows whether old ones are
    // taken away.
    size_t mostBlocks = 0;
    // Counts each active coin again in every frame it lies there, so it is a sign that coins exist
    // and not their number.
    int coins = 0;
};

class LevelRoadTest : public LevelFixture {
protected:
    // Plays one level from a clean world to the finish and returns what was seen. The world and
    // the client are reset first so that nothing of an earlier run can reach the signature, and
    // the seeds are set before the level loads because the road is drawn from them.
    RoadRun Run(int levelId, std::vector<int32_t> seeds) {
        testsupport::ResetGameWorldQuietly();
        ResetClient();
        PseodoRandom::SetSeed(std::move(seeds));
        EnterOfflineRoom();
        // In a race, so the coin rails' coins stay on the road.
        GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
        MakeCamera();
        Level* level = LoadLevel(levelId);
        RoadRun run;
        // A level that did not load returns the default run, whose finishPlace of -1 fails the
        // caller's check.
        if (!level) return run;
        RoadGenerator* road = level->roadGenerator.get();
        CharAvatar* racer = Runner("Runner", {-3, 0}, true);
        EXPECT_TRUE(engine::NetClient::Main().InRoom());
        EXPECT_EQ(PhotonController::Instance()->Racers().size(), 1u) << "the own racer only";
        // Blocks are pooled, so one instance can come back further along. The ID together with x
        // tells a new placement from a block already written down.
        std::set<std::pair<uint64_t, float>> seen;
        std::ostringstream sig;
        // The frame limit ends the run if the racer never gets a finish place.
        for (int frame = 0; frame < 20000 && racer->finishPlace < 0; ++frame) {
            Step(racer, 40.0f);
            for (const auto& ref : road->roadChain) {
                RoadBlock* b = ref.get();
                const engine::Vector3 p = b->transform()->position();
                if (!seen.insert({b->GetInstanceID(), p.x}).second) continue;
                run.blocks.push_back(b->name());
                sig << b->name() << "@" << p.x << "," << p.y << ":";
                // Includes inactive objects, so the signature also records which of a block's
                // objects the seed left out.
                for (EnvObject* e : b->gameObject()->GetComponentsInChildren<EnvObject>(true))
                    sig << (e->gameObject()->activeInHierarchy() ? "+" : "-");
                sig << " ";
                if (b->transform()->Find("GemSpot")) ++run.gemSpots;
            }
            run.mostBlocks = std::max(run.mostBlocks, road->roadChain.size());
            // Objects placed from the pools are not children of the blocks, so they are sampled
            // separately, every 30th frame.
            if (frame % 30 == 0)
                for (engine::Transform* t : EnvPoolHolder::Instance()->envHolder->transform()->children())
                    // A racer's death soul is no road object: it flies by the phone's own chance.
                    if (t->gameObject()->activeSelf() && !t->gameObject()->GetComponent<SoulResurect>())
                        sig << t->gameObject()->name() << "@" << t->position().x << "," << t->position().y << " ";
            // The coins the rails laid from their pools, where they lie.
            for (engine::Transform* t : CoinController::Instance()->transform()->children())
                if (t->gameObject()->activeSelf()) {
                    sig << "c" << t->position().x << "," << t->position().y << " ";
                    ++run.coins;
                }
        }
        for (int i = 0; i < 240; ++i) Step(racer, 40.0f); // along the finish rail
        run.signature = sig.str();
        run.roadSize = road->roadSize;
        run.flowsPlaced = road->roadCellFlowID;
        run.flows = static_cast<int>(road->roadCellFlow->cellFlows.size());
        // The end flag is tested first, so the comparison with the last block is made only when
        // the road has ended.
        run.finishLast = road->isEndRich && road->roadChain.back().get() == road->finishBlock.get();
        run.finishX = road->finishBlock->transform()->position().x;
        run.finishPlace = racer->finishPlace;
        run.finished = racer->hasFinishData;
        return run;
    }
};

TEST_F(LevelRoadTest, EqualSeedsBuildTheSameRoadThroughToTheFinishOnEveryLevel) {
    const std::vector<int32_t> seeds{11, 22, 33, 44, 55, 66, 77};
    // Each level runs twice with one seed list and once with another. The third run shows that the
    // signature really depends on the seeds, without which two equal ones would prove little.
    for (int id : {0, 1, 2, -1}) {
        SCOPED_TRACE("level " + std::to_string(id));
        RoadRun a = Run(id, seeds);
        RoadRun b = Run(id, seeds);
        RoadRun other = Run(id, {12, 21, 34, 43, 56, 65, 78});
        EXPECT_EQ(a.signature, b.signature);
        EXPECT_NE(a.signature, other.signature);
        EXPECT_EQ(engine::Log::Count(""), 0) << (engine::Log::Entries().empty() ? "" : engine::Log::Entries()[0].text);
        // The road follows its flows: every flow placed, the gem blocks among them, the finish past the size.
        EXPECT_EQ(a.flowsPlaced, a.flows);
        EXPECT_GE(a.gemSpots, 4);
        EXPECT_TRUE(a.finishLast);
        // The finish is laid once the build point has passed the road size, so it stands beyond
        // it, but by less than 12 units.
        EXPECT_GT(a.finishX, a.roadSize);
        EXPECT_LT(a.finishX, a.roadSize + 12.0f);
        // Blocks must average less than about 12 units: a road of 320 would need more than 26 of
        // them.
        EXPECT_GT(a.blocks.size(), static_cast<size_t>(a.roadSize / 12.0f));
        EXPECT_LE(a.mostBlocks, 8u) << "blocks behind the racer go back to their pools";
        EXPECT_GT(a.coins, 0) << "coin rails lay coins, the same on every client";
        // The racer crossed the line, took place 1 and reached its rail's end.
        EXPECT_EQ(a.finishPlace, 1);
        EXPECT_TRUE(a.finished);
    }
}

} // namespace
