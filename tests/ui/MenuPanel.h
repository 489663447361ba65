#pragma once

#include "engine/core/GameObject.h"

// Builds the test menu: a shop panel over a backdrop, with a title, currency counters, a level progress
// bar, a scrolling row of item cards with prices and icons, tabs and large buttons.
engine::GameObject* BuildMenuPanel();
