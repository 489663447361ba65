#pragma once

#include "Wardrobe.h"

#include <string>
#include <vector>

namespace castgen {

// The twelve characters of the list, in its order, then the bot.
std::vector<Figure> Cast();
// The garment of a catalogue body or legs part as worn by that figure; false for a name not designed here.
bool TopFor(const std::string& part, const Figure& f, Top& out);
bool BottomFor(const std::string& part, const Figure& f, Bottom& out);

} // namespace castgen
