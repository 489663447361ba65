/*
 * Gives ad tests a world they step by hand. SetUp resets the shared state before it installs the
 * preference folder, the device id and the launcher; TearDown resets again and then takes those
 * three away, so the next test starts without them. Tests move time with Frames and Seconds in
 * fixed steps of 1/60 s, without waiting for the clock.
 */
#pragma once

// A clean world with the local ad network reset, a fresh preference store and a fake address opener.

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/services/DeviceId.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/OrbisSdk.h"
#include "engine/services/UrlOpener.h"
#include "game/ads/AdsHooks.h"
#include "game/foundation/PopUpHooks.h"

#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        engine::Screen::SetResolution(1280, 720);
        engine::PlayerPrefs::Open(folder.Path());
        engine::DeviceId::Override("phone-ads");
        // The lambda holds this and writes to opened and openedBy, so TearDown has to remove it
        // before the fixture object is destroyed.
        engine::UrlOpener::SetLauncher([this](const std::string& program, const std::string& url) {
            opened.push_back(url);
            openedBy = program;
            return true;
        });
    }
    void TearDown() override {
        Reset();
        engine::UrlOpener::SetLauncher(nullptr);
        engine::DeviceId::ClearOverride();
        engine::PlayerPrefs::Close();
        engine::Log::SetEcho(true);
    }
    // Static and also called in the middle of tests to start over. It resets the ad scripts too,
    // so a script must be set after this call, and a front fetched before it must be fetched
    // again.
    static void Reset() {
        testsupport::ResetGameWorldQuietly();
        engine::Tasks::Clear();
        engine::LocalAdNetwork::Get().Reset();
        engine::orbis::Advertisement::Reset();
        // Tests may leave a changed setting behind, such as the editor mode; undoing that is left
        // to this reload.
        engine::Settings::Reload();
        engine::Input::Reset();
        engine::Time::SetTimeScale(1.0f);
        AdsHooks::Reset();
        PopUpHooks::Reset();
    }
    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }
    // Rounds instead of truncating, so a product that lands just under a whole number, as 6.1 * 60
    // might, still gives 366 frames.
    static void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }
    static engine::AdNetworkScript& Script(const char* network) {
        return engine::LocalAdNetwork::Get().Script(network);
    }
    // Returned by value, so a figure kept from before a show can be compared with a later call.
    static engine::LocalAdNetwork::Counters Count(const char* network) {
        return engine::LocalAdNetwork::Get().counters(network);
    }
    static int Logged(const std::string& text, engine::Log::Level level = engine::Log::Level::Error) {
        return engine::Log::Count(text, level);
    }

    // Made anew with each test's fixture object, and destroyed after TearDown has closed the
    // preferences that were opened in it.
    PrefsTestFolder folder;
    std::vector<std::string> opened;
    std::string openedBy;
};
