// The profile across two runs of the game program (headless) on a data folder of its own.
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"
#include "engine/services/LocalNotifications.h"
#include "game/foundation/IntEnc.h"
#include "game/foundation/SPlayerPrefs.h"

#include "tests/prefs/PrefsTestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

class ProfileRunnerTest : public ::testing::Test {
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

    // One run of the game, the store closed meanwhile so the game process owns it.
    void RunGame() {
        engine::PlayerPrefs::Close();
        engine::LocalNotifications::Close();
        std::string cmd = std::string("'") + RUNNER_BIN + "' --headless --frames 3 --scene Start >> '" +
                          folder.File("runs.log") + "' 2>&1";
        int rc = std::system(cmd.c_str());
        ASSERT_EQ(rc, 0) << PrefsTestFolder::Read(folder.File("runs.log"));
        engine::PlayerPrefs::Open(folder.Path());
    }
    static int Masked(const std::string& key) { return IntEnc::DeSerializeFromStr(key, -12345).GetValue(); }

    PrefsTestFolder folder;
};

TEST_F(ProfileRunnerTest, TheProfileSurvivesRunsAndItsMigrationsRunOnce) {
    // An older installation: a big wallet from before the start grant, level 7 from before the level reset,
    // one character bought, races run.
    IntEnc(20000).SerializeStr("souls");
    IntEnc(40).SerializeStr("gems");
    IntEnc(7).SerializeStr("level");
    SPlayerPrefs::SetInt("openSkins", 1);
    SPlayerPrefs::SetInt("OpenSkinKey0", 2);
    IntEnc(1).SerializeStr("OpenSkinValue0");
    engine::PlayerPrefs::SetInt("Race", 3);

    ASSERT_NO_FATAL_FAILURE(RunGame());
    EXPECT_EQ(Masked("souls"), 1000);
    EXPECT_EQ(Masked("gems"), 5);
    EXPECT_EQ(Masked("level"), 1);
    EXPECT_EQ(Masked("trophy"), 100);
    EXPECT_EQ(SPlayerPrefs::GetInt("startBoost", 0), 1);
    EXPECT_EQ(SPlayerPrefs::GetInt("lvlClear", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("tutorial"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("wssd"), 1);
    EXPECT_EQ(SPlayerPrefs::GetInt("openSkins", 0), 2);
    EXPECT_EQ(SPlayerPrefs::GetInt("OpenSkinKey0", -1), 2);
    EXPECT_EQ(SPlayerPrefs::GetInt("OpenSkinKey1", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("skins"), 3); // the default outfit and hair
    int wornHair = -1;
    for (int i = 0; i < 3; ++i)
        if (Masked("skin_t" + std::to_string(i)) == 1) wornHair = Masked("skin" + std::to_string(i));
    EXPECT_EQ(wornHair, 0);
    // The reminders, replaced once more at quit: six, the last sixty days ahead.
    auto reminders = engine::LocalNotifications::Pending();
    ASSERT_EQ(reminders.size(), 6u);
    EXPECT_NE(reminders[0].title, "NOTITY_HEADER"); // localized, in whichever language the system has
    EXPECT_NE(reminders[0].text.find('2'), std::string::npos) << reminders[0].text; // the next level
    EXPECT_EQ(reminders[5].dueMs - reminders[5].scheduledMs, 60 * 86'400'000LL);

    // What the player earned meanwhile stays; neither migration runs again.
    IntEnc(4321).SerializeStr("souls");
    IntEnc(3).SerializeStr("level");
    SPlayerPrefs::SetFloat("stars", 2.5f);
    ASSERT_NO_FATAL_FAILURE(RunGame());
    EXPECT_EQ(Masked("souls"), 4321);
    EXPECT_EQ(Masked("gems"), 5);
    EXPECT_EQ(Masked("level"), 3);
    EXPECT_EQ(SPlayerPrefs::GetFloat("stars", -1.0f), 2.5f);
    EXPECT_EQ(SPlayerPrefs::GetInt("openSkins", 0), 2);
    EXPECT_EQ(SPlayerPrefs::GetInt("OpenSkinKey0", -1), 2);
}

} // namespace
