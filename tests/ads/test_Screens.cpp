// What the ads and the offers look like, drawn headless. RUNNER_UPDATE_REFERENCE=1 writes new references.
#include "AdsFixture.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdvertisementsController.h"
#include "game/ads/PopUpMoreGems.h"
#include "game/foundation/PopUpController.h"
#include "game/profile/PlayerInfo.h"

#include "tests/support/ReferenceImage.h"

using namespace engine;

namespace {

// Stages a scene, lets it run for a fixed time and compares the screen with a stored picture.
// Backdrop, Shown and Player set the stage, and Check takes the shot.
class Screens : public AdsFixture {
protected:
    // A lobby-like backdrop: an evening sky, hills and a road.
    static void Backdrop() {
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 0, -10});
        cam->orthographic = true;
        cam->orthographicSize = 5.4f;
        cam->skyTopColor = Color(0.33f, 0.24f, 0.78f);
        cam->skyBottomColor = Color(0.62f, 0.52f, 0.95f);
        auto shape = [](ShapeKind kind, Vector3 at, Vector2 size, Color color) {
            auto* s = GameObject::Create("Shape")->AddComponent<ShapeRenderer>();
            s->transform()->SetPosition(at);
            s->shape = kind;
            s->size = size;
            s->color = color;
            return s;
        };
        // The circles sit at z 2, further from the camera at z -10 than the road at z 0, so the
        // road covers their lower parts.
        for (int i = 0; i < 5; ++i)
            shape(ShapeKind::Circle, {-9.0f + i * 4.6f, -3.4f, 2}, {7.5f, 5.5f}, Color(0.45f, 0.38f, 0.80f));
        // Blocks 3.9 wide stand 4.1 apart, which leaves a gap of 0.2 between neighbours.
        for (int i = 0; i < 5; ++i) {
            auto* b = shape(ShapeKind::RoundedRectangle, {-8.0f + i * 4.1f, -4.6f, 0}, {3.9f, 3.0f},
                            Color(0.30f, 0.22f, 0.42f));
            b->cornerRadius = 0.25f;
            b->topEdgeWidth = 0.3f;
            b->topEdgeColor = Color(0.44f, 0.82f, 0.35f);
        }
    }
    static void Check(const char* name) {
        Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
        // The size is checked first, since a shot of another width could not match the reference.
        // An ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(shot.width(), 1280);
        testsupport::ExpectMatchesReference(shot, std::string("tests/ads/reference/") + name + ".png",
                                            std::string("ads_") + name + ".png");
    }
    // Brings up a full-screen ad over the backdrop, rewarded or not, and stops the given number of
    // seconds after asking for it. That delay decides which moment of the ad the picture shows.
    static void Shown(bool rewarded, double after) {
        Backdrop();
        AdvertisementsController* front = AdvertisementsController::Instance();
        Seconds(1.5);
        if (rewarded)
            front->ShowRewardedAd(nullptr);
        else
            front->ShowInterstitial(nullptr);
        Seconds(after);
        ASSERT_TRUE(LocalAdNetwork::Get().IsShowing());
    }
    PlayerInfo* Player() {
        auto* p = GameObject::Create("Player")->AddComponent<PlayerInfo>();
        PlayerInfo::gemsToSoul = 350;
        // The profile loads in this frame and brings its start grant, so the wallet is set
        // afterwards or it would be overwritten.
        Frames(1);
        p->gems = 3;
        p->souls = 0;
        return p;
    }
    void TearDown() override {
        PlayerInfo::gemsToSoul = 0;
        AdsFixture::TearDown();
    }
};

TEST_F(Screens, Interstitial) {
    Shown(false, 1.2);
    Check("interstitial");
    // Its close button closes it.
    GameObject* close = GameObject::Find("Ad (full screen)")->transform()->Find("CloseButton")->gameObject();
    // Brings the layout up to date, because the corners read next are taken as the place to touch.
    Canvas::ForceUpdateCanvases();
    Vector3 c[4];
    close->GetComponent<RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre of the button.
    const Vector2 at{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    Input::InjectTouchDown(1, at);
    // Press and release fall in different frames, so that the button sees a press before it sees
    // the release.
    Frames(1);
    Input::InjectTouchUp(1, at);
    Frames(2);
    EXPECT_FALSE(LocalAdNetwork::Get().IsShowing());
}

TEST_F(Screens, Rewarded) {
    Shown(true, 2.2);
    Check("rewarded");
}

TEST_F(Screens, Banner) {
    Backdrop();
    AdvertisementsController* front = AdvertisementsController::Instance();
    Seconds(1.5);
    front->ShowBanner();
    Seconds(1.0);
    ASSERT_TRUE(LocalAdNetwork::Get().IsBannerShown());
    Check("banner");
}

TEST_F(Screens, MoreGemsForGems) {
    Backdrop();
    Player();
    auto* p = dynamic_cast<PopUpMoreGems*>(PopUpController::Instance()->ShowPopUp("MoreGems", true));
    ASSERT_NE(p, nullptr);
    // Index 2 is the last of the three rows, and 4 is the number of missing gems.
    p->SetAny(4, 2, MRewardType::GEMS, false);
    p->SetNotEnaf(MRewardType::GEMS, 4);
    // Gives the opening animation time to settle, so the picture doesn't depend on how far it had
    // got.
    Frames(40);
    Check("more_gems");
}

TEST_F(Screens, MoreGemsForSouls) {
    Backdrop();
    Player();
    // Fixed answers keep the countdown at 00:09:59 however many frames run, so the picture stays
    // the same on each run.
    AdsHooks::timeLeft = [] { return std::chrono::seconds(1); };
    AdsHooks::rewardTreshold = [] { return std::chrono::seconds(600); };
    auto* p = dynamic_cast<PopUpMoreGems*>(PopUpController::Instance()->ShowPopUp("MoreGems", true));
    ASSERT_NE(p, nullptr);
    // 1000 missing souls at 350 a gem round up to 3 gems, which this row shows as 1050 souls. The
    // rows are filled from the bottom up, with the video row last.
    p->SetOffers(2, MRewardType::SOUL, QuickOffer::OfferType::GEMS, 3);
    p->SetAny(1000, 1, MRewardType::GEMS, true);
    p->SetOffers(0, MRewardType::SOUL, QuickOffer::OfferType::VIDEO, 0);
    p->SetNotEnaf(MRewardType::SOUL, 1000);
    Frames(40);
    Check("more_souls");
}

} // namespace
