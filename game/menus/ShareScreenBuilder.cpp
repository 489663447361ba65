/*
 * Builds the share screen as objects in code: a 3D stage watched by its own camera, a picture
 * canvas on that camera, and an overlay canvas with the controls. BuildShareMenu creates the
 * inactive menu first, because the builders called after it write their renderers, texts and
 * holders into its fields. What hangs on the camera's canvas belongs to the shared picture, while
 * the buttons stay apart from it on the overlay. DataSender receives the same camera and a
 * watermark, which MakeWatermark draws once through a temporary camera and copies into a texture.
 */
#include "game/menus/ShareScreenBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/DataSender.h"
#include "game/menus/MenuLook.h"
#include "game/menus/ShareMenu.h"
#include "game/missions/SharePanel.h"

#include <cmath>

using namespace engine;
using namespace menulook;

namespace sharescreen {

namespace {

// The stage stands far from the main menu's character scene, so neither camera sees the other's.
constexpr float kStageX = 400.0f;

// A five-pointed star outline around the origin.
std::vector<Vector2> StarPoints(float outer, float inner) {
    std::vector<Vector2> p;
    for (int i = 0; i < 10; ++i) {
        // The first angle is half of pi, straight up, and each step adds 36 degrees. Even points
        // take the outer radius and odd ones the inner, so i = 0 is the tip at the top and i = 1
        // the notch to its left.
        const float a = 3.14159265f * (0.5f + static_cast<float>(i) / 5.0f);
        const float r = i % 2 ? inner : outer;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

Canvas* PictureCanvas(GameObject* go, Camera* camera, int layer) {
    // The share camera's culling mask holds just this layer, so a canvas on another layer would be
    // missing from the picture.
    go->SetLayer(layer);
    return CameraCanvas(go, camera, 20.0f);
}

// The backdrop behind the pedestal; every piece takes the chosen hue.
void BuildBackdrop(ShareMenu* menu, Transform* stage, int layer) {
    // Registers the shape with the menu and hands it back for styling. A backdrop piece made
    // without this wrapper would be absent from backGroundRenderers and so keep its colour when
    // the hue changes.
    auto tinted = [&](ShapeRenderer* s) {
        menu->backGroundRenderers.emplace_back(s);
        return s;
    };
    ShapeRenderer* back =
        tinted(Shape("Backdrop", stage, ShapeKind::Rectangle, {0, 1.0f, 20.0f}, {80, 40}, Hex("#2A1A6B"), -20, layer));
    back->gradient = GradientMode::Vertical;
    back->gradientColor = Hex("#7A4BF0");
    // Soft rays from behind the character.
    for (int i = 0; i < 12; ++i) {
        const float a = 3.14159265f * 2.0f * static_cast<float>(i) / 12.0f;
        // Half a ray's width in radians, about 9 degrees. The rays are 30 degrees apart and some
        // 18 wide, which leaves gaps of about 12 degrees.
        const float w = 0.16f;
        ShapeRenderer* ray = tinted(
            Shape("Ray", stage, ShapeKind::Polygon, {0, 1.6f, 12.0f}, {1, 1}, Color(1, 1, 1, 0.07f), -18, layer));
        // The tip is the shape's own origin, so the twelve triangles meet in one point at height
        // 1.6, and their far corners lie 24 units out.
        ray->points = {{0, 0},
                       {24.0f * std::cos(a - w), 24.0f * std::sin(a - w)},
                       {24.0f * std::cos(a + w), 24.0f * std::sin(a + w)}};
    }
    ShapeRenderer* glow = tinted(Shape("Glow", stage, ShapeKind::Circle, {0, 1.6f, 11.0f}, {16, 16},
                                       Color(0.85f, 0.7f, 1.0f, 0.55f), -17, layer));
    glow->gradient = GradientMode::Radial;
    // The end colour repeats the start colour with zero alpha, so the edge fades out without
    // drifting to another tint. The two lights below work the same way.
    glow->gradientColor = Color(0.85f, 0.7f, 1.0f, 0.0f);
    ShapeRenderer* lightA = tinted(Shape("LightA", stage, ShapeKind::Circle, {-9.0f, 5.0f, 15.0f}, {14, 14},
                                         Color(1.0f, 0.5f, 0.85f, 0.35f), -17, layer));
    lightA->gradient = GradientMode::Radial;
    lightA->gradientColor = Color(1.0f, 0.5f, 0.85f, 0.0f);
    ShapeRenderer* lightB = tinted(Shape("LightB", stage, ShapeKind::Circle, {10.0f, -2.0f, 15.0f}, {16, 16},
                                         Color(0.3f, 0.75f, 1.0f, 0.3f), -17, layer));
    lightB->gradient = GradientMode::Radial;
    lightB->gradientColor = Color(0.3f, 0.75f, 1.0f, 0.0f);
    const Vector3 stars[] = {{-8.5f, 6.5f, 14},  {7.5f, 7.2f, 14}, {-11.0f, 0.5f, 14}, {11.5f, 3.0f, 14},
                             {-5.0f, -2.8f, 14}, {5.5f, 9.5f, 14}, {-2.5f, 8.8f, 14}};
    for (int i = 0; i < 7; ++i) {
        // The remainder drives size and strength together: radii 0.35, 0.47 and 0.59 go with alpha
        // 0.16, 0.21 and 0.26. The loop's bound is a literal 7 and has to follow the length of the
        // array.
        const float r = 0.35f + 0.12f * static_cast<float>(i % 3);
        ShapeRenderer* star = tinted(Shape("Star", stage, ShapeKind::Polygon, stars[i], {1, 1},
                                           Color(1, 0.95f, 0.8f, 0.16f + 0.05f * (i % 3)), -16, layer));
        star->points = StarPoints(r, r * 0.45f);
    }
}

// The pedestal and the character's place, as on the main menu.
Transform* BuildPedestal(Transform* stage, int layer, GameObject*& circle) {
    // Shine and halo hang on this object, the pedestal's parts on the stage itself. Switching the
    // circle off through the caller's pointer therefore hides the light and leaves the pedestal
    // standing.
    circle = GameObject::Create("ShareCircle", stage);
    circle->SetLayer(layer);
    ShapeRenderer* shine = Shape("Shine", circle->transform(), ShapeKind::Circle, {0, 0.1f, 0.6f}, {5.6f, 1.6f},
                                 Color(1.0f, 0.8f, 0.95f, 0.6f), 0, layer);
    shine->gradient = GradientMode::Radial;
    shine->gradientColor = Color(1.0f, 0.8f, 0.95f, 0.0f);
    ShapeRenderer* halo = Shape("Halo", circle->transform(), ShapeKind::Circle, {0, 1.3f, 1.5f}, {4.4f, 4.4f},
                                Color(1, 1, 1, 0.28f), -1, layer);
    halo->gradient = GradientMode::Radial;
    halo->gradientColor = Color(1, 1, 1, 0.0f);
    ShapeRenderer* side = Shape("PedestalSide", stage, ShapeKind::RoundedRectangle, {0, -0.05f, 0}, {2.6f, 0.55f},
                                Hex("#5B1F7A"), 1, layer);
    side->cornerRadius = 0.22f;
    side->gradient = GradientMode::Vertical;
    side->gradientColor = Hex("#A23FB8");
    ShapeRenderer* top =
        Shape("PedestalTop", stage, ShapeKind::Circle, {0, 0.22f, 0}, {2.6f, 0.62f}, Hex("#FF7BD5"), 2, layer);
    top->gradient = GradientMode::Vertical;
    top->gradientColor = Hex("#FFD1F0");
    top->outlineWidth = 0.05f;
    top->outlineColor = Hex("#FFF0FA");
    GameObject* holder = GameObject::Create("CharMeshHolder", stage);
    holder->SetLayer(layer);
    // The character's origin lies 0.2 up, just under the centre of the pedestal's top at 0.22, and
    // 0.1 towards the camera, which looks from negative z.
    holder->transform()->SetLocalPosition({0, 0.2f, -0.1f});
    holder->transform()->SetLocalScale({1.3f, 1.3f, 1.3f});
    return holder->transform();
}

// A plate of the picture: a dark pill with an icon and a text; gives the text.
Text* Plate(Transform* parent, const char* name, float y, float width, const char* icon, Color iconBack,
            RectTransform*& plate) {
    // The pivot is the middle of the left edge, so y gives the plate's centre line measured down
    // from the top. The out parameter receives the whole plate, so hiding that object takes pill,
    // icon and text with it.
    plate = Node(name, parent, {0, 1}, {0, 1}, {0, 0.5f}, {width, 70}, {40, y});
    Image* back = Img(plate, "Pill", Color(0.06f, 0.03f, 0.22f, 0.62f), Image::Type::Sliced, false);
    SoftShadow(back, 4.0f, 10.0f, 0.3f);
    RectTransform* dot = Node("IconBack", plate, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {58, 58}, {36, 0});
    Img(dot, "Circle", iconBack, Image::Type::Simple, false);
    Img(Centered("Icon", dot, {40, 40}, {0, 1}), icon, Color::white, Image::Type::Simple, false);
    // The text stretches with the plate: at width 380 it is 290 wide and runs from 74 to 364, past
    // the icon's circle, which ends at 65. Longer names shrink by best fit, down to size 16.
    Text* t = Label(Node("Text", plate, {0, 0}, {1, 1}, {0, 0.5f}, {-90, 0}, {74, 0}), "", 30, Color::white,
                    TextAnchor::MiddleLeft, FontStyle::Bold, false);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 16;
    t->resizeTextMaxSize = 30;
    TextShadow(t);
    return t;
}

// Places what the share camera photographs over the character. The three plates step down by 86
// (-150, -236, -322), and at a height of 70 that leaves 16 between them.
void BuildPicture(ShareMenu* menu, Camera* camera, int layer) {
    GameObject* go = GameObject::Create("SharePicture", camera->transform());
    PictureCanvas(go, camera, layer);
    Transform* r = go->transform();
    RectTransform* plate = nullptr;
    // The local plate pointer is reused and the next call overwrites it, so each holder must be
    // stored before another plate is built.
    menu->nickNameCounter = Plate(r, "Name", -150, 380, "Heart", Hex("#FF4FA3"), plate);
    menu->nickNamHolder = plate;
    menu->trophyCounter = Plate(r, "Trophies", -236, 240, "Trophy", Hex("#FFB020"), plate);
    menu->trophyHolder = plate;
    // The level as the bottom bar shows it: a star with the number, and its caption.
    RectTransform* lvl = Node("Level", r, {0, 1}, {0, 1}, {0, 0.5f}, {240, 70}, {40, -322});
    SoftShadow(Img(lvl, "Pill", Color(0.06f, 0.03f, 0.22f, 0.62f), Image::Type::Sliced, false), 4.0f, 10.0f, 0.3f);
    RectTransform* star = Node("Star", lvl, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {74, 74}, {36, 2});
    Img(star, "Star", Color::white, Image::Type::Simple, false);
    // The menu gets just the number's text. Unlike name and trophies, the level plate has no
    // holder stored in the menu.
    menu->level = Label(Centered("Number", star, {44, 32}, {0, -3}), "", 22, Hex("#8A4B00"));
    Text* caption = LocalLabel(Node("Caption", lvl, {0, 0}, {1, 1}, {0, 0.5f}, {-90, 0}, {78, 0}), "LEVEL", 28,
                               Color::white, TextAnchor::MiddleLeft);
    TextShadow(caption);
    // A caption along the top of the picture, clear of the watermark.
    RectTransform* banner = Node("Banner", r, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {500, 64}, {-40, -34});
    Text* t = LocalLabel(Fill("Text", banner), "SHARE_BANNER", 36, Color::white);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 20;
    t->resizeTextMaxSize = 36;
    TextOutline(t, Color(0.25f, 0.05f, 0.35f, 0.55f), 2.5f);
    TextShadow(t, Color(0.1f, 0.02f, 0.2f, 0.5f), {0, -4});
}

void BuildControls(ShareMenu* menu, Transform* r) {
    // The button callbacks keep this Ref by value and ask it for the menu at each press, so a
    // press does nothing once the Ref yields null.
    Ref<ShareMenu> self(menu);
    RoundButton(r, "Back", {0, 1}, {70, -70}, 76, Hex("#FF8A2A"), "Back", [self] {
        if (ShareMenu* m = self.get()) m->ToMainMenu();
    });
    RoundButton(r, "Settings", {1, 1}, {-70, -70}, 76, Color(0.05f, 0.06f, 0.2f, 0.6f), "Gear", [self] {
        if (ShareMenu* m = self.get()) m->ShowOption();
    });
    // A hint under the character: a tap switches the pose, a drag turns it.
    RectTransform* hint = Node("PoseHint", r, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {330, 44}, {0, 36});
    Img(hint, "Pill", Color(0.05f, 0.03f, 0.2f, 0.55f), Image::Type::Sliced, false);
    Img(Node("Icon", hint, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {30, 30}, {26, 0}), "Arrow", Color::white,
        Image::Type::Simple, false);
    LocalLabel(Node("Text", hint, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-50, 0}, {16, 0}), "SHARE_POSE_HINT", 18,
               Color::white);
    // The pill is the parent of the arrow and the text, so switching this one object hides the
    // whole hint.
    menu->animSwitcher = hint->gameObject();

    // The league box on the right, the share buttons under it.
    SharePanel* league = SharePanel::Build(r, {0, 0});
    auto* lrt = league->GetComponent<RectTransform>();
    lrt->SetAnchorMin({1, 0.5f});
    lrt->SetAnchorMax({1, 0.5f});
    lrt->SetPivot({1, 0.5f});
    // The pivot was set to the right edge beforehand, so the box shrinks towards that edge and its
    // margin stays 40 at any scale.
    lrt->SetLocalScale({0.78f, 0.78f, 1});
    lrt->SetAnchoredPosition({-40, 70});
    auto place = [](Button* b, Vector2 pos) {
        auto* rt = b->GetComponent<RectTransform>();
        rt->SetAnchorMin({1, 0});
        rt->SetAnchorMax({1, 0});
        rt->SetPivot({1, 0});
        rt->SetAnchoredPosition(pos);
    };
    // The empty position is a placeholder, since place() below sets anchors, pivot and position
    // anew.
    Button* forGems = BigButton(r, "ShareForGems", {358, 96}, {}, Hex("#FF4FA3"), "Heart", "SHARE", 38, [self] {
        if (ShareMenu* m = self.get()) m->Share();
    });
    place(forGems, {-40, 40});
    // The reward on the button: +2 and a gem.
    RectTransform* reward = Node("Reward", forGems->transform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {112, 52}, {-44, 6});
    SoftShadow(Img(reward, "Pill", Hex("#FFFFFF"), Image::Type::Sliced, false), 3.0f, 6.0f, 0.35f);
    // The amount is fixed text, so a change to the reward that is granted has to be repeated here.
    Label(Node("Amount", reward, {0, 0}, {0.55f, 1}, {0.5f, 0.5f}, {0, 0}, {4, 0}), "+2", 26, Hex("#C2187A"));
    Img(Node("Gem", reward, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {44, 44}, {-8, 2}), "Gem", Color::white,
        Image::Type::Simple, false);
    menu->shareFroGems = forGems;
    // Takes exactly the same spot as the gem button, so the two are alternatives, and the menu
    // holds a pointer to each for the choice. Both call Share() without an argument, so the press
    // itself does not tell which button was used.
    Button* plain = BigButton(r, "Share", {358, 96}, {}, Hex("#35C759"), "Heart", "SHARE", 38, [self] {
        if (ShareMenu* m = self.get()) m->Share();
    });
    place(plain, {-40, 40});
    menu->share = plain;
}

} // namespace

ShareMenu* BuildShareMenu(GameObject*& shareCircle) {
    const int layer = LayerMask::NameToLayer("UICharacter");
    GameObject* go = GameObject::Create("ShareMenu");
    // Switched off before ShareMenu is added, so the component does not start on half-filled
    // fields: camera, holders and buttons are set further down.
    go->SetActive(false);
    OverlayCanvas(go, 5);
    auto* menu = go->AddComponent<ShareMenu>();
    menu->menuID = AbstractMenu::MenuListID::SHARE;
    menu->triggerslist = {"Idle", "Finish", "Run", "JumpRotation", "Slide"};

    // The stage hangs under the share camera and shows with the screen.
    GameObject* camGo = GameObject::Create("ShareCamera");
    // The camera is a root object of its own, not a child of the menu. Activating the menu
    // therefore does not show the stage, and the camera object has to be switched as well, through
    // shareCamera.
    camGo->SetActive(false);
    camGo->SetLayer(layer);
    camGo->transform()->SetPosition({kStageX, 1.3f, -7.0f});
    auto* camera = camGo->AddComponent<Camera>();
    camera->fieldOfView = 40;
    camera->depth = 0;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Hex("#231866");
    // Objects on other layers are skipped, so a character put under charMeshHolder must be on this
    // layer too.
    camera->cullingMask = 1 << layer;
    menu->shareCamera = camera;
    GameObject* stage = GameObject::Create("Stage", camGo->transform());
    stage->SetLayer(layer);
    // Undoes the camera's offset: 1.3 - 1.3 and -7 + 7 put the stage's origin at world {400, 0,
    // 0}. Moving the camera alone would carry the stage along, because it is the camera's child.
    stage->transform()->SetLocalPosition({0, -1.3f, 7.0f});
    BuildBackdrop(menu, stage->transform(), layer);
    menu->charMeshHolder = BuildPedestal(stage->transform(), layer, shareCircle);
    BuildPicture(menu, camera, layer);
    BuildControls(menu, go->transform());

    auto* sender = go->AddComponent<DataSender>();
    sender->shareCamera = camera;
    sender->watermark = MakeWatermark();
    return menu;
}

// Draws the watermark immediately, during the call, with throwaway objects. The returned texture
// is held by a shared pointer and outlives them.
std::shared_ptr<Texture2D> MakeWatermark() {
    const int layer = LayerMask::NameToLayer("UICharacter");
    GameObject* camGo = GameObject::Create("WatermarkCamera");
    camGo->transform()->SetPosition({-4000.0f, 0, -10.0f});
    auto* camera = camGo->AddComponent<Camera>();
    camera->orthographic = true;
    // Half the view's height: 2 x 128 units on 256 pixels makes one unit one pixel, and the width
    // follows as 512.
    camera->orthographicSize = 128;
    camera->clearFlags = CameraClearFlags::SolidColor;
    // Clear, in the pill's own colour, so its soft edge does not darken.
    camera->backgroundColor = Color(0.12f, 0.06f, 0.32f, 0.0f);
    camera->cullingMask = 1 << layer;
    // Disabled so that it takes no part in the normal frame; the explicit Render() below is the
    // one time it draws.
    camera->SetEnabled(false);
    auto target = std::make_shared<RenderTexture>(512, 256);
    camera->targetTexture = target;

    GameObject* go = GameObject::Create("WatermarkCanvas");
    go->SetLayer(layer);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->worldCamera = camera;
    canvas->planeDistance = 5.0f;
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    Transform* r = go->transform();
    RectTransform* pill = Fill("Pill", r, 18);
    Img(pill, "Pill", Color(0.12f, 0.06f, 0.32f, 0.72f), Image::Type::Sliced, false);
    RectTransform* glow = Node("Glow", pill, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {190, 190}, {104, 0});
    Img(glow, "Glow", Color(1, 0.9f, 0.6f, 0.55f), Image::Type::Simple, false);
    Img(Centered("Bolt", glow, {130, 130}), "Bolt", Color::white, Image::Type::Simple, false);
    Text* title = Label(Node("Title", pill, {0, 0}, {1, 1}, {0, 0.5f}, {-196, -60}, {180, 18}), "RUNNER", 56,
                        Color::white, TextAnchor::MiddleLeft);
    title->horizontalOverflow = HorizontalWrapMode::Overflow;
    TextOutline(title, Color(0.3f, 0.12f, 0.55f, 0.7f), 3.0f);
    // The two escapes are the UTF-8 bytes of a middle dot. The space after them also ends the
    // escape, since a following letter from A to F would be read as part of the hex number.
    Label(Node("Tagline", pill, {0, 0}, {1, 0}, {0, 0}, {-200, 40}, {186, 40}), "RUN \xC2\xB7 JUMP \xC2\xB7 WIN", 26,
          Hex("#FFE2BC"), TextAnchor::MiddleLeft);

    // Canvas layout and geometry are normally built later in the frame. Without this call the
    // camera would draw before the new texts and images are ready.
    Canvas::ForceUpdateCanvases();
    camera->Render();
    // The pixels must be taken after Render() and before the target goes out of scope at the end
    // of this function.
    auto picture = std::make_shared<Texture2D>(target->image());
    // Removed at once and not at the end of the frame, so nothing of the temporary canvas is left
    // on the shared layer for another camera.
    Object::DestroyImmediate(go);
    Object::DestroyImmediate(camGo);
    return picture;
}

} // namespace sharescreen
