#include "game/racers/Names.h"

#include "engine/core/Random.h"

#include <cctype>

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

const std::vector<std::string>& Names::list() {
    static const std::vector<std::string> names = {"Watson", "Kane",   "Andrade", "Casey",  "Mcgrath", "Hernandez",
                                                   "Dorsey", "Willis", "Cooke",   "Durham", "Jordan"};
    return names;
}

std::string Names::GetDefaultName() {
    std::string name = "p";
    for (int i = 0; i < 4; ++i) name += static_cast<char>('0' + engine::Random::Range(0, 9));
    return name;
}

std::string Names::GetRandomName() {
    if (engine::Random::Range(0, 2) == 1) return GetDefaultName();
    const auto& names = list();
    std::string name = names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (engine::Random::Range(0, 4) == 0)
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    struct Swap {
        const char* from;
        const char* to;
        int odds;
    };
    static const Swap swaps[] = {{"ate", "8", 2}, {"nine", "9", 2}, {"o", "[]", 8},
                                 {"i", "1", 8},   {"s", "5", 8},    {"i", "|", 8}};
    for (const Swap& s : swaps)
        if (engine::Random::Range(0, s.odds) == 0 && name.find(s.from) != std::string::npos)
            ReplaceAll(name, s.from, s.to);
    return name;
}
