/*
 * Checks how a camera maps between world, screen and viewport, which rays it casts from screen
 * points, and which camera counts as the main one. Expected values are worked out from the
 * fixture's 320 by 180 screen and the lens set in MakeCamera, using plain trigonometry or similar
 * triangles. Rays are tested together with Plane, by comparing the points where they meet.
 */
#include "RenderFixture.h"

#include "engine/core/Quaternion.h"
#include "engine/render/Plane.h"

#include <cmath>

using namespace engine;

namespace {

// Sets both lenses whichever kind is asked for. The ray test relies on these numbers: a half angle
// of 25 degrees and a half height of 4 units.
Camera* MakeCamera(bool ortho, Vector3 at, Vector3 euler = {0, 0, 0}) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    cam->orthographicSize = 4.0f;
    cam->fieldOfView = 50.0f;
    return cam;
}

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST_F(RenderFixture, WorldToScreenAndBackRoundTripsForBothKinds) {
    struct Case {
        bool ortho;
        Vector3 at, euler;
    };
    const Case cases[] = {{false, {0, 0, -10}, {0, 0, 0}},
                          {false, {3, 2, -14.4f}, {0, 0, 0}},
                          {false, {1, -2, -5}, {10, -20, 15}},
                          {true, {0, 0, -10}, {0, 0, 0}},
                          {true, {-4, 1, -3}, {0, 30, 45}}};
    const Vector3 points[] = {{0, 0, 0}, {2.5f, -1, 0}, {-3, 4, 20}, {7, 1, 50}};
    for (const Case& c : cases) {
        // Removes the previous case's camera, so each case runs with one camera in the world.
        World::Get().Clear();
        Camera* cam = MakeCamera(c.ortho, c.at, c.euler);
        for (Vector3 p : points) {
            Vector3 s = cam->WorldToScreenPoint(p);
            // The way back works only because z carries the distance: x and y alone would name a
            // whole line of points.
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
            Vector3 v = cam->WorldToViewportPoint(p);
            ExpectNear(cam->ViewportToWorldPoint(v), p, 2e-3f);
            // Pixel values run into the hundreds, so the tolerance is wider than for world units.
            ExpectNear(cam->ViewportToScreenPoint(v), s, 1e-2f);
        }
    }
}

TEST_F(RenderFixture, ScreenPointsCountFromTheBottomLeftWithDistanceAsZ) {
    Camera* cam = MakeCamera(false, {0, 0, -10});
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 160.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 90.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // Up in the world is up on the screen.
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 90.0f);
    // The drawing puts the same point at the same pixel (top-left rows there).
    Box("dot", {0, 1, 0}, {0.5f, 0.5f}, Color::red);
    const Texture2D& img = RenderSystem::Get().DrawScreenImage();
    Vector3 s = cam->WorldToScreenPoint({0, 1, 0});
    // At distance 10 one unit is about 19.3 pixels, so the point lands near (160, 109). The box is
    // almost 10 pixels wide there, so cutting off the fractions still hits it.
    EXPECT_EQ(img.GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y)), Color32(255, 0, 0, 255));
}

TEST_F(RenderFixture, CornerRaysMeetPlanesAtTheViewEdges) {
    Camera* cam = MakeCamera(false, {0, 0, -10});
    const float tanHalf = std::tan(25.0f * Mathf::Deg2Rad), aspect = 320.0f / 180.0f;
    // The plane at depth z as the scenery code writes it: n = (0, 0, -1), n.p + z = 0.
    for (float z : {0.0f, 50.0f}) {
        Plane plane({0, 0, -1}, z);
        // The distance from the camera to the plane: 10 for z = 0, giving a half height of about
        // 4.66 and a half width of about 8.29, and 60 for z = 50.
        const float d = z + 10.0f;
        ExpectNear(plane.HitPointOrZero(cam->ScreenPointToRay({0, 0, 0})), {-d * tanHalf * aspect, -d * tanHalf, z},
                   2e-3f);
        ExpectNear(plane.HitPointOrZero(cam->ScreenPointToRay({320, 180, 0})), {d * tanHalf * aspect, d * tanHalf, z},
                   2e-3f);
    }
    // The ray starts on the near plane and points away from the camera.
    Ray r = cam->ScreenPointToRay({160, 90, 0});
    ExpectNear(r.origin, {0, 0, -10 + cam->nearClipPlane});
    ExpectNear(r.direction, {0, 0, 1});
    // Orthographic rays all run along the view direction.
    Camera* ortho = MakeCamera(true, {2, 0, -10});
    Ray o = ortho->ScreenPointToRay({0, 180, 0});
    ExpectNear(o.direction, {0, 0, 1});
    // The top left corner lies 4 units up and 4 * 16/9, about 7.11, to the left of the camera's x
    // of 2, so at about x = -5.11.
    ExpectNear(Plane({0, 0, -1}, 0.0f).HitPointOrZero(o), {2 - 4 * aspect, 4, 0});
}

TEST_F(RenderFixture, RaysThatMissThePlaneGiveZero) {
    // This ray runs parallel to the plane, while the next one has the plane behind it. Both must
    // give zero, by different routes.
    const Ray sideways({0, 0, -10}, {1, 0, 0});
    const Ray away({0, 0, -10}, {0, 0, -1});
    EXPECT_EQ(Plane({0, 0, -1}, 0.0f).HitPointOrZero(sideways), Vector3::zero);
    EXPECT_EQ(Plane({0, 0, -1}, 0.0f).HitPointOrZero(away), Vector3::zero);
    // A normal too short to give a direction makes no plane at all.
    EXPECT_EQ(Plane({0, 0, 1e-6f}, 0.0f).HitPointOrZero(Ray({0, 0, -10}, {0, 0, 1})), Vector3::zero);
    // Starts at 1 so that the zero below proves Raycast wrote to it even on a miss.
    float enter = 1.0f;
    EXPECT_FALSE(Plane({0, 0, -1}, 0.0f).Raycast(sideways, enter));
    EXPECT_EQ(enter, 0.0f);
}

TEST_F(RenderFixture, MovingAPerspectiveCameraShowsParallax) {
    Camera* cam = MakeCamera(false, {0, 0, -12});
    const Vector3 nearPoint{0, 0, 0}, farPoint{0, 0, 50};
    float nearBefore = cam->WorldToScreenPoint(nearPoint).x, farBefore = cam->WorldToScreenPoint(farPoint).x;
    cam->transform()->SetPosition({2, 0, -12});
    // The camera moves right, so points move left on the screen, and before minus after is
    // positive.
    float nearShift = nearBefore - cam->WorldToScreenPoint(nearPoint).x;
    float farShift = farBefore - cam->WorldToScreenPoint(farPoint).x;
    EXPECT_GT(nearShift, 0.0f);
    // The shift shrinks with distance. The points lie 12 and 62 units away, so the far one moves
    // about 0.19 times as much.
    EXPECT_NEAR(farShift / nearShift, 12.0f / 62.0f, 1e-3f);
    // Zooming moves the camera along z: closer shows less width.
    float wide = cam->ViewportToWorldPoint({1, 0.5f, 14.4f}).x - cam->ViewportToWorldPoint({0, 0.5f, 14.4f}).x;
    float close = cam->ViewportToWorldPoint({1, 0.5f, 12.0f}).x - cam->ViewportToWorldPoint({0, 0.5f, 12.0f}).x;
    // The visible width grows in step with distance, so going from 14.4 to 12 leaves about 0.83 of
    // it.
    EXPECT_NEAR(close / wide, 12.0f / 14.4f, 1e-4f);
}

TEST_F(RenderFixture, MainCameraPrefersTheTaggedOneAndFallsBack) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera(false, {0, 0, -10});
    Camera* tagged = MakeCamera(false, {0, 0, -10});
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    // The tag does not help a disabled camera, so the choice falls back to the untagged one.
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    // One camera is disabled and the other sits on an inactive object, and either state is enough
    // to rule a camera out.
    EXPECT_EQ(Camera::main(), nullptr);
}
