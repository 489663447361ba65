/*
 * Assembles the two shop screens from shared pieces: a framed panel, scrolling card grids, a buy
 * button and a card template. BuildShopLeft makes one grid of characters, BuildShopRight four
 * grids of outfit parts behind a row of tabs. The builders only create objects and store pointers
 * in the panel, card and button components, which fill in texts, prices and icons later. Parts
 * that depend on an item's state therefore start empty or hidden. Button presses go back to the
 * two menu objects.
 */
#include "game/menus/ShopBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/BodyPanel.h"
#include "game/menus/CardLocker.h"
#include "game/menus/CardPanel.h"
#include "game/menus/CustomScroller.h"
#include "game/menus/HatPanel.h"
#include "game/menus/LegsPanel.h"
#include "game/menus/MenuLook.h"
#include "game/menus/PaidButton.h"
#include "game/menus/PaidStatusBar.h"
#include "game/menus/ShopCard.h"
#include "game/menus/ShopLeftMenu.h"
#include "game/menus/ShopRightMenu.h"
#include "game/menus/SkinPanel.h"

using namespace engine;
using namespace menulook;

namespace shopbuilder {

namespace {

constexpr Vector2 kCardSize{150, 200};
// Frame takes its size from here, and Grid derives the list's width and scroll limit from it. The
// tab positions in BuildShopRight are literals and do not follow a change.
constexpr Vector2 kPanelSize{640, 500};

Image* Pic(RectTransform* rt, const char* sprite, Color c, Image::Type type = Image::Type::Sliced) {
    Image* img = Img(rt, sprite, c, type);
    // Decoration must not catch touches, or it would take them from the button, card or scroller
    // beneath it.
    img->raycastTarget = false;
    return img;
}

// The panel's frame on the screen's own side; the character stands on the other.
RectTransform* Frame(Transform* screen, bool left, const char* title, Color color) {
    // The one flag switches anchor, pivot and the sign of the margin together, so the panel keeps
    // 36 from whichever edge it belongs to.
    RectTransform* panel = Node("Panel", screen, {left ? 0.0f : 1.0f, 0.5f}, {left ? 0.0f : 1.0f, 0.5f},
                                {left ? 0.0f : 1.0f, 0.5f}, kPanelSize, {left ? 36.0f : -36.0f, -2});
    SoftShadow(Img(panel, "Panel", Hex("#F3F4FA")), 12.0f, 28.0f, 0.45f);
    Ribbon(panel, title, color);
    return panel;
}

// A grid: the panel's viewport, its mask, the scrolled list of cards and the glow at the bottom.
template <class T> T* Grid(RectTransform* panel, const char* name, float top, ShopCard* cardTemplate) {
    // The value top is the strip kept free above the list, and 14 stays free below. With a panel
    // height of 500, top = 52 gives a window of 434 and top = 112 one of 374.
    RectTransform* area = Node(name, panel, {0, 0}, {1, 1}, {0.5f, 1}, {-20, -(top + 14)}, {0, -top});
    // T has to offer the five fields assigned at the end of this function; the compiler checks
    // that for each panel type used.
    T* grid = area->gameObject()->AddComponent<T>();
    RectTransform* mask = Node("Mask", area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    mask->gameObject()->AddComponent<RectMask2D>();
    RectTransform* back = Node("Back", mask, {0, 1}, {0, 1}, {0, 1}, {kPanelSize.x - 20, 400}, {15, 0});
    // Catches the finger between the cards too.
    Img(back, "Square", Color(1, 1, 1, 0.0f), Image::Type::Simple);
    auto* scroller = back->gameObject()->AddComponent<CustomScroller>();
    scroller->downBorederLim = 0.0f;
    // The last row stays in sight: the list's own 250 below the cards plus the window.
    scroller->upBorederLim = 250.0f + (kPanelSize.y - top - 14);
    // Flipped about its middle line, so it fades upward from the bottom edge.
    RectTransform* glowRt = Node("Glow", area, {0, 0}, {0, 0}, {0, 0.5f}, {560, 30}, {0, 15});
    // The glow belongs to the area and not to the scrolled list, so it stays at the bottom edge
    // while the cards move. Being created after the mask, it lies over them.
    Image* glow = Pic(glowRt, "FadeDown", Hex("#B9A4FF"), Image::Type::Simple);
    glowRt->SetLocalScale({1, -1, 1});
    grid->shopCard = cardTemplate;
    grid->cardPanelMask = mask;
    grid->shopBack = back;
    grid->glowImage = glow;
    grid->customScroller = scroller;
    return grid;
}

// One pill in the row of owned parts. Pills are 72 wide and step by 76, so the four end at 3 x 76
// + 72 = 300, exactly the row's width.
PaidStatusBar* Status(RectTransform* row, int i, const char* icon, const std::string& key) {
    RectTransform* rt = Node("Status", row, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {72, 40}, {76.0f * i, 0});
    Pic(rt, "Pill", Color(0.05f, 0.06f, 0.2f, 0.55f));
    Pic(Node("Part", rt, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {28, 28}, {20, 0}), icon, Color::white,
        Image::Type::Simple);
    auto* bar = rt->gameObject()->AddComponent<PaidStatusBar>();
    bar->icon = Pic(Node("Mark", rt, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {26, 26}, {-20, 0}), "Check", Color::white,
                    Image::Type::Simple);
    bar->part = LocalLabel(Node("Name", rt, {0, 0}, {1, 0}, {0.5f, 1}, {0, 18}, {0, -2}), key, 13, Color::white);
    bar->statusIcons = {"Plus", "Check"};
    bar->statusColors = {Hex("#FFD23F"), Hex("#35C759"), Hex("#9AA0B5")};
    return bar;
}

} // namespace

PaidButton* BuyButton(Transform* screen, bool characterOnRight, Color face) {
    // Button and item name share this x, which puts both on the character's side, opposite the
    // panel. The flag must therefore fit the one given to Frame: true with a left panel, false
    // with a right one.
    const float x = characterOnRight ? 290.0f : -290.0f;
    RectTransform* rt = Centered("BuyButton", screen, {300, 84}, {x, -232});
    Image* faceImg = Img(rt, "Button", face);
    SoftShadow(faceImg, 5.0f, 12.0f, 0.4f);
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->targetGraphic = faceImg;
    auto* paid = rt->gameObject()->AddComponent<PaidButton>();
    paid->paidBtn = button;
    // Both states use the same sprite, so a locked button differs by its grey colour alone.
    paid->awailable = "Button";
    paid->locked = "Button";
    paid->awailableColor = face;
    paid->lockedColor = Hex("#8C91A8");
    paid->soulColor = Color::white;
    paid->normalColor = Color::white;
    paid->lockColor = Hex("#E6E8F0");
    paid->paidNameShift = 0.45f;
    paid->paidBtnText = Label(Centered("Label", rt, {220, 60}, {0, -2}), "", 38, Color::white);
    TextShadow(paid->paidBtnText.get(), Color(0, 0, 0, 0.35f), {0, -3});
    paid->paidType = Pic(Centered("Currency", rt, {46, 46}), "Soul", Color::white, Image::Type::Simple);
    paid->paidBtnText2 = Label(Centered("Label2", rt, {200, 30}, {0, -24}), "", 22, Color::white);
    paid->paidType2 = Pic(Centered("Currency2", rt, {30, 30}, {-60, -24}), "Gem", Color::white, Image::Type::Simple);
    // The second price line starts hidden, which leaves a new button in its layout for a single
    // currency.
    paid->paidBtnText2->gameObject()->SetActive(false);
    paid->paidType2->gameObject()->SetActive(false);

    // The full price, struck out above a discount.
    RectTransform* strike =
        Node("Strike", rt, {characterOnRight ? 0.0f : 1.0f, 0.5f}, {characterOnRight ? 0.0f : 1.0f, 0.5f}, {0.5f, 0.5f},
             {110, 44}, {characterOnRight ? -66.0f : 66.0f, 0});
    // The tag hangs on the button's side towards the screen's middle. With the button at x = 290
    // its left edge is at 140, and the tag covers 19 to 129, so the two do not touch.
    Pic(strike, "Pill", Hex("#FF3B5C"));
    paid->salePrice = Label(Fill("Price", strike), "", 22, Color::white);
    RectTransform* line = Centered("Line", strike, {70, 4});
    line->SetLocalEulerAngles({0, 0, -12});
    paid->saleStrikeout = Pic(line, "Square", Color::white, Image::Type::Simple);
    strike->gameObject()->SetActive(false);

    // Which parts of a bundle the player owns.
    RectTransform* row = Node("Statuses", rt, {0.5f, 1}, {0.5f, 1}, {0, 0.5f}, {300, 40}, {-148, 40});
    // The index passed to Status sets the place in the row and matches the position in the list,
    // so both have to change together.
    paid->statuses = {Status(row, 0, "Hero", "PART_HERO"), Status(row, 1, "Hair", "PART_HEAD"),
                      Status(row, 2, "Shirt", "PART_BODY"), Status(row, 3, "Pants", "PART_LEGS")};
    for (auto& s : paid->statuses) s->gameObject()->SetActive(false);

    // Why an item cannot be bought.
    RectTransform* warning = Node("Warning", rt, {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {340, 70}, {0, 78});
    Pic(warning, "Rounded", Hex("#FF8A2A"));
    paid->warningImage = Pic(Node("Icon", warning, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {44, 44}, {36, 0}), "Lock",
                             Color::white, Image::Type::Simple);
    paid->warningText = Label(Node("Text", warning, {0, 0}, {1, 1}, {0, 0.5f}, {-80, -8}, {66, 0}), "", 20,
                              Color::white, TextAnchor::MiddleLeft);
    TextShadow(paid->warningText.get(), Color(0, 0, 0, 0.3f), {0, -2});
    // The panel's bottom is 78 above the button, while the status row reaches from 20 to 60 above
    // it, so both can show at once.
    paid->warningPanel = warning->gameObject();
    warning->gameObject()->SetActive(false);

    // The item's name over the character's head.
    RectTransform* name = Centered("ItemName", screen, {420, 56}, {x, 200});
    // The name is a child of the screen and not of the button, so it stays visible when the button
    // is hidden.
    paid->paidName = Label(name, "", 34, Color::white);
    TextOutline(paid->paidName.get(), Color(0.15f, 0.05f, 0.35f, 0.6f), 2.5f);
    TextShadow(paid->paidName.get(), Color(0.05f, 0.02f, 0.2f, 0.5f), {0, -3});
    return paid;
}

// Makes a fresh template on each call. The left shop uses one for its single grid; the right shop
// shares one among four, so a change to that template reaches all of them.
ShopCard* MakeCardTemplate() {
    GameObject* go = GameObject::CreateTemplate("ShopCard");
    go->SetLayer(5);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    // With the anchor at the list's top left and the pivot at the card's top middle, a position
    // names the card's upper centre: x = 75 sets its left edge flush with the list.
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta(kCardSize);
    auto* card = go->AddComponent<ShopCard>();
    card->size = kCardSize;

    // The glow reaches 3 beyond the card and the face starts 6 inside it, so a rim 9 wide shows
    // around the face. It has to be created first to lie behind.
    RectTransform* glowRt = Node("Glow", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {6, 6}, {0, 0});
    card->sellectGlow = Pic(glowRt, "RoundedLarge", Hex("#FFD23F"));
    glowRt->gameObject()->SetActive(false);
    RectTransform* face = Node("Face", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-12, -12}, {0, 0});
    SoftShadow(Img(face, "Card", Color::white), 4.0f, 10.0f, 0.28f);
    RectTransform* head = Node("Header", face, {0, 1}, {1, 1}, {0.5f, 1}, {-12, 118}, {0, -6});
    Pic(head, "Rounded", Hex("#EEF0FA"));
    Pic(Centered("Light", head, {130, 130}), "Glow", Color(1, 1, 1, 0.9f), Image::Type::Simple);
    card->_image = Pic(Centered("Icon", head, {86, 86}, {0, 2}), "Hero", Color::white, Image::Type::Simple);
    card->_text = Label(Node("Name", face, {0, 1}, {1, 1}, {0.5f, 1}, {-12, 26}, {0, -128}), "", 17, Hex("#2E3350"));
    card->_text->resizeTextForBestFit = true;
    card->_text->resizeTextMinSize = 11;
    card->_text->resizeTextMaxSize = 17;

    RectTransform* strip = Node("Strip", face, {0, 0}, {1, 0}, {0.5f, 0}, {-12, 32}, {0, 6});
    card->downPlane = Pic(strip, "Pill", Hex("#22264D"));
    RectTransform* priceRow = Node("PriceRow", face, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 11});
    card->_price = Label(Centered("Price", priceRow, {120, 30}), "", 19, Color::white);
    TextShadow(card->_price.get(), Color(0, 0, 0, 0.35f), {0, -2});
    // Placed 6 above the price by the card; its pivot brings the two onto one line.
    card->_priceHint = Pic(Node("Currency", priceRow, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.73f}, {26, 26}, {0, 0}),
                           "Soul", Color::white, Image::Type::Simple);
    card->_price2 = Label(Centered("Price2", priceRow, {80, 24}, {0, 30}), "", 16, Color::white);
    card->_priceHint2 =
        Pic(Centered("Currency2", priceRow, {22, 22}, {-40, 30}), "Gem", Color::white, Image::Type::Simple);
    card->_price2->gameObject()->SetActive(false);
    card->_priceHint2->gameObject()->SetActive(false);

    RectTransform* lock = Node("Lock", face, {0, 1}, {1, 1}, {0.5f, 1}, {-12, 118}, {0, -6});
    // The cover has the header's exact size and offset and is created after it, so it dims the
    // icon but leaves name and price readable. As a Pic it lets touches through to the card.
    Pic(lock, "Rounded", Color(0.08f, 0.06f, 0.22f, 0.62f));
    auto* locker = lock->gameObject()->AddComponent<CardLocker>();
    locker->lockImage = Pic(Centered("Icon", lock, {64, 64}, {0, 14}), "Lock", Color::white, Image::Type::Simple);
    locker->lockText = Label(Node("Text", lock, {0, 0}, {1, 0}, {0.5f, 0}, {-8, 32}, {0, 6}), "", 18, Color::white);
    TextShadow(locker->lockText.get(), Color(0, 0, 0, 0.4f), {0, -2});
    lock->gameObject()->SetActive(false);
    card->cardLocker = locker;

    // Attached to the card's root after the other parts, so the badge lies above face and lock and
    // may overlap the card's edge.
    card->hintText = Badge(rt, {-16, -16});
    card->hintText->fontSize = 22;
    return card;
}

void BuildShopLeft(ShopLeftMenu* menu) {
    Transform* r = menu->transform();
    RectTransform* panel = Frame(r, true, "TAB_CHARACTERS", Hex("#2FA8FF"));
    ShopCard* cardTemplate = MakeCardTemplate();
    CardPanel* grid = Grid<CardPanel>(panel, "Characters", 52, cardTemplate);
    RectTransform* counter = Node("Collected", panel, {1, 1}, {1, 1}, {1, 0.5f}, {96, 36}, {-20, -2});
    Pic(counter, "Pill", Hex("#22264D"));
    grid->collectCounter = Label(Fill("Count", counter), "", 20, Color::white);
    menu->charPanel = grid;
    menu->paidButton = BuyButton(r, true, Hex("#35C759"));
    ShopLeftMenu* self = menu;
    // The plain pointer is enough as long as the button lives under the menu's own transform and
    // goes away with it.
    menu->paidButton->paidBtn->onClick.AddListener([self] { self->OnSellectPress(); });
}

void BuildShopRight(ShopRightMenu* menu, ShopLeftMenu* characters) {
    Transform* r = menu->transform();
    RectTransform* panel = Frame(r, false, "TAB_SKINS", Hex("#FF4FA3"));
    ShopCard* cardTemplate = MakeCardTemplate();
    // The order here is the tab index: icons, keys and colors below and the number passed to
    // SellectMenu all follow it, so a new or moved panel has to change in each list. The four
    // grids cover the same area, starting at 112 to leave room for the tabs.
    menu->charPanels = {
        Grid<SkinPanel>(panel, "Skins", 112, cardTemplate), Grid<HatPanel>(panel, "Hats", 112, cardTemplate),
        Grid<BodyPanel>(panel, "Bodies", 112, cardTemplate), Grid<LegsPanel>(panel, "Legs", 112, cardTemplate)};
    const char* icons[] = {"Outfit", "Hat", "Shirt", "Pants"};
    const char* keys[] = {"SHOP_TAB_SKINS", "SHOP_TAB_HATS", "SHOP_TAB_BODY", "SHOP_TAB_LEGS"};
    const Color colors[] = {Hex("#FF4FA3"), Hex("#FF8A2A"), Hex("#2FA8FF"), Hex("#35C759")};
    for (int i = 0; i < 4; ++i) {
        // Tabs are 142 wide and step by 152, so the last one runs from 478 to 620 inside the 640
        // wide panel.
        RectTransform* tab =
            Node("Tab", panel, {0, 1}, {0, 1}, {0, 1}, {142, 54}, {22.0f + 152.0f * static_cast<float>(i), -46});
        RectTransform* marker = Node("Marker", tab, {0, 0}, {1, 1}, {0.5f, 0.5f}, {8, 8}, {0, 0});
        // The marker is 4 larger than the tab on each side and lies behind the face, so it appears
        // as a yellow rim.
        Pic(marker, "Button", Hex("#FFD23F"));
        Image* faceImg = Img(Fill("Face", tab), "Button", colors[i]);
        SoftShadow(faceImg, 3.0f, 6.0f, 0.3f);
        auto* b = faceImg->gameObject()->AddComponent<Button>();
        b->targetGraphic = faceImg;
        // The index is captured by value, so each tab keeps its own number after the loop has
        // moved on.
        b->onClick.AddListener([menu, i] { menu->SellectMenu(i); });
        Pic(Node("Icon", faceImg->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {36, 36}, {28, 0}), icons[i],
            Color::white, Image::Type::Simple);
        Text* label = LocalLabel(Node("Label", faceImg->rectTransform(), {0, 0}, {1, 1}, {0, 0.5f}, {-54, 0}, {50, 0}),
                                 keys[i], 17, Color::white, TextAnchor::MiddleLeft);
        TextShadow(label, Color(0, 0, 0, 0.3f), {0, -2});
        // Despite its name, tabsBtn holds the marker objects and not the buttons, so switching an
        // entry off removes the rim and leaves the tab usable. Both lists are filled once per pass
        // and share the tab index.
        menu->tabsBtn.push_back(marker->gameObject());
        menu->tabsHints.push_back(Badge(tab, {-6, -4}));
    }
    // Gives the outfit shop its link to the character shop; the caller supplies that menu and has
    // to create it first.
    menu->shopLeftMenu = characters;
    menu->paidButton = BuyButton(r, false, Hex("#35C759"));
    ShopRightMenu* self = menu;
    menu->paidButton->paidBtn->onClick.AddListener([self] { self->OnSellectPress(); });
}

} // namespace shopbuilder
