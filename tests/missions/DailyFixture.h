#pragma once

// The shipped content, a profile and the challenge controller, with both device clocks and the server
// clock pinned by the test. The clock's web checks go to a port that never answers, so a test reports
// each check itself (Report) when it wants the answer to come.

#include "tests/missions/MissionsFixture.h"

#include "engine/core/DateTime.h"
#include "engine/render/Screen.h"
#include "engine/web/WebRequest.h"
#include "game/foundation/PopUpController.h"
#include "game/missions/ServerTiming.h"
#include "game/missions/TopPopMessGenerator.h"
#include "engine/core/Instantiate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {
// Moments a test writes down are far from the calendar's ends.
template <class R, class P> DateTime operator+(DateTime d, std::chrono::duration<R, P> s) {
    return {d.ticks + std::chrono::duration_cast<TimeSpan>(s).count()};
}
template <class R, class P> DateTime operator-(DateTime d, std::chrono::duration<R, P> s) {
    return {d.ticks - std::chrono::duration_cast<TimeSpan>(s).count()};
}
} // namespace engine

class DailyTest : public MissionsTest {
protected:
    using DateTime = engine::DateTime;
    static constexpr DateTime kStart = DateTime::FromUnixSeconds(1'714'521'600); // 2024-05-01 00:00 UTC

    void SetUp() override {
        shippedContent = true;
        MissionsTest::SetUp();
        engine::Screen::SetResolution(1280, 720);
        engine::DeviceClock::Set([this] { return now; }, [this] { return now + std::chrono::hours(3); }); // UTC+3
        silentFd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(silentFd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(silentFd_, 16) == 0 &&
            getsockname(silentFd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            engine::Settings::Set("server_time.host", "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
        engine::Settings::Set("server_time.timeout_ms", 600000);
    }
    void TearDown() override {
        engine::Web::AbortAll();
        MissionsTest::TearDown();
        engine::DeviceClock::Reset();
        engine::Settings::Reload();
        close(silentFd_);
    }

    // The moment for the device and the server clock alike.
    void At(DateTime t) {
        now = t;
        ServerTiming::Instance()->utcDateTime = t;
    }
    template <class R, class P> void At(std::chrono::duration<R, P> sinceStart) { At(kStart + sinceStart); }

    // The pending clock check answers (as a finished request would).
    static bool Report(bool ok = true) {
        ServerTiming* t = ServerTiming::Instance();
        if (!t->timeReciveCallback) return false;
        ServerTiming::TimeReciveCallback cb = std::move(t->timeReciveCallback);
        t->timeReciveCallback = nullptr;
        cb(ok);
        return true;
    }

    // Profile, catalogue, the pop-up stack and the challenge controller, as the game starts them.
    MTaskController* StartGame() {
        StartRun();
        PopUpController::Instance();
        return StartController();
    }

    // A challenge of the shipped task `task` with a fixed reward and target, at `value`, put at position i.
    static std::shared_ptr<MChallange> Put(MTaskController* c, int i, int stars, int limit, int value = 0,
                                           bool videos = true, const std::string& task = "CollectSoulTask") {
        MTask* t = c->awailableTasksByName.at(task).get();
        // The challenge's first draw says whether it skips by videos (their count follows the level).
        for (uint32_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            if ((engine::Random::Range(0, 2) != 0) == videos) {
                engine::Random::InitState(seed);
                break;
            }
        }
        auto made = std::make_shared<MChallange>(1, t, nullptr, false, stars, limit, 0);
        made->Activate(c->taskHolder.get());
        if (value > 0) made->Set(MParameter(t->mparram, value));
        if (i < c->GetChallangeCount())
            c->currentChallanges[static_cast<size_t>(i)] = made;
        else
            c->currentChallanges.push_back(made);
        c->UpdateTaskAllow();
        return made;
    }

    // The toast generator as the managers' scene places it.
    static TopPopMessGenerator* MakeGenerator() {
        return engine::Instantiate(engine::Resources::Load<TopPopMessGenerator>(TopPopMessGenerator::kTemplatePath));
    }

    DateTime now = kStart;

private:
    int silentFd_ = -1;
};
