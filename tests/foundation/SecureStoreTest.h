#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"

#include "tests/prefs/PrefsTestFolder.h"

#include <gtest/gtest.h>

// A secure store over a fresh preference file, on a device with a known identifier.
class SecureStoreTest : public ::testing::Test {
protected:
    static constexpr const char* kDevice = "phone-a";

    void SetUp() override {
        engine::Log::Clear();
        engine::PlayerPrefs::Open(folder.Path());
        engine::DeviceId::Override(kDevice);
    }
    void TearDown() override {
        engine::DeviceId::ClearOverride();
        engine::PlayerPrefs::Close();
    }

    PrefsTestFolder folder;
};
