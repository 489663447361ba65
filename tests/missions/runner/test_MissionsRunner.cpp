// The challenges across two runs of the game program (headless) on a data folder of its own.
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"
#include "engine/services/LocalNotifications.h"
#include "game/foundation/SPlayerPrefs.h"

#include "tests/prefs/PrefsTestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Both the test and the game it starts work on one data folder, which the child process finds
// through the inherited RUNNER_DATA_DIR.
class MissionsRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        engine::DeviceId::Reset();
        engine::PlayerPrefs::Open(folder.Path());
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        engine::LocalNotifications::Close();
        engine::DeviceId::Reset();
        ::unsetenv("RUNNER_DATA_DIR");
    }
    // The test closes its own stores first so the child has the files to itself, then opens the
    // prefs again to read what the child saved rather than stale values.
    void RunGame() {
        engine::PlayerPrefs::Close();
        engine::LocalNotifications::Close();
        // Output is appended, so after the second run the log holds both.
        std::string cmd = std::string("'") + RUNNER_BIN + "' --headless --scene 0_InitMenu --frames 3 >> '" +
                          folder.File("runs.log") + "' 2>&1";
        int rc = std::system(cmd.c_str());
        ASSERT_EQ(rc, 0) << PrefsTestFolder::Read(folder.File("runs.log"));
        engine::PlayerPrefs::Open(folder.Path());
    }
    PrefsTestFolder folder;
};

TEST_F(MissionsRunnerTest, TheStartingChallengesAreMadeOnceAndKeptAcrossRuns) {
    // An ASSERT inside RunGame leaves only that helper; this wrapper makes its failure end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(RunGame());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("chall"), 3);
    EXPECT_EQ(SPlayerPrefs::GetInt("preDefTaskPointer"), 3);
    std::string tasks[3];
    for (int i = 0; i < 3; ++i) {
        // The default of -1 marks a missing key, so a challenge that was never saved fails the
        // next check.
        tasks[i] = std::to_string(SPlayerPrefs::GetInt(std::to_string(i) + "taskRef", -1));
        EXPECT_NE(tasks[i], "-1");
        EXPECT_EQ(SPlayerPrefs::GetInt(std::to_string(i) + "isCompleted", -1), 0);
    }
    // Progress made in between is read back, not replaced by new challenges.
    SPlayerPrefs::SetInt("1value", 2);
    // Written to disk now, because the next run reads the files and not this process's memory.
    engine::PlayerPrefs::Save();

    ASSERT_NO_FATAL_FAILURE(RunGame());
    EXPECT_EQ(SPlayerPrefs::GetInt("preDefTaskPointer"), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::to_string(SPlayerPrefs::GetInt(std::to_string(i) + "taskRef", -1)), tasks[i]);
    EXPECT_EQ(SPlayerPrefs::GetInt("1value"), 2);
    EXPECT_EQ(PrefsTestFolder::Read(folder.File("runs.log")).find("MTaskController"), std::string::npos)
        << PrefsTestFolder::Read(folder.File("runs.log"));
}

} // namespace
