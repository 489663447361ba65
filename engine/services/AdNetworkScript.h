#pragma once

#include <string>
#include <string_view>

namespace engine {

// How the local ad network behaves for one of the ad SDKs, read from the settings "ads.<network>.*" (see
// README.md); tests set it directly. Delays are real seconds: the network goes on while the game is paused.
struct AdNetworkScript {
    // How a full-screen ad that opened ends: as the viewer decides (watched to the end, or closed early),
    // failing to open, or with an end the network cannot tell.
    enum class ShowOutcome { Viewer, FailToOpen, Unknown };

    bool initFails = false;
    double initDelay = 0.3;
    float fill = 1.0f;      // the chance that a load gets an ad (0 to 1)
    bool loadFails = false; // every load ends with a network error
    double loadDelay = 0.5;
    ShowOutcome showOutcome = ShowOutcome::Viewer;
    double adLength = 5.0;          // the countdown of a full-screen ad, 1 to 120 s
    double viewerCloseAfter = -1.0; // the scripted viewer closes the ad after this long; below 0: a tap closes it
    double rewardAfterClose = -1.0; // below 0: the reward comes as the countdown ends; else this long after the close

    // The settings of that network; a value out of range is logged and replaced by the default.
    static AdNetworkScript FromSettings(std::string_view network);
};

} // namespace engine
