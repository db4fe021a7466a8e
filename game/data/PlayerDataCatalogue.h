#pragma once
// The two catalogue values the player's records clamp against, reached through hooks so that the
// records stay free of the content loader. The content side installs them at start-up; tests
// install doubles. An unset hook, or one that finds no entry, means "no catalogue value": the
// clamp then keeps only its fixed bound (a quest's progress still never goes below 0).

#include <cstdint>
#include <functional>
#include <optional>

namespace nightfold {

struct PlayerDataCatalogue {
    // The target (`questValue`) of the catalogue quest with this id.
    std::function<std::optional<int32_t>(int32_t questId)> questValue;
    // The purchase price (`animalPrice`) of the catalogue animal with this id.
    std::function<std::optional<int32_t>(int32_t animalId)> animalPrice;

    // The hooks in use; replaced as a whole.
    static const PlayerDataCatalogue& Current();
    static void Install(PlayerDataCatalogue catalogue);
};

} // namespace nightfold
