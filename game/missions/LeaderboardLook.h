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

// The drawn pieces the league boxes are made of: rounded panels with soft shadows, labels that show
// other players' names as plain text, and large buttons.
namespace LeaderboardLook {

engine::Color Hex(const char* html);
engine::RectTransform* Node(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 size,
                            engine::Vector2 pos);
engine::Image* Img(engine::RectTransform* rt, const char* sprite, engine::Color color,
                   engine::Image::Type type = engine::Image::Type::Sliced, bool raycast = false);
engine::Text* Label(engine::RectTransform* rt, const std::string& s, int size, engine::Color color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                    engine::FontStyle style = engine::FontStyle::Bold);
void SoftShadow(engine::Graphic* g, float distance, float softness, float alpha);
engine::Button* BigButton(engine::Transform* parent, const char* name, engine::Vector2 size, engine::Vector2 pos,
                          engine::Color color, const char* icon, const std::string& caption, int fontSize,
                          std::function<void()> onClick);

} // namespace LeaderboardLook
