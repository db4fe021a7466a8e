#pragma once
// Rewarded videos: the operations the game calls on the advertising service and the four callbacks
// the service makes on every listener.
//
// A listener hears every callback of every placement and acts only on its own placement id. The
// service delivers callbacks on the main thread between frames (after the frame's deferred
// destroys), so a handler may change scene objects and post events; a listener removed or destroyed
// before that moment hears nothing more.
//
// Advertisement::Service(runtime) is the one place that picks the service: today the local stand-in
// of LocalAdvertisement.h, which never touches the network.

#include <string>
#include <vector>

namespace nf {
class Runtime;
}

namespace nightfold {

// How a shown video ended.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* ShowResultName(ShowResult result);

class AdvertisementService;

// Implemented by every component that shows rewarded videos. A listener that is destroyed while
// still registered takes itself off its service, so the service never calls a dead listener.
class AdsListener {
public:
    AdsListener() = default;
    // A copy (a template instantiated) is not registered until it adds itself.
    AdsListener(const AdsListener&) {}
    AdsListener& operator=(const AdsListener&) { return *this; }
    virtual ~AdsListener();

    // A listener overrides the callbacks it acts on; the others do nothing.
    virtual void OnAdsReady(const std::string& /*placementId*/) {}
    virtual void OnAdsDidError(const std::string& /*message*/) {}
    virtual void OnAdsDidStart(const std::string& /*placementId*/) {}
    virtual void OnAdsDidFinish(const std::string& /*placementId*/, ShowResult /*result*/) {}

private:
    friend class AdvertisementService;
    AdvertisementService* registeredWith_ = nullptr;
};

class AdvertisementService {
public:
    virtual ~AdvertisementService() = default;

    // May be called again with the same values; later calls change nothing.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // From now on the listener hears the four callbacks for every placement. Adding twice is once.
    void AddListener(AdsListener& listener);
    // No callback reaches the listener after this, not even one already waiting for delivery.
    void RemoveListener(AdsListener& listener);
    virtual bool IsReady(const std::string& placementId) const = 0;
    // Plays the video; OnAdsDidStart and OnAdsDidFinish report its start and its end.
    virtual void Show(const std::string& placementId) = 0;

protected:
    bool IsListening(const AdsListener* listener) const;
    // The listeners in the order they were added.
    const std::vector<AdsListener*>& Listeners() const { return listeners_; }
    virtual void OnListenerAdded(AdsListener& /*listener*/) {}
    // Called by a derived destructor: listeners left registered forget this service.
    void ForgetListeners();

private:
    std::vector<AdsListener*> listeners_;
};

struct Advertisement {
    // The game's identifier with the advertising service (a setting, "AdsGameId"; this by default).
    static inline const std::string kDefaultGameId = "5512347";
    // What the game writes to the log when a video brings no reward.
    static inline const std::string kNotReady =
        "Rewarded video is not ready at the moment! Please try again later!";
    static inline const std::string kDidNotFinish = "The ad did not finish due to an error.";
    static inline const std::string kSkipped = "can not recivew bonus reward for skipping video";
    // The service of this run (created on first use).
    static AdvertisementService& Service(nf::Runtime& runtime);
    // The service if one was created; for code that runs while the runtime winds down.
    static AdvertisementService* Find(nf::Runtime& runtime);
    // Same, for the current runtime.
    static AdvertisementService& Service();
};

} // namespace nightfold
