/*
 * Hands the name table of each listed enumeration, then the bundle loader component, to the
 * caller's registry.
 */
#include "game/content/ContentRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/AssetNames.h"

namespace nightfold {
namespace {
// The comma fold makes one addEnumValues call per type, left to right; a type without an EnumInfo
// specialisation fails to compile.
template <class... Enums> void addEnums(nf::ComponentRegistry& registry) {
    (registry.addEnumValues<Enums>(std::string(EnumInfo<Enums>::typeName), EnumInfo<Enums>::entries), ...);
}
} // namespace

// The list is kept by hand: a new enumeration left out still compiles, but its names are not
// registered here.
void registerContentTypes(nf::ComponentRegistry& registry) {
    // Templates name enum values by the same tables the catalogue reader uses.
    addEnums<AnimalType, BeastType, PetType, EggType, CurrencyType, FxType, VideoType, ItemType, TagType,
             AnimalState, BeastState, PetState, ObjectType, ActionType, ActiveType, ShopName, SoundType,
             MusicType, ToolTipType, AssetName, BundleName>(registry);
    registry.add<AssetBundleManager>();
}

} // namespace nightfold
