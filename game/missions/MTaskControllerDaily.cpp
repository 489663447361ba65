// The daily reward chain (seven days, each opening 16 h after the last claim and claimable for 24 h) and
// the pace of rewarded videos, both parts of the challenge controller and saved with it.
#include "engine/core/Numbers.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/MTaskController.h"
#include "game/missions/ServerTiming.h"

using engine::DateTime;
using engine::TimeSpan;

namespace {

// A saved moment: the decimal text of its ticks; anything unreadable or outside the calendar gives 0.
DateTime ReadTicks(const std::string& key) {
    // A missing key falls back to "0", which parses to tick zero and passes the check below
    // without a log entry.
    const std::string text = SPlayerPrefs::GetString(key, "0");
    int64_t ticks = 0;
    if (!engine::ParseInt64(text, ticks) || ticks < 0 || ticks > DateTime::kMaxTicks) {
        SmartLogger::LogError("MTaskController: saved time \"" + key + "\" is unreadable");
        return {};
    }
    return {ticks};
}

} // namespace

// The row index is the day number. The seven rows set where CollectDaylyReward wraps and which
// saved days LoadDaily accepts, so both tables have to be filled before LoadDaily runs: against an
// empty table, a saved day of 0 would already count as out of range.
void MTaskController::FillDailyTable() {
    using T = DaylyRewardType;
    daylyRewards = {{T::SOULS, 300}, {T::SOULS, 500}, {T::GEMS, 5}, {T::SOULS, 2500},
                    {T::GEMS, 10},   {T::GEMS, 15},   {T::GEMS, 30}};
    using namespace std::chrono_literals;
    // Indexed by waitLevel, from no wait up to three hours; the last entry is also the ceiling in
    // AddWaitLevel.
    lastRewardCheme = {TimeSpan(0), 1min, 2min, 10min, 3h};
}

DateTime MTaskController::ServerNow() {
    ServerTiming* t = ServerTiming::Instance();
    return t ? t->utcDateTime : engine::DeviceClock::UtcNow();
}

DateTime MTaskController::AddOrLog(DateTime now, TimeSpan span) {
    DateTime out = now;
    if (!DateTime::TryAdd(now, span, out))
        SmartLogger::LogError("MTaskController: the date " + engine::FormatInt(now.ticks) + " cannot move by " +
                              engine::FormatInt(span.count()) + " ticks");
    return out;
}

// ---- daily chain

void MTaskController::TryToShowDaily() {
    // A chain that has never started is started here and shows nothing yet, because its first day
    // opens 16 hours later.
    if (rewardsTotal == -1) {
        BreakDayChain();
        return;
    }
    if (ServerNow() >= nextUtcDailyTime && PopUpController::Instance())
        PopUpController::Instance()->ShowPopUp("DailyPopUp", true);
}

void MTaskController::BreakDayChain() {
    // Read before the reset, since it decides the opening time: a running chain that is broken can
    // be claimed again at once, a first start waits daylyDay.
    const bool wasStarted = rewardsTotal >= 0;
    rewardsTotal = 0;
    nextUtcDailyTime = ServerNow();
    // The answer may come after the controller is gone, so the callback holds a Ref and tests it
    // before touching any field.
    engine::Ref<MTaskController> self(this);
    if (!wasStarted) nextUtcDailyTime = AddOrLog(nextUtcDailyTime, daylyDay);
    // The opening time is set first from the clock at hand and saved, then worked out and saved
    // again when the check answers, whatever its result.
    if (ServerTiming* t = ServerTiming::Instance())
        t->CheckTime([self, wasStarted](bool) {
            MTaskController* c = self.get();
            if (!c) return;
            c->nextUtcDailyTime = wasStarted ? ServerNow() : AddOrLog(ServerNow(), c->daylyDay);
            c->Serialize();
        });
    Serialize();
}

bool MTaskController::CollectDaylyReward(int day) {
    // The day advances with the claim, so a second claim for the same day number fails here.
    if (rewardsTotal != day) return false;
    nextUtcDailyTime = AddOrLog(ServerNow(), daylyDay);
    rewardsTotal = rewardsTotal + 1;
    // After day 6 the counter becomes 7, equal to the table size, and the chain starts over at day
    // 0.
    if (rewardsTotal >= static_cast<int>(daylyRewards.size())) rewardsTotal = 0;
    return true;
}

void MTaskController::SaveDaily() {
    SPlayerPrefs::SetInt("rewardsTotal", rewardsTotal.GetValue());
    SPlayerPrefs::SetString("nextDailyTime", engine::FormatInt(nextUtcDailyTime.ticks));
}

void MTaskController::LoadDaily() {
    // With no saved value the day is -1, which sends TryToShowDaily down the first-start path.
    int total = SPlayerPrefs::GetInt("rewardsTotal", -1);
    if (total < -1 || total >= static_cast<int>(daylyRewards.size())) {
        SmartLogger::LogError("MTaskController: saved daily day " + engine::FormatInt(total) + " is out of range");
        total = -1;
    }
    rewardsTotal = total;
    nextUtcDailyTime = ReadTicks("nextDailyTime");
    int level = SPlayerPrefs::GetInt("waitLevel", 0);
    if (level < 0 || level >= static_cast<int>(lastRewardCheme.size())) {
        SmartLogger::LogError("MTaskController: saved video wait level " + engine::FormatInt(level) +
                              " is out of range");
        level = 0;
    }
    waitLevel = level;
    lastRewardTime = ReadTicks("waitTime");
}

// ---- video wait

void MTaskController::AddWaitLevel() {
    // With five waits the level climbs from 0 to 4 and then stays at 4, so it remains a valid
    // index.
    waitLevel = std::min(waitLevel + 1, static_cast<int>(lastRewardCheme.size()) - 1);
    lastRewardTime = engine::DeviceClock::LocalNow();
    SaveWait();
}

void MTaskController::SaveWait() {
    SPlayerPrefs::SetInt("waitLevel", waitLevel);
    SPlayerPrefs::SetString("waitTime", engine::FormatInt(lastRewardTime.ticks));
}

TimeSpan MTaskController::RewardTreshold() const {
    if (waitLevel < 0 || waitLevel >= static_cast<int>(lastRewardCheme.size())) return TimeSpan(0);
    return lastRewardCheme[static_cast<size_t>(waitLevel)];
}

// Returns the time gone by, not the time remaining. The value is taken before the restart, so a
// gap of 3 h 1 min is still returned as 3 h 1 min although the level and the timestamp have just
// been renewed.
TimeSpan MTaskController::TimeLeft() {
    const TimeSpan elapsed = engine::DeviceClock::LocalNow() - lastRewardTime;
    if (elapsed > rewardTimeRefill) {
        // Level -1 lasts just until AddWaitLevel raises it to 0, stamps the present time and saves
        // both.
        waitLevel = -1;
        AddWaitLevel();
    }
    return elapsed;
}
