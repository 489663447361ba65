// Two and three game processes against a roomserver process: a room fills, the master starts it and every
// client seeds the same values; private rooms meet only by name. Each client is a child of the test, runs
// the game headless and reports its room and its start as lines on a pipe.

#include "tests/multiplayer/MultiplayerFixture.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/ReportingChildren.h"

#include "engine/core/Numbers.h"
#include "game/foundation/PseodoRandom.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>

using namespace mptest;
using engine::NetClient;

namespace {

struct ClientSpec {
    int roomSize = 2;
    int expectPlayers = 2;   // the lobby's wait ends once this many players are in
    std::string privateRoom; // empty: random matchmaking
};

// What a client runs: the game's managers, the lobby's matchmaking and countdown, then its report.
[[noreturn]] void RunClient(int out, uint16_t port, const ClientSpec& spec) {
    auto say = [out](const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] ssize_t n = write(out, text.data(), text.size());
    };
    PrefsTestFolder folder;
    engine::PlayerPrefs::Open(folder.Path());
    engine::Random::InitState(static_cast<uint32_t>(getpid())); // clients differ, as real ones do
    engine::Settings::Set("net.host", "127.0.0.1");
    engine::Settings::Set("net.port", port);
    Game g;
    g.Start(spec.roomSize);
    g.game->gameState = State::GAME_LOBBY;
    if (spec.privateRoom.empty()) {
        g.photon->MakeRandomConnection(true);
    } else {
        g.photon->MakeRandomConnection(false);
        g.photon->createCustomRoom = true; // as the room dialog does right after
        g.photon->createCustomRoomSize = spec.roomSize;
        g.photon->createCustomRoomName = spec.privateRoom;
    }
    NetClient& net = NetClient::Main();
    bool reported = false;
    int frame = 0;
    const bool started = FramesUntil(
        [&] {
            if (!reported && net.InRoom() && g.photon->myAvatar) {
                say("room " + net.CurrentRoom()->Name() + " " + std::to_string(net.LocalPlayer().actor));
                reported = true;
            }
            // The lobby: its countdown asks every 3 s, its wait ends once the expected players are in.
            if (++frame % 180 == 0) g.photon->CheckIfWeCanStartLevel(false);
            int players = 0;
            for (CharAvatar* r : g.photon->Racers()) players += r->isBot ? 0 : 1;
            if (players >= spec.expectPlayers && frame % 60 == 0) g.photon->CheckIfWeCanStartLevel(true);
            return g.photon->isLevelStarted();
        },
        60); // generous: a loaded machine runs these frames slowly, and only a failure waits it out
    if (!started) {
        say("no start");
        _exit(1);
    }
    // Bots publish their records a frame after they are made; give them time to arrive.
    FramesUntil(
        [&] {
            for (CharAvatar* r : g.photon->Racers())
                if (r->photonLobbyData.userNameText.empty()) return false;
            return true;
        },
        5);
    std::vector<std::string> roster;
    for (CharAvatar* r : g.photon->Racers())
        roster.push_back(std::to_string(r->photonID) + ":" + (r->isBot ? "bot:" : "player:") +
                         r->photonLobbyData.userNameText);
    std::sort(roster.begin(), roster.end());
    std::string seeds;
    for (int32_t s : PseodoRandom::seeds()) seeds += engine::FormatInt(s) + ",";
    std::string line = "start " + std::to_string(net.IsMasterClient() ? 1 : 0) + " " +
                       std::to_string(g.photon->roomSizeAtStart) + " " + seeds;
    for (const std::string& r : roster) line += " " + r;
    say(line);
    _exit(0);
}

using Child = testsupport::ReportingChildren::Child;

class ClientsTest : public MultiplayerTest {
protected:
    Child& Spawn(uint16_t port, const ClientSpec& spec) {
        return children_.Spawn([&](int out) { RunClient(out, port, spec); });
    }
    static std::string WaitLine(Child& c, const std::string& prefix) {
        return testsupport::ReportingChildren::WaitLine(c, prefix, 90000);
    }
    static std::vector<std::string> Words(const std::string& line) {
        return testsupport::ReportingChildren::Words(line);
    }

    // Runs the clients one after the other into their rooms, then collects every start report.
    std::vector<std::vector<std::string>> Race(uint16_t port, const std::vector<ClientSpec>& specs,
                                               std::vector<std::string>* rooms = nullptr) {
        std::vector<Child*> started;
        for (const ClientSpec& spec : specs) {
            Child& c = Spawn(port, spec);
            const std::string room = WaitLine(c, "room ");
            EXPECT_FALSE(room.empty()) << "a client found no room";
            if (rooms) rooms->push_back(room);
        }
        std::vector<std::vector<std::string>> reports;
        for (Child& c : children_.all()) reports.push_back(Words(WaitLine(c, "start ")));
        return reports;
    }

    testsupport::ReportingChildren children_;
};

} // namespace

TEST_F(ClientsTest, TwoClientsFillARoomAndStartWithTheSameSeeds) {
    nettest::ServerProcess server;
    ASSERT_TRUE(server.Running());
    std::vector<std::string> rooms;
    const auto reports =
        Race(server.Port(), {{.roomSize = 2, .expectPlayers = 2}, {.roomSize = 2, .expectPlayers = 2}}, &rooms);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Words(rooms[0])[1], Words(rooms[1])[1]) << "the second client joined the first's room";
    int masters = 0;
    for (const auto& r : reports) {
        ASSERT_EQ(r.size(), 6u) << "start, master, size, seeds and two racers";
        masters += r[1] == "1";
        EXPECT_EQ(r[2], "2");
        EXPECT_EQ(r[3], reports[0][3]) << "every client seeds the same values";
        EXPECT_EQ(std::vector<std::string>(r.begin() + 4, r.end()),
                  std::vector<std::string>(reports[0].begin() + 4, reports[0].end()))
            << "the same racers with the same records";
    }
    EXPECT_EQ(masters, 1);
    EXPECT_NE(reports[0][3], "164,5773,5462,9237,3659,2347,134,");
}

TEST_F(ClientsTest, ThreeClientsAndABotStartTogether) {
    nettest::ServerProcess server;
    ASSERT_TRUE(server.Running());
    const ClientSpec spec{.roomSize = 4, .expectPlayers = 3};
    const auto reports = Race(server.Port(), {spec, spec, spec});
    ASSERT_EQ(reports.size(), 3u);
    int masters = 0;
    for (const auto& r : reports) {
        ASSERT_EQ(r.size(), 8u) << "start, master, size, seeds and four racers";
        masters += r[1] == "1";
        EXPECT_EQ(r[2], "4") << "three players and the bot that filled the fourth place";
        EXPECT_EQ(r[3], reports[0][3]);
        EXPECT_EQ(std::vector<std::string>(r.begin() + 4, r.end()),
                  std::vector<std::string>(reports[0].begin() + 4, reports[0].end()));
        EXPECT_EQ(std::count_if(r.begin() + 4, r.end(), [](const std::string& w) { return w.find(":bot:") != w.npos; }),
                  1);
    }
    EXPECT_EQ(masters, 1);
}

TEST_F(ClientsTest, PrivateRoomsMeetOnlyByName) {
    nettest::ServerProcess server;
    ASSERT_TRUE(server.Running());
    const ClientSpec friends{.roomSize = 2, .expectPlayers = 2, .privateRoom = "friends"};
    Child& first = Spawn(server.Port(), friends);
    const std::string firstRoom = WaitLine(first, "room ");
    ASSERT_EQ(Words(firstRoom).size(), 3u);
    EXPECT_EQ(Words(firstRoom)[1], "friends");

    // A random joiner of the private pool's version does not find the invisible room.
    engine::Log::SetEcho(false);
    nettest::Peer stranger;
    ASSERT_TRUE(stranger.client.Connect("127.0.0.1", server.Port(), "1.-1"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto service = [&](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < until) {
            stranger.client.Service();
        }
        return done();
    };
    ASSERT_TRUE(service([&] { return stranger.client.State() == engine::NetState::ConnectedToMaster; }));
    stranger.client.JoinRandomRoom();
    ASSERT_TRUE(service([&] { return stranger.recorder.lastCause >= 0; }));
    EXPECT_TRUE(stranger.recorder.Has("random failed " + std::to_string(engine::NetCause::kNoRandomRoom)));

    Child& second = Spawn(server.Port(), friends);
    EXPECT_EQ(Words(WaitLine(second, "room "))[1], "friends");
    const auto a = Words(WaitLine(first, "start "));
    const auto b = Words(WaitLine(second, "start "));
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    EXPECT_EQ(a[3], b[3]) << "the friends race on the same seeds";
    EXPECT_NE(a[1], b[1]) << "one of them is the master";
}
