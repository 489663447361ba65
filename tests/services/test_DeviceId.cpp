/*
 * Checks where a device identifier comes from: an override, then the device_id setting, then a
 * file in the data folder that is created on first use. Tests call Reset before a Get that should
 * consult the setting or file again. The fixture clears the override and the setting, so each test
 * begins with an empty folder as the only source.
 */
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/services/DeviceId.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <stdlib.h>

using engine::DeviceId;
using engine::Log;

namespace {

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "deviceid-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        setenv("RUNNER_DATA_DIR", dir.c_str(), 1);
        // The setting outranks the file, so a value left by another test would hide the file
        // cases.
        engine::Settings::Remove("device_id");
        DeviceId::ClearOverride();
        DeviceId::Reset();
        Log::Clear();
    }
    void TearDown() override {
        DeviceId::Reset();
        engine::Settings::Reload();
        unsetenv("RUNNER_DATA_DIR");
        std::filesystem::remove_all(dir);
    }
    std::string File() const { return dir + "/" + DeviceId::kFileName; }
    // Reads the raw bytes. A missing file gives an empty string, because the failed stream yields
    // no characters.
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string dir;
};

TEST_F(DeviceIdTest, CreatedOnceAndKept) {
    auto first = DeviceId::Get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
    // The file holds the 32 hex digits plus a newline, 33 bytes in all; Get returns the text
    // without the newline.
    EXPECT_EQ(Read(), *first + "\n");
    DeviceId::Reset();
    EXPECT_EQ(DeviceId::Get(), first);
    EXPECT_EQ(Read(), *first + "\n");
}

TEST_F(DeviceIdTest, SettingWinsOverTheFileAndEmptyIsKept) {
    std::ofstream(File()) << "from-file\n";
    EXPECT_EQ(DeviceId::Get(), "from-file");
    engine::Settings::Set("device_id", "from-setting");
    DeviceId::Reset();
    EXPECT_EQ(DeviceId::Get(), "from-setting");
    // An empty setting still counts as set: Get returns a present but empty text and does not fall
    // back to "from-file".
    engine::Settings::Set("device_id", "");
    DeviceId::Reset();
    EXPECT_EQ(DeviceId::Get(), std::optional<std::string>(""));
}

TEST_F(DeviceIdTest, DamagedFileGivesNoneAndIsNotReplaced) {
    // Three kinds of damage: control characters, an empty file, and a text of 200 letters, which
    // is too long although its characters are ordinary.
    for (std::string bad : {std::string("\x01\x02 bad"), std::string(), std::string(200, 'a')}) {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << bad;
        DeviceId::Reset();
        Log::SetEcho(false);
        EXPECT_EQ(DeviceId::Get(), std::nullopt);
        Log::SetEcho(true);
        EXPECT_TRUE(Log::Contains("does not hold an identifier"));
        EXPECT_EQ(Read(), bad);
    }
}

TEST_F(DeviceIdTest, OverrideStandsInUntilCleared) {
    DeviceId::Override(std::nullopt);
    EXPECT_EQ(DeviceId::Get(), std::nullopt);
    DeviceId::Override("phone-a");
    EXPECT_EQ(DeviceId::Get(), "phone-a");
    // Neither override caused the file to be written. Once the override is cleared, Get creates a
    // new 32-digit identifier.
    EXPECT_FALSE(std::filesystem::exists(File()));
    DeviceId::ClearOverride();
    EXPECT_EQ(DeviceId::Get()->size(), 32u);
}

} // namespace
