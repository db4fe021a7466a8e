#pragma once
// Where DataHolder's catalogue front takes the content from. The game reads the content bundles
// through the bundle loader; a test may put a small in-memory catalogue in their place
// (DataHolder::SetCatalogueSource), so that the farm's flow, pools and audio can be driven frame by
// frame without a content package. Either way the game asks DataHolder, and DataHolder asks anew on
// every call: nothing here keeps an asset the source no longer has.

#include "game/content/AssetNames.h"

#include <memory>
#include <string_view>
#include <typeindex>

namespace nf {
class AudioClip;
class Object;
namespace render {
struct Sprite;
}
} // namespace nf

namespace nightfold {

class CatalogueSource {
public:
    virtual ~CatalogueSource() = default;
    // The catalogue asset of that type (AnimalPoolManager, Material, ...) named `name` in `bundle`,
    // as a shared object of that type; none when the source has none.
    virtual std::shared_ptr<void> Asset(std::type_index type, BundleName bundle, std::string_view name) = 0;
    // The root of the template of that name; none when absent.
    virtual nf::Object* Template(BundleName bundle, std::string_view name) = 0;
    virtual std::shared_ptr<const nf::render::Sprite> Sprite(BundleName bundle, std::string_view name) = 0;
    virtual std::shared_ptr<const nf::AudioClip> Clip(std::string_view name) = 0;
};

} // namespace nightfold
