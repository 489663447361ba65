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

// The menus' drawing kit: rounded panels with soft shadows, large buttons with icons, counters and
// badges, all from the interface's drawn sprites, at the 1280 x 720 reference scale.
namespace menulook {

engine::Color Hex(const char* html);
engine::RectTransform* Node(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 size,
                            engine::Vector2 pos);
engine::RectTransform* Centered(const char* name, engine::Transform* parent, engine::Vector2 size,
                                engine::Vector2 pos = {});
engine::RectTransform* Fill(const char* name, engine::Transform* parent, float inset = 0.0f);
engine::Image* Img(engine::RectTransform* rt, const char* sprite, engine::Color color,
                   engine::Image::Type type = engine::Image::Type::Sliced);
engine::Text* Label(engine::RectTransform* rt, const std::string& s, int size, engine::Color color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                    engine::FontStyle style = engine::FontStyle::Bold);
// A label whose text is a localization key.
engine::Text* LocalLabel(engine::RectTransform* rt, const std::string& key, int size, engine::Color color,
                         engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
void SoftShadow(engine::Graphic* g, float distance = 6.0f, float softness = 14.0f, float alpha = 0.35f);
void TextShadow(engine::Text* t, engine::Color c = engine::Color(0, 0, 0, 0.45f), engine::Vector2 d = {0, -2});
void TextOutline(engine::Text* t, engine::Color c, float width = 2.0f);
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
