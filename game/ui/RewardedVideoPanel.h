#pragma once
// The steps every ad-using panel shares, written once. A panel listens to the advertising service
// from its creation to its destruction and acts only on callbacks of its own placement: the
// service's ready report shows its watch button, a video's start stops the background music, and
// a video's end writes the warning of a failed or skipped video, grants the bonus of a finished
// one and brings the music back. A panel says only which placement is its own, what a finished
// video grants and what follows every end (the panels that close at once close there).

#include "engine/core/Object.h"
#include "game/ads/Advertisement.h"

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class RewardedVideoPanel : public nf::Component, public AdsListener {
public:
    static void describe(nf::ComponentType& type);

    nf::Handle<nf::Object> rewardAdButton; // the watch-video button, set in the template

    // The watch button: the click sound, then the video when its placement is ready, otherwise
    // the not-ready line in the log. True when the video was asked for.
    bool ShowVideo();

    void OnAdsReady(const std::string& placementId) final;
    void OnAdsDidStart(const std::string& placementId) final;
    void OnAdsDidFinish(const std::string& placementId, ShowResult result) final;

protected:
    // Starts the service with the game controller's identifier and test flag, and listens.
    void awake() override;
    void onDestroy() override;

    // The placement this panel shows and answers to (each panel keeps its own id field).
    virtual const std::string& Placement() const = 0;
    // The bonus of a finished video.
    virtual void OnVideoFinished() = 0;
    // After every end, finished, skipped or failed, once the music is back.
    virtual void OnVideoEnded() {}
    // False for a panel whose watch button follows its own content, not the service.
    virtual bool ShowsWatchButtonWhenReady() const { return true; }
};

} // namespace nightfold
