#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The game-services platform the game signs in to and keeps its leaderboards on. Every result comes in a
// later frame on the main thread, never inside the call. `Get` gives the installed one, by default the
// local layer (LocalGameServices); a real service can be installed behind the same calls.
class GameServices {
public:
    enum class TimeScope { Today, Week, AllTime };
    enum class UserScope { Global, FriendsOnly };

    // One score of a board: rank from 1 (0 when the user has none), the value and its text.
    struct Score {
        std::string boardId;
        std::string userId;
        int64_t value = 0;
        int rank = 0;
        std::string formattedValue = "0";
    };
    struct UserProfile {
        std::string id;
        std::string userName;
    };
    // A loaded page of a board from the top: its title, its scores in rank order and the player's own
    // score (rank 0 and "0" when the player has none in the span).
    struct Page {
        bool ok = false;
        std::string title;
        std::vector<Score> scores;
        Score localUserScore;
    };
    // A board object the caller fills in and asks to load (range from `from`, counted from 0).
    struct Leaderboard {
        std::string id;
        UserScope userScope = UserScope::Global;
        TimeScope timeScope = TimeScope::AllTime;
        int from = 0;
        int count = 10;
        // Filled by the load.
        std::string title;
        std::vector<Score> scores;
        Score localUserScore;
        bool loading = false;
    };

    virtual ~GameServices() = default;

    static GameServices& Get();
    // Replaces the platform (none puts the local layer back).
    static void Install(std::unique_ptr<GameServices> services);

    // Silent sign-in asks the user nothing; both report whether the user is signed in.
    virtual void Authenticate(bool silent, std::function<void(bool ok)> done) = 0;
    virtual bool authenticated() const = 0;
    virtual std::string userName() const = 0;
    virtual std::string userId() const = 0;

    virtual void ReportScore(int64_t value, const std::string& boardId, std::function<void(bool ok)> done) = 0;
    // The platform's own leaderboard view of one board.
    virtual void ShowLeaderboardUI(const std::string& boardId) = 0;
    virtual void LoadScores(const std::string& boardId, int rowCount, UserScope userScope, TimeScope timeScope,
                            std::function<void(const Page& page)> done) = 0;
    virtual void LoadScores(std::shared_ptr<Leaderboard> board, std::function<void(bool ok)> done) = 0;
    // The profiles of the ids that are known, in the order asked; unknown ids are left out.
    virtual void LoadUsers(const std::vector<std::string>& ids,
                           std::function<void(const std::vector<UserProfile>& users)> done) = 0;
};

} // namespace engine
