#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// The texts of the tasks that pick their text by the second parameter.
namespace MTextsBySecParram {

// The entry for the index; throws for an index outside the list (the challenge text logs it).
inline const std::string& At(const std::vector<std::string>& texts, int index) {
    if (index < 0 || static_cast<size_t>(index) >= texts.size())
        throw std::out_of_range("no text for the second parameter " + std::to_string(index));
    return texts[static_cast<size_t>(index)];
}

} // namespace MTextsBySecParram
