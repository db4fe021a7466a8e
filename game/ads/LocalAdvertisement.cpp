/*
 * Plays the part of an advertising service with timers, one card and a callback queue. A placement
 * moves from waiting (readyAt set) to ready in EndOfFrame, to playing in Show, and back to waiting
 * in Finish. At most one video plays at a time, and playing_ names it. Public calls only change
 * state and queue callbacks; listeners are called from EndOfFrame alone.
 */
#include "game/ads/LocalAdvertisement.h"

#include "engine/core/Log.h"
#include "game/ads/AdTestCard.h"
#include "game/content/AssetBundleManager.h"

namespace nightfold {

const std::vector<std::string>& LocalAdvertisement::Placements() {
    static const std::vector<std::string> placements{
        "rewardedVideo", "Request_New_Quest",   "Reset_Maket_Rate", "Recuse_Animal",
        "Barrel_Reward", "Welcome_Back_Reward", "Shop_Reward",
    };
    return placements;
}

LocalAdvertisement::LocalAdvertisement(nf::Runtime& runtime) : runtime_(runtime) {
    for (const std::string& id : Placements())
        placements_.push_back({id, false, std::nullopt});
    hook_ = runtime_.addPhaseHook(nf::Phase::EndOfFrame, [this] { EndOfFrame(); });
}

LocalAdvertisement::~LocalAdvertisement() {
    // The hook captured this, so it must go before the object does.
    runtime_.removePhaseHook(hook_);
    ForgetListeners();
}

void LocalAdvertisement::Initialize(const std::string& gameId, bool testMode) {
    if (initialized_) {
        if (gameId != gameId_ || testMode != testMode_)
            nf::log::warning("ads: already initialised as game ", gameId_, "; Initialize(", gameId,
                             ") changes nothing");
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // All placements share one time: after an Initialize at 10.0 they turn ready at the first
    // frame end at or after 10.5.
    const double at = runtime_.time().unscaledTime() + kReadyDelay;
    for (Placement& p : placements_)
        p.readyAt = at;
}

LocalAdvertisement::Placement* LocalAdvertisement::Find(const std::string& placementId) {
    for (Placement& p : placements_)
        if (p.id == placementId)
            return &p;
    return nullptr;
}

const LocalAdvertisement::Placement* LocalAdvertisement::Find(const std::string& placementId) const {
    return const_cast<LocalAdvertisement*>(this)->Find(placementId);
}

bool LocalAdvertisement::IsReady(const std::string& placementId) const {
    const Placement* p = Find(placementId);
    // While one video plays, no placement counts as ready, whatever its own flag says.
    return p && p->ready && playing_.empty();
}

void LocalAdvertisement::OnListenerAdded(AdsListener& listener) {
    // A listener that comes late still learns which placements are ready.
    for (const Placement& p : placements_)
        if (p.ready)
            Queue({Callback::Ready, p.id, ShowResult::Failed, &listener});
}

// A refused show still ends in a Finish callback, so a listener waiting for the outcome gets one.
// It has no Start before it.
void LocalAdvertisement::Fail(const std::string& placementId, const std::string& message) {
    Queue({Callback::Error, message});
    Queue({Callback::Finish, placementId, ShowResult::Failed});
}

void LocalAdvertisement::Show(const std::string& placementId) {
    Placement* p = Find(placementId);
    if (!initialized_ || !p || !p->ready || !playing_.empty()) {
        // The playing check comes before the ready check because the placement now playing has its
        // ready flag cleared; asking for it again then gives the more exact reason.
        const std::string why = !initialized_       ? "the service is not initialised"
                                : !p                ? "no such placement"
                                : !playing_.empty() ? "another video is playing"
                                                    : "the placement is not ready";
        Fail(placementId, "cannot show " + placementId + ": " + why);
        return;
    }
    p->ready = false;
    playing_ = placementId;
    // Start is queued before any path below can queue Finish, which keeps the two in order even
    // when both go out in the same frame.
    Queue({Callback::Start, placementId});
    // A forced result serves one accepted show and creates no card. A refused show returns earlier
    // and leaves it in place for the next.
    if (forced_) {
        const ShowResult result = *forced_;
        forced_.reset();
        Finish(result);
        return;
    }
    if (!ShowCard()) {
        Queue({Callback::Error, "the test video card is missing"});
        Finish(ShowResult::Failed);
    }
}

bool LocalAdvertisement::ShowCard() {
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    nf::Object* original = bundles ? bundles->LoadTemplate("item", kCardTemplate) : nullptr;
    if (!original)
        return false;
    nf::Object& card = runtime_.instantiate(*original);
    // The card holds the buttons that end the video. If a scene change removed it, playing_ would
    // stay set and block further shows.
    runtime_.keepAcrossScenes(card);
    card_ = &card;
    if (auto* c = card.getComponent<AdTestCard>())
        c->SetPlacement(playing_);
    return true;
}

void LocalAdvertisement::ForceNextResult(ShowResult result) {
    if (!playing_.empty())
        Finish(result);
    else
        forced_ = result;
}

bool LocalAdvertisement::ForceNextResult(const std::string& result) {
    if (result == "finished")
        ForceNextResult(ShowResult::Finished);
    else if (result == "skipped")
        ForceNextResult(ShowResult::Skipped);
    else if (result == "failed")
        ForceNextResult(ShowResult::Failed);
    else
        return false;
    return true;
}

// A report that arrives when nothing is playing is ignored, for example after a forced result has
// already ended the video.
void LocalAdvertisement::EndVideo(ShowResult result) {
    if (!playing_.empty())
        Finish(result);
}

// Ends the current video for every path: card, forced result or missing template. There may be no
// card to destroy. playing_ is needed for the lookup and the callback, so it is cleared last. A
// video ending at 20.0 makes its placement ready again from 20.5.
void LocalAdvertisement::Finish(ShowResult result) {
    if (nf::Object* card = card_.get())
        runtime_.destroy(*card);
    card_ = nf::Handle<nf::Object>();
    if (Placement* p = Find(playing_))
        p->readyAt = runtime_.time().unscaledTime() + kReadyDelay;
    Queue({Callback::Finish, playing_, result});
    playing_.clear();
}

void LocalAdvertisement::EndOfFrame() {
    const double now = runtime_.time().unscaledTime();
    for (Placement& p : placements_)
        if (p.readyAt && now >= *p.readyAt) {
            // Clearing the time makes each wait announce itself once. This runs before delivery,
            // so Ready goes out in the same frame.
            p.readyAt.reset();
            p.ready = true;
            Queue({Callback::Ready, p.id});
        }
    if (queue_.empty())
        return;
    // Callbacks queued by a handler wait for the next frame's end; listeners removed by a handler
    // hear nothing more, even of this batch.
    std::vector<Callback> batch;
    batch.swap(queue_);
    for (const Callback& c : batch) {
        // Handlers may add or remove listeners, which changes the service's list, so the loop
        // walks a copy taken for each callback. The check below compares pointers without
        // following them, so a listener destroyed meanwhile is skipped.
        const std::vector<AdsListener*> listeners = Listeners();
        for (AdsListener* listener : listeners) {
            if (!IsListening(listener) || (c.only && c.only != listener))
                continue;
            switch (c.kind) {
            case Callback::Ready:
                listener->OnAdsReady(c.text);
                break;
            case Callback::Error:
                listener->OnAdsDidError(c.text);
                break;
            case Callback::Start:
                listener->OnAdsDidStart(c.text);
                break;
            case Callback::Finish:
                listener->OnAdsDidFinish(c.text, c.result);
                break;
            }
        }
    }
}

} // namespace nightfold
