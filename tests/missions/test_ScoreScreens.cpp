// The league boxes and the platform's board view, drawn headless over a menu backdrop, look as they
// did when their references were approved. RUNNER_UPDATE_REFERENCE=1 writes new references.
#include "ScoresFixture.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/services/BoardScreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/missions/LeaderboardLook.h"
#include "game/missions/ScorePanel.h"
#include "game/missions/SharePanel.h"
#include "game/profile/PlayerInfo.h"

#include "tests/support/ReferenceImage.h"

using namespace scorestest;
using namespace engine::uikit;
using LeaderboardLook::LeagueButton;

namespace {

// Sets up one menu scene, a camera with a sky gradient, a canvas and two seeded boards, that the
// tests draw their boxes on. A test adds its title and panels, runs frames, checks a row or state
// by value, and only then compares the picture. Change a colour, size or seeded row here and the
// reference pictures showing it no longer match.
class ScoreScreensTest : public ScoresTest {
protected:
    void SetUp() override {
        ScoresTest::SetUp();
        engine::PlayerPrefs::SetInt("Race", 3);
        auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 0, -10});
        cam->orthographic = true;
        cam->skyTopColor = Hex("#3B4BC8");
        cam->skyBottomColor = Hex("#8FB8F5");
        auto* root = engine::GameObject::Create("Menu canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        auto* scaler = root->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1280, 720};
        // A match of 1 scales by height alone: a 1440-high screen gives 1440 / 720 = 2 whatever
        // its width, so the fixed offsets below keep their proportions.
        scaler->matchWidthOrHeight = 1.0f;
        canvas = root->transform();
        // Anchors from corner to corner with a zero size stretch this over the whole canvas. It
        // and the glow are made before any title or box, so they lie behind them.
        Img(Node("Light", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}), "FadeDown", engine::Color(1, 1, 1, 0.18f),
            engine::Image::Type::Simple, false);
        Img(Node("Glow", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 900}, {-380, 120}), "Glow",
            engine::Color(1, 1, 1, 0.12f), engine::Image::Type::Simple, false);
        // The lowest score here is 1200, so a player posting less than that comes seventh;
        // TheLeagueBoxSignedIn relies on it with 310.
        Seed(PlayerProfile::LeagueBoard(1),
             {{"Alexandrin", 2480}, {"Мила", 2210}, {"Tom", 1975}, {"Ярослава", 1630}, {"Pip", 1400}, {"Оля", 1200}});
        // The first five names come in the same order as on the league board. 455, the score
        // TheBoardView posts, falls between 512 and 430.
        Seed(PlayerProfile::TrophyBoard(), {{"Alexandrin", 1320},
                                            {"Мила", 1104},
                                            {"Tom", 980},
                                            {"Ярослава", 870},
                                            {"Pip", 650},
                                            {"Оля", 512},
                                            {"Kai", 430},
                                            {"Nora", 402},
                                            {"Ben", 377}});
    }
    // The position is measured from the canvas centre, with y going up: {-300, 220} is left of the
    // middle and above it.
    void Title(const std::string& text, engine::Vector2 pos) {
        engine::Text* t =
            Label(Node("Caption", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {460, 50}, pos), text, 30,
                  engine::Color::white, engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold, false);
        // The shadow changes the mesh of the graphic on its own object, so it has to sit on the
        // label's object and not on a parent.
        t->gameObject()->AddComponent<engine::Shadow>()->effectColor = engine::Color(0, 0, 0, 0.35f);
    }
    // The character menu's side of the screen: the player's card beside the box.
    void PlayerCard(const std::string& name, const std::string& level) {
        // Centred at x 300 and 420 wide, the card covers 90 to 510 right of the canvas centre,
        // which leaves the left side to the league box at -300.
        engine::RectTransform* card =
            Node("PlayerCard", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {420, 406}, {300, -30});
        SoftShadow(Img(card, "Panel", Hex("#F6F7FB"), engine::Image::Type::Sliced, false), 10.0f, 26.0f, 0.45f);
        // The card's parts hang from its top edge, so their y offsets are negative. The ring, 190
        // high at -130, ends 225 below the top, and the name, 50 high at -262, starts at 237.
        engine::RectTransform* ring = Node("Avatar", card, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {190, 190}, {0, -130});
        Img(ring, "Glow", Hex("#FFD15C"), engine::Image::Type::Simple, false);
        Img(Node("Face", ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {140, 140}, {}), "Circle", Hex("#3D7BFF"),
            engine::Image::Type::Simple, false);
        Img(Node("Star", ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80}, {}), "Star", engine::Color::white,
            engine::Image::Type::Simple, false);
        Label(Node("Name", card, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {380, 50}, {0, -262}), name, 34, Hex("#2E3350"),
              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold, false);
        engine::RectTransform* pill = Node("Level", card, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {150, 48}, {0, -322});
        Img(pill, "Pill", Hex("#5C6BC0"), engine::Image::Type::Sliced, false);
        Label(Node("Text", pill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 1}), level, 24, engine::Color::white,
              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold, false);
    }
    // Call it after the frames that follow the last change to the scene; a box built without a
    // frame in between may not be laid out or filled yet.
    engine::Texture2D Shot() { return engine::ScreenCapture::CaptureScreenshotAsTexture(); }
    engine::Transform* canvas = nullptr;
};

TEST_F(ScoreScreensTest, TheLeagueBoxSignedIn) {
    PlayerProfile* p = SignedInProfile();
    // The score is posted, and a frame run, before the box is built, so that the board has the
    // player's row when the box reads it.
    p->PostPointScore(310);
    Frames(1);
    Title("WEEKLY LEAGUE", {-300, 220});
    ScorePanel* panel = ScorePanel::Build(canvas, {-300, -30});
    PlayerCard("Mara", "Lvl 1");
    Frames(4);
    // The index is the row in the box and not the place: all six seeded scores are above 310, so
    // the player is seventh, yet is shown in the fifth row.
    EXPECT_EQ(panel->panels[4]->placeTxt->text(), "7");
    EXPECT_TRUE(panel->panels[4]->isLocal);
    testsupport::ExpectMatchesReference(Shot(), "tests/missions/reference/league_signed_in.png",
                                        "league_signed_in.png");
}

// No profile is signed in here, so the box has to show its error panel, even though the boards are
// seeded as in the other tests.
TEST_F(ScoreScreensTest, TheLeagueBoxSignedOut) {
    PlayerInfo::Instance()->SetLevel(15);
    Title("WEEKLY LEAGUE", {-300, 220});
    ScorePanel* panel = ScorePanel::Build(canvas, {-300, -30});
    // The card draws the text it is given and does not read PlayerInfo, so this "Lvl 15" has to be
    // kept in step with SetLevel(15) by hand.
    PlayerCard("Racer 417", "Lvl 15");
    Frames(4);
    // Checked apart from the picture, so a failure tells a wrong state from a mere change in
    // looks.
    EXPECT_TRUE(panel->errorPanel->gameObject()->activeSelf());
    testsupport::ExpectMatchesReference(Shot(), "tests/missions/reference/league_signed_out.png",
                                        "league_signed_out.png");
}

TEST_F(ScoreScreensTest, TheShareScoreBox) {
    SignedInProfile();
    Title("SHARE YOUR RESULT", {0, 260});
    // The race picture the share screen puts beside the box.
    engine::RectTransform* shot =
        Node("Picture", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 330}, {-300, -20});
    SoftShadow(Img(shot, "RoundedLarge", Hex("#FFFFFF"), engine::Image::Type::Sliced, false), 8.0f, 20.0f, 0.4f);
    // Stretched to the picture's edges and then 20 smaller each way, the sky is 500 x 310 inside
    // 520 x 330, leaving a white rim of 10 all round.
    engine::RectTransform* sky = Node("Sky", shot, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {});
    Img(sky, "Rounded", Hex("#6FA8F0"), engine::Image::Type::Sliced, false);
    // Anchored along the bottom with its pivot there too, the hill is as wide as the sky and rises
    // 120 from its lower edge.
    Img(Node("Hill", sky, {0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 0}), "Rounded", Hex("#4CAF6A"),
        engine::Image::Type::Sliced, false);
    Img(Node("Trophy", sky, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 120}, {0, 30}), "Trophy",
        engine::Color::white, engine::Image::Type::Simple, false);
    Label(Node("Place", sky, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 60}, {0, 20}), "1st PLACE", 36,
          engine::Color::white, engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold, false);
    SharePanel* panel = SharePanel::Build(canvas, {300, -20});
    Frames(4);
    // Pip is fifth on both seeded boards, so this shows that the rows are filled but not which
    // board they came from.
    EXPECT_EQ(panel->panels[4]->nicknameTxt->text(), "Pip");
    testsupport::ExpectMatchesReference(Shot(), "tests/missions/reference/share_panel.png", "share_panel.png");
}

TEST_F(ScoreScreensTest, TheBoardView) {
    PlayerProfile* p = SignedInProfile();
    p->PostScore(455, true);
    Frames(1);
    p->ShowLeaderbord(nullptr, true);
    Frames(2);
    // An assertion that stops the test: without the board view the picture would show only the
    // menu backdrop.
    ASSERT_NE(engine::BoardScreen::Current(), nullptr);
    testsupport::ExpectMatchesReference(Shot(), "tests/missions/reference/board_view.png", "board_view.png");
}

} // namespace
