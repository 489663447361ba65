#pragma once

#include <memory>

class ShareMenu;
namespace engine {
class GameObject;
class Texture2D;
} // namespace engine

// The share screen's look, built in code from the interface kit: the stage the share camera sees
// (tinted backdrop, pedestal, the character's place, name, trophies and level), the screen's controls
// over it with the league box, and the watermark of the shared picture.
namespace sharescreen {

// The share menu (menu id SHARE), asleep until the interface controller wakes and registers it, with its
// picture maker. shareCircle is the decoration that shows only with this screen.
ShareMenu* BuildShareMenu(engine::GameObject*& shareCircle);
// The game's name beside its bolt on a dark pill, 512 x 256, clear around it.
std::shared_ptr<engine::Texture2D> MakeWatermark();

} // namespace sharescreen
