/*
 * Checks the preference store against a real SQLite file in a temporary folder. The fixture opens
 * PlayerPrefs there before each test and closes it afterwards, and Reopen makes values come back
 * from disk rather than from memory. RawExec and RawValue go past PlayerPrefs through connections
 * of their own, so a test can prepare odd file contents or see what was really committed. Messages
 * in the shared Log serve as evidence too, so it is cleared before steps whose messages matter.
 */
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/prefs/PlayerPrefs.h"

#include "tests/prefs/PrefsTestFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

using engine::Log;
using engine::PlayerPrefs;

namespace {

// Runs SQL on its own connection to the file, as another process would.
void RawExec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT macros return only from this void helper, so a failure here marks the test as failed
    // but the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string why = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// The committed value text of key as another connection sees it; "-" when absent.
std::string RawValue(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "-";
    // SQLite converts the value to text, so a stored integer 1 comes back as "1". If the table is
    // missing, the prepare leaves st null, the step gives no row and "-" stays.
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        PlayerPrefs::Open(dir.Path());
    }
    void TearDown() override {
        PlayerPrefs::Close();
        // One test changes prefs.busy_timeout_ms, so the settings are reloaded to keep that from
        // reaching the next test.
        engine::Settings::Reload();
    }
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir.Path());
    }
    std::string File() const { return dir.File(PlayerPrefs::kFileName); }

    PrefsTestFolder dir;
};

TEST_F(PlayerPrefsTest, TypedValuesSurviveSaveAndReopen) {
    const float inf = std::numeric_limits<float>::infinity();
    // The explicit length keeps all three bytes; without it the string would end at the NUL and
    // hold just "a".
    const std::string withNul("a\0b", 3);
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    PlayerPrefs::SetFloat("half", 2.5f);
    // 1e-38 is below the smallest normal float, about 1.18e-38, so this also covers subnormal
    // values.
    PlayerPrefs::SetFloat("tiny", 1e-38f);
    PlayerPrefs::SetFloat("inf", -inf);
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("utf8", "Привет, 世界");
    PlayerPrefs::SetString("nul", withNul);
    PlayerPrefs::SetString("", "empty key");
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("half"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1e-38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -inf);
    // NaN is unequal even to itself, so EXPECT_EQ cannot check it; the default 1.0f would show up
    // if the entry were lost.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "d"), "");
    EXPECT_EQ(PlayerPrefs::GetString("utf8"), "Привет, 世界");
    EXPECT_EQ(PlayerPrefs::GetString("nul"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_FALSE(Log::Contains("prefs:"));
}

TEST_F(PlayerPrefsTest, ReadsOfAnotherTypeOrMissingKeyGiveTheDefault) {
    PlayerPrefs::SetString("s", "5");
    PlayerPrefs::SetInt("i", 3);
    PlayerPrefs::SetFloat("f", 1.0f);
    for (int pass = 0; pass < 2; ++pass) { // in memory, then from the file
        EXPECT_EQ(PlayerPrefs::GetInt("s", 7), 7);
        EXPECT_EQ(PlayerPrefs::GetFloat("s", 7.5f), 7.5f);
        EXPECT_EQ(PlayerPrefs::GetFloat("i", 7.5f), 7.5f);
        EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("f", 7), 7);
        EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
        EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
        EXPECT_TRUE(PlayerPrefs::HasKey("s"));
        PlayerPrefs::Save();
        Reopen();
    }
    // Setting a key with another type replaces its type.
    PlayerPrefs::SetFloat("i", 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("i", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("i"), 0.25f);
}

TEST_F(PlayerPrefsTest, SaveIsTheCommitPoint) {
    PlayerPrefs::SetInt("a", 1);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(RawValue(File(), "a"), "-");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(RawValue(File(), "a"), "1");

    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(RawValue(File(), "a"), "1");
    // No Save follows, so Flush alone has to bring both the delete and the new value to the file.
    PlayerPrefs::Flush();
    EXPECT_EQ(RawValue(File(), "a"), "-");
    EXPECT_EQ(RawValue(File(), "b"), "2");
}

TEST_F(PlayerPrefsTest, DeleteAllThenSetKeepsOnlyTheNewValues) {
    PlayerPrefs::SetInt("old1", 1);
    PlayerPrefs::SetString("old2", "x");
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("unsaved", 3);
    // Here old1 and old2 are in the file while "unsaved" is only in memory; the delete must cover
    // both kinds, yet leave the later "new" alone.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("old1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    PlayerPrefs::SetInt("new", 4);
    PlayerPrefs::DeleteKey("never-there"); // nothing to delete: no change recorded for it
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("old1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("old2"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_EQ(PlayerPrefs::GetInt("new"), 4);
}

TEST_F(PlayerPrefsTest, CloseFlushesWhatWasNotSaved) {
    PlayerPrefs::SetInt("late", 9);
    // Save is not called, so the value has to reach the file through the Close inside Reopen.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("late"), 9);
}

TEST_F(PlayerPrefsTest, FileThatIsNotAStoreIsMovedAsideAndANewStoreBegins) {
    PlayerPrefs::Close();
    // A real store whose second page is overwritten: the file stays a database but is damaged.
    auto damagedStore = [&] {
        PlayerPrefs::Open(dir.Path());
        // 400 values of 40 bytes make 16000 bytes before keys and overhead, enough to pass the two
        // pages of 4096 bytes that the size check asks for.
        for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
        PlayerPrefs::Close();
        std::string bytes = PrefsTestFolder::Read(File());
        EXPECT_GT(bytes.size(), 8192u);
        // Page two starts at offset 4096, so bytes 4096 to 4107 are replaced while page one, with
        // the database's file header, stays intact.
        for (size_t i = 4096; i < 4096 + 12; ++i) bytes[i] = '\x5a'; // the page header
        PrefsTestFolder::Write(File(), bytes);
    };
    // Each make leaves one unusable file at File(). They range from text that is not SQLite at all
    // to tables carrying the right id, where the columns, the uniqueness of key or the
    // user_version is off.
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"garbage", [&] { PrefsTestFolder::Write(File(), "this is not a database at all, just some text\n"); }},
        {"another database", [&] { RawExec(File(), "CREATE TABLE scores(name TEXT, points INTEGER);"); }},
        {"our id, wrong table",
         [&] { RawExec(File(), "PRAGMA application_id=1380995654; PRAGMA user_version=1; CREATE TABLE prefs(x);"); }},
        {"our id, key not unique",
         [&] {
             RawExec(File(), "PRAGMA application_id=1380995654; PRAGMA user_version=1;"
                             "CREATE TABLE prefs(key TEXT, type INTEGER, value);");
         }},
        {"newer schema",
         [&] {
             RawExec(File(), "PRAGMA application_id=1380995654; PRAGMA user_version=2;"
                             "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);");
         }},
        {"damaged store", damagedStore},
    };
    Log::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files moved aside by the previous case share this prefix and would break the count of
        // one below. The names are collected first, so nothing is removed while the directory is
        // being walked.
        for (const auto& name : dir.FilesStartingWith(PlayerPrefs::kFileName)) std::filesystem::remove(dir.File(name));
        c.make();
        const std::string original = PrefsTestFolder::Read(File());
        Log::Clear();
        PlayerPrefs::Open(dir.Path());
        EXPECT_TRUE(Log::Contains("is not a preference store"));
        auto moved = dir.FilesStartingWith(std::string(PlayerPrefs::kFileName) + ".bad-");
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(PrefsTestFolder::Read(dir.File(moved[0])) == original) << "the moved file differs";
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        PlayerPrefs::SetInt("fresh", 1);
        EXPECT_TRUE(PlayerPrefs::Save());
        Log::Clear();
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        EXPECT_FALSE(Log::Contains("prefs:"));
        PlayerPrefs::Close();
    }
    Log::SetEcho(true);
}

TEST_F(PlayerPrefsTest, EmptyFileIsANewStoreAndTwoBadFilesGetTwoNames) {
    PlayerPrefs::Close();
    // SQLite treats a zero-length file as an empty database, so no message is expected.
    PrefsTestFolder::Write(File(), "");
    PlayerPrefs::Open(dir.Path());
    EXPECT_FALSE(Log::Contains("prefs:"));
    PlayerPrefs::Close();
    Log::SetEcho(false);
    for (int i = 0; i < 2; ++i) {
        // The first open leaves a new store at this path and this write replaces it with garbage
        // again, so the second move must not overwrite the first moved file.
        PrefsTestFolder::Write(File(), "garbage " + std::to_string(i) + std::string(200, 'x'));
        PlayerPrefs::Open(dir.Path());
        PlayerPrefs::Close();
    }
    Log::SetEcho(true);
    EXPECT_EQ(dir.FilesStartingWith(std::string(PlayerPrefs::kFileName) + ".bad-").size(), 2u);
}

TEST_F(PlayerPrefsTest, StorePathThatCannotBeOpenedKeepsValuesInMemoryAndTouchesNothing) {
    PlayerPrefs::Close();
    std::filesystem::remove(File());
    // SQLite cannot open a directory as a database, so this gives an open failure rather than bad
    // content, and nothing may be moved aside.
    std::filesystem::create_directory(File()); // a folder where the file should be
    Log::SetEcho(false);
    PlayerPrefs::Open(dir.Path());
    EXPECT_TRUE(Log::Contains("cannot open"));
    PlayerPrefs::SetInt("a", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(Log::Contains("kept in memory"));
    PlayerPrefs::Close();
    Log::SetEcho(true);
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_TRUE(dir.FilesStartingWith(std::string(PlayerPrefs::kFileName) + ".bad-").empty());
}

TEST_F(PlayerPrefsTest, BusyFileFailsTheSaveAndTheNextSaveCommits) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    // With a timeout of 0 a locked file fails the save at once instead of after a wait. The reopen
    // comes afterwards so that the new connection can use the setting.
    engine::Settings::Set("prefs.busy_timeout_ms", 0);
    Reopen();

    // Another connection holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock without changing anything, and readers are still let
    // in, so RawValue can see the old 1 below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Log::SetEcho(false);
    PlayerPrefs::SetInt("a", 2);
    PlayerPrefs::SetString("b", "new");
    EXPECT_FALSE(PlayerPrefs::Save());
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Contains("cannot save"));
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
    EXPECT_EQ(RawValue(File(), "a"), "1");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing is set again after the failed save, so this one must write the changes kept from it.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(RawValue(File(), "a"), "2");
    EXPECT_EQ(RawValue(File(), "b"), "new");
}

TEST_F(PlayerPrefsTest, EntryOfTheWrongKindReadsAsMissing) {
    PlayerPrefs::SetInt("good", 1);
    PlayerPrefs::Close();
    // 4294967296 is 2^32, too large for an int; cut to 32 bits it would read as 0, so the default
    // -1 tells rejection from truncation. The other rows pair kind 0 with text and use the kind 7.
    // The store is closed first so that the next Open finds all three rows.
    RawExec(File(), "INSERT INTO prefs VALUES('big', 0, 4294967296), ('text-as-int', 0, 'abc'), ('odd', 7, 1);");
    Log::SetEcho(false);
    PlayerPrefs::Open(dir.Path());
    Log::SetEcho(true);
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("text-as-int", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("odd"));
    EXPECT_EQ(Log::Count("wrong kind"), 3);
    // Bad entries are passed over one by one, and the file itself stays in place.
    EXPECT_TRUE(dir.FilesStartingWith(std::string(PlayerPrefs::kFileName) + ".bad-").empty());
}

} // namespace
