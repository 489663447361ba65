/*
 * Builds a complete shop menu in code, object by object, from the engine's UI kit helpers.
 * BuildMenuPanel makes the root canvas, then the backdrop, the counters, the shop panel and the
 * panel's contents; Counter, Card and Badge hang their pieces under whichever parent they are
 * given. Later siblings draw over earlier ones, so the order of the calls is part of the picture.
 * Positions and sizes are in units of a 1280 x 720 reference screen. Amounts, prices and the
 * selected tab are fixed values with no game state behind them.
 */
#include "MenuPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiKit.h"

using namespace engine;
using namespace engine::uikit;

namespace {

// The panel's buttons: a larger icon the caption sits closer to, an outlined caption.
ButtonLook PanelButton() {
    // Fields not set here keep ButtonLook's own defaults. Both big buttons at the foot of the
    // panel share this look.
    ButtonLook look;
    look.iconSize = 0.52f;
    look.iconClear = 0.75f;
    look.outline = Color(0, 0, 0, 0.28f);
    look.shadowOffset = {0, -3};
    return look;
}

// A counter at the top: a dark pill with the currency's icon, the amount and a small plus button.
void Counter(Transform* parent, const char* name, float x, const char* icon, const std::string& amount, Color accent) {
    // Anchors and pivot are all the top left corner, so x is the pill's left edge. The callers
    // step x by 230, which leaves 20 between pills 210 wide.
    RectTransform* rt = Node(name, parent, {0, 1}, {0, 1}, {0, 1}, {210, 52}, {x, -18});
    Image* pill = Img(rt, "Pill", Color(0.05f, 0.06f, 0.20f, 0.55f));
    pill->raycastTarget = false;
    // Centred 20 in from the left and larger than the pill, so it spans -11 to 51 and overhangs
    // the left end.
    RectTransform* irt = Node("Icon", rt, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {62, 62}, {20, 2});
    Img(irt, icon, Color::white, Image::Type::Simple);
    // Stretched over the pill less 110, so 100 wide and centred: 55 to 155, between the icon's end
    // at 51 and the plus button's start at 164. A wider icon or button needs a larger cut here.
    RectTransform* trt = Node("Amount", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-110, 0}, {0, 0});
    Text* t = Label(trt, amount, 26, Color::white, TextAnchor::MiddleCenter);
    TextShadow(t);
    RectTransform* prt = Node("Plus", rt, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {40, 40}, {-6, 0});
    Img(prt, "Circle", accent, Image::Type::Simple);
    prt->gameObject()->AddComponent<Button>();
    RectTransform* pi = Centered("Icon", prt, {26, 26});
    Img(pi, "Plus", Color::white, Image::Type::Simple)->raycastTarget = false;
}

struct CardInfo {
    // Used twice: as the card object's name and as its caption.
    const char* name;
    const char* icon;
    // Colour of the card's top as a hex string, read by Hex.
    const char* header;
    const char* currency; // nullptr: owned
    // Shown as written, and not read when currency is nullptr.
    const char* price;
    bool locked;
    bool isNew = false;
};

// A small tilted label in a card's corner.
void Badge(Transform* parent, const char* text, Color color, Vector2 pos, float angle) {
    // Pinned to the parent's top right corner by its own centre, so pos moves the centre and the
    // tilt turns about it. With pos {-20, -6} the untilted label sticks out 15 to the right and 9
    // above.
    RectTransform* rt = Node("Badge", parent, {1, 1}, {1, 1}, {0.5f, 0.5f}, {70, 30}, pos);
    rt->SetLocalEulerAngles({0, 0, angle});
    Image* img = Img(rt, "Pill", color);
    SoftShadow(img, 3.0f, 6.0f, 0.3f);
    Text* t = Label(Fill("Label", rt), text, 17, Color::white);
    TextShadow(t, Color(0, 0, 0, 0.3f), {0, -1.5f});
}

// The heights add up to the card's 268: 8 margin, 150 header, 14 gap, 30 name, 4 gap, 48 price or
// owned strip, 14 margin. Changing one part means moving the others. No position is passed for the
// card itself because the row's layout group places it.
void Card(Transform* parent, const CardInfo& info) {
    RectTransform* rt = Node(info.name, parent, {0, 1}, {0, 1}, {0, 1}, {170, 268}, {});
    Image* back = Img(rt, "Card", Color::white);
    SoftShadow(back, 4.0f, 10.0f, 0.25f);
    // The coloured top of the card with a soft light behind the icon.
    RectTransform* head = Node("Header", rt, {0, 1}, {1, 1}, {0.5f, 1}, {-16, 150}, {0, -8});
    Img(head, "Rounded", Hex(info.header));
    RectTransform* glow = Centered("Glow", head, {150, 150}, {0, 4});
    Img(glow, "Glow", Color(1, 1, 1, 0.7f), Image::Type::Simple)->raycastTarget = false;
    RectTransform* icon = Centered("Icon", head, {96, 96}, {0, 6});
    Img(icon, info.icon, Color::white, Image::Type::Simple)->raycastTarget = false;
    RectTransform* nrt = Node("Name", rt, {0, 0}, {1, 0}, {0.5f, 0}, {-12, 30}, {0, 66});
    Label(nrt, info.name, 21, Hex("#2E3350"));
    if (info.currency) {
        RectTransform* brt = Node("Price", rt, {0, 0}, {1, 0}, {0.5f, 0}, {-24, 48}, {0, 14});
        Image* face = Img(brt, "Button", info.locked ? Hex("#9AA0B4") : Hex("#35C759"));
        // The button sits on the whole card, so a tap anywhere on it counts, while the price strip
        // is the graphic that shows the press.
        rt->gameObject()->AddComponent<Button>()->targetGraphic = face;
        RectTransform* irt = Node("Currency", brt, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 30}, {14, 2});
        Img(irt, info.currency, Color::white, Image::Type::Simple)->raycastTarget = false;
        RectTransform* prt = Node("Amount", brt, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-40, 40}, {14, 2});
        // These two calls replace the anchors and size given to Node, leaving its pivot and offset
        // in force. The box becomes the full height of the strip and 146 - 44 = 102 wide, shifted
        // right to make room for the currency icon.
        prt->SetAnchors({0, 0}, {1, 1});
        prt->SetSizeDelta({-44, 0});
        Text* t = Label(prt, info.price, 22, Color::white);
        TextShadow(t, Color(0, 0, 0, 0.3f), {0, -2});
    } else {
        // Same place and size as the price strip, but an owned card gets no Button.
        RectTransform* brt = Node("Owned", rt, {0, 0}, {1, 0}, {0.5f, 0}, {-24, 48}, {0, 14});
        Img(brt, "Pill", Hex("#E9ECF5"));
        RectTransform* crt = Node("Check", brt, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {26, 26}, {18, 0});
        Img(crt, "Check", Hex("#35C759"), Image::Type::Simple);
        RectTransform* trt = Node("Label", brt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 0}, {14, 0});
        Label(trt, "OWNED", 20, Hex("#35C759"));
    }
    if (info.isNew) Badge(rt, "NEW", Hex("#FF3B5C"), {-20, -6}, -12.0f);
    if (info.locked) {
        // Repeats the header's rectangle exactly, so the two must change together. Created last,
        // it dims the header and its icon while the name and price below stay clear.
        RectTransform* lrt = Node("Locked", rt, {0, 1}, {1, 1}, {0.5f, 1}, {-16, 150}, {0, -8});
        Img(lrt, "Rounded", Color(0.08f, 0.08f, 0.2f, 0.55f));
        RectTransform* lock = Centered("Lock", lrt, {64, 64}, {0, 10});
        Img(lock, "Lock", Color::white, Image::Type::Simple);
        RectTransform* lvl = Centered("Level", lrt, {150, 30}, {0, -44});
        Text* t = Label(lvl, "LEVEL 12", 18, Color::white);
        TextShadow(t);
    }
}

} // namespace

GameObject* BuildMenuPanel() {
    GameObject* root = GameObject::Create("Menu");
    root->SetLayer(5);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    // Matching height alone makes the scale the screen height over 720. A wider or narrower screen
    // changes how much room there is at the sides, not the size of the controls: 800 x 600 gives a
    // scale of 0.83 and a canvas 960 units wide.
    scaler->matchWidthOrHeight = 1.0f;
    Transform* r = root->transform();

    // Backdrop: a deep blue with soft lights.
    Image* sky = Img(Fill("Backdrop", r), "FadeDown", Hex("#5B3FD1"), Image::Type::Simple);
    sky->raycastTarget = false;
    auto* base = Fill("Base", r)->gameObject()->AddComponent<Image>();
    base->color = Hex("#241A6B");
    // The base is made after the sky but has to lie behind it; left as the later sibling, its
    // plain colour would cover the fade.
    base->transform()->SetAsFirstSibling();
    Img(Centered("LightA", r, {900, 900}, {-460, 220}), "Glow", Color(0.62f, 0.5f, 1.0f, 0.55f), Image::Type::Simple);
    Img(Centered("LightB", r, {800, 800}, {520, -260}), "Glow", Color(0.3f, 0.75f, 1.0f, 0.4f), Image::Type::Simple);
    // Faint shapes scattered over the backdrop.
    struct Deco {
        const char* sprite;
        Vector2 pos;
        float size, angle, alpha;
    };
    // Positions are offsets from the centre, so on the reference screen x must stay within 640 and
    // y within 360.
    const Deco decos[] = {{"Star", {-560, 150}, 70, 18, 0.10f},   {"Star", {590, 200}, 54, -12, 0.09f},
                          {"Circle", {-600, -250}, 40, 0, 0.07f}, {"Star", {-380, -300}, 46, 30, 0.08f},
                          {"Circle", {600, -40}, 26, 0, 0.08f},   {"Star", {330, 300}, 36, -25, 0.07f}};
    for (const Deco& d : decos) {
        RectTransform* drt = Centered("Deco", r, {d.size, d.size}, d.pos);
        drt->SetLocalEulerAngles({0, 0, d.angle});
        // Decoration stays out of hit tests, so it cannot take a tap.
        Img(drt, d.sprite, Color(1, 1, 1, d.alpha), Image::Type::Simple)->raycastTarget = false;
    }

    // Currencies along the top, one colour each.
    Counter(r, "Souls", 24, "Soul", "1,250", Hex("#2FA8FF"));
    Counter(r, "Gems", 254, "Gem", "85", Hex("#E83E9C"));
    Counter(r, "Trophies", 484, "Trophy", "320", Hex("#FFB020"));
    RectTransform* gear = Node("Settings", r, {1, 1}, {1, 1}, {1, 1}, {56, 56}, {-24, -16});
    Image* gearBack = Img(gear, "Circle", Color(0.05f, 0.06f, 0.2f, 0.55f), Image::Type::Simple);
    gear->gameObject()->AddComponent<Button>()->targetGraphic = gearBack;
    Img(Centered("Icon", gear, {40, 40}), "Gear", Color::white, Image::Type::Simple);

    // The shop panel.
    RectTransform* panel = Centered("Panel", r, {1000, 520}, {0, -40});
    Image* panelImg = Img(panel, "Panel", Hex("#F6F7FB"));
    SoftShadow(panelImg, 12.0f, 28.0f, 0.45f);

    // Its centre lies on the panel's top edge, so half of its 70 height stands above the panel.
    RectTransform* ribbon = Node("Title", panel, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {360, 70}, {0, 0});
    Image* ribbonImg = Img(ribbon, "Button", Hex("#FF8A2A"));
    SoftShadow(ribbonImg, 5.0f, 10.0f, 0.3f);
    Text* title = Label(Fill("Label", ribbon), "SHOP", 40, Color::white);
    title->rectTransform()->SetAnchoredPosition({0, 4});
    TextOutline(title, Color(0.55f, 0.22f, 0.0f, 0.55f), 2.0f);
    TextShadow(title, Color(0.4f, 0.12f, 0.0f, 0.5f), {0, -3});

    RectTransform* close = Node("Close", panel, {1, 1}, {1, 1}, {0.5f, 0.5f}, {64, 64}, {-14, -14});
    Image* closeImg = Img(close, "Circle", Hex("#FF4D5E"), Image::Type::Simple);
    SoftShadow(closeImg, 4.0f, 8.0f, 0.35f);
    close->gameObject()->AddComponent<Button>()->targetGraphic = closeImg;
    Img(Centered("Icon", close, {34, 34}), "Cross", Color::white, Image::Type::Simple);

    // Tabs.
    const char* tabs[] = {"CHARACTERS", "SKINS", "ABILITIES"};
    // The group only links the toggles. The tabs are children of the panel, not of this object,
    // and SetGroup is what ties them to it.
    auto* group = GameObject::Create("Tabs")->AddComponent<ToggleGroup>();
    group->transform()->SetParent(panel, false);
    for (int i = 0; i < 3; ++i) {
        // Tabs 186 wide at a step of 198 leave gaps of 12: they start at 40, 238 and 436, and the
        // last ends at 622, short of the level bar at 670.
        RectTransform* tab = Node(tabs[i], panel, {0, 1}, {0, 1}, {0, 1}, {186, 46}, {40 + 198.0f * i, -58});
        Image* tabImg = Img(tab, "Pill", i == 2 ? Hex("#5B3FD1") : Hex("#E4E7F2"));
        auto* toggle = tab->gameObject()->AddComponent<Toggle>();
        toggle->targetGraphic = tabImg;
        // Index 2 is the selected tab, and it also picks the pill and caption colours, so all
        // three tests must change together. The state is set before joining the group and without
        // notifying listeners.
        toggle->SetIsOnWithoutNotify(i == 2);
        toggle->SetGroup(group);
        Label(Fill("Label", tab), tabs[i], 19, i == 2 ? Color::white : Hex("#6B7190"));
        if (i == 1) {
            // Three new skins to look at.
            RectTransform* dot = Node("Count", tab, {1, 1}, {1, 1}, {0.5f, 0.5f}, {30, 30}, {-8, -6});
            Image* dotImg = Img(dot, "Circle", Hex("#FF3B5C"), Image::Type::Simple);
            SoftShadow(dotImg, 2.0f, 4.0f, 0.3f);
            Label(Fill("Label", dot), "3", 17, Color::white);
        }
    }

    // Level progress: a star, a bar filled to 13 of 20 and its count.
    RectTransform* lvl = Node("Level", panel, {1, 1}, {1, 1}, {1, 1}, {290, 46}, {-40, -58});
    // 30 narrower than its parent and shifted 15 right, which keeps the right edges level and
    // frees 30 at the left for the star.
    RectTransform* track = Node("Track", lvl, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-30, 30}, {15, 0});
    Img(track, "Pill", Hex("#DADFEE"));
    auto* slider = lvl->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = Fill("Fill Area", track, 4.0f);
    // The right anchor of 0.65 is 13 / 20, the same share the slider is given below.
    RectTransform* fill = Node("Fill", fillArea, {0, 0}, {0.65f, 1}, {0.5f, 0.5f}, {0, 0}, {});
    Img(fill, "Pill", Hex("#35C759"));
    slider->fillRect = fill;
    // The slider is for display: it takes no input, and with no transition its disabled state does
    // not alter the look.
    slider->SetInteractable(false);
    slider->transition = Selectable::Transition::None;
    slider->minValue = 0;
    slider->maxValue = 20;
    slider->wholeNumbers = true;
    // Set after the range, so that 13 is measured against 0 to 20. The caption is separate text
    // and has to be kept in step by hand.
    slider->SetValueWithoutNotify(13);
    Text* count = Label(Fill("Count", track), "13 / 20", 18, Color::white);
    TextOutline(count, Color(0.1f, 0.3f, 0.15f, 0.45f), 1.5f);
    RectTransform* star = Node("Star", lvl, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {58, 58}, {2, 2});
    Img(star, "Star", Color::white, Image::Type::Simple);
    RectTransform* lvlNo = Centered("Number", star, {40, 30}, {0, -3});
    Text* n = Label(lvlNo, "7", 20, Hex("#8A4B00"));
    (void)n;

    // The scrolling row of cards, clipped to the panel's inner area and scrolled a little.
    RectTransform* view = Node("Viewport", panel, {0, 0}, {1, 1}, {0, 1}, {-40, -226}, {20, -118});
    view->gameObject()->AddComponent<RectMask2D>();
    Img(view, nullptr, Color(1, 1, 1, 0)); // catches drags between the cards
    // Starts with no size; the fitter below grows it right and down from its top left corner to
    // hold the cards. Six cards, five gaps and the padding make 1020 + 90 + 40 = 1150, which is
    // 190 more than the window, so the offset of -40 is within the scroll range.
    RectTransform* content = Node("Content", view, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {-40, 0});
    auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->padding = {20, 20, 12, 12};
    row->spacing = 18.0f;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Placed on the panel, an ancestor of the cards, with the viewport and content named
    // explicitly.
    auto* scroll = panel->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = view;
    scroll->vertical = false;
    // Between them the rows use each branch of Card: Heart is new, Star is owned, Crown is locked
    // and the others are plainly for sale.
    const CardInfo cards[] = {
        {"Rocket", "Bolt", "#4C6FFF", "Coin", "1,200", false}, {"Heart", "Heart", "#FF9AAE", "Gem", "45", false, true},
        {"Star", "Star", "#8A5CFF", nullptr, "", false},       {"Spirit", "Soul", "#3FC8E8", "Soul", "800", false},
        {"Crown", "Trophy", "#B07CFF", "Gem", "120", true},    {"Gem Pack", "Gem", "#FF7BD5", "Coin", "2,500", false},
    };
    for (const CardInfo& c : cards) Card(content, c);

    // Big buttons.
    BigButton(panel, "Watch", {260, 76}, {-150, -226}, Hex("#8E5BFF"), "Video", "+50", 32, {}, PanelButton());
    BigButton(panel, "Play", {300, 86}, {170, -226}, Hex("#35C759"), "Play", "PLAY", 40, {}, PanelButton());
    // No canvas update is forced here, so run a frame or Canvas::ForceUpdateCanvases before
    // measuring the fitted row.
    return root;
}
