#pragma once

// The game-services profile and the league boxes on a fresh store and data folder, with the local
// platform (or a scripted one) installed and the service clock pinned to a Wednesday.

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/ServiceClock.h"
#include "game/missions/PlayerProfile.h"
#include "game/racers/FinishHooks.h"
#include "tests/prefs/PrefsTestFolder.h"
#include "tests/support/GameReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace scorestest {

constexpr int64_t kNow = 1714521600000; // Wednesday 2024-05-01T00:00:00Z
constexpr int64_t kMonday = kNow - 2 * 86400000LL;

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
}

inline bool LogHas(const std::string& part) {
    for (const auto& e : engine::Log::Entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

class ScoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetGameWorldQuietly();
        engine::Settings::Reload();
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        ::setenv("LC_ALL", "en_US.UTF-8", 1);
        engine::PlayerPrefs::Open(folder.Path());
        engine::ServiceClock::Override(kNow);
        engine::Screen::SetResolution(1280, 720);
        engine::Settings::Set("game_services.user_id", "me");
        engine::Settings::Set("game_services.user_name", "Mara");
        services = new engine::LocalGameServices();
        engine::GameServices::Install(std::unique_ptr<engine::GameServices>(services));
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        FinishHooks::Reset();
        engine::GameServices::Install(nullptr);
        engine::LocalGameServices::Close();
        engine::PlayerPrefs::Close();
        engine::ServiceClock::Override(std::nullopt);
        ::unsetenv("RUNNER_DATA_DIR");
        ::unsetenv("LC_ALL");
        engine::Settings::Reload();
        engine::Log::SetEcho(true);
    }
    // The profile set up, then signed in through its connect path.
    PlayerProfile* SignedInProfile() {
        PlayerProfile* p = PlayerProfile::Instance();
        p->Connect();
        Frames(1);
        EXPECT_TRUE(p->isAuthenticated());
        return p;
    }
    // Other players on a board, with their scores this week.
    void Seed(const std::string& board, const std::vector<std::pair<std::string, int>>& players) {
        int64_t t = kMonday;
        for (const auto& [name, score] : players) {
            const std::string id = "id-" + name;
            services->PutUser(id, name);
            services->PutScore(board, id, score, t += 60000);
        }
    }

    PrefsTestFolder folder;
    engine::LocalGameServices* services = nullptr;
};

} // namespace scorestest
