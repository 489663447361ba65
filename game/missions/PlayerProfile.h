#pragma once

#include "game/foundation/Singleton.h"

#include <functional>
#include <string>

// The player's game-services account: sign-in (again by itself at start when the last run was signed in),
// the account name taken as lobby name on a device's first sign-in, the trophy total posted to the trophy
// board and each race's point score to the league board of the player's level.
class PlayerProfile : public Singleton<PlayerProfile> {
    ENGINE_CLASS(PlayerProfile, Singleton<PlayerProfile>)

public:
    using GPCallBack = std::function<void(bool isOk)>;

    static constexpr const char* kAuthKey = "autentificated";
    static constexpr const char* kWasAuthKey = "wasautentificated";
    static constexpr const char* kAskForConnectKey = "askForConnect";
    static constexpr size_t kMaxNameChars = 10; // longer account names are cut, then "..."

    bool postScoreAfterAuth = false;
    bool autoChangeName = true;
    bool init = false;
    bool mWaitingForAuth = false;
    bool isBusy = false;
    int askForConnect = 0;
    int askForConnectLimmit = 1;
    int lastScore = 0;
    GPCallBack cachedGPCallBack;

    bool isAuthenticated() const;
    std::string playerName() const;
    std::string playerID() const;

    void Init();
    void Connect();
    void PostScore(int score, bool tryToConnect);
    void PostPointScore(int score);
    // The league board of the player's level; the trophy board.
    std::string GetLeagueScore() const;
    static std::string LeagueBoard(int level);
    static std::string TrophyBoard();
    // The league of a level: 0 bronze, 1 silver, 2 golden, 3 diamond.
    static int League(int level);
    // The account name as a lobby name: at most 10 characters, longer ones cut and followed by "...".
    static std::string LobbyName(const std::string& accountName);
    void ShowLeaderbord(GPCallBack gpCallBack, bool tryToConnect);
    void ShowLeaderbord(bool tryToConnect);
    void Disconnect();

    void AfterInitInstance() override;
    void OnDestroyEnd() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void OnSignIn(bool success);
};
