/*
 * Builds the ad screens in code and updates what they show. Both builders return an inactive
 * screen: ShowAd fills in and activates the full-screen one, SetSecondsLeft then moves its
 * countdown, and ShowBanner and Hide switch the object on and off. The banner's contents are fixed
 * when it is built and it leaves the widget references unset, which is why the update methods
 * check each reference before using it. A tap on the close button goes to LocalAdNetwork, not to
 * the screen itself.
 */
#include "engine/services/AdScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

#include <cmath>
#include <string>

namespace engine {

ENGINE_REGISTER(AdScreen);

// Nothing is exposed to data; the builders fill the references directly.
void AdScreen::Reflect(ClassBuilder<Component>&) {}

namespace {

using namespace uikit;

// An ad's button: the icon sits a little further in and the caption has only a light shadow.
ButtonLook AdButton() {
    ButtonLook look;
    look.iconX = 0.34f;
    return look;
}

// The promotions the network rotates through: an app's name, its line, its colours and its icon.
struct Creative {
    const char* title;
    const char* subtitle;
    // A sprite name; the fields after it are colour strings that go through Hex.
    const char* icon;
    const char* tile;
    const char* backTop;
    const char* backBottom;
};
// Order matters for the first entry, which is the one the banner shows. Fill takes the count from
// the array, so entries can be added without touching it.
constexpr Creative kCreatives[] = {
    {"Tiny Tile Town", "Match tiles and build your own island!", "Star", "#FF9F1C", "#5B3FD1", "#24135E"},
    {"Rocket Rally", "Race rockets through the rings. Free!", "Bolt", "#3D7BFF", "#1E88E5", "#0B2352"},
    {"Heart Garden", "Grow flowers, gift hearts, relax.", "Heart", "#FF4D8D", "#C2185B", "#3F0D2E"},
};

// The canvas of an ad, over every other, scaled like the game's menus.
GameObject* AdCanvas(const char* name) {
    GameObject* root = GameObject::Create(name);
    root->SetLayer(kLayer);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = AdScreen::kSortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    // Matching height alone keeps the layout 720 units high whatever the screen's shape; only the
    // visible width varies. Positions in the builders are in these units.
    scaler->matchWidthOrHeight = 1.0f;
    Object::DontDestroyOnLoad(root);
    return root;
}

} // namespace

AdScreen* AdScreen::BuildFullScreen() {
    // The close button needs taps delivered: a scene without an event system gets one (kept across loads).
    if (!World::Get().FindObjectOfType<EventSystem>(true)) {
        GameObject* events = GameObject::Create("EventSystem (ads)");
        events->AddComponent<EventSystem>();
        Object::DontDestroyOnLoad(events);
    }
    GameObject* root = AdCanvas("Ad (full screen)");
    auto* screen = root->AddComponent<AdScreen>();
    Transform* r = root->transform();

    // The backdrop catches every tap, so nothing under the ad reacts.
    screen->backdrop_ = Img(uikit::Fill("Backdrop", r), "Square", Hex("#24135E"), Image::Type::Simple, true);
    // The uikit:: prefix is needed: inside this class a plain Fill would find the member
    // AdScreen::Fill. The decorations pass false as the last argument, leaving taps to the
    // backdrop.
    Img(uikit::Fill("Light", r), "FadeDown", Color(1, 1, 1, 0.16f), Image::Type::Simple, false);
    Img(Centered("GlowLeft", r, {760, 760}, {-520, 250}), "Glow", Color(1, 1, 1, 0.10f), Image::Type::Simple, false);
    Img(Centered("GlowRight", r, {620, 620}, {560, -260}), "Glow", Color(1, 1, 1, 0.08f), Image::Type::Simple, false);

    RectTransform* card = Centered("Card", r, {860, 430}, {0, -12});
    SoftShadow(Img(card, "Panel", Hex("#F6F7FB"), Image::Type::Sliced, false), 16.0f, 40.0f, 0.55f);
    // Centred at -262 and 250 wide, the tile spans -387 to -137 from the card's middle, so the
    // texts starting at -120 clear it by 17.
    RectTransform* tile = Centered("IconTile", card, {250, 250}, {-262, 22});
    screen->iconTile_ = Img(tile, "RoundedLarge", Hex("#FF9F1C"), Image::Type::Sliced, false);
    SoftShadow(screen->iconTile_.get(), 6.0f, 14.0f, 0.3f);
    Img(Centered("Glow", tile, {250, 250}), "Glow", Color(1, 1, 1, 0.65f), Image::Type::Simple, false);
    screen->icon_ = Img(Centered("Icon", tile, {160, 160}), "Star", Color::white, Image::Type::Simple, false);

    // Anchored to the card's top middle with its own top left corner as pivot, so the position is
    // where the text box begins. The text is empty until Fill sets it.
    screen->title_ = Label(Node("Title", card, {0.5f, 1}, {0.5f, 1}, {0, 1}, {460, 60}, {-120, -62}), "", 44,
                           Hex("#2E3350"), TextAnchor::MiddleLeft);
    screen->subtitle_ = Label(Node("Subtitle", card, {0.5f, 1}, {0.5f, 1}, {0, 1}, {460, 70}, {-120, -124}), "", 24,
                              Hex("#6B7090"), TextAnchor::UpperLeft, FontStyle::Normal);
    // Left edges fall at -120, -78, -36, 6 and 48. The last star ends at 86, just before the
    // rating at 100.
    for (int i = 0; i < 5; ++i)
        Img(Node("Star", card, {0.5f, 1}, {0.5f, 1}, {0, 1}, {38, 38}, {-120.0f + i * 42.0f, -200}), "Star",
            Color::white, Image::Type::Simple, false);
    Label(Node("Rating", card, {0.5f, 1}, {0.5f, 1}, {0, 1}, {120, 38}, {100, -200}), "4.8", 26, Hex("#2E3350"),
          TextAnchor::MiddleLeft);
    BigButton(card, "Install", {320, 88}, {40, -128}, Hex("#35C759"), "Play", "PLAY FREE", 34, {}, AdButton());

    // The countdown ring at the top left.
    RectTransform* timer = Node("Countdown", r, {0, 1}, {0, 1}, {0.5f, 0.5f}, {76, 76}, {62, -58});
    SoftShadow(Img(timer, "Circle", Color(0.04f, 0.04f, 0.16f, 0.6f), Image::Type::Simple, false), 3.0f, 8.0f, 0.3f);
    // The Filled type is what lets SetSecondsLeft shorten the ring through its fill amount.
    screen->ring_ = Img(Centered("Ring", timer, {64, 64}), "Ring", Hex("#FFC93C"), Image::Type::Filled, false);
    // The "5" is a placeholder; ShowAd replaces it with the real length before the ad is seen.
    screen->countdown_ = Label(uikit::Fill("Seconds", timer), "5", 30, Color::white);

    // The close button at the top right.
    RectTransform* close = Node("CloseButton", r, {1, 1}, {1, 1}, {0.5f, 0.5f}, {68, 68}, {-60, -58});
    // Passes true to receive taps, unlike the icon on top of it, which passes false.
    Image* face = Img(close, "Circle", Color(0.04f, 0.04f, 0.16f, 0.6f), Image::Type::Simple, true);
    SoftShadow(face, 3.0f, 8.0f, 0.3f);
    auto* closeButton = close->gameObject()->AddComponent<Button>();
    closeButton->targetGraphic = face;
    // The tap is only reported. Nothing here hides the screen; that takes a separate call to Hide.
    closeButton->onClick.AddListener([] { LocalAdNetwork::Get().PressClose(); });
    Img(Centered("Icon", close, {30, 30}), "Cross", Color::white, Image::Type::Simple, false);

    // The reward line of a rewarded ad, at the top in the middle.
    RectTransform* line = Node("RewardLine", r, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {420, 60}, {0, -58});
    // Keeps the object rather than its image, so ShowAd can switch the pill, icon and text
    // together.
    screen->rewardLine_ = line->gameObject();
    screen->rewardPill_ = Img(line, "Pill", Color(0.04f, 0.04f, 0.16f, 0.6f), Image::Type::Sliced, false);
    screen->rewardIcon_ = Img(Node("Icon", line, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {40, 40}, {40, 0}), "Video",
                              Color::white, Image::Type::Simple, false);
    // Stretched over the pill but 80 narrower and shifted 24 right: of 420 units it covers 64 to
    // 404, leaving the icon its 20 to 60.
    screen->rewardText_ =
        Label(Node("Text", line, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, 0}, {24, 0}), "", 26, Color::white);

    // The pivot is the bottom left corner, so when ShowAd widens the tag from 96 to 150 it grows
    // to the right and keeps its margin.
    RectTransform* tag = Node("AdTag", r, {0, 0}, {0, 0}, {0, 0}, {96, 40}, {24, 22});
    Img(tag, "Pill", Hex("#FFC93C"), Image::Type::Sliced, false);
    screen->tag_ = Label(uikit::Fill("Text", tag), "AD", 20, Hex("#3A2A00"));

    // Gives the empty title and subtitle their first contents, so the screen is complete before
    // the first ShowAd.
    screen->Fill(0);
    // Done last, once the whole tree is built; ShowAd activates it.
    root->SetActive(false);
    return screen;
}

// Shows the first promotion with no countdown or close button. There is no backdrop either, so the
// strip takes taps on its own area and the rest of the screen stays free for the game.
AdScreen* AdScreen::BuildBanner() {
    GameObject* root = AdCanvas("Ad (banner)");
    auto* screen = root->AddComponent<AdScreen>();
    const Creative& c = kCreatives[0];
    // Anchor and pivot are both at the top middle, so the strip hangs 10 units below the screen's
    // top edge.
    RectTransform* strip = Node("Strip", root->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {728, 96}, {0, -10});
    SoftShadow(Img(strip, "Rounded", Hex("#FFFFFF"), Image::Type::Sliced, true), 6.0f, 16.0f, 0.4f);
    RectTransform* tile = Node("IconTile", strip, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {72, 72}, {14, 0});
    Img(tile, "RoundedLarge", Hex(c.tile), Image::Type::Sliced, false);
    Img(Centered("Glow", tile, {72, 72}), "Glow", Color(1, 1, 1, 0.6f), Image::Type::Simple, false);
    Img(Centered("Icon", tile, {48, 48}), c.icon, Color::white, Image::Type::Simple, false);
    // The text runs from 102 to 522. The icon tile ends at 86 and the button begins at 578 (728 -
    // 18 - 132), so a wider text has 56 units to spare.
    Label(Node("Title", strip, {0, 1}, {0, 1}, {0, 1}, {420, 40}, {102, -10}), c.title, 27, Hex("#2E3350"),
          TextAnchor::MiddleLeft);
    Label(Node("Subtitle", strip, {0, 1}, {0, 1}, {0, 1}, {420, 32}, {102, -52}), c.subtitle, 19, Hex("#6B7090"),
          TextAnchor::MiddleLeft, FontStyle::Normal);
    RectTransform* get = Node("Get", strip, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {132, 58}, {-18, 0});
    auto* face = Img(get, "Pill", Hex("#35C759"), Image::Type::Sliced, true);
    SoftShadow(face, 3.0f, 6.0f, 0.3f);
    get->gameObject()->AddComponent<Button>()->targetGraphic = face;
    TextShadow(Label(uikit::Fill("Label", get), "GET", 28, Color::white), Color(0, 0, 0, 0.35f));
    RectTransform* tag = Node("AdTag", strip, {0, 1}, {0, 1}, {0.5f, 0.5f}, {46, 24}, {10, -4});
    Img(tag, "Pill", Hex("#FFC93C"), Image::Type::Sliced, false);
    Label(uikit::Fill("Text", tag), "AD", 14, Hex("#3A2A00"));
    root->SetActive(false);
    return screen;
}

void AdScreen::Fill(int creative) {
    const int n = static_cast<int>(std::size(kCreatives));
    // In C++ the remainder keeps the sign of the left side, so n is added and the remainder taken
    // again: with three entries, -1 gives -1, then 2, then entry 2, while 4 gives entry 1.
    const Creative& c = kCreatives[((creative % n) + n) % n];
    if (backdrop_) backdrop_->color = Hex(c.backBottom);
    if (iconTile_) iconTile_->color = Hex(c.tile);
    if (icon_) icon_->SetSprite(c.icon);
    if (title_) title_->SetText(c.title);
    if (subtitle_) subtitle_->SetText(c.subtitle);
}

void AdScreen::ShowAd(bool rewarded, int creative, bool testMode, double length) {
    // Set before SetSecondsLeft runs below, since that method reads it to decide whether to update
    // the reward line.
    rewarded_ = rewarded;
    Fill(creative);
    if (rewardLine_) rewardLine_->SetActive(rewarded);
    if (tag_) tag_->SetText(testMode ? "TEST AD" : "AD");
    // The text fills its parent, the pill, so it is the parent that is resized to fit the longer
    // wording.
    if (tag_) tag_->transform()->parent()->GetComponent<RectTransform>()->SetSizeDelta({testMode ? 150.0f : 96.0f, 40});
    gameObject()->SetActive(true);
    // Starts with a full ring and the whole length, replacing whatever the previous ad left
    // behind.
    SetSecondsLeft(length, length);
}

// Call with the remaining and total seconds as the countdown runs. It changes only what is
// displayed; the reward itself is not granted here.
void AdScreen::SetSecondsLeft(double left, double length) {
    // Rounds up, so 4.2 shows 5 and 0.1 shows 1; the number disappears only when the time is fully
    // used. The ring moves smoothly instead: 4.2 of 5 fills 0.84.
    const int whole = TruncToInt(std::ceil(std::max(0.0, left)));
    if (countdown_) countdown_->SetText(whole > 0 ? std::to_string(whole) : "");
    if (ring_) ring_->SetFillAmount(length > 0 ? static_cast<float>(left / length) : 0.0f);
    if (!rewarded_) return;
    // Tests the exact time rather than the rounded number, which comes to the same moment because
    // of the rounding up.
    const bool earned = left <= 0.0;
    if (rewardText_) rewardText_->SetText(earned ? "Reward earned!" : "Reward in " + std::to_string(whole) + " s");
    if (rewardPill_) rewardPill_->color = earned ? Hex("#35C759") : Color(0.04f, 0.04f, 0.16f, 0.6f);
    if (rewardIcon_) rewardIcon_->SetSprite(earned ? "Check" : "Video");
}

void AdScreen::ShowBanner() { gameObject()->SetActive(true); }

// Leaves texts and colours as they are; the next ShowAd sets them again.
void AdScreen::Hide() { gameObject()->SetActive(false); }

} // namespace engine
