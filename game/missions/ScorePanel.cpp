/*
 * Shows the weekly board of the player's league in a folding box, with an error panel in place of
 * the rows while the player is not signed in. Build makes the widgets, Start the placeholder rows,
 * and Update polls level, sign-in and race count each frame to choose what is visible and when to
 * load. A load takes two requests in a row: LoadLeaderBoard asks for the scores, LoadScores for
 * the users behind them, and Fill writes both into the rows. The answers come through callbacks,
 * so each one checks that the panel still exists before touching it.
 */
#include "game/missions/ScorePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/LeaderboardLook.h"
#include "game/missions/PlayerProfile.h"
#include "game/profile/PlayerInfo.h"

using namespace engine::uikit;
using engine::GameServices;
using LeaderboardLook::LeagueButton;

ENGINE_REGISTER(ScorePanel);

void ScorePanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Method("Connect", &ScorePanel::Connect)
        .Method("SellectLeaderBordShow", &ScorePanel::SellectLeaderBordShow)
        .Method("LoadLeaderBoard", &ScorePanel::LoadLeaderBoard);
}

namespace {

// Falls back to the key itself when there is no localization controller, so a label is never left
// without a source.
std::string Localized(const std::string& key) {
    LocalizationController* l = LocalizationController::Instance();
    return l ? l->GetStr(key) : key;
}

// Counts as level 1 while there is no player info, which still gives Update a league to show.
int PlayerLevel() {
    PlayerInfo* info = PlayerInfo::Instance();
    return info ? info->level() : 1;
}

// The profile's players are named in log lines by their id when their profile did not load.
std::string Shown(const std::vector<GameServices::UserProfile>& users, const std::string& id) {
    const GameServices::UserProfile* u = ScorePanel::FindUser(users, id);
    return u ? u->userName : "**unk_" + id + "**";
}

} // namespace

ScorePanel* ScorePanel::Build(engine::Transform* parent, engine::Vector2 pos) {
    engine::RectTransform* box =
        Node("ScorePanel", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {kWidth, kOpenHeight}, pos);
    SoftShadow(Img(box, "Panel", Hex("#F6F7FB"), engine::Image::Type::Sliced, false), 10.0f, 26.0f, 0.45f);
    engine::RectTransform* head = Node("Header", box, {0, 1}, {1, 1}, {0.5f, 1}, {-20, 64}, {0, -10});
    engine::Image* headImg = Img(head, "RoundedLarge", Hex("#CD7F32"), engine::Image::Type::Sliced, false);
    Img(Node("Trophy", head, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {42, 42}, {36, 0}), "Trophy", engine::Color::white,
        engine::Image::Type::Simple, false);
    engine::Text* headText =
        Label(Node("Title", head, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-150, 0}, {0, 2}), "", 28, engine::Color::white,
              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold, false);
    // The header starts 10 below the top and is 64 high, so the rows begin at 74, right under it.
    engine::RectTransform* users = Node("Rows", box, {0, 1}, {1, 1}, {0.5f, 1}, {0, 330}, {0, -74});
    // Stretched over the same area as the rows, since Update shows at most one of the two. Its
    // size and offset put its top edge 84 below the box top and its bottom edge 10 above the box
    // bottom.
    engine::RectTransform* error = Node("Error", box, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -94}, {0, -37});
    Img(error, "Rounded", Hex("#FDECEA"), engine::Image::Type::Sliced, false);
    Img(Node("Icon", error, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {54, 54}, {0, -52}), "Cross", Hex("#E53935"),
        engine::Image::Type::Simple, false);
    engine::Text* errText = Label(Node("Message", error, {0, 1}, {1, 1}, {0.5f, 1}, {-30, 90}, {0, -84}), "", 20,
                                  Hex("#6B3A3A"), engine::TextAnchor::MiddleCenter, engine::FontStyle::Normal, false);
    // The fields below have to be filled before Start runs: it reads errorTxt and userPanel, and
    // it does its work only once.
    auto* panel = box->gameObject()->AddComponent<ScorePanel>();
    engine::Ref<ScorePanel> self(panel);
    // The header is the box's toggle: it shows or hides the rows (or the error panel) under it.
    auto* toggle = head->gameObject()->AddComponent<engine::Button>();
    toggle->targetGraphic = headImg;
    toggle->onClick.AddListener([self] {
        if (ScorePanel* p = self.get()) p->SellectLeaderBordShow();
    });
    BigButton(
        error, "ConnectButton", {190, 62}, {-102, -100}, Hex("#35C759"), "Play", "CONNECT", 24,
        [self] {
            if (ScorePanel* p = self.get()) p->Connect();
        },
        LeagueButton());
    BigButton(
        error, "ShowButton", {190, 62}, {102, -100}, Hex("#3D7BFF"), "Trophy", "SHOW", 24,
        [] {
            if (PlayerProfile* p = PlayerProfile::Instance()) p->ShowLeaderbord(nullptr, true);
        },
        LeagueButton());
    panel->header = headImg;
    panel->headerTxt = headText;
    panel->errorTxt = errText;
    panel->userPanel = users;
    panel->errorPanel = error;
    panel->leagueColors = {Hex("#CD7F32"), Hex("#98A4B5"), Hex("#F2B01E"), Hex("#38B6E8")};
    return panel;
}

void ScorePanel::Start() {
    // Update also calls Start when it has not run yet; the flag keeps a second call from adding
    // the rows again.
    if (started_) return;
    started_ = true;
    connectErrorText = Localized("SCORE_CONN_ERROR_ANDROID");
    if (engine::Text* t = errorTxt.get()) t->SetText(connectErrorText);
    for (size_t i = 0; i < leagueNames.size(); ++i) loclaleagueNames[i] = Localized(leagueNames[i]);
    if (engine::RectTransform* parent = userPanel.get()) {
        // Makes one row more than LoadLeaderBoard asks scores for. With maxShowPlace at 5 there
        // would be six rows, the sixth being free for the player's own score when it is not among
        // the loaded ones.
        for (int place = 1; place <= maxShowPlace + 1; ++place) {
            ScorePanelField* row = LeaderboardRow::Build<ScorePanelField>(parent);
            row->SetScore(place, "...", "loading...", false, false);
            panels.push_back(row);
        }
    }
    racesSeen_ = engine::PlayerPrefs::GetInt(kRaceKey, 0);
    // The starting state only; afterwards the header toggle and the race check in Update change
    // it.
    showLeaderBoard = racesSeen_ > 1;
}

void ScorePanel::Update() {
    if (!started_) Start();
    // A box that started before the player's second race (a new player's first run) shows once it comes,
    // as it would after a restart; the toggle decides from then on.
    if (const int races = engine::PlayerPrefs::GetInt(kRaceKey, 0); races != racesSeen_) {
        // Opens only on the step from at most one race to more: going from 1 to 2 opens the box,
        // while going from 2 to 3 leaves the player's choice alone.
        if (racesSeen_ <= 1 && races > 1) showLeaderBoard = true;
        racesSeen_ = races;
    }
    // Closed, the box folds up to its header rather than framing an empty plate.
    const float height = showLeaderBoard ? kOpenHeight : kClosedHeight;
    // Compared first, so the size is written only when the box opens or folds.
    if (auto* box = GetComponent<engine::RectTransform>(); box && box->sizeDelta().y != height)
        box->SetSizeDelta({kWidth, height});
    const int level = PlayerLevel();
    // Used below as an index into both the colours and the names without a range check, so League
    // has to stay within the four colours set in Build.
    const int league = PlayerProfile::League(level);
    if (engine::Image* h = header.get()) h->color = leagueColors[static_cast<size_t>(league)];
    if (engine::Text* t = headerTxt.get()) t->SetText(loclaleagueNames[static_cast<size_t>(league)]);

    PlayerProfile* profile = PlayerProfile::Instance();
    const bool signedIn = profile && profile->isAuthenticated();
    if (signedIn) {
        if (engine::RectTransform* e = errorPanel.get()) e->gameObject()->SetActive(false);
        if (engine::RectTransform* u = userPanel.get()) u->gameObject()->SetActive(showLeaderBoard);
        // Asks for a load only on the frame the sign-in is first seen; signing out clears
        // wasLogIn, so the next sign-in asks again.
        if (!wasLogIn) reloadAsked_ = true;
        wasLogIn = true;
    } else {
        wasLogIn = false;
        if (engine::RectTransform* e = errorPanel.get()) e->gameObject()->SetActive(showLeaderBoard);
        if (engine::RectTransform* u = userPanel.get()) u->gameObject()->SetActive(false);
    }
    // A new level may mean another league, so the old rows are wiped before loading. Clearing
    // reloadAsked_ here keeps a sign-in seen in the same frame from starting a second load.
    if (level != prevLvl) {
        for (size_t i = 0; i < panels.size(); ++i)
            if (ScorePanelField* row = panels[i].get())
                row->SetScore(static_cast<int>(i) + 1, "...", "loading...", false, false);
        prevLvl = level;
        reloadAsked_ = false;
        LoadLeaderBoard();
    } else if (reloadAsked_) {
        reloadAsked_ = false;
        LoadLeaderBoard();
    }
}

// Nothing is loaded from here: Update notices the sign-in once the profile reports it and asks for
// the load then.
void ScorePanel::Connect() {
    if (PlayerProfile* p = PlayerProfile::Instance()) p->Connect();
}

// Flips the flag only; the next Update applies the height and the visible panel.
void ScorePanel::SellectLeaderBordShow() { showLeaderBoard = !showLeaderBoard; }

void ScorePanel::LoadLeaderBoard() {
    PlayerProfile* profile = PlayerProfile::Instance();
    // Signed out, the rows stay as they are; the load happens later, when Update sees the sign-in.
    if (!profile || !profile->isAuthenticated()) {
        SmartLogger::Log(" +++ NotAutharicared = NO LB");
        return;
    }
    SmartLogger::Log("loadLeaderScoreBoard");
    // Searches from the bottom and puts just the first own row it meets back to loading, keeping
    // its place; the other rows show their old scores until the answer arrives.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        ScorePanelField* row = it->get();
        if (row && row->isLocal) {
            row->SetScore(row->place, "...", "loading...", true, false);
            break;
        }
    }
    engine::Ref<ScorePanel> self(this);
    GameServices::Get().LoadScores(profile->GetLeagueScore(), maxShowPlace, GameServices::UserScope::Global,
                                   GameServices::TimeScope::Week, [self](const GameServices::Page& page) {
                                       ScorePanel* p = self.get();
                                       if (!p) return;
                                       // A failed load leaves the rows untouched, and no retry is
                                       // made here; the next level change or sign-in loads again.
                                       if (!page.ok) {
                                           SmartLogger::LogError("ScorePanel: the league board did not load");
                                           return;
                                       }
                                       std::vector<std::string> ids;
                                       for (const GameServices::Score& s : page.scores) ids.push_back(s.userId);
                                       p->LoadScores(page.title, ids, page.scores, page.localUserScore);
                                   });
}

void ScorePanel::LoadScores(const std::string&, const std::vector<std::string>& userIds,
                            const std::vector<GameServices::Score>& scores, const GameServices::Score& localUserScore) {
    engine::Ref<ScorePanel> self(this);
    // The scores are captured by copy because the references belong to the caller and may be gone
    // when the users arrive.
    GameServices::Get().LoadUsers(userIds,
                                  [self, scores, localUserScore](const std::vector<GameServices::UserProfile>& users) {
                                      if (ScorePanel* p = self.get()) p->Fill(users, scores, localUserScore);
                                  });
}

void ScorePanel::Fill(const std::vector<GameServices::UserProfile>& users,
                      const std::vector<GameServices::Score>& scores, const GameServices::Score& own) {
    bool ownShown = false;
    std::string shown;
    const size_t rows = panels.size();
    for (size_t i = 0; i < scores.size() && i < rows; ++i) {
        shown += " " + std::to_string(i + 1) + ":" + Shown(users, scores[i].userId);
        // Matched by id, so the order in which the users arrive does not matter; the order of
        // scores alone decides the row.
        const GameServices::UserProfile* user = FindUser(users, scores[i].userId);
        ScorePanelField* row = panels[i].get();
        // A score whose user was not delivered leaves its row unchanged, though the log line still
        // lists it.
        if (!user || !row) continue;
        const bool isOwn = user->id == own.userId;
        row->SetScore(static_cast<int>(i) + 1, scores[i].formattedValue, user->userName, isOwn, false);
        ownShown = ownShown || isOwn;
    }
    // Runs before the player's own row is written below; the other way round it would wipe that
    // row.
    for (size_t i = scores.size(); i < rows; ++i)
        if (ScorePanelField* row = panels[i].get())
            row->SetScore(static_cast<int>(i) + 1, "...", "loading...", false, false);
    // Needed only when the player was not among the loaded scores; an empty user id means there is
    // no own score to show.
    if (!ownShown && !own.userId.empty() && rows > 0) {
        // A score of "0" or a rank of 0 counts as not placed yet and is shown with place 99999.
        const bool none = own.formattedValue == "0" || own.rank == 0;
        const int place = none ? 99999 : own.rank;
        // Rank 1 .. rows-1 takes that row (which may sit over a loaded one); any other rank the last.
        const size_t index =
            own.rank >= 1 && static_cast<size_t>(own.rank) < rows ? static_cast<size_t>(own.rank) : rows - 1;
        PlayerProfile* profile = PlayerProfile::Instance();
        if (ScorePanelField* row = panels[index].get())
            row->SetScore(place, own.formattedValue, profile ? profile->playerName() : "", true,
                          own.formattedValue == "0");
        shown += " own:" + std::to_string(place);
    }
    SmartLogger::Log("ScorePanel shows" + shown);
}

// The result points into users, so it is valid only as long as that vector lives and is not
// changed; none when the id is not there.
const GameServices::UserProfile* ScorePanel::FindUser(const std::vector<GameServices::UserProfile>& users,
                                                      const std::string& userID) {
    for (const GameServices::UserProfile& u : users)
        if (u.id == userID) return &u;
    return nullptr;
}
