#pragma once

namespace engine {

// A turn about the vertical axis drawn in 2D, for flat figures seen from the side (a display character
// turned by dragging): the figure's width follows the cosine of the turn, so it narrows and comes back
// mirrored past a quarter turn, but never below minWidth, so it never vanishes into a sliver.
// Gives the x scale for a turn in degrees (any value; whole turns wrap); 1 facing as drawn, -1 turned
// half way round.
float FlatTurnWidth(float degrees, float minWidth = 0.3f);

} // namespace engine
