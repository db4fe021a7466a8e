#pragma once
// How a bundle loads a catalogue asset: "<folder>/<name>.json", read by CatalogueJson.h. Only the
// loaders' declarations live here, so the headers that hand out catalogue assets stay free of the
// JSON parser; CatalogueJson.cpp defines them for every type of the list below.

#include "engine/assets/Bundle.h"
#include "game/content/CatalogueAssets.h"
#include "game/content/Material.h"

#include <memory>
#include <string>
#include <string_view>

// Every catalogue asset type, each one JSON file of a bundle.
#define NIGHTFOLD_CATALOGUE_ASSET_TYPES(X)                                                                   \
    X(AnimalPoolManager)                                                                                     \
    X(BeastPoolManager)                                                                                      \
    X(PetPoolManager)                                                                                        \
    X(ItemPoolManager)                                                                                       \
    X(FXPoolManager)                                                                                         \
    X(AnimalHouseManager)                                                                                    \
    X(QuestLogManager)                                                                                       \
    X(ArchivementPoolManager)                                                                                \
    X(RewardNewDayManager)                                                                                   \
    X(BeastChallengeManager)                                                                                 \
    X(SoundAudioClip)                                                                                        \
    X(MusicAudioClip)                                                                                        \
    X(TutorialToolTipManager)                                                                                \
    X(AnimalHouseToolTipManager)                                                                             \
    X(PetToolTipManager)                                                                                     \
    X(Material)

namespace nightfold {

// Loads the asset `name` of type T from its bundle; none, with `error` naming the file and every
// problem found in it, when the file is missing or broken.
template <class T> struct CatalogueLoader {
    static std::shared_ptr<T> load(const nf::assets::Bundle& bundle, std::string_view name,
                                   std::string& error);
};

} // namespace nightfold

#define NIGHTFOLD_CATALOGUE_LOADER(T)                                                                        \
    template <> struct nf::assets::AssetLoader<nightfold::T> : nightfold::CatalogueLoader<nightfold::T> {};
NIGHTFOLD_CATALOGUE_ASSET_TYPES(NIGHTFOLD_CATALOGUE_LOADER)
#undef NIGHTFOLD_CATALOGUE_LOADER
