#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Camera;
class Canvas;
class GameObject;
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

// A screen's canvas on go (on the interface layer) scaling the 1280x720 reference screen by its height,
// drawn over everything at the given order.
engine::Canvas* OverlayCanvas(engine::GameObject* go, int order);
// The same canvas drawn by a camera at planeDistance in front of it; go keeps its layer.
engine::Canvas* CameraCanvas(engine::GameObject* go, engine::Camera* camera, float planeDistance, int order = 0);
// A flat shape in the world on a layer (the character scenes' pedestals, circles and backdrops).
engine::ShapeRenderer* Shape(const char* name, engine::Transform* parent, engine::ShapeKind kind, engine::Vector3 pos,
                             engine::Vector2 size, engine::Color color, int order, int layer);

} // namespace menulook
