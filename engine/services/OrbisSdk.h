#pragma once

#include "engine/core/Enum.h"

#include <memory>
#include <string>

// The second ad network's SDK, served by the local ad network (network name "orbis"): placements addressed by
// id, outcomes through listener objects, every one in a later frame on the main thread. The SDK holds its
// listeners weakly: a listener that is gone hears nothing.
namespace engine::orbis {

inline constexpr const char* kNetwork = "orbis";

enum class InitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class LoadError { UNKNOWN, INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class ShowError {
    NOT_INITIALIZED,
    NOT_READY,
    VIDEO_PLAYER_ERROR,
    INVALID_ARGUMENT,
    NO_CONNECTION,
    ALREADY_SHOWING,
    INTERNAL_ERROR
};
enum class ShowCompletionState { COMPLETED, SKIPPED, UNKNOWN };

class IInitializationListener {
public:
    virtual ~IInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class ILoadListener {
public:
    virtual ~ILoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class IShowListener {
public:
    virtual ~IShowListener() = default;
    virtual void OnAdShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
    virtual void OnAdShowStart(const std::string& placementId) = 0;
    virtual void OnAdShowClick(const std::string& placementId) = 0;
    virtual void OnAdShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class Advertisement {
public:
    static void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<IInitializationListener> listener);
    static bool isInitialized();
    // Throws std::invalid_argument at once for an empty placement id; every other outcome reaches the listener.
    static void Load(const std::string& placementId, std::weak_ptr<ILoadListener> listener);
    static void Show(const std::string& placementId, std::weak_ptr<IShowListener> listener);
    // Whether the last load of the placement brought an ad that has not been shown yet.
    static bool IsLoaded(const std::string& placementId);
    // Forgets loaded placements and the game id (between tests, with LocalAdNetwork::Reset).
    static void Reset();
};

} // namespace engine::orbis

ENGINE_ENUM_NAMES(engine::orbis::InitializationError, {engine::orbis::InitializationError::UNKNOWN, "UNKNOWN"},
                  {engine::orbis::InitializationError::INTERNAL_ERROR, "INTERNAL_ERROR"},
                  {engine::orbis::InitializationError::INVALID_ARGUMENT, "INVALID_ARGUMENT"},
                  {engine::orbis::InitializationError::AD_BLOCKER_DETECTED, "AD_BLOCKER_DETECTED"});
ENGINE_ENUM_NAMES(engine::orbis::ShowError, {engine::orbis::ShowError::NOT_INITIALIZED, "NOT_INITIALIZED"},
                  {engine::orbis::ShowError::NOT_READY, "NOT_READY"},
                  {engine::orbis::ShowError::VIDEO_PLAYER_ERROR, "VIDEO_PLAYER_ERROR"},
                  {engine::orbis::ShowError::INVALID_ARGUMENT, "INVALID_ARGUMENT"},
                  {engine::orbis::ShowError::NO_CONNECTION, "NO_CONNECTION"},
                  {engine::orbis::ShowError::ALREADY_SHOWING, "ALREADY_SHOWING"},
                  {engine::orbis::ShowError::INTERNAL_ERROR, "INTERNAL_ERROR"});
