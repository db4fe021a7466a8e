/*
 * Keeps the link between a service and its listeners, and picks the service in use. The link has
 * two sides, the service's list and the listener's registeredWith_, and whichever side goes first
 * must clear the other.
 */
#include "game/ads/Advertisement.h"

#include "engine/core/Runtime.h"
#include "game/ads/LocalAdvertisement.h"

#include <algorithm>

namespace nightfold {

const char* ShowResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        return "Failed";
    case ShowResult::Skipped:
        return "Skipped";
    case ShowResult::Finished:
        return "Finished";
    }
    return "?";
}

AdsListener::~AdsListener() {
    if (registeredWith_)
        registeredWith_->RemoveListener(*this);
}

void AdvertisementService::AddListener(AdsListener& listener) {
    if (IsListening(&listener))
        return;
    // A listener belongs to one service at a time, since it has a single back pointer for its
    // destructor to use.
    if (listener.registeredWith_ && listener.registeredWith_ != this)
        listener.registeredWith_->RemoveListener(listener);
    listeners_.push_back(&listener);
    listener.registeredWith_ = this;
    // The hook runs last, when the listener already counts as registered.
    OnListenerAdded(listener);
}

void AdvertisementService::RemoveListener(AdsListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
    if (listener.registeredWith_ == this)
        listener.registeredWith_ = nullptr;
}

bool AdvertisementService::IsListening(const AdsListener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

// Without this, a listener that outlives the service would call RemoveListener on a destroyed
// object from its own destructor.
void AdvertisementService::ForgetListeners() {
    for (AdsListener* listener : listeners_)
        listener->registeredWith_ = nullptr;
    listeners_.clear();
}

AdvertisementService& Advertisement::Service(nf::Runtime& runtime) {
    return runtime.system<LocalAdvertisement>();
}

AdvertisementService* Advertisement::Find(nf::Runtime& runtime) {
    return runtime.findSystem<LocalAdvertisement>();
}

// Relies on a current runtime; code that holds a runtime can pass it instead.
AdvertisementService& Advertisement::Service() {
    return Service(nf::runtime());
}

} // namespace nightfold
