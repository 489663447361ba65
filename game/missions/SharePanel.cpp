/*
 * Fills a box of weekly leaderboard rows, or shows an error panel with a connect button while the
 * player is signed out. Update drives it: it makes sure Start has built the rows, switches the two
 * panels and asks for the board when the level changes or a sign-in is noticed. A load then takes
 * two asynchronous steps, scores first and user profiles second, before Fill writes the rows. Both
 * callbacks test their Ref first, since the panel may be gone by the time an answer comes.
 */
#include "game/missions/SharePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/LeaderboardLook.h"
#include "game/missions/PlayerProfile.h"
#include "game/profile/PlayerInfo.h"

using namespace engine::uikit;
using engine::GameServices;
using LeaderboardLook::LeagueButton;

ENGINE_REGISTER(SharePanel);

void SharePanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Method("Connect", &SharePanel::Connect)
        .Method("SellectLeaderBordShow", &SharePanel::SellectLeaderBordShow)
        .Method("LoadLeaderBoard", &SharePanel::LoadLeaderBoard);
}

SharePanel* SharePanel::Build(engine::Transform* parent, engine::Vector2 pos) {
    engine::RectTransform* box = Node("SharePanel", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {460, 336}, pos);
    SoftShadow(Img(box, "Panel", Hex("#F6F7FB"), engine::Image::Type::Sliced, false), 10.0f, 26.0f, 0.45f);
    engine::RectTransform* users = Node("Rows", box, {0, 1}, {1, 1}, {0.5f, 1}, {0, 330}, {0, -4});
    engine::RectTransform* error = Node("Error", box, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
    Img(error, "Rounded", Hex("#FDECEA"), engine::Image::Type::Sliced, false);
    Img(Node("Icon", error, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {54, 54}, {0, -56}), "Cross", Hex("#E53935"),
        engine::Image::Type::Simple, false);
    engine::Text* errText = Label(Node("Message", error, {0, 1}, {1, 1}, {0.5f, 1}, {-30, 90}, {0, -92}), "", 20,
                                  Hex("#6B3A3A"), engine::TextAnchor::MiddleCenter, engine::FontStyle::Normal, false);
    // The component has to exist before the button is made, because the click handler captures a
    // Ref to it.
    auto* panel = box->gameObject()->AddComponent<SharePanel>();
    engine::Ref<SharePanel> self(panel);
    BigButton(
        error, "ConnectButton", {220, 62}, {0, -100}, Hex("#35C759"), "Play", "CONNECT", 24,
        [self] {
            if (SharePanel* p = self.get()) p->Connect();
        },
        LeagueButton());
    // Start reads these, so they must be set before it first runs: without userPanel it would
    // build no rows, and started_ would stop a second try.
    panel->userPanel = users;
    panel->errorPanel = error;
    panel->errorTxt = errText;
    return panel;
}

void SharePanel::Start() {
    // Update can call Start ahead of the engine; the flag keeps a second call from adding another
    // set of rows.
    if (started_) return;
    started_ = true;
    LocalizationController* l = LocalizationController::Instance();
    connectErrorText = l ? l->GetStr("SCORE_CONN_ERROR_ANDROID") : "SCORE_CONN_ERROR_ANDROID";
    if (engine::Text* t = errorTxt.get()) t->SetText(connectErrorText);
    // With maxShowPlace at 4 this builds five placeholder rows, as many as the scores
    // LoadLeaderBoard asks for.
    if (engine::RectTransform* parent = userPanel.get())
        for (int place = 1; place <= maxShowPlace + 1; ++place) {
            SharePanelField* row = LeaderboardRow::Build<SharePanelField>(parent);
            row->SetScore(place, "...", "loading...", false, false);
            panels.push_back(row);
        }
}

void SharePanel::Update() {
    if (!started_) Start();
    PlayerProfile* profile = PlayerProfile::Instance();
    if (profile && profile->isAuthenticated()) {
        if (engine::RectTransform* e = errorPanel.get()) e->gameObject()->SetActive(false);
        if (engine::RectTransform* u = userPanel.get()) u->gameObject()->SetActive(showLeaderBoard);
        // Only the step from signed out to signed in asks for a load, not every signed-in frame.
        // Signing out clears wasLogIn, so the next sign-in loads again.
        if (!wasLogIn) loadAsked_ = true;
        wasLogIn = true;
    } else {
        wasLogIn = false;
        if (engine::RectTransform* e = errorPanel.get()) e->gameObject()->SetActive(showLeaderBoard);
        if (engine::RectTransform* u = userPanel.get()) u->gameObject()->SetActive(false);
    }
    PlayerInfo* info = PlayerInfo::Instance();
    const int level = info ? info->level() : 1;
    // prevLvl starts at -1, so the first Update normally loads the board even when signed out.
    // Clearing loadAsked_ in this branch lets one load serve both triggers when the level changes
    // in the same frame as a sign-in.
    if (level != prevLvl) {
        prevLvl = level;
        loadAsked_ = false;
        LoadLeaderBoard();
    } else if (loadAsked_) {
        loadAsked_ = false;
        LoadLeaderBoard();
    }
}

void SharePanel::Connect() {
    if (PlayerProfile* p = PlayerProfile::Instance()) p->Connect();
}

// Only the flag flips here; the next Update applies it to the panel that fits the sign-in state.
void SharePanel::SellectLeaderBordShow() { showLeaderBoard = !showLeaderBoard; }

void SharePanel::LoadLeaderBoard() {
    SmartLogger::Log("loadLeaderScoreBoard");
    PlayerProfile* profile = PlayerProfile::Instance();
    auto lb = std::make_shared<GameServices::Leaderboard>();
    lb->id = profile ? profile->GetLeagueScore() : PlayerProfile::LeagueBoard(1);
    lb->userScope = GameServices::UserScope::Global;
    lb->timeScope = GameServices::TimeScope::Week;
    lb->from = 0;
    lb->count = maxShowPlace + 1;
    engine::Ref<SharePanel> self(this);
    // The callback shares ownership of lb, so the request object outlives this call and is still
    // there to be read when the scores arrive.
    GameServices::Get().LoadScores(lb, [self, lb](bool ok) {
        if (SharePanel* p = self.get()) p->DidLoadLeaderboard(lb, ok);
    });
}

void SharePanel::DidLoadLeaderboard(std::shared_ptr<GameServices::Leaderboard> lb, bool result) {
    // After a failure the rows keep what they showed, and nothing here asks again; another load
    // needs a new trigger in Update or a direct call.
    if (!result || !lb) {
        PlayerProfile* profile = PlayerProfile::Instance();
        SmartLogger::LogError(std::string("DidLoadLeaderboard failed [isSignIn: ") +
                              (profile && profile->isAuthenticated() ? "True" : "False") + "]");
        return;
    }
    SmartLogger::Log("Received " + std::to_string(lb->scores.size()) + " scores");
    for (const GameServices::Score& s : lb->scores)
        SmartLogger::Log(" rank=" + std::to_string(s.rank) + " userID=" + s.userId +
                         " formattedValue=" + s.formattedValue);
    LoadUser(lb);
}

void SharePanel::LoadUser(std::shared_ptr<GameServices::Leaderboard> lb) {
    std::vector<std::string> ids;
    for (const GameServices::Score& s : lb->scores) ids.push_back(s.userId);
    engine::Ref<SharePanel> self(this);
    // The board travels along with the callback because Fill needs the scores and the profiles
    // together. Profiles are matched by id, so their order does not matter.
    GameServices::Get().LoadUsers(ids, [self, lb](const std::vector<GameServices::UserProfile>& users) {
        if (SharePanel* p = self.get()) p->Fill(*lb, users);
    });
}

void SharePanel::Fill(const GameServices::Leaderboard& lb, const std::vector<GameServices::UserProfile>& users) {
    const GameServices::Score& own = lb.localUserScore;
    PlayerProfile* profile = PlayerProfile::Instance();
    bool ownShown = false;
    std::string shown;
    size_t i = 0;
    for (; i < lb.scores.size() && i < panels.size(); ++i) {
        SharePanelField* row = panels[i].get();
        const GameServices::Score& s = lb.scores[i];
        // The last loaded row shows the player, who is not among the ones above; a player without a score
        // this week leaves it to its own score.
        const bool hasOwn = own.rank > 0 && own.formattedValue != "0";
        // With five scores loaded and the player at rank 37, rows one to four show the others and
        // row five shows 37. If the player is already in one of the first four, the fifth row
        // keeps its loaded score.
        if (i + 1 == lb.scores.size() && !ownShown && hasOwn) {
            if (row) row->SetScore(own.rank, own.formattedValue, profile ? profile->playerName() : "", true, false);
            shown += " own:" + std::to_string(own.rank);
            // Steps past the player's row, which the placeholder loop below would otherwise
            // overwrite.
            ++i;
            break;
        }
        const GameServices::UserProfile* user = FindUser(users, s.userId);
        shown += " " + std::to_string(s.rank) + ":" + (user ? user->userName : "**unk_" + s.userId + "**");
        if (!user || !row) continue;
        const bool isOwn = user->id == own.userId;
        row->SetScore(s.rank, s.formattedValue, user->userName, isOwn, false);
        ownShown = ownShown || isOwn;
    }
    // Clears what a longer board may have left behind: after three scores in five rows, the last
    // two go back to placeholders for places 4 and 5.
    for (; i < panels.size(); ++i)
        if (SharePanelField* row = panels[i].get())
            row->SetScore(static_cast<int>(i) + 1, "...", "loading...", false, false);
    SmartLogger::Log("SharePanel shows" + shown);
}

// The result points into the given vector and is valid only as long as that vector is alive and
// unchanged; it is null when no id matches.
const GameServices::UserProfile* SharePanel::FindUser(const std::vector<GameServices::UserProfile>& users,
                                                      const std::string& userID) {
    for (const GameServices::UserProfile& u : users)
        if (u.id == userID) return &u;
    return nullptr;
}
