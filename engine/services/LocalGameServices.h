#pragma once

#include "engine/core/World.h"
#include "engine/services/GameServices.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The game-services platform on this machine: one local identity (settings `game_services.user_id` and
// `game_services.user_name`), boards kept in "game_services.db" in the data folder (scores by board, user
// and time), weekly spans from Monday 00:00 UTC ranked by each user's best score. Results come in a later
// frame. The settings `game_services.sign_in_fails`, `report_fails` and `load_fails` (or `SetFailures`)
// make sign-in or the calls fail.
class LocalGameServices : public GameServices, public EngineSystem {
public:
    struct Failures {
        bool signIn = false;
        bool report = false;
        bool load = false;
    };

    LocalGameServices();
    ~LocalGameServices() override;

    void Authenticate(bool silent, std::function<void(bool ok)> done) override;
    bool authenticated() const override { return signedIn_; }
    std::string userName() const override;
    std::string userId() const override;
    void ReportScore(int64_t value, const std::string& boardId, std::function<void(bool ok)> done) override;
    void ShowLeaderboardUI(const std::string& boardId) override;
    void LoadScores(const std::string& boardId, int rowCount, UserScope userScope, TimeScope timeScope,
                    std::function<void(const Page& page)> done) override;
    void LoadScores(std::shared_ptr<Leaderboard> board, std::function<void(bool ok)> done) override;
    void LoadUsers(const std::vector<std::string>& ids,
                   std::function<void(const std::vector<UserProfile>& users)> done) override;

    // ---- tests and tools ----
    void SetFailures(Failures failures) { failures_ = failures; }
    Failures failures() const { return failures_; }
    // Signs the user out on this machine (a new install, or a test).
    void SignOut() { signedIn_ = false; }
    // Another player of the boards, and a score of anyone at a time (UTC milliseconds).
    bool PutUser(const std::string& id, const std::string& name);
    bool PutScore(const std::string& boardId, const std::string& userId, int64_t value, int64_t timeMs);
    // Every score of a board in the span ending now, ranked; the player's own with rank 0 when absent.
    std::vector<Score> Ranked(const std::string& boardId, TimeScope scope) const;
    // Monday 00:00 UTC of the week holding nowMs.
    static int64_t WeekStartMs(int64_t nowMs);
    // Closes the file; the next use opens the one of the current data folder.
    static void Close();

    void FrameBegin() override;

    static constexpr const char* kFileName = "game_services.db";

private:
    struct Report {
        int64_t frame;
        std::function<void()> run;
    };
    void Post(std::function<void()> run);
    Score OwnScore(const std::vector<Score>& ranked, const std::string& boardId) const;

    bool signedIn_ = false;
    Failures failures_;
    std::deque<Report> reports_;
    int64_t lastFrame_ = -1;
};

} // namespace engine
