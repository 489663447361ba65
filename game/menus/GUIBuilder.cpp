/*
 * Assembles cameras, menus and the interface controller in code, in one pass from Awake. The
 * helpers above Awake each fill one screen: they create nodes under the menu's transform and store
 * the parts that change later in the menu's fields. Button listeners call back into the same menu
 * objects. Everything that must not wake early hangs from an inactive root, and the controller is
 * switched on only after its menu list is full, which in turn wakes and registers the menus. A new
 * screen therefore has to be built and linked before that last activation.
 */
#include "game/menus/GUIBuilder.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/BaseButton.h"
#include "game/menus/BaseDownMenu.h"
#include "game/menus/CharacterMenu.h"
#include "game/menus/GameMenu.h"
#include "game/menus/GUIController.h"
#include "game/menus/LobbyBuilder.h"
#include "game/menus/LobbyMenu.h"
#include "game/menus/LobbyRoomMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuLook.h"
#include "game/menus/MiscMenu.h"
#include "game/menus/RaceScreenBuilder.h"
#include "game/menus/ShareScreenBuilder.h"
#include "game/menus/EndScreenBuilder.h"
#include "game/menus/EndMenu.h"
#include "game/menus/ShareMenu.h"
#include "game/menus/ShopBuilder.h"
#include "game/menus/ShopLeftMenu.h"
#include "game/menus/ShopRightMenu.h"
#include "game/menus/TouchLocalController.h"
#include "game/missions/ScorePanel.h"

using namespace engine;
using namespace menulook;

ENGINE_REGISTER(GUIBuilder);

void GUIBuilder::Reflect(ClassBuilder<Component>&) {}

namespace {

// Layer index of the interface. Screen puts its canvases on it and the interface camera draws
// nothing else (1 << 5 = 32), so both have to use this one constant.
constexpr int kUI = 5;

// The object is switched off before the caller adds any component, so their wake-up waits until
// somebody activates it and finds the fields already set.
GameObject* Inactive(const char* name, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetActive(false);
    return go;
}

// A carousel screen: a world-space canvas one reference screen wide.
template <class T> T* Screen(const char* name, Transform* parent, int menuId, Camera* guiCamera) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUI);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({1280, 720});
    auto* canvas = go->AddComponent<Canvas>();
    canvas->worldCamera = guiCamera;
    canvas->SetRenderMode(RenderMode::WorldSpace);
    T* screen = go->AddComponent<T>();
    screen->menuId = menuId;
    return screen;
}

// Hands back the scene and, through the three references, the camera, the holder for the character
// and the circle. The camera is made at the root and not under the scene, so switching the scene
// off does not switch the camera off; GUIController::ShowMenu does that separately.
GameObject* BuildCharacterScene(Camera*& camera, Transform*& holder, GameObject*& circle) {
    GameObject* camGo = GameObject::Create("CharSceneCamera");
    camGo->transform()->SetPosition({0, 1.3f, -7.0f});
    camera = camGo->AddComponent<Camera>();
    camera->fieldOfView = 40;
    camera->depth = 0;
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->skyTopColor = Hex("#6A4BE0");
    camera->skyBottomColor = Hex("#231866");
    // This camera sees the UICharacter layer alone. Whatever is added to the scene must be put on
    // that layer or it is not drawn here.
    camera->cullingMask = 1 << LayerMask::NameToLayer("UICharacter");

    GameObject* scene = GameObject::Create("CharacterScene");
    const int layer = LayerMask::NameToLayer("UICharacter");
    auto* touch = scene->AddComponent<TouchLocalController>();
    touch->myCamera = camera;
    touch->isTapEnable = false; // only its screen-edge operations are used
    // Binds the layer, so a shape made through it cannot miss the camera's mask. The order
    // argument stacks the pieces from back to front: halo -1, glow 0, pedestal side 1, pedestal
    // top 2.
    auto shape = [&](const char* name, Transform* parent, ShapeKind kind, Vector3 pos, Vector2 size, Color c,
                     int order) { return Shape(name, parent, kind, pos, size, c, order, layer); };
    // The glow and the halo hang from an object of their own, so GUIController can switch them
    // through magicCircle while the pedestal stays.
    circle = GameObject::Create("MagicCircle", scene->transform());
    circle->SetLayer(layer);
    auto* glow = shape("Glow", circle->transform(), ShapeKind::Circle, {0, 0.1f, 0.6f}, {5.2f, 1.5f},
                       Color(0.55f, 0.75f, 1.0f, 0.0f), 0);
    glow->gradient = GradientMode::Radial;
    // Replaces the fully transparent colour given at creation. The gradient runs between this and
    // the same colour at zero alpha, so the glow fades out instead of ending in a hard edge.
    glow->color = Color(0.55f, 0.8f, 1.0f, 0.55f);
    glow->gradientColor = Color(0.55f, 0.8f, 1.0f, 0.0f);
    auto* halo =
        shape("Halo", circle->transform(), ShapeKind::Circle, {0, 1.3f, 1.5f}, {4.2f, 4.2f}, Color(1, 1, 1, 0.25f), -1);
    halo->gradient = GradientMode::Radial;
    halo->gradientColor = Color(1, 1, 1, 0.0f);
    // The pedestal: a dark side under a lit top.
    auto* side = shape("PedestalSide", scene->transform(), ShapeKind::RoundedRectangle, {0, -0.05f, 0}, {2.6f, 0.55f},
                       Hex("#2B1F7A"), 1);
    side->cornerRadius = 0.22f;
    side->gradient = GradientMode::Vertical;
    side->gradientColor = Hex("#4732B8");
    auto* top =
        shape("PedestalTop", scene->transform(), ShapeKind::Circle, {0, 0.22f, 0}, {2.6f, 0.62f}, Hex("#8C7BFF"), 2);
    top->gradient = GradientMode::Vertical;
    top->gradientColor = Hex("#C9C0FF");
    top->outlineWidth = 0.05f;
    top->outlineColor = Hex("#EDE9FF");
    GameObject* holderGo = GameObject::Create("CharMeshHolder", scene->transform());
    holderGo->SetLayer(layer);
    // Slightly above the pedestal's centre and nearer the camera, which looks from z = -7.
    // Children take on the 1.3 scale, and that includes the purchase particles GUIController hangs
    // here.
    holderGo->transform()->SetLocalPosition({0, 0.2f, -0.1f});
    holderGo->transform()->SetLocalScale({1.3f, 1.3f, 1.3f});
    holder = holderGo->transform();
    return scene;
}

// The listeners below keep bare pointers to the menu and to the main menu. Both sit above these
// buttons in the hierarchy, which is what keeps the pointers good; a button moved under an object
// that lives longer would lose that.
void BuildPlayScreen(CharacterMenu* menu, MainMenu* main) {
    Transform* r = menu->transform();
    // The player's card: colour, name and trophies; a press opens the name dialog.
    RectTransform* card = Node("PlayerCard", r, {0, 1}, {0, 1}, {0, 1}, {330, 150}, {30, -96});
    Image* cardImg = Img(card, "Panel", Color(1, 1, 1, 0.94f));
    SoftShadow(cardImg, 6.0f, 16.0f, 0.35f);
    auto* cardButton = card->gameObject()->AddComponent<Button>();
    cardButton->targetGraphic = cardImg;
    cardButton->onClick.AddListener([menu] { menu->ShowPlayerPopUp(); });
    RectTransform* colorRt = Node("Color", card, {0, 1}, {0, 1}, {0.5f, 0.5f}, {64, 64}, {52, -46});
    menu->playerColor = Img(colorRt, "Circle", Color::white, Image::Type::Simple);
    SoftShadow(menu->playerColor.get(), 2.0f, 5.0f, 0.3f);
    RectTransform* nameRt = Node("Name", card, {0, 1}, {1, 1}, {0, 0.5f}, {-150, 40}, {96, -38});
    menu->playerNameText = Label(nameRt, "", 28, Hex("#2E3350"), TextAnchor::MiddleLeft);
    // A long name shrinks to fit its line.
    menu->playerNameText->resizeTextForBestFit = true;
    menu->playerNameText->resizeTextMinSize = 14;
    menu->playerNameText->resizeTextMaxSize = 28;
    RectTransform* editRt = Node("Edit", card, {1, 1}, {1, 1}, {0.5f, 0.5f}, {44, 44}, {-34, -40});
    // The decorations take no pointer hits, so a press on them lands on the card's face, whose
    // button opens the dialog.
    Img(editRt, "Circle", Hex("#5B3FD1"), Image::Type::Simple)->raycastTarget = false;
    Img(Centered("Icon", editRt, {26, 26}), "Gear", Color::white, Image::Type::Simple)->raycastTarget = false;
    RectTransform* trophy = Node("Trophies", card, {0, 0}, {1, 0}, {0.5f, 0}, {-36, 50}, {0, 18});
    Img(trophy, "Pill", Hex("#FFF1D6"))->raycastTarget = false;
    Img(Node("Icon", trophy, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {46, 46}, {28, 2}), "Trophy", Color::white,
        Image::Type::Simple)
        ->raycastTarget = false;
    menu->trophytext =
        Label(Node("Amount", trophy, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-70, 0}, {10, 0}), "0", 26, Hex("#B06A00"));

    // Top right: leaderboard, share and settings.
    RoundButton(r, "Leaderboard", {1, 1}, {-190, -124}, 62, Hex("#FFB020"), "Trophy",
                [main] { main->ShowLeaderBord(); });
    RoundButton(r, "Share", {1, 1}, {-116, -124}, 62, Hex("#FF4FA3"), "Heart", [main] { main->ShowShare(); });
    RoundButton(r, "Settings", {1, 1}, {-42, -124}, 62, Color(0.05f, 0.06f, 0.2f, 0.6f), "Gear",
                [main] { main->ShowSettings(); });

    // The league box under the card: the week's top of the player's league, or the way to sign in.
    ScorePanel* league = ScorePanel::Build(r);
    auto* lrt = league->GetComponent<RectTransform>();
    // Anchors and pivot all go to the top left, so the position below runs from the screen's
    // corner to the box's corner and the 0.72 scale shrinks towards that corner. The card ends at
    // -96 - 150 = -246, so a top at -262 leaves a gap of 16 units.
    lrt->SetAnchorMin({0, 1});
    lrt->SetAnchorMax({0, 1});
    lrt->SetPivot({0, 1});
    lrt->SetLocalScale({0.72f, 0.72f, 1});
    lrt->SetAnchoredPosition({30, -262});
    menu->scorePanel = league;

    // The daily reward on the right, under the round buttons.
    Button* daily =
        RoundButton(r, "Daily", {1, 1}, {-106, -262}, 96, Hex("#8E5BFF"), "Star", [menu] { menu->ShowDaylyPopUp(); });
    // Anchored to the button's bottom edge with its own pivot at the top, so the label hangs 4
    // units below the button whatever the button's size.
    RectTransform* dailyLabel = Node("Label", daily->transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {160, 30}, {0, -4});
    TextShadow(LocalLabel(dailyLabel, "DAILY_REWARD", 20, Color::white));
    // Beside it the tutorial race (the league box takes the left side), labels on one line.
    Button* tutorial = RoundButton(r, "Tutorial", {1, 1}, {-276, -274}, 72, Hex("#2FA8FF"), "Jump",
                                   [menu] { menu->OnTutorialPress(); });
    RectTransform* tutorialLabel =
        Node("Label", tutorial->transform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {160, 30}, {0, -4});
    TextShadow(LocalLabel(tutorialLabel, "PLAY_TUTORIAL", 20, Color::white));

    // The play buttons on the right, above the bar.
    BigButton(r, "Play", {330, 96}, {420, -110}, Hex("#35C759"), "Play", "PLAY", 42, [menu] { menu->OnPlayPress(); });
    BigButton(r, "PlayWithFriends", {330, 76}, {420, -206}, Hex("#8E5BFF"), "Heart", "PLAY_FRIENDS", 26,
              [menu] { menu->OnPlayWithFriendsPress(); });
    RectTransform* size = Centered("RoomSize", r, {120, 76}, {190, -110});
    Image* sizeImg = Img(size, "Button", Hex("#2FA8FF"));
    SoftShadow(sizeImg, 5.0f, 10.0f, 0.35f);
    auto* sizeButton = size->gameObject()->AddComponent<Button>();
    sizeButton->targetGraphic = sizeImg;
    sizeButton->onClick.AddListener([menu] { menu->SetRoomSize(); });
    menu->roomSizeText = Label(Fill("Label", size, 4), "", 20, Color::white);
    menu->roomSizeText->lineSpacing = 0.9f;
    TextShadow(menu->roomSizeText.get());
}

void BuildChallenges(MiscMenu* menu) {
    Transform* r = menu->transform();
    // The level pop-up docks here while the screen shows (MiscMenu::Show).
    RectTransform* holder = Centered("ChallengeHolder", r, {660, 660}, {-40, 8});
    // The holder keeps its 660 units inside, and whatever docks in it is drawn at 0.8 of its size:
    // 528 of the screen's 720 units in height.
    holder->SetLocalScale({0.8f, 0.8f, 1.0f});
    menu->challangeHolder = holder;
    BigButton(r, "Rate", {220, 70}, {450, -60}, Hex("#2FA8FF"), "Heart", "RATE_US", 26,
              [menu] { menu->GetFeatureSupportPress(); });
}

// The Button only detects the press; BaseButton carries the target's id and acts on it in OnPress.
// Both sit on the same object, so the pointer captured by the listener lives as long as the button
// does.
BaseButton* Tab(Transform* bar, int menuID, float x, const char* icon, const char* key, Color color, bool badge) {
    RectTransform* rt = Node("Tab", bar, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {190, 84}, {x, 10});
    Image* face = Img(rt, "Button", color);
    SoftShadow(face, 4.0f, 8.0f, 0.35f);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = face;
    auto* button = rt->gameObject()->AddComponent<BaseButton>();
    button->menuID = menuID;
    b->onClick.AddListener([button] { button->OnPress(); });
    Img(Node("Icon", rt, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {44, 44}, {0, -6}), icon, Color::white, Image::Type::Simple)
        ->raycastTarget = false;
    Text* t = LocalLabel(Node("Label", rt, {0, 0}, {1, 0}, {0.5f, 0}, {-8, 30}, {0, 6}), key, 18, Color::white);
    TextShadow(t, Color(0, 0, 0, 0.35f), {0, -2});
    // A tab made without a badge leaves hintText unassigned, so code that writes the hint has to
    // allow for that.
    if (badge) button->hintText = Badge(rt, {-10, -8});
    return button;
}

void BuildBottomBar(BaseDownMenu* bar, MainMenu* main) {
    Transform* r = bar->transform();
    // Along the top: the level with its star bar, then the two currencies.
    RectTransform* plate = Node("TopPlate", r, {0, 1}, {1, 1}, {0.5f, 1}, {0, 90}, {0, 0});
    bar->topPlate = plate;
    RectTransform* lvl = Node("Level", plate, {0, 1}, {0, 1}, {0, 1}, {300, 52}, {44, -18});
    auto* lvlButton = lvl->gameObject()->AddComponent<Button>();
    lvlButton->onClick.AddListener([bar] { bar->OnLevelPress(); });
    // Stretched inside the 300-unit level node: 300 - 30 = 270 wide and moved 15 to the right, so
    // it runs from 30 to 300 and leaves the left end to the star.
    Image* track = Img(Node("Track", lvl, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-30, 34}, {15, 0}), "Pill",
                       Color(0.05f, 0.06f, 0.2f, 0.55f));
    lvlButton->targetGraphic = track;
    // Again relative to its parent: 270 - 40 = 230 wide and 34 - 10 = 24 high. The shift of 12
    // leaves 32 units free on the left, clear of the star, and 8 on the right.
    RectTransform* fill = Node("Fill", track->rectTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -10}, {12, 0});
    // A filled image shows progress by how much of it is drawn, so the rectangle keeps its size
    // and the rounded track stays in line with it.
    bar->levelProgressBar = Img(fill, "Pill", Hex("#35C759"), Image::Type::Filled);
    bar->levelProgressBar->fillMethod = Image::FillMethod::Horizontal;
    bar->levelProgressText = Label(Fill("Count", track->rectTransform()), "", 18, Color::white);
    TextOutline(bar->levelProgressText.get(), Color(0.1f, 0.3f, 0.15f, 0.5f), 1.5f);
    // Centred at 6 and 66 wide, so it reaches from -27 to 39 and covers the first 9 units of the
    // track. It is created after the track and so is drawn over it.
    RectTransform* star = Node("Star", lvl, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {66, 66}, {6, 2});
    Img(star, "Star", Color::white, Image::Type::Simple)->raycastTarget = false;
    bar->levelText = Label(Centered("Number", star, {40, 30}, {0, -3}), "", 21, Hex("#8A4B00"));
    RectTransform* hint = Node("LevelHint", lvl, {0, 0}, {1, 0}, {0.5f, 1}, {0, 24}, {0, -4});
    bar->levelHintText = Label(Fill("Text", hint), "", 16, Color::white);
    bar->coinText = Counter(plate, "Souls", {350, -18}, "Soul", Hex("#2FA8FF"));
    bar->gemsText = Counter(plate, "Gems", {580, -18}, "Gem", Hex("#E83E9C"));
    for (RectTransform* counter : {bar->coinText->rectTransform(), bar->gemsText->rectTransform()}) {
        // The button goes on the parent of the amount's text. It gets no listener here, and its
        // press look is turned off.
        auto* b = counter->parent()->gameObject()->AddComponent<Button>();
        b->transition = Selectable::Transition::None;
    }

    // The four tabs.
    RectTransform* strip = Node("Strip", r, {0, 0}, {1, 0}, {0.5f, 0}, {0, 104}, {0, 0});
    Img(strip, "FadeDown", Color(0.05f, 0.03f, 0.2f, 0.7f), Image::Type::Simple)->raycastTarget = false;
    strip->SetLocalEulerAngles({0, 0, 180});
    // The tabs stand 200 units apart and are 190 wide, which leaves 10 between neighbours. The two
    // with a badge are those that lead to the characters and the skins.
    Tab(r, 0, -300, "Play", "TAB_PLAY", Hex("#35C759"), false);
    Tab(r, 1, -100, "Hero", "TAB_CHARACTERS", Hex("#2FA8FF"), true);
    Tab(r, -1, 100, "Outfit", "TAB_SKINS", Hex("#FF4FA3"), true);
    Tab(r, -2, 300, "Star", "TAB_CHALLENGES", Hex("#FF8A2A"), false);
    (void)main;
}

} // namespace

// The order matters. The event system comes first because EventSystem::current() is read further
// down; the cameras come before the screens whose canvases need them; the menus come before the
// controller that lists them. All objects made here are linked by pointers, so moving a block
// above one it reads from hands over a null.
void GUIBuilder::Awake() {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* guiCamGo = GameObject::Create("GUICamera");
    guiCamGo->transform()->SetPosition({0, 0, -100});
    auto* guiCamera = guiCamGo->AddComponent<Camera>();
    guiCamera->orthographic = true;
    // Half the visible height: 360 shows 720 units, exactly the height of a Screen canvas.
    guiCamera->orthographicSize = 360;
    // Drawn after the character camera, whose depth is 0, and without clearing, so the interface
    // lies over the character scene instead of wiping it out.
    guiCamera->depth = 1;
    guiCamera->clearFlags = CameraClearFlags::Nothing;
    guiCamera->cullingMask = 1 << kUI;

    Camera* charCamera = nullptr;
    Transform* holder = nullptr;
    GameObject* circle = nullptr;
    GameObject* characterScene = BuildCharacterScene(charCamera, holder, circle);

    // The carousel, built asleep so that every field is set before it wakes.
    GameObject* mainGo = Inactive("MainMenu");
    auto* touch = mainGo->AddComponent<TouchLocalController>();
    touch->myCamera = guiCamera;
    // The object stays inactive throughout the wiring below. GUIController::AfterInitInstance
    // switches it on when it walks its menu list.
    auto* main = mainGo->AddComponent<MainMenu>();
    main->menuID = AbstractMenu::MenuListID::MAIN;
    // Fitted to an interface of 1280 units a screen.
    main->maxSlideSpeed = 90.0f;
    main->slideTreshold = 40.0f;
    main->speedToSwipe = 18.0f;
    main->lerping = 0.35f;
    main->characterScene = characterScene;
    main->charMeshHolder = holder;
    main->priceRefs = {{MainMenu::PriceType::PRICE_SOUL, "Soul"},     {MainMenu::PriceType::PRICE_GEMS, "Gem"},
                       {MainMenu::PriceType::PRICE_EQUIPED, "Check"}, {MainMenu::PriceType::PRICE_VIDEO, "Video"},
                       {MainMenu::PriceType::PRICE_LEVEL, "Star"},    {MainMenu::PriceType::PRICE_FREE, "Plus"},
                       {MainMenu::PriceType::PRICE_CHARACTER, "Lock"}};
    main->hintRefs = {{MainMenu::HintType::HINT_EQUIPED, "Check"},
                      {MainMenu::HintType::HINT_NEW, "Star"},
                      {MainMenu::HintType::HINT_SPECIAL, "Heart"}};
    // Walks the enum by value up to UNAVAILABLE_LEGS, so an entry added behind that one gets no
    // icon until the bound is moved. AVAILABLE gets the check mark and every other state the lock.
    for (int u = 0; u <= static_cast<int>(MainMenu::Unavailability::UNAVAILABLE_LEGS); ++u)
        main->lockRefs.push_back({static_cast<MainMenu::Unavailability>(u),
                                  u == static_cast<int>(MainMenu::Unavailability::AVAILABLE) ? "Check" : "Lock"});
    auto* play = Screen<CharacterMenu>("CharacterMenu", mainGo->transform(), 0, guiCamera);
    BuildPlayScreen(play, main);
    auto* shopLeft = Screen<ShopLeftMenu>("ShopLeftMenu", mainGo->transform(), -1, guiCamera);
    shopbuilder::BuildShopLeft(shopLeft);
    auto* shopRight = Screen<ShopRightMenu>("ShopRightMenu", mainGo->transform(), 1, guiCamera);
    // The right shop is given the left one as well, so the left shop has to be built first.
    shopbuilder::BuildShopRight(shopRight, shopLeft);
    auto* misc = Screen<MiscMenu>("MiscMenu", mainGo->transform(), 2, guiCamera);
    BuildChallenges(misc);
    GameObject* barGo = GameObject::Create("BaseDownMenu", mainGo->transform());
    // The bar has an overlay canvas of its own, not a world-space one like the screens, so it
    // keeps its place on the display while the screens slide.
    OverlayCanvas(barGo, 10);
    auto* bar = barGo->AddComponent<BaseDownMenu>();
    BuildBottomBar(bar, main);
    main->characterMenu = play;
    main->shopLeftMenu = shopLeft;
    main->shopRightMenu = shopRight;
    main->miscMenu = misc;
    main->baseMenu = bar;

    // The purchase effect.
    GameObject* particle = GameObject::CreateTemplate("BuyParticle");
    // The copies hang from the character holder, so they need the layer the character camera
    // draws; on the interface layer they would be missing from its picture.
    particle->SetLayer(LayerMask::NameToLayer("UICharacter"));
    auto* ps = particle->AddComponent<ParticleSystem>();
    // Only a starting value: CreateBuyParticle sets the currency's colour on each copy.
    ps->startColor = Color::white;

    GameObject* guiGo = Inactive("GUIController");
    auto* gui = guiGo->AddComponent<GUIController>();
    gui->guiCamera = guiCamera;
    gui->charSceneCamera = charCamera;
    gui->eventSystem = EventSystem::current();
    gui->magicCircle = circle;
    GameObject* shareCircle = nullptr;
    // The call also fills shareCircle, so it has to run before the circle is handed to the
    // controller.
    ShareMenu* share = sharescreen::BuildShareMenu(shareCircle);
    gui->magicShareCircle = shareCircle;
    gui->buyParticle = particle;
    // Two sources, so that a pop-up, warning or slide sound does not cut off the click played on
    // the other one.
    gui->guiActionSource = guiGo->AddComponent<AudioSource>();
    gui->guiHintSource = guiGo->AddComponent<AudioSource>();
    gui->guiActionSource->playOnAwake = false;
    gui->guiHintSource->playOnAwake = false;
    gui->clickSound = AudioClip::Load("Sounds/ui_click");
    gui->popUpSound = AudioClip::Load("Sounds/ui_popup");
    gui->warningSound = AudioClip::Load("Sounds/ui_warning");
    gui->slideSound = AudioClip::Load("Sounds/ui_slide");
    // A braced list is evaluated from left to right, so the builders run in this order, and the
    // controller later wakes and registers the menus in the same order, the main menu first.
    gui->menus = {main,
                  lobbyscreen::BuildLobbyMenu(guiCamera),
                  racescreen::BuildGameMenu(),
                  endscreen::BuildEndMenu(),
                  lobbyscreen::BuildLobbyRoomMenu(guiCamera),
                  share};
    // Waking the controller makes it go through the menus at once. Any earlier and the list would
    // still be empty, leaving the menus asleep and unregistered.
    guiGo->SetActive(true);
    racescreen::BuildTutorShow();
}
