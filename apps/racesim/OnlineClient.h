#pragma once

#include <cstdint>
#include <string>

// One client of an online race, in a process of its own: the whole game headless (the menus scene, as the
// runner shows it) on its own store, its racer driven by the bot brain, joined to the room of a room server
// on loopback. Frames follow the wall clock (the room's state streams and network time do), so a race
// takes as long as it would on a phone. It tells its parent how it goes, one line at a time on standard
// output: "ready" (booted; it connects once its parent writes "connect"), "room", "start", "run S",
// "booked P R", then "result {JSON}" with the finish order, the room's
// "fp", the road and road devices it built and where it saw every racer, every quarter second of network
// time (of race time, at a higher speed). After a finished race it stays on the finish panel until its
// parent writes "leave" (a master who leaves first takes the bots with it), presses on and reports "left E"
// (E 1 when the end screen came). After a lost connection the result tells whether the main menu came back
// with "Disconnected".
class OnlineClient {
public:
    struct Options {
        int index = 0;     // 0 is the first to join: the room's master
        int players = 1;   // the master starts once this many have joined
        int roomSize = 8;  // bots fill the rest
        int level = 0;     // the level the master publishes
        uint16_t port = 0; // the room server on 127.0.0.1
        int httpPort = -1; // its HTTP side (the reachability probe)
        uint32_t seed = 1; // the client's chance, so the master's race seeds repeat
        double lossPercent = 0.0;
        std::string dataDir;       // the client's own store
        double maxSeconds = 180.0; // wall-clock bound of the whole client
        double speed = 1.0;        // the race's frames this many times the phone's rate; the state streams keep pace
        bool verbose = false;
    };

    // The quarter second of network time a position sample belongs to.
    static constexpr double kSampleEvery = 0.25;

    static int Run(const Options& options);

    // The progress a player keeps between races, as stored: what a lost connection must not take away.
    struct Progress {
        int souls = 0, gems = 0, trophy = 0, level = 0, spendsouls = 0, race = 0;
        float stars = 0.0f;
        bool operator==(const Progress&) const = default;
    };
    // Read from the store in use.
    static Progress ReadProgress();
};
