#pragma once

#include <string>

namespace engine {

// Files of the data folder that the game finds unreadable are never overwritten: they are renamed
// to "<path>.bad-<UTC time>" (with "-2", "-3"... when taken), together with their SQLite journal
// companions, and a new file is begun.
class DataFile {
public:
    // False (nothing moved) when the rename fails; movedTo is the new name either way.
    static bool MoveAside(const std::string& path, std::string& movedTo);
    // "YYYYMMDD-HHMMSSZ" of now, in UTC.
    static std::string UtcStamp();
};

} // namespace engine
