// The game-services profile: the board of each level, the lobby name taken at a device's first sign-in,
// the sign-in kept between runs, and the trophy post with its one retry per install.
#include "ScoresFixture.h"

#include "game/multiplayer/PhotonLobbyData.h"
#include "game/profile/PlayerInfo.h"

using namespace scorestest;

namespace {

// Reads the stored lobby data afresh on each call, so the tests see what was really saved and not
// a copy held in memory.
std::string LobbyName() {
    PhotonLobbyData data;
    data.DeSerialize();
    return data.userNameText;
}

TEST_F(ScoresTest, EachLevelChoosesItsLeagueBoard) {
    // Only the silver board is renamed, which shows that a setting replaces the built-in id while
    // the other leagues keep theirs.
    engine::Settings::Set("game_services.board.silver", "silver-board");
    // Levels on both sides of each border: bronze up to 6, silver 7 to 14, golden 15 to 24,
    // diamond from 25.
    struct Case {
        int level;
        const char* board;
    } cases[] = {{1, "hr.league.bronze"},   {6, "hr.league.bronze"},  {7, "silver-board"},
                 {14, "silver-board"},      {15, "hr.league.golden"}, {24, "hr.league.golden"},
                 {25, "hr.league.diamond"}, {90, "hr.league.diamond"}};
    for (const Case& c : cases) EXPECT_EQ(PlayerProfile::LeagueBoard(c.level), c.board) << c.level;
    PlayerInfo::Instance()->SetLevel(7);
    EXPECT_EQ(PlayerProfile::Instance()->GetLeagueScore(), "silver-board");
    EXPECT_EQ(PlayerProfile::TrophyBoard(), "hr.trophies");
}

TEST_F(ScoresTest, AccountNamesAreCutAtTenCharacters) {
    // The limit counts letters, not bytes: the ten-letter Cyrillic name takes 20 bytes in UTF-8
    // and still stays whole. An eleventh letter is dropped and three dots follow the first ten.
    struct Case {
        const char* account;
        const char* lobby;
    } cases[] = {
        {"Alexandrin", "Alexandrin"},
        {"Alexandrina", "Alexandrin..."},
        {"Александра", "Александра"},
        {"Александрин", "Александри..."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerProfile::LobbyName(c.account), c.lobby) << c.account;
}

TEST_F(ScoresTest, OnlyTheDevicesFirstSignInTakesTheAccountName) {
    // Twelve characters with the space, so the cut also shows that the stored name went through
    // LobbyName.
    engine::Settings::Set("game_services.user_name", "Владислава К");
    PlayerProfile* p = SignedInProfile();
    EXPECT_EQ(LobbyName(), "Владислава...");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayerProfile::kAuthKey), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayerProfile::kWasAuthKey), 1);

    // The player renames themselves; a later sign-in on the device keeps that name.
    PhotonLobbyData data;
    data.DeSerialize();
    data.userNameText = "Racer";
    data.Serialize();
    // Only the service is signed out; the flags stored on the device stay, and they are what keeps
    // the new name from being overwritten.
    services->SignOut();
    p->Connect();
    Frames(1);
    EXPECT_TRUE(p->isAuthenticated());
    EXPECT_EQ(LobbyName(), "Racer");
}

TEST_F(ScoresTest, ASignedInRunSignsInAgainAtTheNextStartAndAFailedOneLeavesTheFlags) {
    // Has to be set before the first Instance call, because creating the profile reads it and
    // starts the sign-in at once. The answer comes a frame later.
    engine::PlayerPrefs::SetInt(PlayerProfile::kAuthKey, 1);
    PlayerProfile* p = PlayerProfile::Instance();
    EXPECT_TRUE(p->mWaitingForAuth);
    Frames(1);
    EXPECT_TRUE(p->isAuthenticated());
    EXPECT_FALSE(p->mWaitingForAuth);

    // Clears the flag, so the next start does not sign in by itself.
    p->Disconnect();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayerProfile::kAuthKey), 0);
    EXPECT_TRUE(p->isAuthenticated()) << "the account itself stays signed in";

    services->SignOut();
    // The waiting mark must be dropped on failure too, or a later Connect would be held up by a
    // sign-in that has already ended.
    services->SetFailures({.signIn = true});
    p->Connect();
    Frames(1);
    EXPECT_FALSE(p->isAuthenticated());
    EXPECT_FALSE(p->mWaitingForAuth) << "the connect button works again";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayerProfile::kAuthKey), 0);
}

TEST_F(ScoresTest, AFailedTrophyPostSignsInOncePerInstallThenPostsAgain) {
    PlayerProfile* p = SignedInProfile();
    services->SetFailures({.report = true});
    p->PostScore(320, true);
    services->SignOut(); // the account dropped while the post was under way
    // Cleared before the answer arrives, so that the sign-in and the second post can succeed. Each
    // of the next three Frames(1) calls carries one step: the failed answer, the sign-in, the
    // re-post.
    services->SetFailures({});
    Frames(1);
    EXPECT_EQ(p->askForConnect, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayerProfile::kAskForConnectKey), 1);
    Frames(1); // the sign-in
    EXPECT_TRUE(p->isAuthenticated());
    EXPECT_FALSE(p->postScoreAfterAuth);
    Frames(1); // the re-post
    auto ranked = services->Ranked(PlayerProfile::TrophyBoard(), engine::GameServices::TimeScope::AllTime);
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].value, 320);

    // A new run of the same install has used its retry.
    testsupport::ResetGameWorldQuietly();
    // The new service belongs to GameServices after Install; the fixture only borrows the pointer.
    // The stored prefs outlive the reset, which is how the new profile starts with askForConnect
    // at 1.
    services = new engine::LocalGameServices();
    engine::GameServices::Install(std::unique_ptr<engine::GameServices>(services));
    p = PlayerProfile::Instance();
    EXPECT_EQ(p->askForConnect, 1);
    p->Connect();
    Frames(1);
    services->SetFailures({.report = true});
    p->PostScore(400, true);
    services->SignOut();
    Frames(3);
    // The count in memory goes on to 2, past the one retry, while the stored value stays at 1.
    EXPECT_EQ(p->askForConnect, 2);
    EXPECT_FALSE(p->isAuthenticated()) << "no second sign-in";
    EXPECT_FALSE(p->postScoreAfterAuth);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PlayerProfile::kAskForConnectKey), 1);
}

TEST_F(ScoresTest, SignedOutPostsOnlyKeepTheScore) {
    PlayerProfile* p = PlayerProfile::Instance();
    p->PostScore(50, true);
    p->PostPointScore(75);
    Frames(2);
    // The later score replaces the earlier one, whichever board it was meant for.
    EXPECT_EQ(p->lastScore, 75);
    EXPECT_EQ(p->askForConnect, 0) << "nothing was sent, so nothing failed";
    EXPECT_FALSE(p->mWaitingForAuth);
    // Signing in does not send the kept score by itself: both boards stay empty until the explicit
    // post below.
    SignedInProfile();
    Frames(2);
    EXPECT_TRUE(services->Ranked(p->GetLeagueScore(), engine::GameServices::TimeScope::AllTime).empty());
    EXPECT_TRUE(services->Ranked(PlayerProfile::TrophyBoard(), engine::GameServices::TimeScope::AllTime).empty());

    p->PostPointScore(75);
    Frames(1);
    EXPECT_EQ(services->Ranked(p->GetLeagueScore(), engine::GameServices::TimeScope::Week).size(), 1u);
}

} // namespace
