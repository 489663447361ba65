/*
 * Translates calls that name a placement and a listener into requests to LocalAdNetwork, and its
 * callbacks into listener calls. Initialization has to succeed before Load or Show gets past its
 * first check. A filled load enters the placement in the shared State, and Show requires that
 * entry and uses it up. Failures found here go through Post, so the listener is not called from
 * inside the failing call.
 */
#include "engine/services/OrbisSdk.h"

#include "engine/services/LocalAdNetwork.h"

#include <set>
#include <stdexcept>

namespace engine::orbis {

namespace {

// One instance serves the whole process; loaded holds the placements whose ad has arrived and not
// yet been used by Show.
struct State {
    std::set<std::string> loaded;
    std::string gameId;
    bool testMode = false;
};
State& state() {
    static State s;
    return s;
}

// Matches the two ids exactly, and any other id counts as an interstitial instead of an error.
AdKind KindOf(const std::string& placementId) {
    if (placementId == "rewardedVideo") return AdKind::Rewarded;
    if (placementId == "banner") return AdKind::Banner;
    return AdKind::Interstitial;
}

} // namespace

// An empty game id is refused before the state is touched, so the values of an earlier call
// remain.
void Advertisement::Initialize(const std::string& gameId, bool testMode,
                               std::weak_ptr<IInitializationListener> listener) {
    LocalAdNetwork& net = LocalAdNetwork::Get();
    if (gameId.empty()) {
        net.Post(0.0, [listener] {
            if (auto l = listener.lock())
                l->OnInitializationFailed(InitializationError::INVALID_ARGUMENT, "empty game id");
        });
        return;
    }
    state().gameId = gameId;
    state().testMode = testMode;
    net.Initialize(kNetwork, [listener](bool ok, std::string error) {
        auto l = listener.lock();
        if (!l) return;
        if (ok)
            l->OnInitializationComplete();
        else
            l->OnInitializationFailed(InitializationError::INTERNAL_ERROR, error);
    });
}

bool Advertisement::isInitialized() { return LocalAdNetwork::Get().IsInitialized(kNetwork); }

void Advertisement::Load(const std::string& placementId, std::weak_ptr<ILoadListener> listener) {
    if (placementId.empty()) throw std::invalid_argument("placement id is empty");
    LocalAdNetwork& net = LocalAdNetwork::Get();
    if (!isInitialized()) {
        net.Post(0.0, [placementId, listener] {
            if (auto l = listener.lock())
                l->OnAdFailedToLoad(placementId, LoadError::INITIALIZE_FAILED, "the SDK is not initialized");
        });
        return;
    }
    net.Load(kNetwork, KindOf(placementId), [placementId, listener](bool filled, std::string error) {
        // Recorded before the listener is looked up, so a fill counts even if the listener is
        // gone, and a listener that calls Show from OnAdLoaded finds the ad ready. A failed reload
        // also removes an earlier entry.
        if (filled)
            state().loaded.insert(placementId);
        else
            state().loaded.erase(placementId);
        // Locked only at delivery, which keeps the listener alive during the call without
        // prolonging its life while the load runs.
        auto l = listener.lock();
        if (!l) return;
        if (filled)
            l->OnAdLoaded(placementId);
        else
            l->OnAdFailedToLoad(placementId,
                                error.rfind("No fill", 0) == 0 ? LoadError::NO_FILL : LoadError::INTERNAL_ERROR, error);
    });
}

bool Advertisement::IsLoaded(const std::string& placementId) { return state().loaded.count(placementId) > 0; }

void Advertisement::Show(const std::string& placementId, std::weak_ptr<IShowListener> listener) {
    LocalAdNetwork& net = LocalAdNetwork::Get();
    // Borrows the locals of Show because it runs only inside it; the posted closure outlives the
    // call and therefore takes copies.
    auto fail = [&](ShowError e, std::string message) {
        net.Post(0.0, [placementId, listener, e, message] {
            if (auto l = listener.lock()) l->OnAdShowFailure(placementId, e, message);
        });
    };
    if (!isInitialized()) return fail(ShowError::NOT_INITIALIZED, "the SDK is not initialized");
    if (!IsLoaded(placementId)) return fail(ShowError::NOT_READY, "placement " + placementId + " is not ready");
    state().loaded.erase(placementId); // a loaded ad shows once
    LocalAdNetwork::ShowCallbacks c;
    c.started = [placementId, listener] {
        if (auto l = listener.lock()) l->OnAdShowStart(placementId);
    };
    c.closed = [placementId, listener](LocalAdNetwork::EndState end) {
        auto l = listener.lock();
        if (!l) return;
        // End states other than Completed and Skipped are reported as UNKNOWN.
        const ShowCompletionState s = end == LocalAdNetwork::EndState::Completed ? ShowCompletionState::COMPLETED
                                      : end == LocalAdNetwork::EndState::Skipped ? ShowCompletionState::SKIPPED
                                                                                 : ShowCompletionState::UNKNOWN;
        l->OnAdShowComplete(placementId, s);
    };
    // The placement is not put back after a playback failure, so it needs a new Load before the
    // next Show.
    c.failed = [placementId, listener](std::string error) {
        if (auto l = listener.lock()) l->OnAdShowFailure(placementId, ShowError::VIDEO_PLAYER_ERROR, error);
    };
    net.Show(kNetwork, KindOf(placementId), std::move(c), state().testMode);
}

// Whether the network is initialized is kept by LocalAdNetwork, so isInitialized does not change
// here.
void Advertisement::Reset() { state() = State{}; }

} // namespace engine::orbis
