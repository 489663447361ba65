// Two game processes in the friends' room screen against a roomserver process: the same room name brings
// them together, only the master sees the run button and its press starts both, and a room that fills up
// starts by itself. Each client is a child of the test that runs the menus headless and reports on a pipe.
#include "tests/menus/LobbyFixture.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/ReportingChildren.h"

#include "engine/core/Numbers.h"
#include "engine/ui/Button.h"
#include "game/foundation/PseodoRandom.h"

#include <chrono>
#include <csignal>
#include <unistd.h>

using namespace lobbytest;

namespace {

// What one child process does. Both children may be given pressRun, since only the one that turns
// out to be the master acts on it.
struct Spec {
    int roomSize = 2;
    bool pressRun = false; // the master presses run once both are in
    std::string name;
};

class LobbyClients : public LobbyTest {
protected:
    using Child = testsupport::ReportingChildren::Child;

    // The child: the room dialog's steps, then frames until the race starts.
    [[noreturn]] void RunClient(int out, uint16_t port, const Spec& spec) {
        // Writes straight to the pipe, past any stream buffer, so a line reaches the test at once
        // and is not lost when the child ends through _exit, which flushes nothing.
        auto say = [out](const std::string& line) {
            const std::string text = line + "\n";
            [[maybe_unused]] ssize_t n = write(out, text.data(), text.size());
        };
        // The process number differs between the children, so they do not both go on from the
        // random state they share with the test.
        engine::Random::InitState(static_cast<uint32_t>(getpid()));
        engine::Settings::Set("net.host", "127.0.0.1");
        engine::Settings::Set("net.port", port);
        photon->photonLobbyData.userNameText = spec.name;
        photon->createCustomRoomName = "friends";
        game->ConnectToLvlWithFriends(true);
        photon->createCustomRoom = true;
        photon->createCustomRoomSize = spec.roomSize;
        auto* lobby = dynamic_cast<LobbyRoomMenu*>(AbstractMenu::GetMenu(Id::LOBBY_ROOM));
        engine::NetClient& net = engine::NetClient::Main();
        bool roomSaid = false, readySaid = false, pressed = false;
        // A real clock is used because the server is another process and does not follow the
        // simulated frames. The 25 s are shorter than the 30 s the test waits for a line, so a
        // stuck child can report it before the test gives up.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(25);
        while (!photon->isLevelStarted() && std::chrono::steady_clock::now() < until) {
            Frames(1);
            if (!roomSaid && net.InRoom() && photon->myAvatar) {
                roomSaid = true;
                say("room " + net.CurrentRoom()->Name() + " " + std::to_string(net.CurrentRoom()->MaxPlayers()));
            }
            int players = 0;
            // Bots are left out of the count, so "ready" means that the two friends see each
            // other.
            for (CharAvatar* r : photon->Racers()) players += r->isBot ? 0 : 1;
            if (!readySaid && net.InRoom() && players >= 2) {
                readySaid = true;
                // The line reads "ready", then 1 or 0 for master, button shown and button enabled,
                // so the master is expected to send "ready 1 1 1".
                say("ready " + std::to_string(net.IsMasterClient() ? 1 : 0) + " " +
                    std::to_string(lobby->runBtn->gameObject()->activeSelf() ? 1 : 0) + " " +
                    std::to_string(lobby->runBtn->interactable() ? 1 : 0));
            }
            // The press waits for the ready line, so the button's state is reported before the
            // race begins. The pressed flag keeps it to one press over the following frames.
            if (readySaid && spec.pressRun && !pressed && net.IsMasterClient() && lobby->runBtn->interactable()) {
                pressed = true;
                lobby->runBtn->onClick.Invoke();
            }
        }
        if (!photon->isLevelStarted()) {
            say("no start");
            // Leaves at once without running the exit handlers and destructors inherited from the
            // test process, which must run there only.
            _exit(1);
        }
        std::string seeds;
        // The seeds are joined by commas without spaces, so they arrive as a single word and the
        // start line always splits into four.
        for (int32_t s : PseodoRandom::seeds()) seeds += engine::FormatInt(s) + ",";
        say("start " + std::to_string(net.IsMasterClient() ? 1 : 0) + " " + std::to_string(photon->roomSizeAtStart) +
            " " + seeds);
        _exit(0);
    }

    Child& Spawn(uint16_t port, const Spec& spec) {
        // Taking the spec by reference is enough, as the child works inside this call and
        // RunClient never returns from it.
        return children_.Spawn([&](int out) { RunClient(out, port, spec); });
    }
    // The words of the child's first line that starts with prefix; none when it never comes.
    static std::vector<std::string> WaitLine(Child& c, const std::string& prefix) {
        return testsupport::ReportingChildren::Words(testsupport::ReportingChildren::WaitLine(c, prefix, 30000));
    }

    testsupport::ReportingChildren children_;
};

TEST_F(LobbyClients, FriendsMeetByNameAndOnlyTheMasterRunsTheRace) {
    nettest::ServerProcess server;
    ASSERT_TRUE(server.Running());
    Child& first = Spawn(server.Port(), {.roomSize = 3, .pressRun = true, .name = "Ann"});
    // Waiting until the first child is in the room before the second is spawned is what makes Ann
    // the master. Started together, either could be first.
    const auto firstRoom = WaitLine(first, "room ");
    ASSERT_EQ(firstRoom.size(), 3u);
    EXPECT_EQ(firstRoom[1], "friends");
    EXPECT_EQ(firstRoom[2], "3") << "the dialog's size survives the matchmaking's reset";
    Child& second = Spawn(server.Port(), {.roomSize = 3, .pressRun = true, .name = "Bob"});
    EXPECT_EQ(WaitLine(second, "room ")[1], "friends");

    const auto a = WaitLine(first, "ready ");
    const auto b = WaitLine(second, "ready ");
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(a[1], "1") << "the first in is the master";
    EXPECT_EQ(a[2] + a[3], "11") << "the master's run button is shown and enabled";
    EXPECT_EQ(b[1], "0");
    EXPECT_EQ(b[2], "0") << "the other sees none";

    const auto sa = WaitLine(first, "start ");
    const auto sb = WaitLine(second, "start ");
    ASSERT_EQ(sa.size(), 4u) << "the master's press starts the race";
    ASSERT_EQ(sb.size(), 4u);
    EXPECT_EQ(sa[3], sb[3]) << "on the same seeds";
    // The room has three places and only two friends, so a size of 3 at the start shows that the
    // empty place was filled.
    EXPECT_EQ(sa[2], "3") << "the free place taken by a plain bot";
}

TEST_F(LobbyClients, AFullFriendsRoomStartsWithoutTheRunButton) {
    nettest::ServerProcess server;
    ASSERT_TRUE(server.Running());
    // Neither child may press the button, so a start can only come from the second friend taking
    // the last place.
    Child& first = Spawn(server.Port(), {.roomSize = 2, .pressRun = false, .name = "Ann"});
    ASSERT_FALSE(WaitLine(first, "room ").empty());
    Child& second = Spawn(server.Port(), {.roomSize = 2, .pressRun = false, .name = "Bob"});
    const auto sa = WaitLine(first, "start ");
    const auto sb = WaitLine(second, "start ");
    ASSERT_EQ(sa.size(), 4u);
    ASSERT_EQ(sb.size(), 4u);
    EXPECT_EQ(sa[3], sb[3]);
    EXPECT_EQ(sa[2], "2");
}

} // namespace
