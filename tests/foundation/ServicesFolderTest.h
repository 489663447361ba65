/*
 * Gives every derived test an empty log, a pinned clock, and services and preferences that live in
 * a scratch folder. The data folder variable is set before the store opens, and teardown closes
 * the services and the store while it still names that folder. Derived fixtures call both methods
 * explicitly.
 */
#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/ServiceClock.h"

#include "tests/prefs/PrefsTestFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

// The local services and the preference store in a fresh data folder, with the service clock pinned.
class ServicesFolderTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1714521600000; // 2024-05-01T00:00:00Z

    void SetUp() override {
        setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        engine::PlayerPrefs::Open(folder.Path());
        engine::ServiceClock::Override(kNow);
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::Analytics::Close();
        engine::LocalNotifications::Close();
        engine::PlayerPrefs::Close();
        engine::ServiceClock::Override(std::nullopt);
        unsetenv("RUNNER_DATA_DIR");
    }

    PrefsTestFolder folder;
};
