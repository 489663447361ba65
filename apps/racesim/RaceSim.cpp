/*
 * Runs one whole race in this process with no pacing by the wall clock, stepping the real game in
 * fixed frames until the racers are done, and reports places, statistics and a hash of the run.
 * Play wipes the state an earlier race left, opens an offline room, fills it with bots, starts the
 * level from the given seeds and then drives frames. World, singletons, random state and
 * preferences are shared by the process, so races have to be played one after another.
 */
#include "apps/racesim/RaceSim.h"

#include "engine/core/Enum.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/physics/Physics2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/PseodoRandom.h"
#include "game/foundation/Singleton.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/SkinController.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"
#include "game/race/RaceScreen.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharBot.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>

namespace {

// The game clock advances by this step whatever the machine's speed, so the limits below count
// game time and not real time.
constexpr double kFrame = 1.0 / 60.0;
// Half a second of game time at kFrame. Changing it changes the trace of every race, so traces
// from before and after can't be compared.
constexpr int kTraceEvery = 30; // frames

// Folds in a whole 32-bit word at a time and depends on order: the same values mixed in another
// sequence give another hash.
uint64_t Mix(uint64_t h, uint32_t v) {
    h ^= v;
    h *= 1099511628211ull; // FNV-1a's prime
    return h;
}

MainCamera* MakeCamera() {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->transform()->SetPosition({0.0f, 3.0f, -14.4f});
    auto* camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = 40;
    camera->farClipPlane = 500;
    auto* main = go->AddComponent<MainCamera>();
    main->Clear();
    return main;
}

} // namespace

// The same base and index give the same list, as the stream is local and takes nothing from the
// shared random state. The product wraps at 32 bits: base 2 with index 0 seeds the stream with
// 1013904226.
std::vector<int32_t> RaceSim::SeedsFor(uint32_t base, int index) {
    engine::RandomStream stream(base * 2654435761u + static_cast<uint32_t>(index));
    std::vector<int32_t> seeds;
    for (int i = 0; i < kSeedCount; ++i) seeds.push_back(stream.Range(-2147483647, 2147483647));
    return seeds;
}

// Has to run before anything of the new race is created, since it clears the world and resets the
// singletons. It also deletes all player preferences, so nothing saved by an earlier race carries
// over.
void RaceSim::FreshWorld() {
    engine::World::Get().Clear();
    engine::Resources::UnloadAll();
    SingletonBase::ResetAllTypes();
    engine::Physics2D::ResetSettings();
    PseodoRandom::Reset();
    ChallengeEvents::Reset();
    RaceScreen::Reset();
    engine::NetClient& net = engine::NetClient::Main();
    net.AbandonConnection();
    if (net.OfflineMode()) net.SetOfflineMode(false);
    net.Service();
    engine::PlayerPrefs::DeleteAll();
    PhotonLobbyData::botID = 0;
}

// When setup fails it returns early with the error set and no places. A race that runs out of time
// still gets its places and trace filled in.
RaceSim::Result RaceSim::Play(const std::vector<int32_t>& seeds, int level, const Options& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    Result result;
    result.seeds = seeds;
    result.level = level;
    FreshWorld();
    // The lobby's chance (bot names, looks, trophies) from the race too, so a replay lines up alike.
    engine::Random::InitState(PhotonController::RaceChanceSeed(seeds, engine::WrapAdd(level, 1000)));

    MainCamera* camera = MakeCamera();
    GameController* game = GameController::Instance();
    game->mainCamera = camera;
    game->gameState = GameController::GameState::GAME_MAIN_MENU;
    PlayerInfo* player = PlayerInfo::Instance();
    // The room size is held in 8 bits, so options.racers has to fit in them.
    player->roomSize = static_cast<uint8_t>(options.racers);
    SkinController::Instance();
    PopUpController::Instance();
    PhotonController* photon = PhotonController::Instance();
    // The singletons exist by now but no frame has run, so what this hook changes is in place for
    // the first one.
    if (options.beforeLobby) options.beforeLobby();
    engine::World::Get().Frame(kFrame);

    game->gameState = GameController::GameState::GAME_LOBBY;
    game->levelSceneid = level;
    photon->SetOfflineMode(true); // the local room at once, this client its master, the own racer made
    if (!photon->myAvatar) {
        result.error = "no own racer in the local room";
        return result;
    }
    photon->FillWithBots();
    std::vector<int32_t> content = seeds;
    // A short list is padded with zeros and a long one cut to kSeedCount, while result.seeds keeps
    // the list as it was passed in.
    content.resize(static_cast<size_t>(kSeedCount), 0);
    photon->OnStartLevelEvent(content);
    if (!photon->isLevelStarted() || !game->GetLevel()) {
        result.error = "the race did not start (level " + std::to_string(level) + ")";
        return result;
    }
    // Gives the own racer a bot driver; without it, steering is left to the hooks.
    if (options.autopilot) photon->myAvatar->gameObject()->AddComponent<CharBot>();
    if (options.afterStart) options.afterStart();

    const auto raceStart = std::chrono::steady_clock::now();
    result.setupSeconds = std::chrono::duration<double>(raceStart - wallStart).count();
    const double start = engine::Time::time();
    uint64_t trace = 14695981039346656037ull;
    // A race is over once every racer has its finish place and has run its finish rail to the end, where
    // its result is booked (the finish event); a result that never comes ends the wait after a while.
    constexpr double kBookingWait = 30.0;
    // Game time at which all racers were first seen placed; negative until then.
    double allPlacedAt = -1.0;
    // Asked before each frame, and it also starts the booking wait. If the last racer is placed at
    // 95 s and a result stays unbooked, the wait ends once the clock passes 125 s.
    auto over = [&] {
        int racers = 0;
        bool placed = true, booked = true;
        photon->ForEachRacer([&](const CharAvatar* r) {
            ++racers;
            placed = placed && r->isFinished();
            booked = booked && r->hasFinishData;
        });
        // Both flags start true, so an empty roster would otherwise count as a finished race.
        if (racers == 0 || !placed) return false;
        const double now = engine::Time::time();
        if (allPlacedAt < 0) allPlacedAt = now;
        return booked || now - allPlacedAt > kBookingWait;
    };
    while (!over()) {
        // Tested after over(), so a race that completes on the last allowed frame still counts.
        if (engine::Time::time() - start > options.maxGameSeconds) {
            result.error = "not every racer finished within " + std::to_string(options.maxGameSeconds) + " s";
            break;
        }
        engine::World::Get().Frame(kFrame);
        ++result.frames;
        if (options.everyFrame) options.everyFrame();
        if (options.trace && result.frames % 60 == 0) {
            std::fprintf(stderr, "t %.0f:", engine::Time::time() - start);
            photon->ForEachRacer([](const CharAvatar* r) {
                const engine::Vector3 p = r->transform()->position();
                std::fprintf(stderr, " [%s %.1f,%.1f %s d%d:%d]", r->photonLobbyData.userNameText.c_str(), p.x, p.y,
                             engine::EnumToString(r->characterState).data(), r->charStatistic.totalDeath.GetValue(),
                             static_cast<int>(r->lastDeathType));
            });
            std::fputc('\n', stderr);
        }
        // Positions go in as raw float bits, so even the smallest drift between two runs shows in
        // the trace.
        if (result.frames % kTraceEvery == 0)
            photon->ForEachRacer([&](const CharAvatar* r) {
                const engine::Vector3 p = r->transform()->position();
                trace = Mix(Mix(Mix(trace, static_cast<uint32_t>(r->photonID)), std::bit_cast<uint32_t>(p.x)),
                            std::bit_cast<uint32_t>(p.y));
                trace = Mix(trace, static_cast<uint32_t>(r->characterState));
            });
    }
    // Only the time limit sets an error in the loop, so a race ended by the booking wait counts as
    // finished too.
    result.finished = result.error.empty();
    result.gameSeconds = engine::Time::time() - start;
    result.trace = trace;
    for (const CharAvatar* r : photon->Racers()) {
        Racer out;
        out.name = r->photonLobbyData.userNameText;
        out.photonID = r->photonID;
        out.local = r->isLocalPlayer;
        out.place = r->finishPlace;
        out.souls = r->Souls;
        out.gems = r->Gemss;
        out.kills = r->charStatistic.totalKills.GetValue();
        out.deaths = r->charStatistic.totalDeath.GetValue();
        out.raceTime = r->raceTime;
        result.places.push_back(out);
    }
    // Unfinished racers (a race cut short) go last, in roster order.
    std::stable_sort(result.places.begin(), result.places.end(), [](const Racer& a, const Racer& b) {
        // A place of zero or less sorts as 1073741824, behind any real place: 2, 0, 1, 0 becomes
        // 1, 2, 0, 0.
        const int pa = a.place > 0 ? a.place : 1 << 30, pb = b.place > 0 ? b.place : 1 << 30;
        return pa < pb;
    });
    // Counted from raceStart, so the setup time is not part of it.
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - raceStart).count();
    return result;
}
