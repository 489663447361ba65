/*
 * Builds the race screen's interface in code: the in-race display with its finish panel, the
 * tutorial bubbles and the score card. Small helpers make the nodes, pictures and labels, and the
 * three public Build functions store the resulting pointers in GameMenu, TutorShow and
 * ScoreCollectHolder. Kill lines, finish rows, road markers and bubbles are made as templates and
 * handed over as prefabs. Each root is switched off before its main component is added; only
 * BuildTutorShow switches its own on again, so the other two reach the caller inactive.
 */
#include "game/menus/RaceScreenBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/menus/AbilityHalo.h"
#include "game/menus/AllAvatarRoadPlane.h"
#include "game/menus/AnimCount.h"
#include "game/menus/FinishPanel.h"
#include "game/menus/GameMenu.h"
#include "game/menus/KillingStatusPanel.h"
#include "game/menus/KillingStatusText.h"
#include "game/menus/MenuLook.h"
#include "game/menus/ScoreCollectAnim.h"
#include "game/menus/ScoreCollectHolder.h"
#include "game/menus/StartCountdown.h"
#include "game/menus/StatFinPanel.h"
#include "game/menus/TutorHinter.h"
#include "game/menus/TutorShow.h"

#include <cmath>
#include <memory>

using namespace engine;
using namespace menulook;

namespace racescreen {

namespace {

// Text colour for light backgrounds such as the count rows, the bubbles and the gold row of the
// local player.
const Color kInk = Hex("#1B1840");
const Color kGold = Hex("#FFD23F");

// Fixes the image to the simple type with the last flag off; the two images that serve as a
// Button's graphic call Img directly with that flag on.
Image* Pic(RectTransform* rt, const char* sprite, Color c = Color::white) {
    return Img(rt, sprite, c, Image::Type::Simple, false);
}

Text* Plain(RectTransform* rt, const std::string& s, int size, Color c, TextAnchor a = TextAnchor::MiddleCenter) {
    return Label(rt, s, size, c, a, FontStyle::Bold, false);
}

// Stores the click as data, a target with a component name and a method name, where a lambda would
// keep a pointer to the template's own objects. The compiler does not check the two names, so
// renaming TutorHinter, OnJump or OnAbility means changing the strings passed here too.
void PersistentClick(Button* button, GameObject* target, const char* component, const char* method) {
    PersistentCall call;
    call.target = target;
    call.component = component;
    call.method = method;
    call.mode = PersistentCall::Mode::Void;
    button->onClick.calls.push_back(call);
}

// The countdown's ring: a soft gold band with a lit arc, so that its turning shows.
std::shared_ptr<Texture2D> RingTexture(int size) {
    auto tex = std::make_shared<Texture2D>(size, size);
    // Pixel indices run from 0 to size - 1, so the centre falls between two pixels for an even
    // size: 256 gives 127.5. The outer radius is then 126.5 and the inner one 99.45, which leaves
    // a clear pixel at the border for the soft edge.
    const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    const float outer = c - 1.0f, inner = c * 0.78f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The distance to the nearer rim, cut to the range 0 to 1, gives a soft edge one pixel
            // wide. With a size of 256, a radius of 126 gives 0.5, 110 gives 1 and 99 gives 0.
            const float edge = std::min(Mathf::Clamp01(outer - r), Mathf::Clamp01(r - inner));
            const float a = std::atan2(dy, dx);
            // Tripling the angle puts three bright peaks on the band, 120 degrees apart. At 0
            // degrees lit is 1 and the alpha 1.0; at 60 degrees the cosine is -1, so lit is 0 and
            // the alpha 0.75.
            const float lit = 0.5f + 0.5f * std::cos(a * 3.0f);
            Color col = Color::Lerp(Hex("#FF8A2A"), Hex("#FFE680"), lit);
            col.a = edge * (0.75f + 0.25f * lit);
            // A faint dark disc inside, for the digit to stand on.
            if (r < inner) col = Color(0.08f, 0.06f, 0.2f, 0.45f * Mathf::Clamp01(inner - r));
            tex->SetPixel(x, y, col);
        }
    tex->Apply();
    return tex;
}

// Makes a ring, a digit on top of it and a beep source, then hands the label to StartCountdown.
// The digit parameter is the font size of the number, not a value to show; the label itself starts
// empty.
StartCountdown* Countdown(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, float size, int digit,
                          int minValueToShow) {
    RectTransform* rt = Node(name, parent, anchor, anchor, {0.5f, 0.5f}, {size, size}, pos);
    RectTransform* ringRt = Centered("Ring", rt, {size, size});
    auto* ring = ringRt->gameObject()->AddComponent<RawImage>();
    // The texture has a fixed size and is scaled to the node, which is 250 units for the start and
    // 110 for the end. Each countdown draws its own copy.
    ring->texture = RingTexture(256);
    ring->raycastTarget = false;
    Text* t = Plain(Centered("Digit", rt, {size, size}, {0, -4}), "", digit, kGold);
    TextOutline(t, Hex("#7A2E00"), 4.0f);
    TextShadow(t, Color(0, 0, 0, 0.5f), {0, -6});
    auto* beep = rt->gameObject()->AddComponent<AudioSource>();
    beep->playOnAwake = false;
    beep->clip = AudioClip::Load("Sounds/ui_beep");
    auto* cd = rt->gameObject()->AddComponent<StartCountdown>();
    cd->text = t;
    cd->animateimage = true;
    cd->minValueToShow = minValueToShow;
    cd->rSpeed = 40.0f;
    return cd;
}

// A dark pill with an icon and an amount on the top band.
Text* HudCounter(Transform* parent, const char* name, Vector2 pos, const char* icon, Color accent) {
    // Anchor and pivot are both the top right corner, so pos places the pill's right edge. The two
    // counters at -312 and -124 are 176 wide and cover -488 to -312 and -300 to -124, which leaves
    // 12 units between them.
    RectTransform* rt = Node(name, parent, {1, 1}, {1, 1}, {1, 1}, {176, 56}, pos);
    Image* back = Img(rt, "Pill", Color(0.06f, 0.05f, 0.2f, 0.6f), Image::Type::Sliced, false);
    SoftShadow(back, 3.0f, 8.0f, 0.3f);
    RectTransform* rim = Fill("Rim", rt, -2);
    Img(rim, "Pill", accent.WithAlpha(0.35f), Image::Type::Sliced, false);
    rim->SetAsFirstSibling();
    Pic(Node("Icon", rt, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {64, 64}, {18, 2}), icon);
    // The label stretches with the pill, so its size is a difference: 176 - 70 = 106 units,
    // shifted 20 to the right, which covers 55 to 161. The icon ends at 50, so a wider icon needs
    // a larger shift.
    Text* t = Plain(Node("Amount", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-70, 0}, {20, 0}), "0", 30, Color::white);
    TextShadow(t);
    return t;
}

void BuildTopBand(GameMenu* menu, Transform* r) {
    RectTransform* band = Node("UpPanel", r, {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, 0});
    menu->upPanel = band;
    Pic(Fill("Shade", band), "FadeDown", Color(0.04f, 0.03f, 0.16f, 0.55f));

    // The place, big, on the left.
    RectTransform* plate = Node("Place", band, {0, 1}, {0, 1}, {0, 1}, {170, 96}, {22, -12});
    Image* plateImg = Img(plate, "Rounded", Hex("#5B3FD1"), Image::Type::Sliced, false);
    SoftShadow(plateImg, 4.0f, 10.0f, 0.4f);
    Img(Fill("Shine", plate, 5), "Rounded", Color(1, 1, 1, 0.12f), Image::Type::Sliced, false);
    // Sample text in the form the plate is sized for: the place number enlarged by a size tag, the
    // suffix in the label's own 32.
    menu->placeText = Label(Fill("Text", plate, 4), "<size=60>1</size> st", 32, kGold);
    TextOutline(menu->placeText.get(), Hex("#2A1470"), 3.0f);

    // The racers along the level.
    RectTransform* strip = Node("Road", band, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {400, 60}, {-80, -26});
    RectTransform* back = Node("Back", strip, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 16}, {0, 0});
    Image* track = Img(back, "Pill", Color(0.05f, 0.04f, 0.18f, 0.65f), Image::Type::Sliced, false);
    SoftShadow(track, 2.0f, 6.0f, 0.3f);
    Img(Node("Lane", back, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-16, 4}, {0, 0}), "Pill", Color(1, 1, 1, 0.25f),
        Image::Type::Sliced, false);
    Pic(Node("Start", strip, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {30, 30}, {-8, 0}), "Play", Hex("#35C759"));
    Pic(Node("Goal", strip, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {40, 40}, {14, 2}), "Trophy");
    // A template made without a parent, so its RectTransform is filled in by hand instead of
    // through Node. Anchored to the left middle, a copy's x position is measured from the left end
    // of the bar it is put under.
    GameObject* marker = GameObject::CreateTemplate("Marker");
    marker->SetLayer(uikit::kLayer);
    auto* markerRt = marker->AddComponent<RectTransform>();
    markerRt->SetAnchorMin({0, 0.5f});
    markerRt->SetAnchorMax({0, 0.5f});
    markerRt->SetPivot({0.5f, 0.5f});
    markerRt->SetSizeDelta({40, 40});
    auto* head = marker->AddComponent<Image>();
    head->SetSprite("RacerHead");
    head->raycastTarget = false;
    // The racer's colour, pointing up at its face (the local racer's hangs lower, under the strip).
    RectTransform* pin = Node("Colour", markerRt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {18, 14}, {0, -28});
    Pic(pin, "Triangle");
    auto* road = strip->gameObject()->AddComponent<AllAvatarRoadPlane>();
    road->RoadAvatarLockPrefab = markerRt;
    road->parentCanvas = back;
    road->back = back;
    road->startAt = 20.0f;
    road->endAt = 400.0f + 20.0f + 20.0f; // the far end 20 units inside the strip's right edge

    // Souls, gems and the menu on the right.
    menu->soulsText = HudCounter(band, "Souls", {-312, -18}, "Soul", Hex("#2FA8FF"));
    menu->gemsText = HudCounter(band, "Gems", {-124, -18}, "Gem", Hex("#E83E9C"));
    // The lambda holds a plain menu pointer, so the button must not outlive the menu; being a
    // descendant of the menu's object ties the two together.
    RoundButton(band, "Menu", {1, 1}, {-60, -46}, 70, Hex("#FF8A2A"), "Pause", [menu] { menu->OnMenu(); });
}

void BuildBottomBand(GameMenu* menu, Transform* r) {
    RectTransform* band = Node("DownPanel", r, {0, 0}, {1, 0}, {0.5f, 0}, {0, 230}, {0, 0});
    menu->downPanel = band;

    // The ability button, bottom left, with its halo behind.
    RectTransform* slot = Node("Ability", band, {0, 0}, {0, 0}, {0.5f, 0.5f}, {170, 170}, {120, 118});
    // Made before the face because siblings are drawn in order: the halo has to lie behind it,
    // with only the part beyond the 150 unit face showing.
    RectTransform* haloRt = Centered("Halo", slot, {170, 170});
    // Gives the glow and the ring one common alpha.
    haloRt->gameObject()->AddComponent<CanvasGroup>();
    Pic(Centered("Glow", haloRt, {200, 200}), "Glow", Hex("#FFD23F"));
    Pic(Centered("Ring", haloRt, {172, 172}), "Ring", Color(1.0f, 0.92f, 0.5f, 0.8f));
    auto* halo = haloRt->gameObject()->AddComponent<AbilityHalo>();
    halo->sizeToScale = 1.0f / 4.0f;
    menu->abilityParticle = halo;
    RectTransform* face = Centered("Face", slot, {150, 150});
    Image* faceImg = Img(face, "Circle", Hex("#5B3FD1"), Image::Type::Simple, false);
    SoftShadow(faceImg, 5.0f, 12.0f, 0.45f);
    Pic(Centered("Ring", face, {150, 150}), "Ring", Color(1, 1, 1, 0.85f));
    Pic(Centered("Inner", face, {118, 118}), "Circle", Hex("#7A5CFF"));
    Pic(Node("Shine", face, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {84, 34}, {0, 30}), "Pill",
        Color(1, 1, 1, 0.14f));
    RectTransform* iconRt = Centered("Icon", face, {96, 96});
    Image* icon = Img(iconRt, "Bolt", Color::white, Image::Type::Simple, true);
    // The slot shows an empty face until the icon is enabled through avatarImg. The same image is
    // the button's graphic, so enabling it belongs with giving it a sprite.
    icon->SetEnabled(false);
    auto* button = iconRt->gameObject()->AddComponent<Button>();
    button->targetGraphic = icon;
    button->onClick.AddListener([menu] { menu->UseAbility(); });
    menu->avatarImg = icon;

    // The jumps left, bottom right.
    RectTransform* jump = Node("Jump", band, {1, 0}, {1, 0}, {0.5f, 0.5f}, {128, 128}, {-110, 104});
    Image* jumpBack = Img(jump, "Circle", Color(0.06f, 0.05f, 0.2f, 0.5f), Image::Type::Simple, false);
    SoftShadow(jumpBack, 3.0f, 10.0f, 0.3f);
    Pic(Centered("Ring", jump, {128, 128}), "Ring", Color(1, 1, 1, 0.5f));
    menu->jumpIcon = Pic(Centered("Icon", jump, {84, 84}), "JumpDouble");
    // The order counts, since the list is read by index: entry 0 is the picture the icon starts
    // with, and entry 1 the single jump.
    menu->jumps = {Sprite::Find("JumpDouble"), Sprite::Find("Jump")};
}

// Builds one line of the finish card: an icon, the running amount and a coloured badge on the
// right for what is still to be counted, all handed to AnimCount. The row pivots on its centre, so
// y is the distance of its middle from the top of the list.
AnimCount* CountRow(Transform* rows, const char* name, float y, const char* icon, Color accent,
                    AnimCount::SoundType type) {
    RectTransform* row = Node(name, rows, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {380, 70}, {0, y});
    Image* pill = Img(row, "Pill", Hex("#EEF0F8"), Image::Type::Sliced, false);
    SoftShadow(pill, 2.0f, 6.0f, 0.2f);
    Pic(Node("Icon", row, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {74, 74}, {34, 2}), icon);
    Text* value =
        Plain(Node("Value", row, {0, 0}, {1, 1}, {0, 0.5f}, {-170, 0}, {80, 0}), "0", 38, kInk, TextAnchor::MiddleLeft);
    RectTransform* plusRt = Node("UnCount", row, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {110, 46}, {-14, 0});
    plusRt->gameObject()->AddComponent<CanvasGroup>();
    Img(plusRt, "Pill", accent, Image::Type::Sliced, false);
    Text* plus = Plain(Fill("Text", plusRt), "", 28, Color::white);
    TextShadow(plus, Color(0, 0, 0, 0.3f));
    auto* plusAnim = plusRt->gameObject()->AddComponent<Animator>();
    plusAnim->SetController(AnimatorController::Load("Animators/RaceScreen/UnCount"));
    auto* count = row->gameObject()->AddComponent<AnimCount>();
    count->text = value;
    count->textUnCount = plus;
    count->unCountAnimator = plusAnim;
    // Only the controller is handed over; at this point the row has no Animator of its own, unlike
    // the badge.
    count->rtimeanimcontroller = AnimatorController::Load("Animators/RaceScreen/Counter");
    count->soundType = type;
    row->gameObject()->SetActive(false);
    return count;
}

void BuildFinishPanel(GameMenu* menu, Transform* r) {
    RectTransform* root = Fill("FinishPanel", r);
    Pic(Fill("Dim", root), "Square", Color(0.04f, 0.03f, 0.16f, 0.45f));
    RectTransform* card = Centered("Card", root, {520, 400}, {0, 0});
    SoftShadow(Img(card, "Panel", Hex("#F6F7FB"), Image::Type::Sliced, false), 12.0f, 28.0f, 0.45f);
    Ribbon(card, "FINISH_TITLE", Hex("#35C759"), 320);
    RectTransform* rows = Node("Rows", card, {0, 1}, {1, 1}, {0.5f, 1}, {0, 260}, {0, -52});
    // The order is fixed by index, as the trophy row is fetched as entry 2 just below. Rows are 70
    // high and 82 apart, so the gaps are 12 units; the last one ends at 204 + 35 = 239, within the
    // 260 of the list.
    menu->animCountPanels = {
        CountRow(rows, "Souls", -40, "Soul", Hex("#2FA8FF"), AnimCount::SoundType::SOUND_TYPE_COIN),
        CountRow(rows, "Gems", -122, "Gem", Hex("#E83E9C"), AnimCount::SoundType::SOUND_TYPE_GEMS),
        CountRow(rows, "Trophies", -204, "Trophy", Hex("#FF8A2A"), AnimCount::SoundType::SOUND_TYPE_TROPHY)};
    menu->animCountPanels[2]->simpleCounter = 0.08f;
    // Centred 8 units above the card's lower edge, so the 84 unit button hangs 34 units below the
    // card.
    RectTransform* next = Node("Next", card, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {300, 84}, {0, 8});
    BigButton(next, "Continue", {300, 84}, {0, 0}, Hex("#35C759"), "Play", "CONTINUE", 34,
              [menu] { menu->ToFinishMenu(); });
    // Hidden separately from the rest of the card and passed to FinishPanel, so the way onward can
    // appear later than the counts.
    next->gameObject()->SetActive(false);
    auto* panel = root->gameObject()->AddComponent<FinishPanel>();
    panel->panel = next;
    auto* check = root->gameObject()->AddComponent<Animator>();
    check->SetController(AnimatorController::Load("Animators/RaceScreen/FinishCheck"));
    // Switched off in its own right as well as through the inactive menu; otherwise activating the
    // menu would show the finish card at the start of the race.
    root->gameObject()->SetActive(false);
    menu->finishPanel = panel;
}

// Template of one kill message. The root has no width and pivots on its right edge, and the pieces
// all start stacked at x 0 on that edge; their places along the line are not decided here, because
// they depend on how long the names are.
KillingStatusText* KillLineTemplate() {
    GameObject* go = GameObject::CreateTemplate("KillLine");
    go->SetLayer(uikit::kLayer);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({1, 0.5f});
    rt->SetSizeDelta({0, 32});
    go->AddComponent<CanvasGroup>();
    auto item = [&](const char* name, Vector2 size) {
        return Node(name, rt, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, size, {0, 0});
    };
    // First of the pieces, so that the names and icons are drawn over it.
    RectTransform* planeRt = item("Plane", {300, 32});
    Image* plane = Img(planeRt, "Pill", Color::white, Image::Type::Sliced, false);
    Text* who = Plain(item("Who", {260, 32}), "", 20, Color::white, TextAnchor::MiddleRight);
    TextShadow(who);
    Image* arrow = Pic(item("Arrow", {22, 22}), "Arrow");
    Image* ico = Pic(item("Ability", {30, 30}), "Bolt");
    Text* shooter = Plain(item("Shooter", {260, 32}), "", 20, Color::white, TextAnchor::MiddleRight);
    TextShadow(shooter);
    auto* line = go->AddComponent<KillingStatusText>();
    line->plane = plane;
    line->who = who;
    line->arrowIco = arrow;
    line->killIco = ico;
    line->shooter = shooter;
    // The local player killed, another kill, the local player killed by someone.
    line->statusColors = {Color(0.86f, 0.16f, 0.26f, 0.85f), Color(0.06f, 0.05f, 0.2f, 0.62f),
                          Color(0.16f, 0.66f, 0.30f, 0.85f)};
    return line;
}

// Template of one result row, with columns set by hand from the left edge. Icons are placed by
// their centre and texts by their left side: the sword at 104 is 30 wide and ends at 119, and its
// number starts at 122. Changing one column means checking its neighbours.
StatFinPanel* FinishRowTemplate() {
    GameObject* go = GameObject::CreateTemplate("StatFinPanel");
    go->SetLayer(uikit::kLayer);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({330, 50});
    auto* row = go->AddComponent<StatFinPanel>();
    // Made before the plane to lie behind it, and larger than the 330 by 50 row so that its edge
    // shows all round.
    RectTransform* glowRt = Centered("Glow", rt, {400, 110});
    row->glow = Pic(glowRt, "Glow", Color(1.0f, 0.85f, 0.3f, 0.7f));
    RectTransform* planeRt = Fill("Plane", rt);
    row->plane = Img(planeRt, "Pill", Color::white, Image::Type::Sliced, false);
    SoftShadow(row->plane.get(), 2.0f, 6.0f, 0.3f);
    // The number is aligned right in a box from 14 to 54 and the suffix aligned left from 56, so
    // the two stay side by side for one digit or two.
    row->placeNumber = Plain(Node("Place", rt, {0, 0}, {0, 1}, {0, 0.5f}, {40, 0}, {14, 0}), "1", 30, Color::white,
                             TextAnchor::MiddleRight);
    row->placeSufix = Plain(Node("Suffix", rt, {0, 0}, {0, 1}, {0, 0.5f}, {30, -14}, {56, 4}), "st", 16, Color::white,
                            TextAnchor::MiddleLeft);
    Pic(Node("KillIcon", rt, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {30, 30}, {104, 0}), "Sword");
    row->kills = Plain(Node("Kills", rt, {0, 0}, {0, 1}, {0, 0.5f}, {40, 0}, {122, 0}), "0", 22, Color::white,
                       TextAnchor::MiddleLeft);
    Pic(Node("DeathIcon", rt, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {30, 30}, {174, 0}), "Skull");
    row->death = Plain(Node("Deaths", rt, {0, 0}, {0, 1}, {0, 0.5f}, {40, 0}, {192, 0}), "0", 22, Color::white,
                       TextAnchor::MiddleLeft);
    Pic(Node("TimeIcon", rt, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {28, 28}, {244, 0}), "Clock");
    row->time = Plain(Node("Time", rt, {0, 0}, {0, 1}, {0, 0.5f}, {80, 0}, {262, 0}), "0.00", 22, Color::white,
                      TextAnchor::MiddleLeft);
    row->globalColor = Color(0.06f, 0.05f, 0.2f, 0.7f);
    row->localColor = Hex("#FFD23F");
    row->globalTextColor = Color::white;
    row->localTextColor = kInk;
    // Gathers the row's labels so they can be handled as a group; a label added to the row has to
    // be added here as well.
    row->texts = {row->placeNumber, row->placeSufix, row->kills, row->death, row->time};
    return row;
}

} // namespace

// The object is inactive before any component is added and is returned that way, so the pointers
// are all in place before the caller activates it. The build order is also the drawing order: the
// bands come first and the finish panel last, which puts its dimming over the feed and the
// countdowns.
GameMenu* BuildGameMenu() {
    GameObject* go = GameObject::Create("GameMenu");
    go->SetActive(false);
    OverlayCanvas(go, 5);
    Transform* r = go->transform();
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(AnimatorController::Load("Animators/RaceScreen/GameMenu"));
    auto* menu = go->AddComponent<GameMenu>();
    menu->menuID = AbstractMenu::MenuListID::GAME;

    BuildBottomBand(menu, r);
    BuildTopBand(menu, r);

    RectTransform* feed = Node("KillFeed", r, {1, 1}, {1, 1}, {1, 1}, {10, 10}, {-24, -150});
    auto* kills = feed->gameObject()->AddComponent<KillingStatusPanel>();
    kills->textPrefab = KillLineTemplate();
    // Lines are 32 units high, so a step of 38 leaves 6 between them; it is negative because y
    // grows upwards and the feed runs down.
    kills->yStep = -38.0f;
    menu->killingStatusPanel = kills;

    menu->startCountdown = Countdown(r, "StartCountdown", {0.5f, 0.5f}, {0, 40}, 250, 150, 3);
    menu->endLevelCountdown = Countdown(r, "EndCountdown", {0.5f, 1}, {0, -170}, 110, 60, 15);
    BuildFinishPanel(menu, r);
    menu->statFinPanel = FinishRowTemplate();
    return menu;
}

namespace {

// A bubble's root: its own canvas over the race screen, faded by a canvas group.
TutorHinter* BubbleRoot(const char* name, RectTransform*& root) {
    GameObject* go = GameObject::CreateTemplate(name);
    OverlayCanvas(go, 40);
    // The RectTransform comes with the overlay canvas, so this has to follow OverlayCanvas. The
    // result goes out through the reference, and BuildTutorShow uses one variable for three
    // bubbles, so a bubble's parts must be added before the next BubbleRoot call.
    root = go->GetComponent<RectTransform>();
    auto* hinter = go->AddComponent<TutorHinter>();
    hinter->alphaGroup = go->AddComponent<CanvasGroup>();
    return hinter;
}

// One dark mask of a bubble, stretched between anchors with offsets.
void Shade(TutorHinter* hinter, RectTransform* root, const char* name, Vector2 aMin, Vector2 aMax, Vector2 offMin,
           Vector2 offMax) {
    RectTransform* rt = Node(name, root, aMin, aMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The zero size and position given to Node are replaced here. Offsets are measured from the
    // anchors to the lower left and upper right corners, so a negative upper offset would pull the
    // mask in from its right or top anchor.
    rt->SetOffsetMin(offMin);
    rt->SetOffsetMax(offMax);
    Pic(rt, "Square", Color(0.03f, 0.02f, 0.12f, 0.62f));
    hinter->masks.emplace_back(rt->gameObject());
}

// A dark veil over everything but the hole (a rectangle in reference units from the bottom left).
void Veil(TutorHinter* hinter, RectTransform* root, Rect hole) {
    auto part = [&](const char* name, Vector2 aMin, Vector2 aMax, Vector2 offMin, Vector2 offMax) {
        Shade(hinter, root, name, aMin, aMax, offMin, offMax);
    };
    // The four parts meet without overlapping, since overlapping translucent masks would show as
    // darker bands. For the hole (45, 43, 150, 150) the left part covers x 0 to 45 at full height,
    // the bottom one y 0 to 43, the top one starts at y 193, and the right one starts at x 195
    // between y 43 and 193.
    part("MaskLeft", {0, 0}, {0, 1}, {0, 0}, {hole.x, 0});
    part("MaskBottom", {0, 0}, {1, 0}, {hole.x, 0}, {0, hole.y});
    part("MaskTop", {0, 0}, {1, 1}, {hole.x, hole.y + hole.height}, {0, 0});
    part("MaskRight", {0, 0}, {1, 0}, {hole.x + hole.width, hole.y}, {0, hole.y + hole.height});
}

// The tail sits on the lower or the upper edge, tailX units from the middle. Its sprite points up,
// so it is turned by 180 degrees for the lower edge. With its centre 10 units outside and a height
// of 26, it reaches 3 units into the panel, which hides the seam.
Text* Bubble(RectTransform* root, Vector2 anchor, Vector2 pos, Vector2 size, float tailX, bool tailDown) {
    RectTransform* bubble = Node("Bubble", root, anchor, anchor, {0.5f, 0.5f}, size, pos);
    SoftShadow(Img(bubble, "Panel", Color::white, Image::Type::Sliced, false), 6.0f, 16.0f, 0.4f);
    RectTransform* tail = Node("Tail", bubble, {0.5f, tailDown ? 0.0f : 1.0f}, {0.5f, tailDown ? 0.0f : 1.0f},
                               {0.5f, 0.5f}, {34, 26}, {tailX, tailDown ? -10.0f : 10.0f});
    if (tailDown) tail->SetLocalEulerAngles({0, 0, 180});
    Pic(tail, "Triangle");
    Text* t = Label(Fill("Text", bubble, 18), "", 28, kInk);
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    return t;
}

RectTransform* Ring(RectTransform* root, Vector2 anchor, Vector2 pos, float size) {
    RectTransform* ring = Node("Circle", root, anchor, anchor, {0.5f, 0.5f}, {size, size}, pos);
    Pic(ring, "Ring", kGold);
    return ring;
}

Button* Catcher(RectTransform* root, Vector2 aMin, Vector2 aMax, Vector2 offMin, Vector2 offMax, const char* method) {
    RectTransform* rt = Node("Press", root, aMin, aMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->SetOffsetMin(offMin);
    rt->SetOffsetMax(offMax);
    // Fully transparent, yet needed: a Button takes presses through a graphic, and this one gives
    // it an area without covering the scene.
    Image* hit = Img(rt, "Square", Color(1, 1, 1, 0), Image::Type::Simple, true);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = hit;
    b->transition = Selectable::Transition::None;
    PersistentClick(b, root->gameObject(), "TutorHinter", method);
    return b;
}

} // namespace

TutorShow* BuildTutorShow() {
    GameObject* go = GameObject::Create("TutorShow");
    go->SetActive(false);
    auto* show = go->AddComponent<TutorShow>();

    RectTransform* root = nullptr;
    TutorHinter* regular = BubbleRoot("HintRegular", root);
    // The plain hint has no masks, ring or press area, so nothing in it answers a touch; only its
    // text is filled in.
    regular->text = Bubble(root, {0.5f, 1}, {0, -200}, {620, 110}, 0, false);
    show->hinterPrefab = regular;

    TutorHinter* jump = BubbleRoot("HintJump", root);
    // The jump is a touch on the right two thirds: the veil covers the ability third.
    Shade(jump, root, "MaskLeft", {0, 0}, {0, 1}, {0, 0}, {430, 0});
    jump->imageCircle = Ring(root, {0.5f, 0.5f}, {300, -60}, 120);
    // A child of the ring, so it follows when the ring is moved or scaled.
    Pic(Node("Hand", jump->imageCircle.get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {70, 70}, {0, 0}),
        "JumpDouble");
    jump->text = Bubble(root, {0.5f, 0.5f}, {300, 130}, {460, 110}, 0, true);
    // Starts at the same 430 units where the mask ends, so the clear part of the screen is the
    // part that takes the press; change both together.
    Catcher(root, {0, 0}, {1, 1}, {430, 0}, {0, 0}, "OnJump");
    show->hinterPrefabJump = jump;

    TutorHinter* ability = BubbleRoot("HintAbility", root);
    // Matches the ability button's face: 45 + 75 = 120 and 43 + 75 = 118 are the centre of its
    // slot, and 150 is the face's size.
    Veil(ability, root, Rect(45, 43, 150, 150));
    ability->imageCircle = Ring(root, {0, 0}, {120, 118}, 204);
    // The bubble is centred at x 400, so a tail at -150 stands at 250, close to the ring, whose
    // right edge is at 120 + 102 = 222.
    ability->text = Bubble(root, {0, 0}, {400, 300}, {440, 110}, -150, true);
    ability->defaultText = "TUTOR_ABILITY";
    // A 170 unit square around the same centre, as large as the button's slot and 10 units wider
    // than the hole on each side, so a press slightly off the face still counts.
    Catcher(root, {0, 0}, {0, 0}, {35, 33}, {205, 203}, "OnAbility");
    show->hinterPrefabAbility = ability;

    // Only now, with the three prefabs assigned, does the object become active.
    go->SetActive(true);
    return show;
}

ScoreCollectHolder* BuildScoreHolder(Transform* parent) {
    RectTransform* rt = Node("ScoreHolder", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 300}, {0, 0});
    // Switched off before the components are added and returned like this; the caller activates
    // the card when it is due.
    rt->gameObject()->SetActive(false);
    rt->gameObject()->AddComponent<CanvasGroup>();
    SoftShadow(Img(rt, "Panel", Hex("#F6F7FB"), Image::Type::Sliced, false), 12.0f, 28.0f, 0.45f);
    Ribbon(rt, "SCORE_TITLE", Hex("#8E5BFF"), 300);
    auto* holder = rt->gameObject()->AddComponent<ScoreCollectHolder>();

    RectTransform* total = Node("Total", rt, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {440, 84}, {0, -90});
    Img(total, "Pill", Hex("#2A1A6B"), Image::Type::Sliced, false);
    Pic(Node("Star", total, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {76, 76}, {44, 2}), "Star");
    holder->scoreText =
        Label(Node("Score", total, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-90, 0}, {30, 0}), "", 44, Color::white);
    TextShadow(holder->scoreText.get());

    RectTransform* step = Node("Step", rt, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {360, 64}, {0, -180});
    Img(step, "Pill", Hex("#E9ECF5"), Image::Type::Sliced, false);
    holder->imageBonus = Pic(Node("Picture", step, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {62, 62}, {34, 2}), "Soul");
    holder->animScoreText =
        Plain(Node("Label", step, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, 0}, {30, 0}), "", 30, Hex("#5B3FD1"));
    auto* stepAnimator = step->gameObject()->AddComponent<Animator>();
    stepAnimator->SetController(AnimatorController::Load("Animators/RaceScreen/ScoreStep"));
    holder->stepAnimator = stepAnimator;
    // Sits on the same object as the step's Animator, while the holder is on the card's root,
    // hence the pointer back.
    step->gameObject()->AddComponent<ScoreCollectAnim>()->scoreCollectHolder = holder;
    // The pictures are told apart by position alone, from 0 for the soul to 5 for the star, so new
    // ones belong at the end. Entry 0 is also the sprite the step starts with.
    holder->images = {Sprite::Find("Soul"),   Sprite::Find("Gem"),   Sprite::Find("Sword"),
                      Sprite::Find("Trophy"), Sprite::Find("Clock"), Sprite::Find("Star")};

    RectTransform* note = Node("Note", rt, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {480, 40}, {0, 34});
    Img(note, "Pill", Hex("#FFE9C7"), Image::Type::Sliced, false);
    holder->noScoreText = Label(Fill("Text", note, 6), "", 20, Hex("#9A5A00"));
    note->gameObject()->SetActive(false);

    // A second Animator, for the card as a whole; unlike the step's, it is not stored in the
    // holder, so it has to be reached through the object.
    auto* animator = rt->gameObject()->AddComponent<Animator>();
    animator->SetController(AnimatorController::Load("Animators/RaceScreen/ScoreHolder"));
    return holder;
}

} // namespace racescreen
