/*
 * Signs the player in to the game services, remembers in PlayerPrefs whether to do so again at the
 * next start, and reports trophy and race scores. At start AfterInitInstance runs Init, which may
 * call Connect; the answer arrives later in OnSignIn, which sets the lobby name the first time,
 * saves the marks and sends a trophy score that was left waiting. mWaitingForAuth keeps a second
 * sign-in from starting while one is pending. Scores are reported while signed in; otherwise they
 * are just kept in lastScore.
 */
#include "game/missions/PlayerProfile.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/GameServices.h"
#include "engine/ui/Utf8.h"
#include "game/multiplayer/PhotonController.h"
#include "game/multiplayer/PhotonLobbyData.h"
#include "game/profile/PlayerInfo.h"
#include "game/racers/FinishHooks.h"

ENGINE_REGISTER(PlayerProfile);

void PlayerProfile::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("autoChangeName", &PlayerProfile::autoChangeName)
        .Field("askForConnectLimmit", &PlayerProfile::askForConnectLimmit)
        .Method("Connect", &PlayerProfile::Connect)
        .Method("Disconnect", &PlayerProfile::Disconnect);
}

namespace {

engine::GameServices& Services() { return engine::GameServices::Get(); }

// The five board ids of the game-services account.
std::string Board(const char* league, const char* fallback) {
    // For "bronze" the key is game_services.board.bronze, and the fallback is the id used when the
    // settings have no such entry.
    return engine::Settings::GetString(std::string("game_services.board.") + league, fallback);
}

} // namespace

bool PlayerProfile::isAuthenticated() const { return Services().authenticated(); }
std::string PlayerProfile::playerName() const { return Services().userName(); }
std::string PlayerProfile::playerID() const { return Services().userId(); }

void PlayerProfile::AfterInitInstance() {
    // The hook looks the instance up when it is called instead of capturing this, so a score that
    // arrives without a profile is dropped.
    FinishHooks::postPointScore = [](int score) {
        if (PlayerProfile* p = Instance()) p->PostPointScore(score);
    };
    Init();
}

void PlayerProfile::OnDestroyEnd() { FinishHooks::Reset(); }

void PlayerProfile::Init() {
    if (init) return;
    init = true;
    // The count of failed posts is loaded so that the limit on sign-in retries holds across runs.
    askForConnect = engine::PlayerPrefs::GetInt(kAskForConnectKey, 0);
    // The platform's own silent sign-in; what it says is not waited for.
    Services().Authenticate(true, nullptr);
    // The mark is set by a successful sign-in and cleared by Disconnect, so a player who
    // disconnected is not connected here.
    if (engine::PlayerPrefs::GetInt(kAuthKey, 0) == 1) Connect();
}

void PlayerProfile::Connect() {
    if (mWaitingForAuth || isAuthenticated()) return;
    mWaitingForAuth = true;
    // The answer may come after this object is destroyed; the Ref is tested before OnSignIn is
    // called.
    engine::Ref<PlayerProfile> self(this);
    Services().Authenticate(false, [self](bool ok) {
        if (PlayerProfile* p = self.get()) p->OnSignIn(ok);
    });
}

// Length is counted in characters, not bytes, so a multi-byte character is not split.
// "MountainGoat" has 12 and becomes "MountainGo...", 13 characters with the dots.
std::string PlayerProfile::LobbyName(const std::string& accountName) {
    if (engine::Utf8::Length(accountName) <= kMaxNameChars) return accountName;
    return engine::Utf8::Prefix(accountName, kMaxNameChars) + "...";
}

void PlayerProfile::OnSignIn(bool success) {
    // Cleared before the result is looked at, so that Connect can be tried again after a failure.
    mWaitingForAuth = false;
    if (!success) {
        SmartLogger::Log("PlayerProfile: sign-in failed");
        return;
    }
    // Has to be read before kWasAuthKey is set below. That mark is not reset here, so later
    // sign-ins leave a name the player has changed alone.
    if (autoChangeName && engine::PlayerPrefs::GetInt(kWasAuthKey, 0) == 0) {
        const std::string name = LobbyName(playerName());
        if (PhotonController::IsExist()) {
            PhotonLobbyData& data = PhotonController::Instance()->photonLobbyData;
            data.userNameText = name;
            data.Serialize();
        } else {
            PhotonLobbyData data;
            // The saved data is loaded first, so that writing it back changes just the name.
            data.DeSerialize();
            data.userNameText = name;
            data.Serialize();
        }
    }
    engine::PlayerPrefs::SetInt(kAuthKey, 1);
    engine::PlayerPrefs::SetInt(kWasAuthKey, 1);
    if (postScoreAfterAuth) {
        // The flag is cleared and the post made without tryToConnect, so another failure cannot
        // start a loop of sign-ins and posts.
        postScoreAfterAuth = false;
        PostScore(lastScore, false);
    }
}

void PlayerProfile::PostScore(int score, bool tryToConnect) {
    lastScore = score;
    if (!isAuthenticated()) return;
    engine::Ref<PlayerProfile> self(this);
    Services().ReportScore(score, TrophyBoard(), [self, tryToConnect](bool ok) {
        PlayerProfile* p = self.get();
        if (!p) return;
        p->isBusy = false;
        if (ok) return;
        // The count before this failure is compared. With a limit of 1, the first failure has 0
        // and retries; the next has 1 and does not. The new count is saved just when a retry is
        // made.
        const int before = p->askForConnect;
        p->askForConnect = engine::WrapAdd(before, 1);
        SmartLogger::Log("PlayerProfile: the trophy post failed (" + std::to_string(p->askForConnect) + ")");
        // One sign-in retry in the life of the installation; the score goes again once it succeeds.
        if (tryToConnect && before < p->askForConnectLimmit) {
            engine::PlayerPrefs::SetInt(kAskForConnectKey, p->askForConnect);
            p->postScoreAfterAuth = true;
            p->Connect();
        }
    });
}

void PlayerProfile::PostPointScore(int score) {
    lastScore = score;
    if (!isAuthenticated()) return;
    Services().ReportScore(score, GetLeagueScore(), nullptr);
}

// Levels up to 6 are bronze, 7 to 14 silver, 15 to 24 golden and 25 upward diamond.
int PlayerProfile::League(int level) {
    if (level < 7) return 0;
    if (level < 15) return 1;
    if (level <= 24) return 2;
    return 3;
}

std::string PlayerProfile::LeagueBoard(int level) {
    switch (League(level)) {
    case 0:
        return Board("bronze", "hr.league.bronze");
    case 1:
        return Board("silver", "hr.league.silver");
    case 2:
        return Board("golden", "hr.league.golden");
    default:
        return Board("diamond", "hr.league.diamond");
    }
}

std::string PlayerProfile::TrophyBoard() { return Board("trophy", "hr.trophies"); }

std::string PlayerProfile::GetLeagueScore() const {
    PlayerInfo* info = PlayerInfo::Instance();
    // Without a profile the level counts as 1, which gives the bronze board.
    return LeagueBoard(info ? info->level() : 1);
}

void PlayerProfile::ShowLeaderbord(GPCallBack gpCallBack, bool tryToConnect) {
    cachedGPCallBack = std::move(gpCallBack);
    ShowLeaderbord(tryToConnect);
}

void PlayerProfile::ShowLeaderbord(bool) { Services().ShowLeaderboardUI(TrophyBoard()); }

void PlayerProfile::Disconnect() {
    if (mWaitingForAuth || !isAuthenticated()) return;
    // Works through the mark Init reads: at the next start Init does not call Connect.
    engine::PlayerPrefs::SetInt(kAuthKey, 0);
}
