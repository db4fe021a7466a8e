#pragma once
// Typed assets of the content package, loaded on first use and shared after: sprites (PNG),
// sound clips (WAV or Ogg), animator controllers (<Name>.controller.json) and templates.
//
// Names: a name with a '/' is a path below "assets/" with or without its extension
// ("item/Egg" or "item/Egg.png"); a bare name ("Egg") is looked up by file name among all files of
// that kind in the package, and is a problem when two files share it. References inside templates
// and scene files use these forms. A bundle's own assets (bundleTemplateRoot, bundleSprite) are
// looked up by bare name within "assets/<bundle>/" only: a bundle is never handed another's asset.
//
// Sprite settings ({"pixelsPerUnit": 128, "pivot": [0.5, 0], "rect": [x, y, w, h], "border":
// [l, b, r, t]}; pixels per unit 100 and a centred pivot otherwise) come from the folder's
// "sprites.json" ({"*": settings for all, "Egg": settings for Egg.png}), then from a neighbour
// "<Name>.sprite.json", each overriding what came before.
//
// A sound that cannot be decoded loads as a silent clip, with one warning; a missing or broken
// sprite or controller is an error naming the file and the field. A sprite's pixels are decoded
// only when a renderer uploads them and dropped after (render::Texture::source), so a picture whose
// header reads but whose pixels do not is found by the content check (checkAll), or skipped with a
// warning by the renderer.

#include "engine/anim/AnimatorController.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/DrawList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nf::assets {

class Package;

class AssetCache : public AssetResolver {
public:
    // Reads the package's layer names into the runtime (see loadLayerNames) before anything else;
    // what was wrong with them is logged, or only kept in openingProblems() when `logProblems` is off.
    AssetCache(Runtime& runtime, std::shared_ptr<const Package> package,
               const ComponentRegistry& registry = ComponentRegistry::shared(), bool logProblems = true);
    const std::vector<Problem>& openingProblems() const { return openingProblems_; }

    std::shared_ptr<const render::Sprite> sprite(std::string_view name, std::string& error) override;
    std::shared_ptr<const AudioClip> clip(std::string_view name, std::string& error) override;
    std::shared_ptr<const AnimatorController> controller(std::string_view name, std::string& error) override;
    Object* templateRoot(std::string_view name, std::string& error) override;
    bool templateSource(std::string_view name, Json& tree, std::string& error) override {
        return templates_.source(name, tree, error);
    }
    Object* bundleTemplateRoot(std::string_view bundle, std::string_view name, std::string& error) override;
    std::shared_ptr<const render::Sprite> bundleSprite(std::string_view bundle, std::string_view name,
                                                       std::string& error) override;

    // The same, logging an error (once per name) instead of handing it back.
    std::shared_ptr<const render::Sprite> sprite(std::string_view name);
    std::shared_ptr<const AudioClip> clip(std::string_view name);
    std::shared_ptr<const AnimatorController> controller(std::string_view name);

    TemplateLibrary& templates() { return templates_; }
    const Package& package() const { return *package_; }
    const ComponentRegistry& registry() const { return registry_; }

    // Loads every image, sound and controller of the package, for the content check.
    void checkAll(std::vector<Problem>& problems);
    // Decodes a PNG into a texture; none with `error` set.
    static std::shared_ptr<render::Texture> decodePng(std::string_view bytes, std::string name,
                                                      std::string& error);
    // A texture of the PNG `file` of `package` (whose bytes are `bytes`) that holds no pixels: its
    // size comes from the PNG's header, and its source decodes the file again when a renderer needs
    // them. Headless games never decode a picture. None with `error` set when the header is unreadable.
    static std::shared_ptr<render::Texture> pngTexture(std::string_view bytes,
                                                       std::shared_ptr<const Package> package,
                                                       const std::string& file, std::string name,
                                                       std::string& error);

private:
    enum class Kind { Image, Sound, Controller };
    // The package file for a name of that kind; empty with `error` set when there is none.
    std::string locate(Kind kind, std::string_view name, std::string& error) const;
    std::shared_ptr<const render::Sprite> loadSprite(const std::string& file, std::string& error);
    // The sprite of a package file, loaded once (a failure is remembered too).
    std::shared_ptr<const render::Sprite> spriteAt(const std::string& file, std::string& error);
    std::shared_ptr<const AudioClip> loadClip(const std::string& file, std::string& error,
                                              bool& silentStandIn);
    std::shared_ptr<const AnimatorController> loadController(const std::string& file, std::string& error);

    Runtime& runtime_;
    std::shared_ptr<const Package> package_;
    const ComponentRegistry& registry_;
    TemplateLibrary templates_;
    // File names (without extension) to files, per kind; a second file of a name is remembered as
    // a clash.
    std::map<std::string, std::vector<std::string>, std::less<>> index_[3];
    std::map<std::string, std::shared_ptr<const render::Sprite>, std::less<>> sprites_; // by file
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, std::string, std::less<>> failures_; // file -> why it would not load
    std::vector<std::string> loadingControllers_;
    std::map<std::string, bool, std::less<>> reported_;
    std::vector<Problem> openingProblems_;
    // Logs an error once per key.
    void reportOnce(const std::string& key, const std::string& error);
};

} // namespace nf::assets
