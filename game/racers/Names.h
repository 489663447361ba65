#pragma once

#include <string>
#include <vector>

// Display names for bots and fake players, and the default name of a player who has none.
class Names {
public:
    // The family names names are made from. The bot's part of the game completes the table; these are its
    // fixed first and last entries.
    static const std::vector<std::string>& list();

    // A default name half of the time; otherwise a lower-cased family name, sometimes capitalised, with
    // a few letters now and then swapped for look-alike digits and signs.
    static std::string GetRandomName();
    // "p" and four digits 0 to 8.
    static std::string GetDefaultName();
};
