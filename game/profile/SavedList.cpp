/*
 * Works out how many numbered entries of a saved list can be read and builds their keys. A reader
 * calls Count first, then EntryKey for each index below the result.
 */
#include "game/profile/SavedList.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "game/foundation/SPlayerPrefs.h"

std::string SavedList::EntryKey(const std::string& entryPrefix, int i) { return entryPrefix + engine::FormatInt(i); }

int SavedList::Count(const std::string& countKey, const std::string& entryPrefix, const std::string& owner) {
    int n = SPlayerPrefs::GetInt(countKey, 0);
    std::string stored = owner + ": stored " + countKey + " " + engine::FormatInt(n);
    if (n < 0) {
        engine::Log::Error(stored + " is below 0; nothing is read");
        return 0;
    }
    if (n > kMostEntries) {
        engine::Log::Error(stored + " is more than any save writes; reading at most " +
                           engine::FormatInt(kMostEntries));
        n = kMostEntries;
    }
    // The first gap ends the list: with a stored count of 5 and only entry 3 missing, 3 is
    // returned and entry 4 stays unread.
    for (int i = 0; i < n; ++i) {
        if (SPlayerPrefs::HasKey(EntryKey(entryPrefix, i))) continue;
        engine::Log::Error(stored + ", but " + EntryKey(entryPrefix, i) + " is missing; reading " +
                           engine::FormatInt(i));
        return i;
    }
    return n;
}
