// Each ability in action on the meadow's road, as the race camera frames it; the pictures land in the
// build folder (tests/racers/reference holds the ones checked in).

#include "tests/racers/AbilitiesFixture.h"
#include "tests/support/ReferenceImage.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/racers/abilities/Meteor.h"
#include "game/racers/abilities/Trap.h"

namespace {

// Stages racers on a road that stands still, sets one ability going at a time and captures what
// the camera sees. The two road tests first build the level, then register racers with Figure,
// then call Home, which places them; racers and homes are the state these helpers share. One test
// compares successive shots with each other, the other checks a trail against a stored reference.
// The icon test needs neither road nor racers and lays out plain UI images from the catalogue.
class AbilityPictures : public AbilitiesFixture {
protected:
    // Only registers the racer and its x; its position stays untouched until Home runs. The skin
    // comes from the number of racers already registered, so four figures get skins 0, 1, 2 and 0.
    CharAvatar* Figure(const std::string& name, float x, bool local, engine::Color colour) {
        engine::GameObject* prefab = engine::Resources::Load(GameController::kRacerTemplate);
        EXPECT_NE(prefab, nullptr);
        engine::GameObject* go = engine::Instantiate(prefab);
        go->SetName(name);
        auto* r = go->GetComponent<CharAvatar>();
        r->isLocalPlayer = local;
        r->isBot = !local;
        r->skinCharacterID = static_cast<int>(racers.size()) % 3;
        r->photonLobbyData.color = colour;
        r->photonLobbyData.userNameText = name;
        if (local) PhotonController::Instance()->myAvatar = r;
        racers.push_back(r);
        homes.push_back(x);
        return r;
    }
    // Undoes what an ability may have done to the racers, so that each shot starts from the same
    // line-up. Height is read from the camera rail at each racer's own x, which keeps them on the
    // road where it rises or falls.
    void Home() {
        MainCamera* camera = GameController::Instance()->mainCamera.get();
        // Only the test moves racers and the camera (the own racer of the room follows none either).
        for (CharAvatar* r : PhotonController::Instance()->Racers())
            if (auto* m = r->GetComponent<CharMovement>()) m->SetEnabled(false);
        for (size_t i = 0; i < racers.size(); ++i) {
            CharAvatar* r = racers[i];
            if (auto* m = r->GetComponent<CharMovement>()) m->SetEnabled(false);
            auto* body = r->GetComponent<engine::Rigidbody2D>();
            // Kinematic bodies ignore gravity and pushes, so a racer stays where the test puts it
            // unless a velocity is set.
            body->SetBodyType(engine::RigidbodyType2D::Kinematic);
            body->SetVelocity({0, 0});
            r->transform()->SetPosition({homes[i], camera->GetCameraRailY(homes[i]), 0});
            r->characterState = CharAvatar::CharacterState::RUN;
            r->isFlying = false;
            r->isResurecting = false;
            r->immortalPeriod = 0;
        }
    }
    // Every ability and meteor of the shot before.
    void Clear() {
        // Gathered first and destroyed afterwards, because destroying while walking a parent's
        // children would change the list being walked. Only direct children of the racers, the
        // level and the game controller are looked at.
        std::vector<engine::GameObject*> gone;
        auto collect = [&](engine::Transform* parent) {
            for (engine::Transform* t : parent->children())
                if (t->gameObject()->GetComponent<Ability>() || t->gameObject()->GetComponent<Meteor>())
                    gone.push_back(t->gameObject());
        };
        for (CharAvatar* r : racers) collect(r->transform());
        collect(level->transform());
        collect(GameController::Instance()->transform());
        for (engine::GameObject* go : gone) engine::Object::DestroyImmediate(go);
    }
    engine::Texture2D Shoot(const std::string& file, float x) {
        MainCamera* camera = GameController::Instance()->mainCamera.get();
        camera->transform()->SetPosition({x, camera->GetCameraRailY(x) + 2.0f, -12.0f});
        engine::Texture2D picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
        // A failed save is recorded as a test failure, yet the picture is still returned so the
        // later comparison can go on.
        EXPECT_TRUE(picture.SavePNG(file));
        return picture;
    }
    // The first level's road built from the start and held still, under a fixed camera, at 960x540.
    void OnTheFirstLevelsRoad() {
        engine::Screen::SetResolution(960, 540);
        // Seeded before the level is loaded and the road built, so the random choices made there
        // start from the same state in each run.
        PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
        fixedCamera = MakeCamera();
        engine::Object::DestroyImmediate(level->gameObject());
        level = LoadLevel(0);
        // A fatal assertion leaves only this helper, not the test calling it; that is why the
        // callers check HasFatalFailure straight afterwards.
        ASSERT_NE(level, nullptr);
        GameController::Instance()->SetLevel(level);
        Frames();
        level->roadGenerator->RoadBuild({-30, -10, 90, 20});
        Frames();
        fixedCamera->SetEnabled(false);
        level->SetEnabled(false);
        level->playerViewRect = {-1000, -1000, 2000, 2000};
    }
    MainCamera* fixedCamera = nullptr;
    // Parallel to homes: entry i of one belongs to entry i of the other, and Figure appends to
    // both together.
    std::vector<CharAvatar*> racers;
    std::vector<float> homes;
};

TEST_F(AbilityPictures, EachAbilityInActionOnTheRoad) {
    OnTheFirstLevelsRoad();
    ASSERT_FALSE(HasFatalFailure());
    CharAvatar* me = Figure("Me", 9.0f, true, engine::Color(0.2f, 0.6f, 1.0f));
    Figure("Ana", 11.0f, false, engine::Color(1.0f, 0.4f, 0.3f));
    Figure("Bo", 15.5f, false, engine::Color(0.5f, 0.9f, 0.3f));
    Figure("Cy", 18.5f, false, engine::Color(1.0f, 0.8f, 0.2f));
    Frames(3);
    Home();
    Frames(2);

    // The seconds are engine time between starting the ability and taking its picture, chosen per
    // ability.
    struct Shot {
        const char* ability;
        const char* file;
        float seconds;
    };
    const Shot shots[] = {{"Flying", "ability_flying.png", 0.6f},
                          {"Gravity Ray", "ability_gravity_ray.png", 0.35f},
                          {"Magnet", "ability_magnet.png", 0.8f},
                          {"Shield", "ability_shield.png", 0.8f},
                          {"Speed Up", "ability_speed_up.png", 0.8f},
                          {"Trap", "ability_trap.png", 0.3f},
                          {"Meteor Rain", "ability_meteor_rain.png", 3.1f},
                          {"Soul Ball", "ability_soul_ball.png", 0.3f},
                          {"Soul Ball Weak", "ability_soul_ball_weak.png", 0.3f},
                          {"Soul Ball Follow", "ability_soul_ball_follow.png", 0.3f}};
    std::vector<engine::Texture2D> pictures;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.ability);
        // The previous ability goes before the racers are reset, so nothing of it is left to act
        // on them during the next shot.
        Clear();
        Home();
        Ability* a = Give(me, shot.ability);
        ASSERT_NE(a, nullptr);
        a->MakeAction();
        if (std::string(shot.ability) == "Trap") {
            // Left on the road, the player runs on.
            me->transform()->SetPosition({homes[0] + 2.0f, me->transform()->position().y, 0});
        }
        // Measured on the engine clock, so the loop ends with the first frame that reaches the
        // target time.
        const float until = engine::Time::time() + shot.seconds;
        while (engine::Time::time() < until) {
            // Lifted racers climb gently, so they stay in the picture.
            for (CharAvatar* r : racers)
                if (r->isFlying) r->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 1.2f});
            // The velocity is set again before each frame. At 1.2 units a second, a racer lifted
            // for the whole 0.6 seconds of the Flying shot rises about 0.72 units by it.
            Frames();
        }
        // With the player's home at 9 the camera stands at x 14, close to the middle of the
        // line-up from 9 to 18.5.
        pictures.push_back(Shoot(shot.file, homes[0] + 5.0f));
    }
    // Every picture differs from the one before it somewhere in the middle of the road.
    for (size_t i = 1; i < pictures.size(); ++i) {
        // Counts sampled pixels, not colour amounts: the sum is compared with 40 first, and the
        // result adds 0 or 1. Channel differences of 15, 15 and 15 make 45 and count; 10, 10 and
        // 10 make 30 and do not. The grid has 85 rows of 190 samples, 16150 in all, of which more
        // than 60 must differ.
        int differ = 0;
        for (int y = 100; y < 440; y += 4)
            for (int x = 100; x < 860; x += 4) {
                const engine::Color32 p = pictures[i].GetPixel32(x, y);
                const engine::Color32 q = pictures[i - 1].GetPixel32(x, y);
                differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
            }
        EXPECT_GT(differ, 60) << shots[i].file;
    }
}

// A racer running on the speed-up leaves its flipbook trail behind it; checked against the approved picture
// (RUNNER_UPDATE_REFERENCE=1 writes a new one).
TEST_F(AbilityPictures, ASpeedingRacerLeavesItsTrail) {
    OnTheFirstLevelsRoad();
    ASSERT_FALSE(HasFatalFailure());
    CharAvatar* me = Figure("Me", 6.0f, true, engine::Color(0.2f, 0.6f, 1.0f));
    Frames(3);
    me->BeginRunAction(); // out of the portal and running, in its own look
    me->immortalPeriod = 0.0f;
    Frames(2);
    Home();
    Ability* boost = Give(me, "Speed Up");
    ASSERT_NE(boost, nullptr);
    boost->MakeAction();
    // The test runs the racer along the road at the boosted pace.
    for (int i = 0; i < 40; ++i) {
        // One step is 8.25 / 60 = 0.1375 units, so the fortieth frame leaves the racer at about x
        // 11.36. Moving in small steps gives the trail a path to record, which one jump would not.
        const float x = 6.0f + 8.25f * static_cast<float>(i) / 60.0f;
        me->transform()->SetPosition({x, fixedCamera->GetCameraRailY(x), 0});
        Frames();
    }
    auto* trail = boost->GetComponentInChildren<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    // Checked before the picture, so a missing trail or texture is reported as such and not just
    // as an image mismatch.
    EXPECT_GT(trail->positionCount(), 10);
    ASSERT_TRUE(trail->drawMaterial().mainTexture);
    const float x = me->transform()->position().x;
    // Nearer than in the ability shots, 7 units away instead of 12, and centred one unit behind
    // the racer to take in more of the trail.
    fixedCamera->transform()->SetPosition({x - 1.0f, fixedCamera->GetCameraRailY(x) + 1.2f, -7.0f});
    testsupport::ExpectMatchesReference(engine::ScreenCapture::CaptureScreenshotAsTexture(),
                                        "tests/racers/reference/ability_speed_up_trail.png",
                                        "ability_speed_up_trail.png");
}

// The ten icons of the ability button and the kill feed, each on a dark button as the race menu shows it.
TEST_F(AbilityPictures, TheTenIconsOnTheirButtons) {
    // Ten cells of 80 pixels fill the width of 800.
    engine::Screen::SetResolution(800, 200);
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    // Fatal, since the loop below asks for the names of indexes 0 to 9.
    ASSERT_EQ(catalogue->GetAbilitiesCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const std::string name = catalogue->GetAbilityName(i);
        ASSERT_TRUE(catalogue->GetAbilityIco(name)) << name;
        // The status icon must be the very same sprite as the button's, so one picture covers both
        // uses.
        EXPECT_EQ(catalogue->GetAbilityStatusIco(name), catalogue->GetAbilityIco(name));
        auto place = [&](const char* what, float size) {
            engine::GameObject* go = engine::GameObject::Create(what);
            auto* rt = go->AddComponent<engine::RectTransform>();
            rt->SetParent(root->transform(), false);
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetSizeDelta({size, size});
            // Measured from the bottom left corner, where both anchors sit. Centres run from 40
            // for the first icon to 760 for the tenth, at half the screen's height; backs 72 wide
            // leave 8 pixels between neighbours.
            rt->SetAnchoredPosition({40.0f + 80.0f * static_cast<float>(i), 100.0f});
            return go->AddComponent<engine::Image>();
        };
        engine::Image* back = place("Back", 72.0f);
        back->sprite = engine::Sprite::Find("Circle");
        back->color = engine::Color(0.16f, 0.13f, 0.3f);
        // Placed after its back and at the same centre; 60 on 72 leaves a rim of 6 pixels around
        // the icon.
        place("Icon", 60.0f)->sprite = catalogue->GetAbilityIco(name);
    }
    engine::Canvas::ForceUpdateCanvases();
    Frames();
    engine::Texture2D picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_TRUE(picture.SavePNG("ability_icons.png"));
}

} // namespace
