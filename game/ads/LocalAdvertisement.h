#pragma once
// The local stand-in for the advertising service. It knows the game's placements and makes them
// ready a moment after the first Initialize; Show plays a full-screen test card (the AdTestCard
// template of the item bundle) over everything, with a countdown in unscaled time, "Skip" at any
// moment and "Close" once the countdown is over. A placement that has just played is ready again a
// moment later. Callbacks are queued and delivered at the end of the frame, after its destroys.
//
// Scripts and tests may force the result of the next video (ForceNextResult): that video then ends
// with it at once, and a video already playing ends with it at once. No network, ever.

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "game/ads/Advertisement.h"

#include <optional>
#include <string>
#include <vector>

namespace nightfold {

class LocalAdvertisement : public AdvertisementService {
public:
    explicit LocalAdvertisement(nf::Runtime& runtime);
    ~LocalAdvertisement() override;

    // The placements the stand-in serves, in the order it announces them ready.
    static const std::vector<std::string>& Placements();
    // Unscaled seconds from Initialize (or from the end of a video) to ready.
    static constexpr double kReadyDelay = 0.5;
    // The test card's template in the item bundle.
    static inline const std::string kCardTemplate = "AdTestCard";

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    void ForceNextResult(ShowResult result);
    // "finished", "skipped" or "failed"; false for anything else.
    bool ForceNextResult(const std::string& result);

    // What the card reports: the player skipped it or closed it after the countdown.
    void EndVideo(ShowResult result);

    bool IsInitialized() const { return initialized_; }
    const std::string& GameId() const { return gameId_; }
    bool TestMode() const { return testMode_; }
    // The placement whose video is playing; empty when none is.
    const std::string& Playing() const { return playing_; }
    nf::Object* Card() const { return card_.get(); }

protected:
    void OnListenerAdded(AdsListener& listener) override;

private:
    struct Callback {
        enum Kind { Ready, Error, Start, Finish } kind;
        std::string text; // placement id, or the error message
        ShowResult result = ShowResult::Failed;
        AdsListener* only = nullptr; // none: every listener
    };
    struct Placement {
        std::string id;
        bool ready = false;
        std::optional<double> readyAt; // unscaled time it becomes ready
    };

    void EndOfFrame();
    void Queue(Callback callback) { queue_.push_back(std::move(callback)); }
    void Fail(const std::string& placementId, const std::string& message);
    void Finish(ShowResult result);
    Placement* Find(const std::string& placementId);
    const Placement* Find(const std::string& placementId) const;
    bool ShowCard();

    nf::Runtime& runtime_;
    nf::Runtime::HookId hook_ = 0;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::vector<Placement> placements_;
    std::vector<Callback> queue_;
    std::optional<ShowResult> forced_;
    std::string playing_;
    nf::Handle<nf::Object> card_;
};

} // namespace nightfold
