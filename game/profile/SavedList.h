#pragma once

#include <string>

// A list the profile saves as a count and numbered entries: "openSkins" with "OpenSkinKey" + i, "spid_c"
// with "spid" + i, "sfid_c" with "sfid" + i. The count is read whole and never capped at today's catalogue:
// an update may have removed an item that an old save still lists, and the entries after it must still be
// read, or the next save would drop them for good. Each reader skips the ids it does not know one by one.
class SavedList {
public:
    // More entries than any real save writes (part ids are below 10001, and there are fewer characters).
    static constexpr int kMostEntries = 100000;

    // How many entries to read: the stored count (absent reads 0), at most kMostEntries, and ending before the
    // first entry the store does not hold, since a save writes every entry before its count. Anything cut is
    // logged under owner.
    static int Count(const std::string& countKey, const std::string& entryPrefix, const std::string& owner);

    // The key of entry i: the prefix and i in decimal.
    static std::string EntryKey(const std::string& entryPrefix, int i);
};
