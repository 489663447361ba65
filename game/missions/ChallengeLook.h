#pragma once

#include "engine/core/Color.h"
#include "engine/ui/UiKit.h"

#include <string>

namespace engine {
class Animator;
class GameObject;
} // namespace engine

// What the challenge rows, the level pop-ups, the daily screens and the toasts share of the game's look:
// their palette, translated texts and the "Completed" pulse.
namespace ChallengeLook {

inline const engine::Color kInk = engine::uikit::Hex("#2E3350");
inline const engine::Color kPaper = engine::uikit::Hex("#F6F7FB");
inline const engine::Color kGold = engine::uikit::Hex("#FFC53D");
inline const engine::Color kGreen = engine::uikit::Hex("#35C759");
inline const engine::Color kBlue = engine::uikit::Hex("#3D7BFF");
inline const engine::Color kPurple = engine::uikit::Hex("#8E5BFF");
inline const engine::Color kGrey = engine::uikit::Hex("#AEB4C8");

// The translated text of a key, the key itself without a localization controller.
std::string Tr(const std::string& key);
// An animator on the object playing the shared controller "Animators/<name>".
engine::Animator* AddAnimator(engine::GameObject* go, const char* name);

} // namespace ChallengeLook
