#include "apps/racesim/OnlineClient.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/PhotonView.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "game/foundation/IntEnc.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/PseodoRandom.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/GameMenu.h"
#include "game/menus/LobbyMenu.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/EnviromentSync.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/RoadBlock.h"
#include "game/race/RoadGenerator.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharBot.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Id = AbstractMenu::MenuListID;
using State = GameController::GameState;
constexpr double kFrame = 1.0 / 60.0;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Whether the parent wrote word on standard input; never waits.
bool Asked(const std::string& word) {
    static std::string buffer;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    while (poll(&in, 1, 0) > 0 && (in.revents & POLLIN)) {
        char chunk[256];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) return true; // the parent is gone: nobody to wait for
        buffer.append(chunk, static_cast<size_t>(n));
    }
    return buffer.find(word) != std::string::npos;
}

// Frames at the phone's rate on the wall clock: the room's streams and clock run on it. A client that
// falls behind catches up a few frames at once, then lets the rest go.
class Pacer {
public:
    explicit Pacer(double speed) : wallFrame_(kFrame / speed) {}
    // From now on at another speed (the frames so far keep their time).
    void SetSpeed(double speed) {
        base_ = Clock::now();
        framesBefore_ += frames_;
        frames_ = 0;
        wallFrame_ = kFrame / speed;
    }
    void Frame() {
        engine::World::Get().Frame(kFrame);
        ++frames_;
        const Clock::time_point due = base_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                  wallFrame_ * static_cast<double>(frames_)));
        const Clock::time_point now = Clock::now();
        if (now < due)
            std::this_thread::sleep_until(due);
        else if (now - due > std::chrono::milliseconds(100))
            base_ = now - (due - base_);
    }
    long long frames() const { return frames_ + framesBefore_; }

private:
    long long framesBefore_ = 0;
    double wallFrame_;
    Clock::time_point base_ = Clock::now();
    long long frames_ = 0;
};

bool Mine(const CharAvatar* r) {
    const engine::PhotonView* view = engine::PhotonView::Get(r);
    return view && view->isMine();
}

bool Running(CharAvatar::CharacterState s) {
    using S = CharAvatar::CharacterState;
    return s == S::RUN || s == S::JUMP || s == S::SLIDE;
}

// What this client saw of the race, for the parent to hold against the others.
struct Record {
    nlohmann::json road = nlohmann::json::array();
    nlohmann::json devices = nlohmann::json::array();
    nlohmann::json samples = nlohmann::json::array();
    float lastRoadX = -1e30f;
    std::map<int, bool> seenDevices;
    long long lastSample = -1;

    // Blocks are laid left to right; each once, where it was laid.
    void Road(Level* level) {
        RoadGenerator* generator = level ? level->roadGenerator.get() : nullptr;
        if (!generator) return;
        for (const engine::Ref<RoadBlock>& block : generator->roadChain) {
            const RoadBlock* b = block.get();
            if (!b) continue;
            const engine::Vector3 p = b->transform()->position();
            if (p.x <= lastRoadX) continue;
            lastRoadX = p.x;
            road.push_back({b->gameObject()->name(), p.x, p.y});
        }
    }
    // A room device is made at the origin and placed by its start message: taken once it is placed.
    void Devices() {
        for (EnviromentSync* sync : engine::World::Get().FindObjectsOfType<EnviromentSync>()) {
            const engine::PhotonView* view = engine::PhotonView::Get(sync);
            if (!view) continue;
            const int id = view->viewID();
            if (seenDevices.count(id)) continue;
            const engine::Vector3 p = sync->transform()->position();
            if (p.x == 0.0f && p.y == 0.0f) continue;
            seenDevices[id] = true;
            devices.push_back({id, sync->gameObject()->name(), p.x, p.y});
        }
    }
    void Sample(PhotonController* photon, double netTime, double speed) {
        const auto k = static_cast<long long>(std::floor(netTime * speed / OnlineClient::kSampleEvery));
        if (k == lastSample) return;
        lastSample = k;
        photon->ForEachRacer([&](const CharAvatar* r) {
            const engine::Vector3 p = r->transform()->position();
            samples.push_back({k, r->photonID, p.x, p.y, Mine(r) ? 1 : 0, Running(r->characterState) ? 1 : 0});
        });
    }
};

nlohmann::json Places(PhotonController* photon) {
    std::vector<const CharAvatar*> racers;
    photon->ForEachRacer([&](const CharAvatar* r) { racers.push_back(r); });
    std::stable_sort(racers.begin(), racers.end(), [](const CharAvatar* a, const CharAvatar* b) {
        const int pa = a->finishPlace > 0 ? a->finishPlace : 1 << 30,
                  pb = b->finishPlace > 0 ? b->finishPlace : 1 << 30;
        return pa < pb;
    });
    nlohmann::json out = nlohmann::json::array();
    for (const CharAvatar* r : racers)
        out.push_back({{"id", r->photonID},
                       {"name", r->photonLobbyData.userNameText},
                       {"place", r->finishPlace},
                       {"bot", r->isBot},
                       {"local", r->isLocalPlayer},
                       {"mine", Mine(r)},
                       {"booked", r->hasFinishData},
                       {"souls", r->Souls.GetValue()},
                       {"gems", r->Gemss.GetValue()}});
    return out;
}

nlohmann::json ProgressJson(const OnlineClient::Progress& p) {
    return {{"souls", p.souls}, {"gems", p.gems},   {"trophy", p.trophy},
            {"level", p.level}, {"stars", p.stars}, {"spendsouls", p.spendsouls},
            {"race", p.race}};
}

} // namespace

OnlineClient::Progress OnlineClient::ReadProgress() {
    Progress p;
    p.souls = IntEnc::DeSerializeFromStr("souls", -1).GetValue();
    p.gems = IntEnc::DeSerializeFromStr("gems", -1).GetValue();
    p.trophy = IntEnc::DeSerializeFromStr("trophy", -1).GetValue();
    p.level = IntEnc::DeSerializeFromStr("level", -1).GetValue();
    p.spendsouls = IntEnc::DeSerializeFromStr("spendsouls", -1).GetValue();
    p.stars = SPlayerPrefs::GetFloat("stars", -1.0f);
    p.race = engine::PlayerPrefs::GetInt("Race", -1);
    return p;
}

int OnlineClient::Run(const Options& o) {
    const Clock::time_point wallStart = Clock::now();
    engine::Log::SetEcho(o.verbose);
    ::setenv("RUNNER_DATA_DIR", o.dataDir.c_str(), 1);
    engine::PlayerPrefs::Open(o.dataDir);
    engine::Settings::Set("net.host", "127.0.0.1");
    engine::Settings::Set("net.port", static_cast<int>(o.port));
    if (o.httpPort > 0) engine::Settings::Set("net.http_port", o.httpPort);
    if (o.lossPercent > 0.0) {
        engine::Settings::Set("net.loss_percent", o.lossPercent);
        engine::Settings::Set("net.loss_seed", engine::WrapAdd(static_cast<int>(o.seed), o.index + 1));
    }
    engine::NetClient::Main().SetSendRate(
        static_cast<int>(std::lround(engine::NetClient::Main().SendRate() * o.speed)));
    engine::Random::InitState(o.seed * 2654435761u + static_cast<uint32_t>(o.index));
    engine::Screen::SetResolution(1280, 720);

    nlohmann::json result = {{"index", o.index}, {"level", o.level}};
    auto report = [&](const std::string& error) {
        result["error"] = error;
        result["wall_seconds"] = Since(wallStart);
        result["logged_errors"] = engine::Log::Count("");
        Say("result " + result.dump());
    };
    auto finish = [&](const std::string& error) {
        report(error);
        // Out at once, the way a killed phone would leave: what is on disk is what the game saved itself.
        std::_Exit(error.empty() ? 0 : 1);
    };

    if (!engine::SceneManager::LoadScene("0_InitMenu")) finish("the menus scene did not load");
    // The lobby at the phone's pace, so its wait gives the others their time to join; the race at speed.
    Pacer pacer(1.0);
    for (int i = 0; i < 40; ++i) pacer.Frame();
    GameController* game = GameController::Instance();
    PhotonController* photon = PhotonController::Instance();
    PlayerInfo* info = PlayerInfo::Instance();
    if (!game || !photon || !info) finish("the managers are missing");
    const std::string name = "Player" + std::to_string(o.index + 1);
    photon->photonLobbyData.userNameText = name;
    result["name"] = name;

    // A player with something to lose: the store holds more than a new profile's start.
    info->souls = info->souls + (1000 + o.index);
    info->gems = info->gems + 5;
    info->Serrialize(true);
    info->Save();
    const Progress before = ReadProgress();
    result["progress_before"] = ProgressJson(before);

    // Booted: the parent says when to look for the room (the first client makes it).
    Say("ready");
    const Clock::time_point readyAt = Clock::now();
    while (!Asked("connect") && Since(readyAt) < o.maxSeconds) pacer.Frame();
    info->roomSize = static_cast<uint8_t>(o.roomSize);
    game->levelSceneid = o.level;
    game->ConnectToLvl(false);

    engine::NetClient& net = engine::NetClient::Main();
    Record record;
    bool saidRoom = false, pressed = false, started = false, saidBooked = false;
    Clock::time_point raceStart{};
    double raceGameStart = 0.0;
    int lastRunSecond = 0;
    double allBookedAt = -1.0;
    auto overBound = [&] { return Since(wallStart) > o.maxSeconds; };

    // The lobby, until the race is on.
    while (!started) {
        if (overBound()) finish("the race did not start within the bound");
        pacer.Frame();
        if (!saidRoom && net.InRoom() && photon->myAvatar) {
            saidRoom = true;
            result["master"] = net.IsMasterClient();
            result["actor"] = net.LocalPlayer().actor;
            Say("room " + std::to_string(net.IsMasterClient() ? 1 : 0) + " " + std::to_string(net.LocalPlayer().actor));
        }
        // The master presses PLAY NOW once everybody is in; the others wait for the start.
        if (saidRoom && !pressed && net.IsMasterClient() && net.CurrentRoom() &&
            net.CurrentRoom()->PlayerCount() >= o.players) {
            if (auto* lobby = dynamic_cast<LobbyMenu*>(AbstractMenu::GetMenu(Id::LOBBY));
                lobby && lobby->forcePlayBtn) {
                lobby->forcePlayBtn->Press();
                pressed = true;
            }
        }
        if (game->gameState == State::GAME_PLAY && game->GetLevel() && photon->myAvatar) {
            started = true;
            if (photon->offlineMode()) finish("the race started offline");
            photon->myAvatar->gameObject()->AddComponent<CharBot>();
            raceStart = Clock::now();
            pacer.SetSpeed(o.speed);
            raceGameStart = engine::Time::time();
            result["seeds"] = PseodoRandom::seeds();
            result["racers_at_start"] = photon->Racers().size();
            result["my_id"] = photon->myAvatar->photonID;
            Say("start");
        }
    }

    // The race, until every racer has its place and its booked result, or the connection is lost.
    for (;;) {
        if (overBound()) {
            result["places"] = Places(photon);
            finish("the race did not end within the bound");
        }
        pacer.Frame();
        if (game->gameState != State::GAME_PLAY) break; // a lost connection: back to the main menu
        Level* level = game->GetLevel();
        record.Road(level);
        if (pacer.frames() % 10 == 0) record.Devices();
        record.Sample(photon, net.Time(), o.speed);
        const int second = static_cast<int>(Since(raceStart));
        if (second > lastRunSecond) {
            lastRunSecond = second;
            Say("run " + std::to_string(second));
        }
        CharAvatar* me = photon->myAvatar.get();
        if (me && me->hasFinishData && !saidBooked) {
            saidBooked = true;
            int running = 0;
            photon->ForEachRacer([&](const CharAvatar* r) { running += r->isFinished() ? 0 : 1; });
            Say("booked " + std::to_string(me->finishPlace) + " " + std::to_string(running));
        }
        int racers = 0;
        bool booked = true;
        photon->ForEachRacer([&](const CharAvatar* r) {
            ++racers;
            booked = booked && r->isFinished() && r->hasFinishData;
        });
        if (racers == 0 || !booked) continue;
        // The master's order follows the last booking through the server.
        const double now = engine::Time::time();
        if (allBookedAt < 0) allBookedAt = now;
        if (static_cast<int>(photon->FinishOrder().size()) >= racers || now - allBookedAt > 5.0) break;
    }

    const bool lost = game->gameState != State::GAME_PLAY;
    result["race_wall_seconds"] = Since(raceStart);
    result["race_game_seconds"] = engine::Time::time() - raceGameStart;
    result["frames"] = pacer.frames();
    result["road"] = std::move(record.road);
    result["devices"] = std::move(record.devices);
    result["samples"] = std::move(record.samples);
    result["disconnected"] = lost;
    if (!lost) {
        result["places"] = Places(photon);
        std::vector<int> fp = photon->FinishOrder();
        result["fp"] = fp;
        report("");
        // On the finish panel until the parent says every client has its result.
        // Meanwhile a player who leaves the room is told ("gone"), and the roster as it is at the leave goes
        // with it ("final"): a leaver's bot copy comes only once the server has seen it go.
        const Clock::time_point over = Clock::now();
        int players = net.CurrentRoom() ? net.CurrentRoom()->PlayerCount() : 0;
        while (!Asked("leave") && Since(over) < 40.0) {
            pacer.Frame();
            const int now = net.CurrentRoom() ? net.CurrentRoom()->PlayerCount() : 0;
            if (now < players) Say("gone");
            players = now;
        }
        Say("final " + Places(photon).dump());
        // The player's press on the finish panel: the end screen over the main menu.
        if (auto* menu = dynamic_cast<GameMenu*>(AbstractMenu::GetMenu(Id::GAME))) menu->ToFinishMenu();
        const Clock::time_point left = Clock::now();
        AbstractMenu* end = AbstractMenu::GetMenu(Id::END);
        while (!(end && end->isShow()) && Since(left) < 15.0) pacer.Frame();
        Say(std::string("left ") + (end && end->isShow() ? "1" : "0"));
        std::fflush(stdout);
        std::_Exit(0);
    }

    // The lost connection: the main menu must say so, and nothing saved may be gone.
    Say("menu");
    const Clock::time_point back = Clock::now();
    auto popUp = [] {
        return PopUpController::Instance() && PopUpController::Instance()->IsPopUpActive("Disconnected");
    };
    while (!popUp() && Since(back) < 15.0) pacer.Frame();
    result["main_menu"] = game->gameState == State::GAME_MAIN_MENU;
    result["popup"] = popUp();
    finish("");
    return 0;
}
