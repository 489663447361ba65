#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Whole offline races played headless on the simulated clock: a fresh world, the managers as the game
// starts them, the player's racer and seven bots (the player's racer driven by a bot brain too), the
// race's seeds handed to the start event, frames as fast as the CPU allows until every racer has a
// finish place. The same seeds and level give the same race.
class RaceSim {
public:
    struct Racer {
        std::string name;
        int photonID = 0;
        bool local = false;
        int place = 0;
        int souls = 0;
        int gems = 0;
        int kills = 0;
        int deaths = 0;
        float raceTime = 0.0f;
        bool operator==(const Racer&) const = default;
    };
    struct Result {
        std::vector<int32_t> seeds;
        int level = 0;
        std::vector<Racer> places; // in finish order
        double gameSeconds = 0.0;
        double wallSeconds = 0.0;  // from the start to the last finish
        double setupSeconds = 0.0; // the fresh world, the managers, the lobby and the level
        long long frames = 0;
        bool finished = false;
        std::string error;  // why the race did not finish, when it did not
        uint64_t trace = 0; // a digest of every racer's path, read every half second of game time
        // The race itself, without the wall time.
        bool SameRace(const Result& o) const {
            return seeds == o.seeds && level == o.level && places == o.places && gameSeconds == o.gameSeconds &&
                   frames == o.frames && finished == o.finished && trace == o.trace;
        }
    };
    struct Options {
        int racers = 8;
        double maxGameSeconds = 900.0; // a race still running then counts as not finished
        bool autopilot = true;         // the player's racer driven by a bot brain
        // Runs after the managers are made, before the lobby (a test sets its own hooks here).
        std::function<void()> beforeLobby;
        // Runs once the race has started, then after every frame.
        std::function<void()> afterStart;
        std::function<void()> everyFrame;
        // Every second of game time: one line per racer (x, y, state, deaths) to standard error.
        bool trace = false;
    };

    static constexpr int kSeedCount = 7;
    static constexpr int kLevelCount = 3;

    // Race index's seeds from a run's base seed: the same run gives the same races.
    static std::vector<int32_t> SeedsFor(uint32_t base, int index);
    static Result Play(const std::vector<int32_t>& seeds, int level, const Options& options);
    static Result Play(const std::vector<int32_t>& seeds, int level) { return Play(seeds, level, Options{}); }
    // Every object gone, templates forgotten, managers unregistered, the physics world and the room client
    // afresh, the preference store emptied: nothing is left of the race before.
    static void FreshWorld();
};
