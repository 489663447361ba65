// The roster as a slot map, bot filling and removal, and the records of bots, fake players and the player.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "game/profile/AvatarController.h"

#include <regex>

using namespace mptest;

namespace {

// A lobby in a local room with the own racer in it.
void EnterLocalLobby(Game& g) {
    // The lobby state comes first because filling and removing bots depend on it: in GAME_PLAY the
    // removal calls below do nothing, and in GAME_MAIN_MENU FillWithBots adds nobody.
    g.game->gameState = State::GAME_LOBBY;
    g.photon->SetOfflineMode(true);
    // A failed ASSERT returns from this helper and not from the test that called it. No frame runs
    // in between, so the own racer has to exist as soon as SetOfflineMode returns.
    ASSERT_TRUE(g.photon->myAvatar);
}

} // namespace

// Follows one slot through a removal. The racers enter as me, a, b, c; taking out b leaves a gap
// at index 2, and the next racer d fills that gap instead of going to the end, so c keeps index 3.
TEST_F(MultiplayerTest, RosterReusesTheLastFreedSlotAndIgnoresATakenId) {
    g.Start(8);
    EnterLocalLobby(g);
    CharAvatar* a = g.game->LoadBot(-1, true);
    CharAvatar* b = g.game->LoadBot(-1, true);
    CharAvatar* c = g.game->LoadBot(-1, true);
    ASSERT_TRUE(a && b && c);
    const int me = g.photon->myAvatar->photonID;
    EXPECT_EQ(g.Ids(), (std::vector<int>{me, a->photonID, b->photonID, c->photonID})) << "racers enter themselves";

    // The id is read before the removal, because RemovePlayer sets b's photonID to -1 and the
    // lookup below needs the old one.
    const int bId = b->photonID;
    g.photon->RemovePlayer(b);
    EXPECT_EQ(b->photonID, -1);
    EXPECT_EQ(g.photon->GetAvatarByPhotonID(bId), nullptr);
    CharAvatar* d = g.game->LoadBot(-1, true);
    EXPECT_EQ(g.Ids(), (std::vector<int>{me, a->photonID, d->photonID, c->photonID})) << "d takes b's slot";

    // Adding a racer whose id is already in the roster has to leave the count at 4 and must not
    // open a second slot.
    g.photon->AddPlayer(a);
    EXPECT_EQ(g.photon->players.size(), 4u);
    // The object of b goes later than its roster entry. By then d holds the old slot, so the late
    // destruction must not take d out with it.
    Frames(2);
    EXPECT_EQ(g.photon->players.size(), 4u) << "b's object went; nothing else";
    EXPECT_EQ(g.photon->GetAvatarByPhotonID(d->photonID), d);
}

TEST_F(MultiplayerTest, AFullLobbyGivesABotsPlaceAwayButARaceDoesNot) {
    g.Start(3);
    EnterLocalLobby(g);
    // A room of three holds the own racer and two bots after this, with the own racer at index 0.
    // That is why Racers()[1] is the first bot.
    g.photon->FillWithBots();
    ASSERT_EQ(g.Names().size(), 3u);
    const int firstBot = g.photon->Racers()[1]->photonID;
    // This would be the fourth racer in a room of three. The count stays at 3 because a bot gives
    // up its place while the state is GAME_LOBBY.
    CharAvatar* newcomer = g.game->LoadBot(2, false); // another racer arrives in the full lobby
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(g.photon->players.size(), 3u);
    EXPECT_EQ(g.photon->GetAvatarByPhotonID(newcomer->photonID), newcomer);
    EXPECT_EQ(g.photon->GetAvatarByPhotonID(firstBot), nullptr) << "the first bot left";

    g.game->gameState = State::GAME_PLAY;
    g.game->LoadBot(-1, true);
    EXPECT_EQ(g.photon->players.size(), 4u) << "in the race the roster may exceed the room size";
    // All three ways of removing a bot are tried in GAME_PLAY, and the count of 4 has to survive
    // them.
    g.photon->RemoveAllBots();
    g.photon->RemoveFirstBot();
    g.photon->RemoveRndBot();
    EXPECT_EQ(g.photon->players.size(), 4u) << "bots leave only in the lobby";

    g.game->gameState = State::GAME_LOBBY;
    g.photon->RemoveRndBot();
    EXPECT_EQ(g.photon->players.size(), 3u);
    // The newcomer made with LoadBot(2, false) has to go as well: it counts as a bot for removal
    // although it shows a real character.
    g.photon->RemoveAllBots();
    EXPECT_FALSE(g.photon->HaveBoot());
    EXPECT_EQ(g.Ids(), std::vector<int>{g.photon->myAvatar->photonID});
}

// The answer is true as long as nobody else in the roster is a fake player, which includes an
// empty room. It has to follow the roster at once, so it turns true again right after RemovePlayer
// with no frame between.
TEST_F(MultiplayerTest, OtherIsBotsLooksAtEveryoneButTheOwnRacer) {
    g.Start(4);
    EnterLocalLobby(g);
    EXPECT_TRUE(g.photon->OtherIsBots()) << "alone";
    g.game->LoadBot(-1, true);
    EXPECT_TRUE(g.photon->OtherIsBots()) << "with a plain bot";
    CharAvatar* fake = g.game->LoadBot(1, false);
    EXPECT_FALSE(g.photon->OtherIsBots()) << "a fake player shows a real character";
    g.photon->RemovePlayer(fake);
    EXPECT_TRUE(g.photon->OtherIsBots());
}

TEST_F(MultiplayerTest, NoBotsAreMadeInTheMainMenuAndClearDataEmptiesEverything) {
    g.Start(4);
    EnterLocalLobby(g);
    g.game->gameState = State::GAME_MAIN_MENU;
    g.photon->FillWithBots();
    EXPECT_EQ(g.photon->players.size(), 1u) << "every bot place is skipped";

    g.game->gameState = State::GAME_LOBBY;
    g.photon->FillWithBots();
    ASSERT_EQ(g.photon->players.size(), 4u);
    // A call that is due in a second gives ClearData something to cancel. Without it IsInvoking
    // would be false in any case and the check below would prove nothing.
    g.photon->Invoke("SendStartLevelEvent", 1.0f);
    g.photon->ClearData();
    EXPECT_TRUE(g.photon->players.empty());
    EXPECT_FALSE(g.photon->myAvatar);
    EXPECT_FALSE(g.photon->IsInvoking());
    // The roster is empty at once, but the racers' objects are destroyed with the frames, so the
    // children are counted after two of them.
    Frames(2);
    EXPECT_TRUE(g.photon->transform()->children().empty()) << "the racers' objects are gone";
}

TEST_F(MultiplayerTest, ReLoadBotsKeepsEachBotsRecordLookAndSlot) {
    g.Start(4);
    // The state is set here without EnterLocalLobby, because that helper also opens the room and
    // the bots must exist before there is one.
    g.game->gameState = State::GAME_LOBBY;
    // Bots made before a room exists are local copies; the first is the lobby's placeholder.
    g.game->LoadBot(-1, true);
    CharAvatar* fake = g.game->LoadBot(1, false);
    fake->photonLobbyData = PhotonLobbyData(true, false);
    CharAvatar* plain = g.game->LoadBot(-1, true);
    plain->photonLobbyData = PhotonLobbyData(true, true);
    ASSERT_FALSE(fake->IsNetworked());

    g.photon->SetCcuMode(true); // in ccu mode joining the room keeps the bots
    g.photon->SetOfflineMode(true);
    ASSERT_EQ(g.Names(), (std::vector<std::string>{g.photon->photonLobbyData.userNameText,
                                                   fake->photonLobbyData.userNameText, "bot1"}))
        << "the placeholder made way for the own racer, in its slot";
    // Name and character are copied before the reload. ReLoadBots makes new racers, so the old
    // pointers are not read after it and the comparison uses these copies.
    const std::string fakeName = fake->photonLobbyData.userNameText;
    const int fakeCharacter = fake->photonLobbyData.characterID;
    g.photon->ReLoadBots();
    const std::vector<CharAvatar*> racers = g.photon->Racers();
    ASSERT_EQ(racers.size(), 3u);
    EXPECT_TRUE(racers[1]->IsNetworked() && racers[2]->IsNetworked()) << "re-made through the service";
    EXPECT_EQ(racers[1]->photonLobbyData.userNameText, fakeName) << "each takes its old slot";
    EXPECT_EQ(racers[1]->skinCharacterID, fakeCharacter) << "a fake player keeps its character";
    EXPECT_EQ(racers[2]->photonLobbyData.userNameText, "bot1");
    EXPECT_EQ(racers[2]->skinCharacterID, -1) << "a plain bot keeps the plain look";
    EXPECT_TRUE(racers[1]->isBot && racers[2]->isBot);
}

// Covers the two kinds of bot record: a plain one (true, true) has fixed values and a running
// number, a fake player (true, false) has random values that are checked against their ranges.
TEST_F(MultiplayerTest, BotRecordsFollowTheirRules) {
    g.Start(4);
    PhotonLobbyData first(true, true);
    PhotonLobbyData second(true, true);
    EXPECT_EQ(first.userNameText, "bot1");
    EXPECT_EQ(second.userNameText, "bot2") << "numbered on since start-up";
    EXPECT_EQ(first.characterID, -1);
    EXPECT_EQ(first.trophy, 0);
    EXPECT_EQ(first.deviceName, 1);
    EXPECT_TRUE(first.skinParts.empty());
    EXPECT_EQ(Utils::createRGB(first.color.r, first.color.g, first.color.b), 0xFFEB04);

    struct Tier {
        int spent, tier;
    };
    // The amounts sit on both sides of each limit and show that a limit belongs to the tier above
    // it: 3499 is still tier 0, 3500 is tier 1.
    for (Tier t : {Tier{0, 0}, Tier{3499, 0}, Tier{3500, 1}, Tier{7999, 1}, Tier{8000, 2}, Tier{39999, 2},
                   Tier{40000, 3}, Tier{99999, 3}, Tier{100000, 4}})
        EXPECT_EQ(PhotonLobbyData::CostTier(t.spent), t.tier) << t.spent;

    // The trophy range of 5 to 35 checked below goes with this count of 10; another count here
    // needs other bounds.
    g.info->trophy = 10;
    AvatarController* avatars = AvatarController::Main();
    SkinController* skins = SkinController::Instance();
    // The records are random, so one alone could miss a bad range or an unsuitable part. Sixty are
    // drawn and checked in full.
    for (int i = 0; i < 60; ++i) {
        PhotonLobbyData fake(true, false);
        EXPECT_GE(fake.trophy, 5);
        EXPECT_LE(fake.trophy, 35);
        EXPECT_EQ(fake.deviceName, 1);
        EXPECT_FALSE(fake.userNameText.empty());
        ASSERT_GE(fake.characterID, 0);
        ASSERT_LT(fake.characterID, avatars->Count());
        const std::string name = avatars->GenAvatarName(fake.characterID);
        for (int32_t id : fake.skinParts) {
            SkinPartInfo* part = skins->GetSkinPart(id);
            ASSERT_NE(part, nullptr) << id;
            // Hair is left out of the fitting check; the other parts of a fake player must be
            // wearable by the character that was drawn.
            if (part->skinPartType != SkinPartType::HAIR) {
                EXPECT_TRUE(part->isCanPutOn(name)) << id << " on " << name;
            }
        }
        EXPECT_TRUE(fake.color == g.game->lobbyColors[0] || fake.color == g.game->lobbyColors[1]);
    }
    EXPECT_EQ(PhotonLobbyData::botID, 2) << "fake players take no bot number";
}

TEST_F(MultiplayerTest, OwnNameAndColourComeFromTheStoreOrAreMadeAndSaved) {
    g.Start(4);
    const PhotonLobbyData& own = g.photon->photonLobbyData;
    EXPECT_TRUE(std::regex_match(own.userNameText, std::regex("p[0-8]{4}"))) << own.userNameText;
    EXPECT_EQ(engine::PlayerPrefs::GetString("u_name"), own.userNameText) << "saved at once";
    // The default of -1 equals neither of the two packed colours, so an entry that was not saved
    // fails the check below.
    const int packed = engine::PlayerPrefs::GetInt("u_color", -1);
    EXPECT_TRUE(packed == Utils::createRGB(0.2f, 0.6f, 1.0f) || packed == Utils::createRGB(1.0f, 0.4f, 0.3f));

    engine::PlayerPrefs::SetString("u_name", "Ria");
    // A negative number cannot be a packed colour. The record still takes the name, logs the bad
    // value and ends up with an opaque colour.
    engine::PlayerPrefs::SetInt("u_color", -7); // a damaged store
    PhotonLobbyData again;
    engine::Log::Clear();
    again.DeSerialize();
    EXPECT_EQ(again.userNameText, "Ria");
    EXPECT_TRUE(LogHas("not 0xRRGGBB"));
    EXPECT_EQ(again.color.a, 1.0f);

    g.info->trophy = 321;
    g.photon->LoadMyLobbyDataFromPlayerInfo();
    EXPECT_EQ(g.photon->photonLobbyData.trophy, 321);
    EXPECT_EQ(g.photon->photonLobbyData.characterID, g.info->currentCharacter.GetValue());
    EXPECT_EQ(g.photon->photonLobbyData.skinParts, g.info->GetSkinParts());
    EXPECT_EQ(ProfileHooks::lobbyUserName(), g.photon->photonLobbyData.userNameText);
}

TEST_F(MultiplayerTest, LobbyDataOutOfRangeIsDropped) {
    g.Start(4);
    EnterLocalLobby(g);
    CharAvatar* me = g.photon->myAvatar.get();
    const std::string name = me->photonLobbyData.userNameText;
    // The log is emptied so that the count of dropped lines below comes from the next six calls
    // alone.
    engine::Log::Clear();
    // Each of the six calls breaks one rule and leaves the rest valid: the first argument, the
    // length of the name, a colour one above 0xFFFFFF, a negative number, nine skin parts, and a
    // part id that does not exist. The name must come through all six unchanged.
    me->SendLobbyData(9, "x", 0, 0, 0, 0, {});
    me->SendLobbyData(1, std::string(200, 'n'), 0, 0, 0, 0, {});
    me->SendLobbyData(1, "x", 0x1000000, 0, 0, 0, {});
    me->SendLobbyData(1, "x", 0, 0, -1, 0, {});
    me->SendLobbyData(1, "x", 0, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    me->SendLobbyData(1, "x", 0, 0, 0, 0, {987654});
    EXPECT_EQ(me->photonLobbyData.userNameText, name);
    int dropped = 0;
    for (const auto& e : engine::Log::Entries()) dropped += e.text.find("dropped") != std::string::npos;
    EXPECT_EQ(dropped, 6);
    // A character this client does not know: the rest of the record holds, on the plain bot look.
    me->SendLobbyData(1, "Unknown", 0, 5000, 0, 0, {});
    EXPECT_EQ(me->photonLobbyData.userNameText, "Unknown");
    EXPECT_EQ(me->photonLobbyData.characterID, -1);
    EXPECT_EQ(me->skinCharacterID, -1);
    EXPECT_TRUE(LogHas("unknown character 5000"));
    // A valid record is still accepted after the refused ones, and its colour returns to the same
    // packed number after being stored as separate channels.
    me->SendLobbyData(2, "Ria", 0x10FF20, 1, 250, 7, {});
    EXPECT_EQ(me->photonLobbyData.userNameText, "Ria");
    EXPECT_EQ(me->skinCharacterID, 1);
    EXPECT_EQ(Utils::createRGB(me->photonLobbyData.color.r, me->photonLobbyData.color.g, me->photonLobbyData.color.b),
              0x10FF20);
}
