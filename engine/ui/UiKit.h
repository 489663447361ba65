#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class RectTransform;
class Transform;
} // namespace engine

// The drawing kit every screen builds its interface from: nodes placed by anchors, images from the
// drawn sprites, bold labels, soft shadows and outlines, and large buttons, at the 1280 x 720
// reference scale. Screens keep their own pieces; this is what they share.
namespace engine::uikit {

// The layer every interface object lives on.
constexpr int kLayer = 5;

// An html colour ("#RRGGBB[AA]"); a bad text gives the default colour.
Color Hex(const char* html);

RectTransform* Node(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 size, Vector2 pos);
RectTransform* Centered(const char* name, Transform* parent, Vector2 size, Vector2 pos = {});
// Fills the parent, less an inset on every side.
RectTransform* Fill(const char* name, Transform* parent, float inset = 0.0f);

// A null sprite leaves the image plain; raycast says whether it catches the pointer.
Image* Img(RectTransform* rt, const char* sprite, Color color, Image::Type type = Image::Type::Sliced,
           bool raycast = true);
// Labels never catch the pointer. Texts other players wrote are shown with richText off.
Text* Label(RectTransform* rt, const std::string& s, int size, Color color, TextAnchor align = TextAnchor::MiddleCenter,
            FontStyle style = FontStyle::Bold, bool richText = true);

void SoftShadow(Graphic* g, float distance = 6.0f, float softness = 14.0f, float alpha = 0.35f);
void TextShadow(Text* t, Color c = Color(0, 0, 0, 0.45f), Vector2 d = {0, -2});
void TextOutline(Text* t, Color c, float width = 2.0f);

// How a large button is drawn; lengths marked "of the height" are fractions of the button's height.
struct ButtonLook {
    float shadowDistance = 5.0f;
    float shadowSoftness = 10.0f;
    float shadowAlpha = 0.35f;
    float iconSize = 0.5f; // of the height
    float iconX = 0.3f;    // of the height, from the left edge
    float iconY = 3.0f;
    float iconClear = 0.8f;   // of the icon's size, that the caption starts past the icon
    float captionTrim = 0.0f; // taken off the caption's width on the right
    float captionShrink = 8.0f;
    Color outline = Color(0, 0, 0, 0); // none while clear
    float outlineWidth = 2.0f;
    Color shadow = Color(0, 0, 0, 0.35f);
    Vector2 shadowOffset = {0, -2};
    bool richText = true;
    // Makes the caption (e.g. a translated text); none makes a plain Label.
    std::function<Text*(RectTransform*, const std::string&, int, Color)> caption;
};

// A coloured face with a soft shadow, an optional icon on the left and a caption.
Button* BigButton(Transform* parent, const char* name, Vector2 size, Vector2 pos, Color color, const char* icon,
                  const std::string& caption, int fontSize, std::function<void()> onClick = {},
                  const ButtonLook& look = {});

} // namespace engine::uikit
