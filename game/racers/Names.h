#pragma once

#include <string>
#include <vector>

// Display names for bots and fake players, and the default name of a player who has none.
class Names {
public:
    // The 1000 distinct family names names are made from, each a capitalised word of 2 to 11 letters.
    static const std::vector<std::string>& list();

    // A default name half of the time; otherwise a lower-cased family name, sometimes capitalised, with
    // a few letters now and then swapped for look-alike digits and signs.
    static std::string GetRandomName();
    // "p" and four digits 0 to 8.
    static std::string GetDefaultName();
};
