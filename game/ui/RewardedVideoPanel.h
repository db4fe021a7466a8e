#pragma once
// The steps every ad-using panel shares: it starts the service and listens when it is created,
// stops listening when it is destroyed, shows its own placement from its watch button, and grants
// its bonus only for a finished video of its own placement (each panel keeps its own id).

#include "game/ads/Advertisement.h"

#include <string>

namespace nightfold {

struct RewardedVideoPanel {
    // Initialize with the game controller's ads identifier and test flag, then AddListener.
    static void Listen(AdsListener& panel);
    static void StopListening(AdsListener& panel);
    // The watch button: the click sound, then the video when its placement is ready, otherwise
    // the not-ready line in the log. True when the video was asked for.
    static bool Watch(const std::string& placementId);
    // Writes the warning of a failed or skipped video; true for a finished one.
    static bool Rewarded(ShowResult result);
};

} // namespace nightfold
