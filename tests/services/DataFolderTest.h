/*
 * Gives file-backed service tests a private temporary directory and a frozen clock. SetUp creates
 * the directory and then points the environment at it; TearDown closes the stores before deleting
 * it. A derived fixture that overrides either method has to call the base version as well.
 */
#pragma once

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/ServiceClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

// A fresh data folder (RUNNER_DATA_DIR) and a pinned service clock for each test.
class DataFolderTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1714521600000; // 2024-05-01T00:00:00Z

    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "services-test-XXXXXX").string();
        // mkdtemp rewrites the six X characters in place, so it needs a mutable local string.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        setenv("RUNNER_DATA_DIR", dir.c_str(), 1);
        engine::ServiceClock::Override(kNow);
        engine::Log::Clear();
        engine::Log::SetEcho(false);
    }
    void TearDown() override {
        engine::Analytics::Close();
        engine::LocalNotifications::Close();
        engine::ServiceClock::Override(std::nullopt);
        engine::Log::SetEcho(true);
        unsetenv("RUNNER_DATA_DIR");
        std::filesystem::remove_all(dir);
    }
    std::string File(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};
