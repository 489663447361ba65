/*
 * Builds the two lobby screens and their racer card as object trees, and draws pictures of levels.
 * BuildLobbyMenu and BuildLobbyRoomMenu both start with LobbyScreen, which makes an inactive
 * screen, adds the shared parts and fills in the card and toast templates; each then adds its own
 * panels and buttons. The builders write the labels and images that change into the menu's fields,
 * so the menu can update them without a search. LevelPicture stands apart: it gives a painter to a
 * sprite and keeps the sprite on the level.
 */
#include "game/menus/LobbyBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/menus/LobbyInfoPanel.h"
#include "game/menus/LobbyMenu.h"
#include "game/menus/LobbyRoomMenu.h"
#include "game/menus/MenuLook.h"
#include "game/missions/TopPopChallangeMess.h"
#include "game/race/Level.h"
#include "game/race/LevelSky.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace menulook;

namespace lobbyscreen {

namespace {

constexpr int kUI = uikit::kLayer;
const Color kInk = Hex("#2E3350");

// A full-screen menu drawn by the interface camera, below the characters standing on its cards.
template <class T> T* Screen(const char* name, Camera* guiCamera, Color top, Color bottom) {
    // The object is switched off before its children are built, so a half-made screen is never
    // shown. It stays off when returned; showing it is left to the caller.
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    go->SetLayer(kUI);
    CameraCanvas(go, guiCamera, 100.0f, -20);
    Transform* r = go->transform();
    Img(Fill("Base", r), nullptr, bottom, Image::Type::Simple);
    Img(Fill("Backdrop", r), "FadeDown", top, Image::Type::Simple)->raycastTarget = false;
    Decorate(r);
    return go->AddComponent<T>();
}

void Title(Transform* r, const char* key) {
    Text* t = LocalLabel(Node("Title", r, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {700, 64}, {0, -14}), key, 40, Color::white);
    TextOutline(t, Color(0.1f, 0.05f, 0.3f, 0.45f), 2.0f);
    TextShadow(t, Color(0.05f, 0.02f, 0.2f, 0.5f), {0, -3});
}

// The coming level: its picture, name and difficulty on a white panel under the title.
void LevelPanel(LobbyBase* menu, Transform* r) {
    RectTransform* panel = Node("Level", r, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {560, 132}, {0, -86});
    SoftShadow(Img(panel, "Panel", Color(1, 1, 1, 0.96f)), 6.0f, 18.0f, 0.35f);
    RectTransform* frame = Node("PreviewFrame", panel, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {200, 112}, {10, 0});
    Img(frame, "Rounded", Hex("#DCD6F7"))->raycastTarget = false;
    menu->levelPreview =
        Img(Fill("Preview", frame, 4), nullptr, Color(0.5f, 0.5f, 0.5f, 1), Image::Type::Simple, false);
    // Text here stretches with the panel: a width of -236 on 560 gives 324. Starting at 226, which
    // is 16 past the frame's right edge at 210, it ends at 550 and leaves 10 free on the right.
    LocalLabel(Node("Caption", panel, {0, 1}, {1, 1}, {0, 1}, {-236, 30}, {226, -12}), "LOBBY_NEXT_LEVEL", 18,
               Hex("#8A8FB0"), TextAnchor::MiddleLeft);
    menu->levelName = Label(Node("Name", panel, {0, 1}, {1, 1}, {0, 1}, {-236, 44}, {226, -40}), "", 30, kInk,
                            TextAnchor::MiddleLeft);
    menu->levelName->resizeTextForBestFit = true;
    menu->levelName->resizeTextMinSize = 18;
    menu->levelName->resizeTextMaxSize = 30;
    RectTransform* pill = Node("Difficulty", panel, {0, 0}, {0, 0}, {0, 0}, {150, 36}, {226, 14});
    menu->difficultImage = Img(pill, "Pill", Color::white, Image::Type::Sliced, false);
    Img(Node("Bolt", pill, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {26, 26}, {22, 0}), "Bolt", Color::white,
        Image::Type::Simple, false);
    menu->difficultText =
        Label(Node("Text", pill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-36, 0}, {14, 0}), "", 20, Color::white);
    TextShadow(menu->difficultText.get(), Color(0, 0, 0, 0.3f));
    menu->difficultColors = {Hex("#35C759"), Hex("#FF9F1C"), Hex("#FF3B5C")};
}

// Racers in the room out of its places, bottom left.
void CounterPill(LobbyBase* menu, Transform* r) {
    RectTransform* pill = Node("Counter", r, {0, 0}, {0, 0}, {0, 0.5f}, {210, 60}, {40, 52});
    Img(pill, "Pill", Color(0.05f, 0.06f, 0.20f, 0.55f))->raycastTarget = false;
    Img(Node("Icon", pill, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {46, 46}, {34, 0}), "RacerHead", Color::white,
        Image::Type::Simple, false);
    Text* t = Label(Node("Count", pill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-70, 0}, {26, 0}), "", 30, Color::white);
    TextShadow(t);
    menu->connectedCounterText = t;
}

// A round badge with a big number and a caption under it.
Text* Dial(Transform* parent, const char* name, Vector2 pos, Color color, const char* captionKey) {
    // The position is the badge's centre measured from the parent's top right corner, so x must be
    // negative to stay inside: -140 with a width of 132 leaves 74 to the edge.
    RectTransform* rt = Node(name, parent, {1, 1}, {1, 1}, {0.5f, 0.5f}, {132, 132}, pos);
    Image* back = Img(rt, "Circle", color, Image::Type::Simple, false);
    SoftShadow(back, 5.0f, 14.0f, 0.4f);
    Img(Centered("Ring", rt, {112, 112}), "Ring", Color(1, 1, 1, 0.55f), Image::Type::Simple, false);
    Text* number = Label(Centered("Number", rt, {110, 70}, {0, 4}), "", 52, Color::white);
    TextShadow(number, Color(0, 0, 0, 0.3f), {0, -3});
    Text* caption = LocalLabel(Node("Caption", rt, {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {220, 30}, {0, -8}), captionKey, 20,
                               Color::white);
    TextShadow(caption);
    return number;
}

Button* Back(Transform* r, LobbyBase* menu) {
    return RoundButton(r, "Back", {0, 1}, {70, -70}, 76, Hex("#FF8A2A"), "Back", [menu] { menu->ToMainMenu(); });
}

// ---- the level picture

Color Mix(Color a, Color b, float t) {
    // Blends channel by channel: t 0 gives a, t 1 gives b, and a red of 0.8 against 0.2 at t 0.35
    // gives 0.59. Alpha comes out as 1 whatever the inputs had, so the painted ground is opaque.
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

void Hills(Geometry& g, const Rect& r, float base, float height, float phase, float waves, Color c) {
    std::vector<Vector2> pts;
    const int n = 40;
    pts.push_back({r.xMax(), r.yMin()});
    // Walks the ridge from right to left in 41 points, between the two bottom corners; the reverse
    // below then turns the outline round to run from the bottom left corner over the ridge to the
    // bottom right.
    for (int i = n; i >= 0; --i) {
        const float u = static_cast<float>(i) / n;
        const float h = base + height * (0.5f + 0.5f * std::sin(u * waves * 6.2831853f + phase));
        pts.push_back({r.xMin() + u * r.width, r.yMin() + h * r.height});
    }
    pts.push_back({r.xMin(), r.yMin()});
    std::reverse(pts.begin(), pts.end());
    ShapeBuilder::Fill(g, pts, ShapeFill{c, c, GradientMode::None, {}}, false);
}

// A piece of road: a body from the picture's bottom up to v, with a lit strip along its top. In a
// picture 112 high, v 0.30 puts the top at 33.6 and the strip is 6.72 thick. The strip is filled
// last because it overlaps the body.
void Block(Geometry& g, const Rect& r, float u0, float u1, float v, Color body, Color top) {
    const float x0 = r.xMin() + u0 * r.width, x1 = r.xMin() + u1 * r.width, y = r.yMin() + v * r.height;
    std::vector<Vector2> pts;
    ShapeBuilder::RectOutline(pts, Rect::MinMaxRect(x0, r.yMin(), x1, y));
    ShapeBuilder::Fill(g, pts, ShapeFill{body, body, GradientMode::None, {}}, true);
    pts.clear();
    ShapeBuilder::RectOutline(pts, Rect::MinMaxRect(x0, y - 0.06f * r.height, x1, y));
    ShapeBuilder::Fill(g, pts, ShapeFill{top, top, GradientMode::None, {}}, true);
}

// The painter runs after this function has returned, so the lambda copies the four colours.
// Positions are shares of r, which lets the same picture be drawn at another size, and the
// painting goes from back to front: sky, sun, hills, road.
Sprite::Painter LevelPainter(Color skyTop, Color skyBottom, Color ground, Color lit) {
    return [=](Geometry& g, const Rect& r, const SpritePaint&) {
        std::vector<Vector2> pts;
        ShapeBuilder::RectOutline(pts, r);
        ShapeBuilder::Fill(g, pts, ShapeFill{skyBottom, skyTop, GradientMode::Vertical, r}, false);
        pts.clear();
        const Vector2 sun{r.xMin() + 0.78f * r.width, r.yMin() + 0.74f * r.height};
        ShapeBuilder::EllipseOutline(pts, sun, {0.09f * r.height * 1.6f, 0.09f * r.height * 1.6f}, 32);
        ShapeBuilder::Fill(g, pts, ShapeFill{Color(1, 0.97f, 0.85f, 0.9f), Color::white, GradientMode::None, {}}, true);
        // The farther ridge takes 35 percent of the ground colour and the nearer 65, so distance
        // fades towards the sky. The nearer one is lower and painted second, which leaves the far
        // crests showing.
        Hills(g, r, 0.30f, 0.22f, 0.6f, 1.6f, Mix(skyBottom, ground, 0.35f));
        Hills(g, r, 0.18f, 0.16f, 2.4f, 2.3f, Mix(skyBottom, ground, 0.65f));
        const Color body = Mix(ground, Color(0.1f, 0.08f, 0.2f, 1), 0.35f);
        // Three stretches at different heights with two gaps, 0.30 to 0.38 and 0.62 to 0.70 of the
        // width.
        Block(g, r, 0.00f, 0.30f, 0.22f, body, lit);
        Block(g, r, 0.38f, 0.62f, 0.30f, body, lit);
        Block(g, r, 0.70f, 1.00f, 0.18f, body, lit);
    };
}

} // namespace

// The first call for a level draws and stores the sprite; later calls return the stored one at the
// second check, so a change to the sky colours or the difficulty afterwards doesn't alter the
// picture. A level that came with its own preview keeps it.
std::shared_ptr<Sprite> LevelPicture(Level* level) {
    if (!level) return nullptr;
    if (level->mapPreview) return level->mapPreview;
    Color top(0.25f, 0.55f, 0.92f, 1), bottom(0.8f, 0.92f, 1, 1);
    if (const LevelSky* sky = level->GetComponent<LevelSky>()) {
        top = sky->skyTopColor;
        bottom = sky->skyBottomColor;
    }
    // The road's colours by the level's difficulty: meadow grass, canyon rock, glacier ice.
    static const Color grounds[] = {Hex("#4FA83D"), Hex("#B45A2C"), Hex("#6F8FC0")};
    static const Color lits[] = {Hex("#9BE36A"), Hex("#F2A65A"), Hex("#E8F6FF")};
    // Both tables have three entries, so a difficulty outside 0..2 is pulled to the nearest end: 5
    // reads entry 2, -1 reads entry 0.
    const int d = std::clamp(level->difficult(), 0, 2);
    level->mapPreview = Sprite::Drawn("LevelPicture/" + level->gameObject()->name(), {200, 112}, 0.0f,
                                      LevelPainter(top, bottom, grounds[d], lits[d]));
    return level->mapPreview;
}

// Each call makes a separate template, so the two screens don't share one. The visible parts are
// built first and the component gets its references at the end; SetData and BuildCharacter work
// through those.
LobbyInfoPanel* CardTemplate() {
    GameObject* go = GameObject::CreateTemplate("LobbyCard");
    go->SetLayer(kUI);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({172, 178});
    SoftShadow(Img(rt, "Card", Color::white, Image::Type::Sliced, false), 4.0f, 12.0f, 0.3f);
    // The stage is 172 - 14 = 158 wide and 128 tall, 7 below the top. That leaves 43 of the card's
    // 178 at the bottom for the dot and the name.
    RectTransform* stage = Node("Stage", rt, {0, 1}, {1, 1}, {0.5f, 1}, {-14, 128}, {0, -7});
    Img(stage, "Rounded", Hex("#A58BFF"), Image::Type::Sliced, false);
    Img(Node("Shine", stage, {0, 1}, {1, 1}, {0.5f, 1}, {0, 64}, {0, 0}), "FadeDown", Color(1, 1, 1, 0.28f),
        Image::Type::Simple, false);
    Img(Centered("Glow", stage, {130, 130}, {0, 4}), "Glow", Color(1, 1, 1, 0.45f), Image::Type::Simple, false);
    Img(Node("Pedestal", stage, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {112, 26}, {0, 18}), "Circle", Hex("#6C4FD8"),
        Image::Type::Simple, false);
    Img(Node("PedestalTop", stage, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {104, 20}, {0, 21}), "Circle", Hex("#CFC3FF"),
        Image::Type::Simple, false);
    Image* empty = Img(Centered("Waiting", stage, {70, 70}, {0, 8}), "RacerHead", Color(1, 1, 1, 0.35f),
                       Image::Type::Simple, false);
    // The scale of 44 lives on the holder because BuildCharacter sets the character's own scale to
    // 1; change the size of the racers here.
    RectTransform* holder = Node("Character", stage, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {10, 10}, {0, 22});
    holder->SetLocalScale({44, 44, 44});
    RectTransform* nameRt = Node("Name", rt, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {150, 34}, {10, 22});
    Text* name = Label(nameRt, "", 16, kInk, TextAnchor::MiddleCenter, FontStyle::Bold, false);
    // A long name may run past the 150 wide box instead of wrapping; SetData measures the text
    // itself to place the dot.
    name->horizontalOverflow = HorizontalWrapMode::Overflow;
    // The x of -60 is only a start: SetData moves the dot to the left of the name. Both have the
    // same anchors, which is what lets it compare their positions.
    RectTransform* dotRt = Node("Color", rt, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {18, 18}, {-60, 22});
    Image* dot = Img(dotRt, "Circle", Color::white, Image::Type::Simple, false);
    Text* device = Label(Node("Device", rt, {0, 1}, {1, 1}, {0.5f, 1}, {-20, 22}, {0, -10}), "", 14,
                         Color(1, 1, 1, 0.8f), TextAnchor::MiddleLeft);
    auto* card = go->AddComponent<LobbyInfoPanel>();
    card->deviceText = device;
    card->userNameText = name;
    card->color = dot;
    card->characterHoler = holder;
    card->emptyMark = empty;
    return card;
}

// The lobbies' own toast template: the challenge toast, allowed to show while a lobby waits. It stays
// inactive under the screen; each toast is a copy of it.
GameObject* LobbyToast(Transform* parent) {
    GameObject* base = Resources::Load("PopUpParts/TopPopChallangeMess");
    if (!base) return nullptr;
    // The flag is set on a copy, so the loaded toast itself keeps its own value.
    GameObject* copy = Instantiate(base, parent, false);
    copy->SetActive(false);
    if (auto* mess = copy->GetComponent<TopPopChallangeMess>()) mess->canShowinLobby = true;
    return copy;
}

// What both lobbies show: title, back button, the level, the place counter, the cards and the toasts.
template <class T>
T* LobbyScreen(const char* name, Camera* guiCamera, Color top, Color bottom, AbstractMenu::MenuListID id,
               const char* titleKey) {
    auto* menu = Screen<T>(name, guiCamera, top, bottom);
    menu->menuID = id;
    Transform* r = menu->transform();
    Title(r, titleKey);
    Back(r, menu);
    LevelPanel(menu, r);
    CounterPill(menu, r);
    menu->lobbyInfoPanelPrefab = CardTemplate();
    menu->messprefab = LobbyToast(r);
    return menu;
}

// The screen has two full-size groups, Online and Offline, and LobbyMenu::SetOfflineModeMenuActive
// shows one and hides the other. That is why both dials can use the same spot.
LobbyMenu* BuildLobbyMenu(Camera* guiCamera) {
    auto* menu = LobbyScreen<LobbyMenu>("LobbyMenu", guiCamera, Hex("#3FA0FF"), Hex("#1B2A7A"),
                                        AbstractMenu::MenuListID::LOBBY, "MENU_LOBBY");
    Transform* r = menu->transform();

    RectTransform* onlineRt = Fill("Online", r);
    GameObject* online = onlineRt->gameObject();
    menu->WaitText = Dial(onlineRt, "Countdown", {-140, -150}, Hex("#FF8A2A"), "LOBBY_STARTS_IN");
    menu->forcePlayBtn = BigButton(onlineRt, "PlayNow", {270, 78}, {470, -306}, Hex("#35C759"), "Play",
                                   "LOBBY_PLAY_NOW", 30, [menu] { menu->PlayWithNoChecking(); });
    menu->onlineModeMenu = online;

    RectTransform* offlineRt = Fill("Offline", r);
    GameObject* offline = offlineRt->gameObject();
    menu->disconnectTimerText = Dial(offlineRt, "Reconnect", {-140, -150}, Hex("#8E5BFF"), "LOBBY_RECONNECT_IN");
    RectTransform* status = Node("Status", offlineRt, {0, 1}, {0, 1}, {0, 1}, {240, 120}, {40, -130});
    Img(status, "Panel", Color(0.05f, 0.06f, 0.20f, 0.55f))->raycastTarget = false;
    Img(Node("Icon", status, {0, 1}, {0, 1}, {0.5f, 0.5f}, {40, 40}, {34, -30}), "Cross", Hex("#FF5A6E"),
        Image::Type::Simple, false);
    LocalLabel(Node("Head", status, {0, 1}, {1, 1}, {0, 0.5f}, {-64, 34}, {58, -30}), "LOBBY_OFFLINE", 20, Color::white,
               TextAnchor::MiddleLeft);
    menu->disconnectStatusText =
        Label(Node("Text", status, {0, 0}, {1, 0}, {0.5f, 0}, {-24, 62}, {0, 10}), "connecting...", 18,
              Color(1, 1, 1, 0.85f), TextAnchor::MiddleCenter, FontStyle::Normal);
    BigButton(offlineRt, "Reconnect", {200, 70}, {110, -306}, Hex("#2FA8FF"), "Arrow", "LOBBY_RECONNECT", 24,
              [menu] { menu->OnRecconectPress(); });
    BigButton(offlineRt, "PlayWithBots", {330, 78}, {440, -306}, Hex("#35C759"), "Play", "LOBBY_PLAY_BOTS", 24,
              [menu] { menu->RunWithBots(); });
    // Hidden to begin with, so the screen opens on the online group.
    offline->SetActive(false);
    menu->offlineModeMenu = offline;
    return menu;
}

// Has no online and offline groups and no countdown dial: the room's name takes the top right
// corner, and the start button takes the place and size that PlayNow has in the other lobby.
LobbyRoomMenu* BuildLobbyRoomMenu(Camera* guiCamera) {
    auto* menu = LobbyScreen<LobbyRoomMenu>("LobbyRoomMenu", guiCamera, Hex("#4FD1A5"), Hex("#14506A"),
                                            AbstractMenu::MenuListID::LOBBY_ROOM, "MENU_LOBBY_ROOM");
    Transform* r = menu->transform();

    // The room's name, to tell the friends.
    RectTransform* room = Node("Room", r, {1, 1}, {1, 1}, {1, 1}, {250, 132}, {-28, -86});
    SoftShadow(Img(room, "Panel", Color(1, 1, 1, 0.96f)), 6.0f, 18.0f, 0.35f);
    RectTransform* head = Node("Head", room, {0, 1}, {1, 1}, {0.5f, 1}, {-24, 40}, {0, -10});
    Img(head, "Pill", Hex("#4FD1A5"), Image::Type::Sliced, false);
    Img(Node("Icon", head, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {28, 28}, {22, 0}), "Heart", Color::white,
        Image::Type::Simple, false);
    TextShadow(LocalLabel(Node("Text", head, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 0}, {14, 0}), "LOBBY_ROOM", 20,
                          Color::white));
    menu->roomName = Label(Node("Name", room, {0, 0}, {1, 0}, {0.5f, 0}, {-24, 62}, {0, 12}), LobbyRoomMenu::LOADING,
                           30, kInk, TextAnchor::MiddleCenter, FontStyle::Bold, false);
    menu->roomName->resizeTextForBestFit = true;
    menu->roomName->resizeTextMinSize = 14;
    menu->roomName->resizeTextMaxSize = 30;
    LocalLabel(Node("Hint", r, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {540, 40}, {-40, 52}), "LOBBY_ROOM_HINT", 18,
               Color(1, 1, 1, 0.85f));
    menu->runBtn = BigButton(r, "Run", {270, 78}, {470, -306}, Hex("#FF8A2A"), "Play", "LOBBY_RUN", 32,
                             [menu] { menu->PlayWithNoChecking(); });
    return menu;
}

} // namespace lobbyscreen
