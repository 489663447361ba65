#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// An online race across processes: a room server on loopback (a free port), N client processes of the
// whole game (OnlineClient), each with its own racer in the same room and bots filling it, and the
// comparison of what each of them saw: the same road and road devices, remote racers near where their
// owners had them along the road at the same network time, the same "fp" and finish order. It can kill a client once
// its racer has finished (the others must show its bot copy on its place) or the server mid-race (every client must be
// back on the main menu with "Disconnected", its saved progress whole).
class OnlineRace {
public:
    struct Options {
        int clients = 3;
        int level = 0;
        uint32_t seed = 1;
        double lossPercent = 0.0;
        bool killClient = false;       // the first client other than the master whose racer finishes
        double killServerAfter = -1.0; // seconds of the race on the master's clock; negative: never
        double maxDistance = 4.0;      // a remote racer this far along the road from its owner fails
        double maxSeconds = 240.0;     // wall-clock bound of the whole run
        double speed = 1.0;            // the clients' frames this many times the phone's rate
        std::string roomserver;        // the server's program; default: beside racesim in the build tree
        std::string self;              // this program, started again as each client
        bool verbose = false;
        std::string dump; // a file for every client's whole report, samples and all
    };
    struct Check {
        std::string name;
        bool ok = false;
        std::string detail;
    };
    struct Result {
        bool agree = false;
        std::vector<Check> checks;
        double raceWallSeconds = 0.0; // the longest client's race, start to the last booked finish
        double wallSeconds = 0.0;     // the whole run, server start to the last client's end
        double maxDistance = 0.0;     // the farthest a remote racer was from its owner along the road
        int samplesCompared = 0;
        std::string error;                                // why the run could not be judged at all
        nlohmann::json clients = nlohmann::json::array(); // each client's own report, samples left out
    };

    static Result Run(const Options& options);
    static nlohmann::json Json(const Result& result);
    static void PrintText(const Result& result);
};
