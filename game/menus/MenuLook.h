#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class RectTransform;
class Transform;
} // namespace engine

// The menus' own pieces on top of the interface kit: translated labels and buttons, round buttons,
// counters, badges, ribbons and the backdrop's decorations.
namespace menulook {

using engine::uikit::Centered;
using engine::uikit::Fill;
using engine::uikit::Hex;
using engine::uikit::Img;
using engine::uikit::Label;
using engine::uikit::Node;
using engine::uikit::SoftShadow;
using engine::uikit::TextOutline;
using engine::uikit::TextShadow;

// A label whose text is a localization key.
engine::Text* LocalLabel(engine::RectTransform* rt, const std::string& key, int size, engine::Color color,
                         engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A large button with a translated caption.
engine::Button* BigButton(engine::Transform* parent, const char* name, engine::Vector2 size, engine::Vector2 pos,
                          engine::Color color, const char* icon, const std::string& captionKey, int fontSize,
                          std::function<void()> onClick);
engine::Button* RoundButton(engine::Transform* parent, const char* name, engine::Vector2 anchor, engine::Vector2 pos,
                            float size, engine::Color color, const char* icon, std::function<void()> onClick);
// A dark pill with an icon and an amount; gives the amount's text.
engine::Text* Counter(engine::Transform* parent, const char* name, engine::Vector2 pos, const char* icon,
                      engine::Color accent);
// A red dot with a number; gives the number's text (its parent is the badge).
engine::Text* Badge(engine::Transform* parent, engine::Vector2 pos);
// A ribbon title over a panel.
engine::Text* Ribbon(engine::Transform* parent, const std::string& key, engine::Color color, float width = 360.0f);
// The soft lights and faint stars of every backdrop.
void Decorate(engine::Transform* parent);

} // namespace menulook
