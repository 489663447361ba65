/*
 * Fills an AdNetworkScript from one network's settings. It starts from the struct's defaults and
 * passes each one as the fallback, so a missing key changes nothing.
 */
#include "engine/services/AdNetworkScript.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

// Both limits are allowed; NaN and infinity are rejected. A missing key falls back silently, a bad
// value with a log line: 1.5 for a 0 to 1 range gives the fallback.
double Seconds(const std::string& key, double fallback, double low, double high) {
    if (!Settings::Has(key)) return fallback;
    const double v = Settings::GetDouble(key, fallback);
    if (!std::isfinite(v) || v < low || v > high) {
        Log::Error("ad network setting " + key + " is out of range; using " + std::to_string(fallback));
        return fallback;
    }
    return v;
}

} // namespace

AdNetworkScript AdNetworkScript::FromSettings(std::string_view network) {
    const std::string p = "ads." + std::string(network) + ".";
    AdNetworkScript s;
    s.initFails = Settings::GetBool(p + "init_fails", s.initFails);
    s.initDelay = Seconds(p + "init_delay", s.initDelay, 0.0, 600.0);
    // A chance, not a time; it goes through Seconds for the range check.
    s.fill = static_cast<float>(Seconds(p + "fill", s.fill, 0.0, 1.0));
    s.loadFails = Settings::GetBool(p + "load_fails", s.loadFails);
    s.loadDelay = Seconds(p + "load_delay", s.loadDelay, 0.0, 600.0);
    s.adLength = Seconds(p + "ad_length", s.adLength, 1.0, 120.0);
    // The lower limit of -1 lets settings choose the "below 0" meaning.
    s.viewerCloseAfter = Seconds(p + "viewer_close_after", s.viewerCloseAfter, -1.0, 600.0);
    s.rewardAfterClose = Seconds(p + "reward_after_close", s.rewardAfterClose, -1.0, 600.0);
    // An unrecognised word leaves showOutcome at its default, Viewer.
    const std::string outcome = Settings::GetString(p + "show", "viewer");
    if (outcome == "viewer")
        s.showOutcome = ShowOutcome::Viewer;
    else if (outcome == "fail")
        s.showOutcome = ShowOutcome::FailToOpen;
    else if (outcome == "unknown")
        s.showOutcome = ShowOutcome::Unknown;
    else
        Log::Error("ad network setting " + p + "show must be viewer, fail or unknown; using viewer");
    return s;
}

} // namespace engine
