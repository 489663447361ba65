/*
 * Lets the player edit the share screen's options in a pop-up with two switches and a hue slider.
 * Awake creates the widgets if none were supplied and connects their events; SetShareOption then
 * links a menu and its option record and copies the stored values into the widgets. From there a
 * player's change runs from widget to option to menu, in that order, because the menu's update
 * calls take no value. The filling_ flag separates the pop-up's own widget changes from the
 * player's.
 */
#include "game/menus/ShareSettingpopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/menus/GUIController.h"
#include "game/menus/MenuLook.h"

#include <memory>

using namespace engine;
using namespace menulook;

ENGINE_REGISTER(ShareSettingpopUp);

// Exposes widgets and handlers under string names, so a renamed member needs its string checked as
// well. The option pointer and the menu are left out, as they arrive at run time through
// SetShareOption.
void ShareSettingpopUp::Reflect(ClassBuilder<Component>& b) {
    b.Field("hueExample", &ShareSettingpopUp::hueExample)
        .Field("hueSlider", &ShareSettingpopUp::hueSlider)
        .Field("nameToggle", &ShareSettingpopUp::nameToggle)
        .Field("trophyToggle", &ShareSettingpopUp::trophyToggle);
    b.Method("SetNameVisibility", &ShareSettingpopUp::SetNameVisibility)
        .Method("SetTrophyVisibility", &ShareSettingpopUp::SetTrophyVisibility)
        .Method("SetHUE", &ShareSettingpopUp::SetHUE);
}

void ShareSettingpopUp::Awake() {
    // The slider stands for the whole look: if it is already set, nothing is built, even when a
    // toggle is missing. That is why each widget is tested again below. Building has to come
    // before the listeners are added.
    if (!hueSlider) BuildLook();
    if (nameToggle)
        nameToggle->onValueChanged.AddListener([this](bool) {
            if (!filling_) SetNameVisibility();
        });
    if (trophyToggle)
        trophyToggle->onValueChanged.AddListener([this](bool) {
            if (!filling_) SetTrophyVisibility();
        });
    if (hueSlider)
        hueSlider->onValueChanged.AddListener([this](float) {
            if (!filling_) SetHUE();
        });
}

// Call it after Awake when the look is built in code: missing widgets are skipped here, and Awake
// does not fill them later. The option is kept as a plain pointer, so it must outlive its use by
// the pop-up. A null option is stored too, and the handlers then change nothing.
void ShareSettingpopUp::SetShareOption(ShareMenu* menu, ShareMenu::ShareOption* option) {
    shareMenu = menu;
    shareOption = option;
    if (!shareOption) return;
    // Setting a widget can raise its change event, and the switch handlers flip the option. With
    // trophyOn true and the toggle still off, SetIsOn(true) would otherwise turn trophyOn to false
    // while the toggle shows on.
    filling_ = true;
    if (hueSlider) hueSlider->SetValue(shareOption->hue);
    if (trophyToggle) trophyToggle->SetIsOn(shareOption->trophyOn);
    if (nameToggle) nameToggle->SetIsOn(shareOption->nickNameOn);
    filling_ = false;
    // The slider's listener was held back during filling, so the swatch has to be coloured
    // explicitly.
    ShowHue(shareOption->hue);
}

// Flips the stored flag and does not read the toggle, so it must run exactly once per change: a
// second call for the same press would leave switch and option opposed. SetTrophyVisibility
// follows the same rule.
void ShareSettingpopUp::SetNameVisibility() {
    if (GUIController::IsExist()) GUIController::Instance()->OnClickPlay();
    if (!shareOption) return;
    shareOption->nickNameOn = !shareOption->nickNameOn;
    if (shareMenu) shareMenu->SetNameVisibility();
}

void ShareSettingpopUp::SetTrophyVisibility() {
    if (GUIController::IsExist()) GUIController::Instance()->OnClickPlay();
    if (!shareOption) return;
    shareOption->trophyOn = !shareOption->trophyOn;
    if (shareMenu) shareMenu->SetTrophyVisibility();
}

// Copies the slider's current value, so repeated calls during a drag do no harm, unlike the
// flipping switch handlers.
void ShareSettingpopUp::SetHUE() {
    if (!shareOption || !hueSlider) return;
    shareOption->hue = hueSlider->value();
    ShowHue(shareOption->hue);
    if (shareMenu) shareMenu->setHUE();
}

void ShareSettingpopUp::ShowHue(float hue) {
    if (!hueExample) return;
    // An image without a material gets one of its own, so the hue stays on this swatch. A material
    // that is already assigned is changed in place, along with whatever else uses it.
    if (!hueExample->material) hueExample->material = std::make_shared<Material>();
    hueExample->material->SetFloat("_Hue", hue);
}

// ---- look: a side panel on the right, clear of the character in the middle

namespace {

// Builds one settings row. On the 344 wide row the label runs from 66 to 260 and the switch starts
// at 278. The toggle sits on the switch box and not on the row, so a tap on the label does not
// change it.
Toggle* SwitchRow(Transform* parent, const char* name, const char* key, const char* icon, float y) {
    RectTransform* row = Node(name, parent, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 74}, {0, y});
    Img(row, "Rounded", Hex("#E9ECF5"), Image::Type::Sliced, false);
    Img(Node("Icon", row, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {44, 44}, {36, 0}), icon, Color::white,
        Image::Type::Simple, false);
    LocalLabel(Node("Label", row, {0, 0}, {1, 1}, {0, 0.5f}, {-150, 0}, {66, 0}), key, 21, Hex("#2E3350"),
               TextAnchor::MiddleLeft);
    RectTransform* box = Node("Switch", row, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {54, 54}, {-12, 0});
    Image* face = Img(box, "RoundedSmall", Hex("#5B3FD1"));
    SoftShadow(face, 2.0f, 5.0f, 0.3f);
    Image* check = Img(Centered("Check", box, {36, 36}), "Check", Color::white, Image::Type::Simple, false);
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = face;
    // The toggle shows the check mark when on and hides it when off; without a transition this
    // happens at once.
    toggle->graphic = check;
    toggle->toggleTransition = Toggle::ToggleTransition::None;
    return toggle;
}

} // namespace

void ShareSettingpopUp::BuildLook() {
    auto* root = GetComponent<RectTransform>();
    if (!root) root = gameObject()->AddComponent<RectTransform>();
    RectTransform* panel = Node("Panel", root, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {384, 470}, {-18, -20});
    SoftShadow(Img(panel, "Panel", Hex("#F6F7FB")), 10.0f, 26.0f, 0.45f);
    Ribbon(panel, "SHARE_SETTINGS", Hex("#FF4FA3"), 300);

    // Offsets count down from the panel's top: a 74 high row at -60 ends at 134, the next begins
    // at 146, and the hue row follows at 232, so the gaps are 12.
    nameToggle = SwitchRow(panel, "Name", "SHARE_SHOW_NAME", "Heart", -60);
    trophyToggle = SwitchRow(panel, "Trophies", "SHARE_SHOW_TROPHIES", "Trophy", -146);

    RectTransform* hueRow = Node("Hue", panel, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 150}, {0, -232});
    Img(hueRow, "Rounded", Hex("#E9ECF5"), Image::Type::Sliced, false);
    LocalLabel(Node("Label", hueRow, {0, 1}, {1, 1}, {0, 1}, {-110, 40}, {20, -8}), "SHARE_BACKGROUND", 22,
               Hex("#2E3350"), TextAnchor::MiddleLeft);
    // The swatch shows the backdrop's colours turned by the chosen hue.
    RectTransform* swatch = Node("Example", hueRow, {1, 1}, {1, 1}, {1, 1}, {70, 70}, {-14, -10});
    Image* swatchBack = Img(swatch, "RoundedSmall", Hex("#2B1F7A"), Image::Type::Sliced, false);
    SoftShadow(swatchBack, 2.0f, 5.0f, 0.3f);
    hueExample = Img(Fill("Colour", swatch, 5), "RoundedSmall", Hex("#8E5BFF"), Image::Type::Sliced, false);
    Img(Node("Shine", hueExample->rectTransform(), {0, 0.5f}, {1, 1}, {0.5f, 1}, {-8, -4}, {0, -3}), "RoundedSmall",
        Color(1, 1, 1, 0.25f), Image::Type::Sliced, false);

    // A track in the colours the slider runs through, with a round handle.
    RectTransform* track = Node("Slider", hueRow, {0, 0}, {1, 0}, {0.5f, 0}, {-48, 30}, {0, 26});
    const char* bands[] = {"#8E5BFF", "#FF4FA3", "#FF8A2A", "#FFD23F", "#35C759", "#2FA8FF"};
    for (int i = 0; i < 6; ++i) {
        // Each band covers a sixth of the track through its anchors, for example 0.333 to 0.5 for
        // i = 2, so the bands follow the track's width.
        const float a = static_cast<float>(i) / 6.0f, b = static_cast<float>(i + 1) / 6.0f;
        RectTransform* band = Node("Band", track, {a, 0.2f}, {b, 0.8f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Just the two end bands get the rounded sprite. The bands stay open to touches, because
        // the track has no image of its own to catch a press for the slider.
        Img(band, i == 0 || i == 5 ? "Pill" : nullptr, Hex(bands[i]), Image::Type::Sliced);
    }
    // Keeps the handle's centre 14 inside either end of the track. The handle adds 10 to the
    // area's height of 30, which makes it 40 by 40 and so round.
    RectTransform* area = Node("HandleArea", track, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-28, 0}, {0, 0});
    RectTransform* handle = Node("Handle", area, {0, 0}, {0, 1}, {0.5f, 0.5f}, {40, 10}, {0, 0});
    Image* knob = Img(handle, "Circle", Color::white, Image::Type::Simple);
    SoftShadow(knob, 3.0f, 6.0f, 0.35f);
    Img(Centered("Dot", handle, {16, 16}), "Circle", Hex("#5B3FD1"), Image::Type::Simple, false);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->handleRect = handle;
    slider->targetGraphic = knob;
    hueSlider = slider;

    Button* ok =
        BigButton(panel, "Ok", {220, 64}, {0, 0}, Hex("#35C759"), "Check", "POPUP_OK", 28, [this] { OkBtnPress(); });
    auto* okRt = ok->GetComponent<RectTransform>();
    okRt->SetAnchorMin({0.5f, 0});
    okRt->SetAnchorMax({0.5f, 0});
    okRt->SetAnchoredPosition({0, 52});
}
