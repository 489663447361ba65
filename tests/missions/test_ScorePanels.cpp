// The league boxes over small scripted boards: which row shows whom at which place, the own row, the
// placeholders, when the box shows, and what a level change or a new sign-in reloads.
#include "ScoresFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/missions/ScorePanel.h"
#include "game/missions/SharePanel.h"
#include "game/profile/PlayerInfo.h"

using namespace scorestest;
using engine::GameServices;

namespace {

// A platform that answers at once from the page and profiles a test sets.
class ScriptedServices : public GameServices {
public:
    // Signed in by default, so only tests about the signed-out box need to touch it.
    bool signedIn = true;
    bool loadFails = false;
    std::vector<Score> scores;
    Score own;
    std::vector<UserProfile> users;
    // Both LoadScores overloads write here, so tests can count the loads and see which board was
    // asked for.
    std::vector<std::string> boardsAsked;

    // A silent call only reports the present state, while any other call signs in. The callback
    // runs before this returns, so callers see the result inside their own Connect.
    void Authenticate(bool silent, std::function<void(bool)> done) override {
        if (!silent) signedIn = true;
        if (done) done(signedIn);
    }
    bool authenticated() const override { return signedIn; }
    std::string userName() const override { return signedIn ? "Mara" : ""; }
    std::string userId() const override { return signedIn ? "me" : ""; }
    void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override {
        if (done) done(true);
    }
    void ShowLeaderboardUI(const std::string&) override {}
    void LoadScores(const std::string& board, int rows, UserScope, TimeScope,
                    std::function<void(const Page&)> done) override {
        boardsAsked.push_back(board);
        Page p;
        // On failure the page still carries the scores, so a caller has to look at ok before using
        // them.
        p.ok = !loadFails;
        p.title = board;
        for (const Score& s : scores)
            if (static_cast<int>(p.scores.size()) < rows) p.scores.push_back(s);
        p.localUserScore = own;
        done(p);
    }
    // A failed load leaves the board object as it was. On success the old scores are cleared
    // first, so repeated loads do not pile up, and the list is cut at the board's own count.
    void LoadScores(std::shared_ptr<Leaderboard> board, std::function<void(bool)> done) override {
        boardsAsked.push_back(board->id);
        if (!loadFails) {
            board->scores.clear();
            for (const Score& s : scores)
                if (static_cast<int>(board->scores.size()) < board->count) board->scores.push_back(s);
            board->localUserScore = own;
        }
        done(!loadFails);
    }
    // Answers in the order of the ids asked. An id without a profile is left out, so the result
    // can be shorter than the request and can't be matched by index.
    void LoadUsers(const std::vector<std::string>& ids,
                   std::function<void(const std::vector<UserProfile>&)> done) override {
        std::vector<UserProfile> out;
        for (const std::string& id : ids)
            for (const UserProfile& u : users)
                if (u.id == id) out.push_back(u);
        done(out);
    }

    // A board of players ranked 1.. in the order given ("me" is the player); profiles for all but those
    // listed in missing.
    void Board(const std::vector<std::string>& ids, std::vector<std::string> missing = {}) {
        scores.clear();
        users.clear();
        // Values fall by 100 a place, so the first player has 1000 and the fourth 700.
        int value = 1000;
        for (const std::string& id : ids) {
            Score s;
            s.userId = id;
            // The score is not in the list yet, so its size plus one gives ranks from 1.
            s.rank = static_cast<int>(scores.size()) + 1;
            s.value = value;
            s.formattedValue = std::to_string(value);
            value -= 100;
            scores.push_back(s);
            // A player listed as missing keeps the score on the board and lacks only the profile,
            // which is how a name that did not load is played.
            if (std::find(missing.begin(), missing.end(), id) == missing.end())
                users.push_back({id, id == "me" ? "Mara" : "P-" + id});
        }
    }
    // The player's own score is set apart from the board's list, so a rank such as 57 can be given
    // with only four players on the board. Rank 0 stands for no score this week.
    void Own(int rank, const std::string& value) {
        own = {};
        own.userId = "me";
        own.rank = rank;
        own.formattedValue = value;
    }
};

// What a player would see of one row. The slot is the place on screen from the top, starting at 0;
// it can differ from the index of the row object.
struct RowSeen {
    std::string place, name, score;
    bool own;
    int slot;
};

// Works the slot back from the position: a row lies at y = -(shift + slot * (kHeight + shift)), so
// taking off the first gap and dividing by one row with its gap leaves the slot. Rounding takes up
// float error. The own row is told by its back colour.
template <class Row> RowSeen Seen(Row* row) {
    const float y = row->myRectTransform->anchoredPosition().y;
    const int slot = static_cast<int>(std::lround((-y - row->shift) / (LeaderboardRow::kHeight + row->shift)));
    return {row->placeTxt->text(), row->nicknameTxt->text(), row->scoreTxt->text(),
            row->backPlane->color == row->localColor, slot};
}

// The five rows of a box as shown, against what the case expects.
template <class Row, class Expected>
void ExpectRows(const std::vector<engine::Ref<Row>>& panels, const Expected& rows, const std::string& what) {
    // Guards the fixed indexing below. A failed assert leaves only this helper, and the calling
    // test goes on with its next case.
    ASSERT_EQ(panels.size(), 5u) << what;
    for (size_t i = 0; i < 5; ++i) {
        // Goes by row object and not by place on screen, so a row that was moved shows up as a
        // slot that differs from its index.
        const RowSeen s = Seen(panels[i].get());
        const RowSeen& e = rows[i];
        EXPECT_EQ(s.place, e.place) << what << " row " << i;
        EXPECT_EQ(s.name, e.name) << what << " row " << i;
        EXPECT_EQ(s.score, e.score) << what << " row " << i;
        EXPECT_EQ(s.own, e.own) << what << " row " << i;
        EXPECT_EQ(s.slot, e.slot) << what << " row " << i;
    }
}

class ScorePanelsTest : public ScoresTest {
protected:
    void SetUp() override {
        ScoresTest::SetUp();
        scripted = new ScriptedServices();
        // Ownership passes to GameServices, and the scripted pointer stays as a borrowed handle
        // for the tests.
        GameServices::Install(std::unique_ptr<GameServices>(scripted));
        // The base fixture's service has just been replaced, so its pointer must not be used in
        // these tests.
        services = nullptr;
        // The league box opens by itself from the second race on; with a lower number the tests
        // would look at a folded box.
        engine::PlayerPrefs::SetInt("Race", 2);
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        canvas = root->transform();
    }
    ScriptedServices* scripted = nullptr;
    engine::Transform* canvas = nullptr;
};

TEST_F(ScorePanelsTest, LeagueRowsPlaceTheTopFourAndThePlayer) {
    // Rows are listed by row object, and the last number in each is the slot where it is drawn.
    // The fifth object is kept for the player when no loaded row is theirs, and its place then
    // shows the real rank, or dots for rank 0.
    struct Case {
        const char* what;
        std::vector<std::string> board, missing;
        int ownRank;
        const char* ownValue;
        std::vector<RowSeen> rows;
    } cases[] = {
        {"rank 57 shows in the fifth position",
         {"a", "b", "c", "d"},
         {},
         57,
         "120",
         {{"1", "P-a", "1000", false, 0},
          {"2", "P-b", "900", false, 1},
          {"3", "P-c", "800", false, 2},
          {"4", "P-d", "700", false, 3},
          {"57", "Mara", "120", true, 4}}},
        {"no weekly score: \"...\" and 0",
         {"a", "b", "c", "d"},
         {},
         0,
         "0",
         {{"1", "P-a", "1000", false, 0},
          {"2", "P-b", "900", false, 1},
          {"3", "P-c", "800", false, 2},
          {"4", "P-d", "700", false, 3},
          {"...", "Mara", "0", true, 4}}},
        {"own among the top: its row, and the fifth a placeholder",
         {"a", "b", "me", "d"},
         {},
         3,
         "800",
         {{"1", "P-a", "1000", false, 0},
          {"2", "P-b", "900", false, 1},
          {"3", "Mara", "800", true, 2},
          {"4", "P-d", "700", false, 3},
          {"5", "loading...", "...", false, 4}}},
        // The third row object takes place 2 and sits over the second, which kept its placeholder.
        {"rank 2 without a loaded profile",
         {"a", "me", "c", "d"},
         {"me"},
         2,
         "900",
         {{"1", "P-a", "1000", false, 0},
          {"2", "loading...", "...", false, 1},
          {"2", "Mara", "900", true, 1},
          {"4", "P-d", "700", false, 3},
          {"5", "loading...", "...", false, 4}}},
        {"a short board: placeholders after it",
         {"a", "b"},
         {},
         9,
         "15",
         {{"1", "P-a", "1000", false, 0},
          {"2", "P-b", "900", false, 1},
          {"3", "loading...", "...", false, 2},
          {"4", "loading...", "...", false, 3},
          {"9", "Mara", "15", true, 4}}},
    };
    for (const Case& c : cases) {
        scripted->Board(c.board, c.missing);
        scripted->Own(c.ownRank, c.ownValue);
        ScorePanel* panel = ScorePanel::Build(canvas);
        // One frame is enough, because the scripted service answers inside the request.
        Frames(1);
        ExpectRows(panel->panels, c.rows, c.what);
        // Removed at once, so the old box is gone before the board is changed for the next case.
        engine::Object::DestroyImmediate(panel->gameObject());
    }
}

TEST_F(ScorePanelsTest, TheLeagueBoxShowsFromTheSecondRaceOrByItsToggle) {
    // Signed out in the first race: neither the error nor the rows may show, since the box is
    // still folded.
    engine::PlayerPrefs::SetInt("Race", 1);
    scripted->signedIn = false;
    ScorePanel* panel = ScorePanel::Build(canvas);
    Frames(1);
    EXPECT_FALSE(panel->errorPanel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->userPanel->gameObject()->activeSelf());
    auto* box = panel->GetComponent<engine::RectTransform>();
    EXPECT_EQ(box->sizeDelta().y, ScorePanel::kClosedHeight) << "folded to its header";
    // The header is the toggle.
    ASSERT_NE(panel->header->GetComponent<engine::Button>(), nullptr);
    // Opening by hand works in the first race too. As nobody is signed in, the box shows its error
    // part.
    panel->header->GetComponent<engine::Button>()->onClick.Invoke();
    Frames(1);
    EXPECT_TRUE(panel->errorPanel->gameObject()->activeSelf());
    EXPECT_EQ(box->sizeDelta().y, ScorePanel::kOpenHeight);
    // A search limited to position 0 tests that the text starts with this sentence; what follows
    // it is left open.
    EXPECT_EQ(panel->errorTxt->text().rfind("Can't reach the leaderboards.", 0), 0u);

    scripted->Board({"a"});
    scripted->Own(4, "50");
    panel->Connect(); // the scripted sign-in answers at once
    Frames(1);
    EXPECT_FALSE(panel->errorPanel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->userPanel->gameObject()->activeSelf());
    // Exactly one request in all, so the box asked for nothing while it was signed out.
    EXPECT_EQ(scripted->boardsAsked.size(), 1u) << "signing in reloads";
    EXPECT_EQ(Seen(panel->panels[1].get()).name, "loading...");
    EXPECT_EQ(Seen(panel->panels[4].get()).place, "4") << "rank 4 takes the fifth row object";
    // With no loaded row of their own, the player takes the row object whose index equals the
    // rank, moved to the slot one above: rank 4 uses index 4 and slot 3, just as rank 2 used index
    // 2 and slot 1 in the cases before.
    EXPECT_EQ(Seen(panel->panels[4].get()).slot, 3);

    // A box that started in a new player's first run opens when the second race starts.
    engine::PlayerPrefs::SetInt("Race", 1);
    ScorePanel* early = ScorePanel::Build(canvas);
    Frames(1);
    EXPECT_FALSE(early->userPanel->gameObject()->activeSelf());
    // The box looks at the race number while it runs, so a change in the prefs opens it on the
    // next frame without a rebuild.
    engine::PlayerPrefs::SetInt("Race", 2);
    Frames(1);
    EXPECT_TRUE(early->userPanel->gameObject()->activeSelf()) << "once the second race started";
    // The same toggle as the header. Once the player has used it, a later race start must not open
    // the box against their choice.
    early->SellectLeaderBordShow();
    engine::PlayerPrefs::SetInt("Race", 3);
    Frames(1);
    EXPECT_FALSE(early->userPanel->gameObject()->activeSelf()) << "closed by the player, it stays closed";

    ScorePanel* second = ScorePanel::Build(canvas);
    Frames(1);
    EXPECT_TRUE(second->userPanel->gameObject()->activeSelf()) << "from the second race on";
}

TEST_F(ScorePanelsTest, ReachingLevelSevenTurnsTheHeaderSilverAndReloadsFromTheSilverBoard) {
    scripted->Board({"a", "b"});
    scripted->Own(0, "0");
    ScorePanel* panel = ScorePanel::Build(canvas);
    // Two frames but one request: the board is loaded once and not again on each frame.
    Frames(2);
    EXPECT_EQ(scripted->boardsAsked, std::vector<std::string>{"hr.league.bronze"});
    EXPECT_EQ(panel->header->color, panel->leagueColors[0]);
    EXPECT_EQ(panel->headerTxt->text(), "Bronze league");
    PlayerInfo::Instance()->SetLevel(7);
    // Swapped before the next frame, because that is when the box notices the new level and loads
    // again.
    scripted->Board({"s"});
    Frames(1);
    EXPECT_EQ(scripted->boardsAsked.back(), "hr.league.silver");
    EXPECT_EQ(panel->header->color, panel->leagueColors[1]);
    EXPECT_EQ(panel->headerTxt->text(), "Silver league");
    EXPECT_EQ(Seen(panel->panels[0].get()).name, "P-s");
    // The silver board has one player, so without a reset the second row would still show P-b from
    // the bronze board.
    EXPECT_EQ(Seen(panel->panels[1].get()).name, "loading...") << "the bronze rows were reset";
}

TEST_F(ScorePanelsTest, ShareRowsShowTheBoardsRanksAndThePlayerInTheLastLoadedRow) {
    // Unlike the league box, the share box rewrites the last loaded row for a player who is not
    // among those loaded. With a, b and c loaded and the player at rank 7, the third row object
    // becomes the player's and moves to slot 4, while the rows after it keep their placeholders.
    struct Case {
        const char* what;
        std::vector<std::string> board;
        int ownRank;
        const char* ownValue;
        std::vector<RowSeen> rows;
    } cases[] = {
        {"third of five",
         {"a", "b", "me", "d", "e"},
         3,
         "800",
         {{"1", "P-a", "1000", false, 0},
          {"2", "P-b", "900", false, 1},
          {"3", "Mara", "800", true, 2},
          {"4", "P-d", "700", false, 3},
          {"5", "P-e", "600", false, 4}}},
        {"outside the five",
         {"a", "b", "c", "d", "e"},
         12,
         "90",
         {{"1", "P-a", "1000", false, 0},
          {"2", "P-b", "900", false, 1},
          {"3", "P-c", "800", false, 2},
          {"4", "P-d", "700", false, 3},
          {"12", "Mara", "90", true, 4}}},
        // Without a weekly score the last loaded row keeps its own player.
        {"no weekly score",
         {"a", "b", "c", "d", "e"},
         0,
         "0",
         {{"1", "P-a", "1000", false, 0},
          {"2", "P-b", "900", false, 1},
          {"3", "P-c", "800", false, 2},
          {"4", "P-d", "700", false, 3},
          {"5", "P-e", "600", false, 4}}},
        {"fewer than five",
         {"a", "b", "c"},
         7,
         "40",
         {{"1", "P-a", "1000", false, 0},
          {"2", "P-b", "900", false, 1},
          {"7", "Mara", "40", true, 4},
          {"4", "loading...", "...", false, 3},
          {"5", "loading...", "...", false, 4}}},
    };
    for (const Case& c : cases) {
        scripted->Board(c.board);
        scripted->Own(c.ownRank, c.ownValue);
        SharePanel* panel = SharePanel::Build(canvas);
        Frames(1);
        ExpectRows(panel->panels, c.rows, c.what);
        engine::Object::DestroyImmediate(panel->gameObject());
    }
}

TEST_F(ScorePanelsTest, AFailedShareLoadKeepsTheRowsAndOnlyLogs) {
    scripted->Board({"a", "b"});
    scripted->Own(2, "900");
    SharePanel* panel = SharePanel::Build(canvas);
    Frames(1);
    ASSERT_EQ(Seen(panel->panels[0].get()).name, "P-a");
    scripted->loadFails = true;
    scripted->signedIn = false;
    // Emptied so that the message looked for below can only come from this load.
    engine::Log::Clear();
    panel->LoadLeaderBoard(); // signed out, the share box still asks
    // The answer arrives inside the call, so the log can be checked without running a frame.
    EXPECT_TRUE(LogHas("DidLoadLeaderboard failed [isSignIn: False]"));
    // A failed load must not reset the rows to placeholders: the old names stay in the row objects
    // even though the panel around them is hidden a frame later.
    EXPECT_EQ(Seen(panel->panels[0].get()).name, "P-a");
    Frames(1);
    // The switch to the error part follows the sign-in state and happens in the frame update, not
    // in the load itself.
    EXPECT_TRUE(panel->errorPanel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->userPanel->gameObject()->activeSelf());
}

} // namespace
