/*
 * Runs the parts common to the lobby screens: level display, player cards, challenge toasts and
 * the ways out. ShowShared resets the state and starts the toast chain, which then reschedules
 * itself. UpdateLevel and UpdateCards are made for repeated calls: the first returns early while
 * the level is unchanged, the second matches `panels` to the current roster and drops leftovers.
 * Leaving goes through a pop-up whose OK button disconnects and hands over to GameController,
 * while RunWithBots swaps the online session for an offline room. OnDisable undoes what the screen
 * put up.
 */
#include "game/menus/LobbyBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/net/NetClient.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdvertisementsController.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/GUIController.h"
#include "game/menus/LobbyInfoPanel.h"
#include "game/menus/LobbyBuilder.h"
#include "game/missions/IMChallange.h"
#include "game/missions/MTaskController.h"
#include "game/missions/TopPopMess.h"
#include "game/missions/TopPopMessGenerator.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/BoostsForLevel.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharBot.h"

ENGINE_REGISTER(LobbyBase);

void LobbyBase::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("lobbyInfoPanelPrefab", &LobbyBase::lobbyInfoPanelPrefab)
        .Field("connectedCounterText", &LobbyBase::connectedCounterText)
        .Field("levelName", &LobbyBase::levelName)
        .Field("levelPreview", &LobbyBase::levelPreview)
        .Field("difficultImage", &LobbyBase::difficultImage)
        .Field("difficultText", &LobbyBase::difficultText)
        .Field("difficultColors", &LobbyBase::difficultColors)
        .Field("messprefab", &LobbyBase::messprefab)
        .Field("panelW", &LobbyBase::panelW)
        .Field("panelH", &LobbyBase::panelH)
        .Field("shiftCards", &LobbyBase::shiftCards);
    // ShowChallange has to be here for Invoke, which finds it by name.
    b.Method("ToMainMenu", &LobbyBase::ToMainMenu)
        .Method("ToMainMenuNoCheck", &LobbyBase::ToMainMenuNoCheck)
        .Method("ShowChallange", &LobbyBase::ShowChallange)
        .Method("RunWithBots", &LobbyBase::RunWithBots);
}

namespace {

engine::NetClient& Net() { return engine::NetClient::Main(); }

PhotonController* Photon() { return PhotonController::IsExist() ? PhotonController::Instance() : nullptr; }

// Without a localization controller the key itself is shown.
std::string Localized(const std::string& key) {
    return LocalizationController::IsExist() ? LocalizationController::Instance()->GetStr(key) : key;
}

} // namespace

void LobbyBase::ShowShared() {
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(0.03f);
    if (AdvertisementsController::IsExist()) (void)AdvertisementsController::Instance()->ShowBanner();
    challangeCount = 0;
    if (lastMess) engine::Object::Destroy(lastMess.get());
    lastMess = nullptr;
    // Drops a call still pending from an earlier showing, so two toast chains can't run side by
    // side.
    CancelInvoke("ShowChallange");
    Invoke("ShowChallange", kChallangeFirst);
    if (levelPreview) {
        levelPreview->color = engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
        levelPreview->sprite = nullptr;
    }
    AbstractMenu::Show();
    if (levelName) levelName->SetText("");
    if (levelPreview) levelPreview->gameObject()->SetActive(false);
    // Forgetting the shown level makes the next UpdateLevel fill the display just emptied above.
    shownLevel_ = -2;
    // Starts from the real count, so a pop-up already open when the lobby shows also blocks the
    // back key on the first check.
    popUpsLastFrame_ = PopUpController::IsExist() ? PopUpController::Instance()->Count() : 0;
}

bool LobbyBase::BackPressed() {
    const int popUps = PopUpController::IsExist() ? PopUpController::Instance()->Count() : 0;
    // If a pop-up closes on this same key press, the count may already be 0, but last frame's 1
    // still blocks the exit. This relies on being called every frame, as the stored count is only
    // refreshed here.
    const bool pressed = engine::Input::GetKeyDown(engine::KeyCode::Escape) && popUps == 0 && popUpsLastFrame_ == 0;
    popUpsLastFrame_ = popUps;
    return pressed;
}

// ---- leaving

void LobbyBase::ToMainMenu() {
    if (MTaskController::IsExist()) MTaskController::Instance()->OnEndRound();
    if (PopUpController::IsExist())
        if (PopUp* popUp = PopUpController::Instance()->ShowPopUp(SCENE_POP_UP_NAME, true))
            popUp->okBtnCallback = [menu = engine::Ref<LobbyBase>(this)] {
                if (menu) menu->ToMainMenuNoCheck();
            };
    if (GUIController::IsExist()) GUIController::Instance()->OnWarningPlay();
}

void LobbyBase::ToMainMenuNoCheck() {
    if (MTaskController::IsExist()) MTaskController::Instance()->OnEndRound();
    // Closes the confirmation that led here, then drops the connection before the game controller
    // changes to the menu.
    if (PopUpController::IsExist()) PopUpController::Instance()->CloseFrontPopUp();
    if (PhotonController* photon = Photon()) photon->DisonectFromPhoton();
    if (GameController::IsExist()) GameController::Instance()->ToMainMenu();
}

// The order matters: the online room and connection are given up before offline mode is switched
// on, so the room created next belongs to the offline session. Without a PlayerInfo that room has
// one place.
void LobbyBase::RunWithBots() {
    PhotonController* photon = Photon();
    if (!photon) return;
    engine::NetClient& net = Net();
    if (net.InRoom()) net.LeaveRoom();
    if (!photon->offlineMode()) net.Disconnect();
    photon->SetOfflineMode(true);
    const PlayerInfo* player = PlayerInfo::IsExist() ? PlayerInfo::Instance() : nullptr;
    net.CreateRoom(ROOM_NAME, {.maxPlayers = player ? player->roomSize : 1, .isOpen = true, .isVisible = true});
    photon->CheckIfWeCanStartLevel(true);
}

// ---- toasts

void LobbyBase::ShowChallange() {
    if (lastMess) engine::Object::Destroy(lastMess.get());
    lastMess = nullptr;
    // Runs before the counter rises, so the calls that see 0 and 1 schedule another and the one
    // that sees 2 ends the chain: three calls, at about 0.1, 5.6 and 11.1 s. Scheduling first also
    // keeps the chain going when a challenge is missing.
    if (challangeCount <= 1) Invoke("ShowChallange", kChallangeStep);
    if (!MTaskController::IsExist()) {
        ++challangeCount;
        return;
    }
    // The post-increment asks for challenges 0, 1 and 2 in turn; by the GenerateTopMess call
    // below, the last of them sees a count of 3 and passes 10 instead of 5.
    IMChallange* challange = MTaskController::Instance()->GetChallange(challangeCount++);
    if (!challange || !messprefab) return;
    // The screen's own toast, destroyed when it ends rather than kept by the toast generator; it shows on the
    // toasts' own canvas, over every screen, as the race's toasts do.
    engine::Transform* parent =
        TopPopMessGenerator::IsExist() ? TopPopMessGenerator::Instance()->transform() : transform();
    engine::GameObject* made = engine::Instantiate(messprefab.get(), parent, false);
    if (!made) return;
    made->SetActive(true);
    TopPopMess* mess = made->GetComponent<TopPopMess>();
    if (!mess) {
        SmartLogger::LogError("lobby: the challenge toast template has no toast");
        engine::Object::Destroy(made);
        return;
    }
    mess->willCached = false;
    lastMess = made;
    challange->GenerateTopMess(mess, challangeCount >= 3 ? 10.0f : 5.0f);
}

// ---- the placeholder

void LobbyBase::AddTmpMainCharAsBot() {
    PhotonController* photon = Photon();
    if (!photon || !photon->players.empty()) return;
    // Has to come before LoadBot, which takes the character ID from the data filled in here.
    photon->LoadMyLobbyDataFromPlayerInfo();
    GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (!game) return;
    CharAvatar* bot = game->LoadBot(photon->photonLobbyData.characterID, false);
    if (!bot) return;
    bot->isBot = true;
    bot->gameObject()->AddComponent<CharBot>();
    bot->photonLobbyData = photon->photonLobbyData;
    // Joins the roster last, once its bot flag, CharBot component and lobby data are in place.
    photon->AddPlayer(bot);
}

// ---- level display

void LobbyBase::UpdateLevel() {
    PhotonController* photon = Photon();
    GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (!game) return;
    // The local choice is the fallback; inside a room, the room's own level replaces it when there
    // is one.
    int id = game->levelSceneid;
    // An absent or foreign "C0" (logged where it arrives) shows the level this client chose.
    if (photon && Net().InRoom())
        if (std::optional<int> room = photon->RoomLevel()) id = *room;
    if (id == shownLevel_) return;
    shownLevel_ = id;
    if (levelName) levelName->SetText(Localized(game->GetLevelNameByLevelID(id)));
    const int difficult = game->GetLevelDifficultByLevelID(id);
    // Values other than 1 and 2 count as easy, so the slot stays within 0 to 2; a colour list too
    // short for the slot gives white.
    const int slot = difficult == 2 ? 2 : difficult == 1 ? 1 : 0;
    const char* key = slot == 2 ? HARD : slot == 1 ? MEDIUM : EASY;
    const engine::Color c = static_cast<size_t>(slot) < difficultColors.size()
                                ? difficultColors[static_cast<size_t>(slot)]
                                : engine::Color::white;
    if (difficultImage) difficultImage->color = c;
    if (difficultText) difficultText->SetText(Localized(key));
    if (levelPreview) {
        std::shared_ptr<engine::Sprite> picture = game->GetLevelPreviewByLevelID(id);
        // Second choice when the game has no preview for this level; if this is null too, the
        // image stays a grey block.
        if (!picture) picture = lobbyscreen::LevelPicture(game->LevelTemplate(id));
        levelPreview->gameObject()->SetActive(true);
        levelPreview->sprite = picture;
        levelPreview->color = picture ? engine::Color::white : engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    }
}

// ---- cards

int LobbyBase::Slots() const {
    const PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    if (!photon) return 0;
    // With 3 players in a room of 6 this gives 6, so three empty cards are drawn as well.
    return std::max(static_cast<int>(photon->players.size()), photon->roomSize());
}

// Finds the card for a key or makes one. An entry whose card is gone is removed before the new one
// is added under the same key. Returns null when there is no prefab or the copy fails.
LobbyInfoPanel* LobbyBase::Card(int key) {
    if (const engine::Ref<LobbyInfoPanel>* found = panels.Find(key); found && *found) return found->get();
    panels.Remove(key);
    if (!lobbyInfoPanelPrefab) return nullptr;
    auto* card = engine::Instantiate(lobbyInfoPanelPrefab.get(), transform(), false);
    if (!card) return nullptr;
    card->gameObject()->SetActive(true);
    panels.Add(key, engine::Ref<LobbyInfoPanel>(card));
    return card;
}

void LobbyBase::UpdateCards() {
    PhotonController* photon = Photon();
    if (!photon) return;
    const int slots = Slots();
    const float y0 = slots < 4 ? -(shiftCards + 100.0f) : -shiftCards;
    // Six places make two rows of 3, five make 2 above 3, and up to three stay in one row. For
    // six, both offsets are 190, so the cards sit at x -190, 0 and 190, with the rows at y 15 and
    // -175.
    const int perRow = slots > 3 ? slots / 2 : slots;
    const float firstOffset = static_cast<float>(perRow - 1) * 0.5f * panelW;
    const float secondOffset = static_cast<float>(slots - perRow - 1) * 0.5f * panelW;
    int column = 0;
    bool firstRow = true;
    auto place = [&](LobbyInfoPanel* card) {
        const float offset = firstRow ? firstOffset : secondOffset;
        const float y = firstRow ? y0 + panelH : y0;
        if (card && card->rectTransform)
            card->rectTransform->SetAnchoredPosition({panelW * static_cast<float>(column) - offset, y});
        // Counts the place even when the card is null, so later cards keep their positions. Only
        // the first row wraps; whatever is left goes into the second.
        if (++column >= perRow && firstRow) {
            firstRow = false;
            column = 0;
        }
    };

    unusedPanels.clear();
    unusedPanels.reserve(20);
    // Every existing key starts as unused and is struck off as its card is placed; what remains
    // belongs to racers who left or places since filled.
    panels.ForEach([&](int key, const engine::Ref<LobbyInfoPanel>&) { unusedPanels.push_back(key); });
    auto used = [&](int key) { std::erase(unusedPanels, key); };
    const std::vector<CharAvatar*> racers = photon->Racers();
    if (connectedCounterText) {
        const std::string count = std::to_string(racers.size()) + "/" + std::to_string(slots);
        if (connectedCounterText->text() != count) connectedCounterText->SetText(count);
    }
    for (CharAvatar* racer : racers) {
        LobbyInfoPanel* card = Card(racer->photonID);
        place(card);
        if (card) card->SetData(racer->photonLobbyData, false, racer->photonID);
        used(racer->photonID);
    }
    // With 2 racers in 4 places the empty cards have keys -2 and -3. When a third racer joins, -2
    // is no longer used and its card is destroyed below. Key 0 stands for an empty place only when
    // there are no racers.
    for (int n = static_cast<int>(racers.size()); n < slots; ++n) {
        place(Card(-n));
        used(-n);
    }
    // Walks the separate key list because removing from `panels` while iterating over it would be
    // unsafe.
    for (int key : unusedPanels) {
        if (const engine::Ref<LobbyInfoPanel>* found = panels.Find(key); found && *found)
            engine::Object::Destroy((*found)->gameObject());
        panels.Remove(key);
    }
    // Rebuilt from the player's own lobby data on each call; clearing first keeps the same boosts
    // from being integrated on top of the previous ones.
    BoostsForLevel::Clear();
    if (const PhotonController* photon = Photon())
        for (const BoostsForLevel& boost : photon->photonLobbyData.boostsForLevel) boost.Integrate();
}

// The toast may hang under the toast generator rather than this screen, so it is destroyed
// explicitly. CancelInvoke stops the pending toast, and emptying `panels` makes the next showing
// build new cards.
void LobbyBase::OnDisable() {
    if (lastMess) engine::Object::Destroy(lastMess.get());
    lastMess = nullptr;
    if (AdvertisementsController::IsExist()) AdvertisementsController::Instance()->HideBanner();
    CancelInvoke();
    panels.ForEach([](int, const engine::Ref<LobbyInfoPanel>& card) {
        if (card) engine::Object::Destroy(card->gameObject());
    });
    panels.Clear();
}
