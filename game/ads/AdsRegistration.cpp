/*
 * Adds the two rewarded-video component types to the registry it is given, creating no instance of
 * either.
 */
#include "game/ads/AdsRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ads/AdTestCard.h"
#include "game/ads/RewardedVideoLoader.h"

namespace nightfold {

void registerAdsComponents(nf::ComponentRegistry& registry) {
    registry.add<RewardedVideoLoader>();
    registry.add<AdTestCard>();
}

} // namespace nightfold
