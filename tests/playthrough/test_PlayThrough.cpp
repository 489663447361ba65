// The whole game played by a finger on a fresh data folder, headless: the boot screen, the main menu, the
// tutorial race, the end screen replaying the challenges, a hat bought in the shop, the daily reward, a
// race with bots while the room server is down, the sign-in from the end screen's league box, a race
// online against a second game process through a room server, the play screen's league box showing its
// score; then a fresh process of the game reads the same data folder back.
//
// Each game is a child process of the test that runs the real scenes from the boot scene and reports on a
// pipe; the test starts and stops the room server between the races and tells the players when to go on.
#include "tests/net/NetTestSupport.h"
#include "tests/playthrough/PlayDriver.h"

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/services/AdScreen.h"
#include "engine/services/BoardScreen.h"
#include "engine/services/GameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/BaseButton.h"
#include "game/menus/BaseDownMenu.h"
#include "game/menus/CardPanel.h"
#include "game/menus/CharacterMenu.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/EndMenu.h"
#include "game/menus/GUIController.h"
#include "game/menus/LobbyMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PaidButton.h"
#include "game/menus/ShopCard.h"
#include "game/menus/ShopRightMenu.h"
#include "game/missions/MTaskController.h"
#include "game/missions/PlayerProfile.h"
#include "game/missions/PopUpLevelSetting.h"
#include "game/missions/ScorePanel.h"
#include "game/missions/ScorePanelField.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharMesh.h"
#include "tests/prefs/PrefsTestFolder.h"

#include <chrono>
#include <csignal>
#include <deque>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace playthrough;
using State = GameController::GameState;
using Id = AbstractMenu::MenuListID;

namespace {

constexpr int kHatTab = 1; // the hats' panel of the parts shop
constexpr int kCap = 18;   // "HatCap", 600 souls, no level asked: a new player can pay it
constexpr int kCapPrice = 600;

// ---- the child's side: a line protocol with the test

struct Channel {
    int out = -1; // to the test
    int in = -1;  // from the test

    void Say(const std::string& line) const {
        const std::string text = line + "\n";
        [[maybe_unused]] ssize_t n = write(out, text.data(), text.size());
    }
    // Blocks until the test sends a line (it sends one when the other processes are ready), servicing
    // the room-service client meanwhile so a connection stays alive while the game's clock stands.
    std::string Hear(int timeoutMs = 60000) const {
        std::string line;
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            engine::NetClient::Main().Service();
            pollfd pfd{in, POLLIN, 0};
            if (poll(&pfd, 1, 20) <= 0) continue;
            char c = 0;
            while (read(in, &c, 1) == 1 && c != '\n') line += c;
            return line;
        }
        return "timeout";
    }
};

// The pop-ups on screen, for failure messages.
std::string OpenPopUps() {
    std::string names;
    for (PopUp* p : engine::World::Get().FindObjectsOfType<PopUp>()) names += " " + p->gameObject()->name();
    return names.empty() ? "none" : names;
}

// A step that did not come about ends the child with the reason on the pipe.
#define STEP(ok, what)                                                                                                 \
    do {                                                                                                               \
        if (!(ok)) {                                                                                                   \
            ch.Say(std::string("fail ") + (what) + ": " + d.error + " (buttons: " + d.ButtonsOnScreen() +              \
                   "; pop-ups: " + OpenPopUps() + ")");                                                                \
            std::fflush(nullptr);                                                                                      \
            _exit(1);                                                                                                  \
        }                                                                                                              \
        d.error.clear();                                                                                               \
    } while (0)

GameController* Game() { return GameController::IsExist() ? GameController::Instance() : nullptr; }
PlayerInfo* Player() { return PlayerInfo::IsExist() ? PlayerInfo::Instance() : nullptr; }

bool OnMainMenu() {
    MainMenu* main = AbstractMenu::GetMainMenu();
    return main && main->isActiveAndEnabled() && Game() && Game()->gameState == State::GAME_MAIN_MENU &&
           main->characterMenu && main->characterMenu->gameObject()->activeInHierarchy();
}

std::string Worn(const engine::Dictionary<SkinPartType, IntEnc>& parts) {
    std::string s;
    parts.ForEach([&](SkinPartType slot, const IntEnc& id) {
        s += (s.empty() ? "" : ",") + engine::FormatInt(static_cast<int>(slot)) + ":" + id.ToString();
    });
    return s.empty() ? "-" : s;
}

// The saved progress as the game holds it, one line.
std::string Profile() {
    PlayerInfo* p = Player();
    std::ostringstream s;
    s << "souls=" << p->souls.ToString() << " gems=" << p->gems.ToString() << " trophy=" << p->trophy.ToString()
      << " level=" << p->level() << " character=" << p->currentCharacter.ToString()
      << " skin=" << p->currentSkin.ToString() << " parts=" << Worn(p->skinParts)
      << " races=" << engine::PlayerPrefs::GetInt(GameController::kRaceKey, 0)
      << " daily=" << MTaskController::Instance()->RewardsTotal();
    return s.str();
}

void StartGame() {
    engine::Screen::SetResolution(1280, 720);
    engine::EngineOptions options;
    options.headless = true;
    options.startScene = engine::Settings::GetString("start_scene", "Boot");
    if (!engine::Engine::Init(options)) _exit(3);
}

// The full-screen placeholder ad of the local network (the banner has no close button), closed by its
// own button once it offers it.
engine::Button* AdClose(bool includeHidden) {
    for (engine::AdScreen* ad : engine::World::Get().FindObjectsOfType<engine::AdScreen>())
        for (engine::Button* b : ad->gameObject()->GetComponentsInChildren<engine::Button>(includeHidden))
            if (b->gameObject()->name() == "CloseButton" && (includeHidden || b->IsInteractable())) return b;
    return nullptr;
}

bool CloseAd(PlayDriver& d) {
    if (!AdClose(true)) return true;
    engine::Button* close = nullptr;
    if (!d.Until([&] { return (close = AdClose(false)) != nullptr || !AdClose(true); }, 40)) {
        d.error = "the ad offers no way out";
        return false;
    }
    if (close && !d.Tap(close)) return false;
    return d.Until([] { return !AdClose(true); }, 5);
}

// A press of a button, once no ad covers the screen.
bool Press(PlayDriver& d, std::string_view name, double seconds = 10, std::string_view under = {}) {
    return CloseAd(d) && d.Tap(name, seconds, under);
}

// The players (not bots) in the last race, and the local racer's place in it (-1: not through).
int racePlayers = 0, racePlace = -1;

// Plays the race on screen until the finish panel offers to go on: taps the open road to jump now and
// then (the racer runs by itself), closes hint bubbles by their own controls. The race ends for everybody
// 15 s after the first racer is through.
bool PlayRace(PlayDriver& d, const Channel& ch, bool jump = true) {
    if (!d.Until([] { return Game()->gameState == State::GAME_PLAY; }, 60)) {
        d.error = "the race did not begin";
        return false;
    }
    ch.Say("race level=" + engine::FormatInt(Game()->levelSceneid));
    const engine::Vector2 road{engine::Screen::width() * 0.72f, engine::Screen::height() * 0.45f};
    double nextJump = 0;
    int place = -1, players = 0, state = -1;
    float x = 0;
    const bool ended = d.Until(
        [&] {
            // The finish panel offers to go on while every racer is through; it may blink meanwhile.
            if (engine::Button* next = d.Find("Continue", "FinishPanel"); next && CloseAd(d) && d.Tap(next))
                return true;
            // A hint bubble slows the race down until its control is pressed.
            if (engine::Button* hint = d.Find("Press")) {
                const std::string kind = hint->transform()->parent()->gameObject()->name();
                ch.Say("hint " + kind + (d.Tap(hint) ? "" : " " + d.error));
                return false;
            }
            const CharAvatar* me = PhotonController::LocalAvatar();
            if (me) {
                place = me->finishPlace;
                x = me->transform()->position().x;
                state = static_cast<int>(me->characterState);
            }
            int humans = 0;
            PhotonController::Instance()->ForEachRacer([&](const CharAvatar* r) { humans += r->isBot ? 0 : 1; });
            players = std::max(players, humans);
            if (engine::Time::unscaledTimeAsDouble() >= nextJump) {
                nextJump = engine::Time::unscaledTimeAsDouble() + 0.7;
                if (jump && me && me->characterState == CharAvatar::CharacterState::RUN) d.TouchAt(road);
            }
            return false;
        },
        120);
    if (!ended) {
        d.error = "no finish panel after 120 s of racing";
        return false;
    }
    racePlayers = players;
    racePlace = place;
    ch.Say("finished place=" + engine::FormatInt(place) + " players=" + engine::FormatInt(players) +
           " x=" + engine::FormatInt(engine::TruncToInt(x)) + " state=" + engine::FormatInt(state));
    return true;
}

// The end screen: the level pop-up docked and replaying the race's challenge progress, the next race
// button coming up when it is done.
bool EndScreen(PlayDriver& d, const Channel& ch) {
    auto* end = dynamic_cast<EndMenu*>(AbstractMenu::GetMenu(Id::END));
    if (!d.Until([&] { return end && end->isActiveAndEnabled(); }, 10)) {
        d.error = "no end screen";
        return false;
    }
    PopUpLevelSetting* levels = PopUpLevelSetting::Active();
    if (!levels) {
        d.error = "no level pop-up on the end screen";
        return false;
    }
    const bool updates = levels->IsHaveUpdates();
    if (!d.Until([&] { return CloseAd(d) && end->showNextRun && d.Find("NextRun"); }, 30)) {
        d.error = "the next race button did not come up";
        return false;
    }
    ch.Say("end rows=" + engine::FormatInt(static_cast<int>(levels->panels.size())) +
           " updates=" + (updates ? "1" : "0") + " level=" + engine::FormatInt(Player()->level()));
    return true;
}

// Back from the end screen to the main menu through the warning's OK.
bool EndToMainMenu(PlayDriver& d) {
    if (!Press(d, "Back", 5, "EndMenu") || !Press(d, "OkButton", 5, "Warning2")) return false;
    if (!d.Until(OnMainMenu, 20)) {
        d.error = "the main menu did not come back";
        return false;
    }
    return true;
}

// The bottom bar's button of a carousel screen.
engine::Button* Tab(int menuID) {
    MainMenu* main = AbstractMenu::GetMainMenu();
    for (BaseButton* b : main->baseMenu->gameObject()->GetComponentsInChildren<BaseButton>())
        if (b->menuID == menuID) return b->GetComponent<engine::Button>();
    return nullptr;
}

bool PressTab(PlayDriver& d, int menuID) {
    engine::Button* tab = Tab(menuID);
    if (!tab) d.error = "no tab for screen " + engine::FormatInt(menuID);
    return tab && CloseAd(d) && d.Tap(tab);
}

// The middle of an interface element of the world-space menus on screen.
engine::Vector2 OnScreen(engine::Transform* t, float down = 0) {
    const engine::Vector3 w = t->position();
    const engine::Vector3 s = GUIController::Instance()->guiCamera->WorldToScreenPoint({w.x, w.y - down, w.z});
    return {s.x, s.y};
}

void Touch(PlayDriver& d, engine::Vector2 p) {
    d.TouchAt(p);
    d.Frames(3);
}

// How far the device's clock is ahead of the wall clock: the player comes back later.
engine::TimeSpan later{0};

// The device's clock from the wall clock, moved on by `later`.
void SetDeviceClock() {
    const engine::DateTime utc = engine::DeviceClock::UtcNow();
    const int64_t zone = engine::DeviceClock::LocalNow().ticks - utc.ticks;
    const auto wall = std::chrono::steady_clock::now();
    auto now = [utc, wall](int64_t shift) {
        const auto passed = std::chrono::duration_cast<engine::TimeSpan>(std::chrono::steady_clock::now() - wall);
        return engine::DateTime{utc.ticks + passed.count() + later.count() + shift};
    };
    engine::DeviceClock::Set([now] { return now(0); }, [now, zone] { return now(zone); });
}

[[noreturn]] void FirstPlayer(const Channel& ch) {
    PlayDriver d;
    SetDeviceClock();
    StartGame();
    STEP(d.Until(OnMainMenu, 30), "the boot screen leads to the main menu");
    ch.Say("menu " + Profile());

    // 1. The first race is the tutorial.
    STEP(Press(d, "Play", 10, "CharacterMenu"), "PLAY");
    STEP(PlayRace(d, ch), "the tutorial race");
    STEP(EndScreen(d, ch), "the end screen after the tutorial");
    STEP(EndToMainMenu(d), "back to the main menu");
    ch.Say("after tutorial " + Profile());

    // 2. A hat from the parts shop; the menu character wears it.
    MainMenu* main = AbstractMenu::GetMainMenu();
    ShopRightMenu* shop = main->shopRightMenu.get();
    const std::string lookBefore = Worn(main->charMesh->skinIdParts);
    const int soulsBefore = Player()->souls.GetValue();
    STEP(PressTab(d, -1), "the parts shop's tab");
    STEP(d.Until([&] { return main->screenID() == -1; }, 5), "the parts shop's tab");
    d.Frames(90);
    if (auto* hats = shop->tabsBtn[kHatTab]->GetComponent<engine::Button>())
        STEP(d.Tap(hats), "the hats' tab");
    else
        Touch(d, OnScreen(shop->tabsBtn[kHatTab]->transform()));
    STEP(shop->ActivePanel() && shop->ActivePanel()->panelID == kHatTab, "the hats' panel");
    Touch(d, OnScreen(shop->ActivePanel()->GetCard(kCap)->transform(), 40));
    STEP(shop->ActivePanel()->sellectedCard() == kCap, "the cap's card");
    if (auto* buy = shop->paidButton->paidBtn.get())
        STEP(d.Tap(buy), "BUY");
    else
        Touch(d, OnScreen(shop->paidButton->transform()));
    d.Frames(60);
    IntEnc hat;
    STEP(Player()->skinParts.TryGetValue(SkinPartType::HAT, hat) && hat.GetValue() == kCap, "the cap bought and worn");
    STEP(Player()->souls.GetValue() == soulsBefore - kCapPrice, "the cap's price paid");
    IntEnc shown;
    STEP(main->charMesh->skinIdParts.TryGetValue(SkinPartType::HAT, shown) && shown.GetValue() == kCap,
         "the menu character wears the cap");
    ch.Say("look before=" + lookBefore + " after=" + Worn(main->charMesh->skinIdParts));
    STEP(PressTab(d, 0), "the play screen's tab");
    STEP(d.Until([&] { return main->screenID() == 0; }, 5), "back to the play screen");
    d.Frames(60);

    // 3. The daily reward: a new player's first is due 16 h after the first start; the player is back the
    // next day, and the pop-up asks the server's clock.
    later = std::chrono::hours(17);
    const int dailyBefore = MTaskController::Instance()->RewardsTotal();
    const int gemsBefore = Player()->gems.GetValue(), soulsNow = Player()->souls.GetValue();
    STEP(Press(d, "Daily", 10, "CharacterMenu"), "the daily reward's button");
    STEP(Press(d, "CollectButton", 20), "COLLECT");
    STEP(d.Until([&] { return MTaskController::Instance()->RewardsTotal() == dailyBefore + 1; }, 10),
         "the day's reward taken");
    STEP(CloseAd(d), "the ad after the reward");
    STEP(d.Until([] { return !PopUpController::Instance()->IsPopUpActive("DailyPopUp"); }, 20),
         "the daily pop-up closes");
    d.Frames(120); // the counters roll
    ch.Say("daily total=" + engine::FormatInt(MTaskController::Instance()->RewardsTotal()) +
           " souls=" + engine::FormatInt(Player()->souls.GetValue() - soulsNow) +
           " gems=" + engine::FormatInt(Player()->gems.GetValue() - gemsBefore));

    // 4. A race with bots: the room server is down now.
    ch.Say("offline?");
    STEP(ch.Hear() == "go", "the test stopping the room server");
    STEP(Press(d, "Play", 10, "CharacterMenu"), "PLAY");
    STEP(Press(d, "PlayWithBots", 30), "PLAY WITH BOTS on the lobby's offline panel");
    STEP(PlayRace(d, ch), "the race with bots");
    STEP(EndScreen(d, ch), "the end screen after the race with bots");
    // The end screen's league box offers the game services' sign-in from the second race on.
    STEP(Press(d, "ConnectButton", 10, "EndMenu"), "CONNECT on the end screen's league box");
    STEP(d.Until([] { return PlayerProfile::Instance()->isAuthenticated(); }, 10), "signed in");
    ch.Say("signed in as " + PlayerProfile::Instance()->playerName());

    // 5. The next race, online: the second player waits in its room on the server.
    ch.Say("online?");
    STEP(ch.Hear() == "go", "the test starting the room server and the second player");
    STEP(Press(d, "NextRun"), "NEXT RUN");
    engine::NetClient& net = engine::NetClient::Main();
    STEP(d.Until([&] { return net.InRoom() && PhotonController::Instance()->myAvatar.get() != nullptr; }, 30),
         "in the room");
    ch.Say("joined " + net.CurrentRoom()->Name());
    // Online the racer runs on by itself: a finger jumping blindly loses it the race (and its score).
    STEP(PlayRace(d, ch, false), "the online race");
    ch.Say("online trophy=" + Player()->trophy.ToString() + " players=" + engine::FormatInt(racePlayers));
    STEP(EndScreen(d, ch), "the end screen after the online race");

    // 6. The league box of the play screen shows the online race's score in the player's own row (the race
    // with bots posts none), then the full leaderboard opens and closes.
    // Only a racer through the finish has a score to post.
    const int posted = racePlace > 0 ? Player()->lastFinishData.finalValue.GetValue() : 0;
    STEP(EndToMainMenu(d), "back to the main menu");
    const ScorePanelField* own = nullptr;
    STEP(d.Until(
             [&] {
                 ScorePanel* board = AbstractMenu::GetMainMenu()->characterMenu->scorePanel.get();
                 own = nullptr;
                 if (!board || !board->userPanel->gameObject()->activeInHierarchy()) return false;
                 for (const auto& row : board->panels)
                     if (row && row->isLocal && row->scoreTxt->text() != "...") own = row.get();
                 return own != nullptr;
             },
             10),
         "the league box showing the player's row");
    ch.Say("league place=" + own->placeTxt->text() + " name=" + own->nicknameTxt->text() +
           " score=" + own->scoreTxt->text() + " posted=" + engine::FormatInt(posted));
    STEP(Press(d, "Leaderboard", 10, "CharacterMenu"), "the leaderboard's button");
    STEP(d.Until([] { return engine::BoardScreen::Current() != nullptr; }, 10), "the leaderboard");
    STEP(Press(d, "CloseButton", 5, engine::BoardScreen::Current()->gameObject()->name()), "CLOSE");
    STEP(d.Until([] { return engine::BoardScreen::Current() == nullptr; }, 10), "the leaderboard closing");
    ch.Say(std::string("board signed-in=") + (PlayerProfile::Instance()->isAuthenticated() ? "1" : "0"));
    ch.Say("profile " + Profile());
    engine::Engine::Shutdown(); // the quit saves
    ch.Say("quit");
    _exit(0);
}

// The second player: a returning one (the tutorial switched off) who waits in its room for the first.
[[noreturn]] void SecondPlayer(const Channel& ch) {
    PlayDriver d;
    engine::PlayerPrefs::SetInt("tutorial", 1);
    engine::PlayerPrefs::Save();
    StartGame();
    STEP(d.Until(OnMainMenu, 30), "the main menu");
    STEP(Press(d, "Play", 10, "CharacterMenu"), "PLAY");
    engine::NetClient& net = engine::NetClient::Main();
    STEP(d.Until([&] { return net.InRoom() && PhotonController::Instance()->myAvatar.get() != nullptr; }, 30),
         "in a room");
    ch.Say("room " + net.CurrentRoom()->Name());
    STEP(ch.Hear() == "go", "the first player joining");
    STEP(PlayRace(d, ch, false), "the online race");
    ch.Say("done");
    _exit(0);
}

// A fresh run of the game on the first player's data folder.
[[noreturn]] void RestartedGame(const Channel& ch) {
    PlayDriver d;
    StartGame();
    STEP(d.Until(OnMainMenu, 30), "the main menu");
    d.Frames(30);
    MainMenu* main = AbstractMenu::GetMainMenu();
    ch.Say("look " + Worn(main->charMesh->skinIdParts));
    ch.Say("profile " + Profile());
    _exit(0);
}

// ---- the test's side

struct Child {
    int pid = -1;
    int out = -1, in = -1;
    std::string buffer;
    std::vector<std::string> lines;

    void Send(const std::string& line) const {
        const std::string text = line + "\n";
        [[maybe_unused]] ssize_t n = write(in, text.data(), text.size());
    }
    // The first line starting with prefix (waiting for it up to the timeout); empty when none came. A
    // "fail" line or the child's end stops the wait at once.
    std::string Wait(const std::string& prefix, int timeoutMs = 240000) {
        auto found = [&]() -> std::string {
            for (const std::string& l : lines)
                if (l.rfind(prefix, 0) == 0) return l;
            return {};
        };
        for (int waited = 0; waited < timeoutMs && found().empty(); waited += 100) {
            for (const std::string& l : lines)
                if (l.rfind("fail", 0) == 0) return {};
            pollfd pfd{out, POLLIN, 0};
            if (poll(&pfd, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out, chunk, sizeof chunk);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<size_t>(n));
            for (size_t at; (at = buffer.find('\n')) != std::string::npos;) {
                lines.push_back(buffer.substr(0, at));
                buffer.erase(0, at + 1);
            }
        }
        return found();
    }
    std::string Said() const {
        std::string all;
        for (const std::string& l : lines) all += "  " + l + "\n";
        return all;
    }
    int Exit() {
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid) pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (out >= 0) close(out);
        if (in >= 0) close(in);
        out = in = -1;
    }
};

std::string Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

class PlayThrough : public ::testing::Test {
protected:
    void TearDown() override {
        for (Child& c : children_) c.Kill();
        ::unsetenv("RUNNER_DATA_DIR");
        ::unsetenv("RUNNER_SETTINGS");
    }

    // The settings a player's game reads over the shipped ones: the room server and its clock.
    std::string Overlay(uint16_t port, int httpPort) {
        const std::string path = folder.File("settings.json");
        std::ofstream(path) << "{\"net.host\": \"127.0.0.1\", \"net.port\": " << port
                            << ", \"net.http_port\": " << httpPort
                            << ", \"server_time.host\": \"http://127.0.0.1:" << httpPort << "/\"}\n";
        return path;
    }

    Child& Spawn(const std::string& dataDir, void (*body)(const Channel&)) {
        int up[2], down[2];
        EXPECT_EQ(pipe(up), 0);
        EXPECT_EQ(pipe(down), 0);
        std::fflush(nullptr);
        const int pid = fork();
        if (pid == 0) {
            close(up[0]);
            close(down[1]);
            ::setenv("RUNNER_DATA_DIR", dataDir.c_str(), 1);
            ::setenv("RUNNER_SETTINGS", settings_.c_str(), 1);
            engine::Settings::Reload(); // read already, before the overlay was named
            body(Channel{up[1], down[0]});
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        children_.push_back({pid, up[0], down[1], "", {}});
        return children_.back();
    }

    PrefsTestFolder folder;
    std::string settings_;
    std::deque<Child> children_;
};

TEST_F(PlayThrough, ANewPlayerPlaysTheWholeGameAndFindsItAgainAfterARestart) {
    const auto started = std::chrono::steady_clock::now();
    auto server = std::make_unique<nettest::ServerProcess>();
    ASSERT_TRUE(server->Running());
    const uint16_t port = server->Port();
    const int httpPort = server->HttpPort();
    settings_ = Overlay(port, httpPort);
    const std::string mine = folder.File("player"), theirs = folder.File("opponent");

    Child& player = Spawn(mine, FirstPlayer);
    const std::string menu = player.Wait("menu ");
    ASSERT_NE(menu, "") << player.Said();
    EXPECT_EQ(Field(menu, "races"), "0");
    EXPECT_EQ(player.Wait("race "), "race level=-1") << "a new player's first race is the tutorial\n" << player.Said();

    const std::string end = player.Wait("end ");
    ASSERT_NE(end, "") << player.Said();
    EXPECT_NE(Field(end, "rows"), "0") << "the level pop-up shows the challenges";
    EXPECT_EQ(Field(end, "updates"), "1") << "and replays what the race did for them";

    const std::string look = player.Wait("look ");
    ASSERT_NE(look, "") << player.Said();
    EXPECT_NE(Field(look, "before"), Field(look, "after"));
    const std::string daily = player.Wait("daily ");
    ASSERT_NE(daily, "") << player.Said();
    EXPECT_EQ(Field(daily, "total"), "1");

    // The second race finds no room server.
    ASSERT_NE(player.Wait("offline?"), "") << player.Said();
    server.reset();
    player.Send("go");
    ASSERT_NE(player.Wait("race level="), "") << player.Said();
    ASSERT_NE(player.Wait("online?"), "") << player.Said();

    // The third: the server back on its ports, the other player waiting in its room.
    server = std::make_unique<nettest::ServerProcess>(
        std::vector<std::string>{"--port", std::to_string(port), "--http-port", std::to_string(httpPort)});
    ASSERT_TRUE(server->Running());
    ASSERT_EQ(server->Port(), port);
    Child& opponent = Spawn(theirs, SecondPlayer);
    const std::string room = opponent.Wait("room ");
    ASSERT_NE(room, "") << opponent.Said();
    player.Send("go");
    const std::string joined = player.Wait("joined ");
    ASSERT_NE(joined, "") << player.Said();
    EXPECT_EQ(joined.substr(7), room.substr(5)) << "both in one room";
    opponent.Send("go");

    const std::string online = player.Wait("online trophy=");
    ASSERT_NE(online, "") << player.Said() << opponent.Said();
    EXPECT_EQ(Field(online, "players"), "2") << "the other player raced too";
    const std::string league = player.Wait("league ");
    ASSERT_NE(league, "") << player.Said();
    // Two headless game processes keep no common pace: now and then the other one's race ends before this
    // racer is through; then there is no score this week, as the box shows.
    if (Field(league, "posted") == "0") {
        std::printf("the online race ended before the player was through: no score posted\n");
        EXPECT_EQ(Field(league, "place"), "...");
        EXPECT_EQ(Field(league, "score"), "0");
    } else {
        EXPECT_EQ(Field(league, "score"), Field(league, "posted")) << player.Said();
        EXPECT_EQ(Field(league, "place"), "1") << "the only score on the week's board";
    }
    EXPECT_EQ(player.Wait("board "), "board signed-in=1") << player.Said();
    const std::string saved = player.Wait("profile ");
    ASSERT_NE(saved, "") << player.Said();
    ASSERT_NE(player.Wait("quit"), "") << player.Said();
    EXPECT_EQ(player.Exit(), 0);
    EXPECT_NE(opponent.Wait("done"), "") << opponent.Said();
    EXPECT_EQ(opponent.Exit(), 0);
    EXPECT_EQ(Field(saved, "races"), "3");
    EXPECT_EQ(Field(saved, "daily"), "1");
    EXPECT_NE(Field(saved, "parts").find("2:18"), std::string::npos) << saved;

    // A new process on the same data folder finds all of it.
    Child& again = Spawn(mine, RestartedGame);
    const std::string back = again.Wait("profile ");
    ASSERT_NE(back, "") << again.Said();
    EXPECT_EQ(back, saved);
    EXPECT_NE(again.lines.front().find("2:18"), std::string::npos) << "the menu character wears the cap";
    EXPECT_EQ(again.Exit(), 0);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("play-through: %.1f s\n%s", seconds, player.Said().c_str());
}

} // namespace
