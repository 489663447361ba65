#pragma once

#include "engine/ui/UiKit.h"

// The league boxes draw with the interface kit; their labels show other players' names, so they are
// made with rich text off. This is the look of their large buttons.
namespace LeaderboardLook {

// A flatter button with a lighter shadow and a plain-text caption.
engine::uikit::ButtonLook LeagueButton();

} // namespace LeaderboardLook
