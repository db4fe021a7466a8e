/*
 * Turns asset names into files of the package and those files into sprites, sounds and animator
 * controllers, keeping what it has loaded. The constructor indexes the files under "assets" by
 * kind and bare name; a request then goes from name to file through that index, from file to
 * object through a loader, and into a cache, with failed files remembered by their error text.
 * Textures keep just their size at first and fetch pixels from the package when asked. Forms that
 * take an error string report through it, while the shorter forms log each failing name once. The
 * content check at the end runs the same loaders over a whole package and collects problems
 * instead of logging them.
 */
#include "engine/assets/AssetCache.h"

#include "engine/assets/Package.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <nlohmann/json.hpp>

// The PNG decoder is a single-file library; its implementation is compiled here, once.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-parameter"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#pragma clang diagnostic ignored "-Wunused-but-set-variable"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace nf::assets {

namespace {

// The size test has to come first: with a tail longer than the string, the unsigned subtraction
// would wrap round.
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "assets/item/Egg.png" -> "Egg"; "assets/x/Hen.controller.json" -> "Hen".
std::string stemOf(std::string_view path, std::string_view extension) {
    // The extension is cut off by length alone, so the caller must already know that the path ends
    // with it. For "assets/item/Egg.png" the name is "Egg.png", and 7 - 4 leaves the 3 characters
    // of "Egg".
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(name.substr(0, name.size() - extension.size()));
}

// The number is a slot of index_ and also int(Kind), so the order here, in the enum and in the
// constructor's index must stay the same.
const char* kindName(int kind) {
    return kind == 0 ? "image" : (kind == 1 ? "sound" : "animator controller");
}

} // namespace

// templates_ is handed the member package_ because the parameter has been moved from by then.
// Members are initialized in the order of their declaration, so package_ must be declared ahead of
// templates_.
AssetCache::AssetCache(Runtime& runtime, std::shared_ptr<const Package> package,
                       const ComponentRegistry& registry, bool logProblems)
    : runtime_(runtime), package_(std::move(package)), registry_(registry),
      templates_(runtime, package_, registry, this) {
    // Without a package the index stays empty, and locate turns down every request with its own
    // message.
    if (!package_)
        return;
    // Templates name layers, so the package's layer names come first.
    loadLayerNames(*package_, runtime_, openingProblems_);
    // The problems stay in openingProblems_ whether or not they are logged, so a caller that
    // passes false can collect them, as checkTemplates does.
    if (logProblems)
        for (const Problem& p : openingProblems_)
            log::error(p.text());
    // Each bare name maps to a list, because files in different folders may share it. "Egg.wav"
    // and "Egg.ogg" also land in the same sound entry, so they clash even within one folder. Files
    // with other endings, such as "sprites.json", are left out of the index.
    for (const std::string& file : package_->list("assets")) {
        if (endsWith(file, ".png"))
            index_[0][stemOf(file, ".png")].push_back(file);
        else if (endsWith(file, ".wav"))
            index_[1][stemOf(file, ".wav")].push_back(file);
        else if (endsWith(file, ".ogg"))
            index_[1][stemOf(file, ".ogg")].push_back(file);
        else if (endsWith(file, ".controller.json"))
            index_[2][stemOf(file, ".controller.json")].push_back(file);
    }
}

// Gives the package path for a name, or an empty string with `error` set. A name with a slash is a
// path below "assets/" and skips the index; a bare name must belong to exactly one file of its
// kind.
std::string AssetCache::locate(Kind kind, std::string_view name, std::string& error) const {
    const int k = int(kind);
    if (!package_) {
        error = std::string("no package to load ") + kindName(k) + " \"" + std::string(name) + "\" from";
        return {};
    }
    // This refuses two dots in a row anywhere in the name, so "a..b" is turned down as well as
    // "../x".
    if (name.find("..") != std::string_view::npos) {
        error = std::string(kindName(k)) + " name \"" + std::string(name) + "\" may not contain \"..\"";
        return {};
    }
    if (name.find('/') != std::string_view::npos) {
        const std::string base = "assets/" + std::string(name);
        std::vector<std::string> tries;
        if (kind == Kind::Image)
            tries = {base, base + ".png"};
        else if (kind == Kind::Sound)
            tries = {base, base + ".wav", base + ".ogg"};
        else
            tries = {base, base + ".controller.json"};
        // The ending is tested as well as the presence, so that a file of another kind is not
        // returned. For the image "item/Egg", "assets/item/Egg" fails the ending test and
        // "assets/item/Egg.png" is looked up; for "item/Egg.png" the first try already fits.
        for (const std::string& t : tries) {
            const bool right = kind == Kind::Image   ? endsWith(t, ".png")
                               : kind == Kind::Sound ? endsWith(t, ".wav") || endsWith(t, ".ogg")
                                                     : endsWith(t, ".controller.json");
            if (right && package_->contains(t))
                return t;
        }
        error = std::string("no ") + kindName(k) + " at \"" + base + "\"";
        return {};
    }
    auto it = index_[k].find(name);
    if (it == index_[k].end()) {
        error = std::string("no ") + kindName(k) + " named \"" + std::string(name) + "\"";
        return {};
    }
    // Picking one of the files would make the result depend on listing order, so the name is
    // refused and two of the candidates are shown. Writing the folder takes the path branch above,
    // which has no such clash.
    if (it->second.size() > 1) {
        error = std::string(kindName(k)) + " name \"" + std::string(name) +
                "\" is ambiguous: " + it->second[0] + " and " + it->second[1] + " (write it with its folder)";
        return {};
    }
    return it->second.front();
}

// ---------------------------------------------------------------- sprites

namespace {

std::string unreadablePng(const char* why) {
    return std::string("not a readable PNG") + (why ? std::string(" (") + why + ")" : std::string());
}

// PNG bytes decoded to RGBA pixels, in the decoder's own buffer (which stbi_image_free frees).
stbi_uc* decodePngPixels(std::string_view bytes, int& w, int& h, std::string& error) {
    int channels = 0;
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > size_t(INT32_MAX)) {
        error = "the image file is too large";
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes long.
    // `channels` receives the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                            &w, &h, &channels, 4);
    if (!pixels)
        error = unreadablePng(stbi_failure_reason());
    return pixels;
}

// A texture of that size and name, its pixels still to come.
std::shared_ptr<render::Texture> sizedTexture(int w, int h, std::string name) {
    auto texture = std::make_shared<render::Texture>();
    texture->id = render::Texture::nextId();
    texture->width = w;
    texture->height = h;
    texture->version = 1;
    texture->name = std::move(name);
    return texture;
}

} // namespace

// The eager form: the pixels are copied into the texture, which then needs neither the bytes nor a
// package. Compare pngTexture, which leaves them in the file.
std::shared_ptr<render::Texture> AssetCache::decodePng(std::string_view bytes, std::string name,
                                                       std::string& error) {
    int w = 0, h = 0;
    stbi_uc* pixels = decodePngPixels(bytes, w, h, error);
    if (!pixels)
        return nullptr;
    auto texture = sizedTexture(w, h, std::move(name));
    // Widening before multiplying matters: 32768 x 32768 x 4 is 4294967296, which does not fit in
    // an int.
    texture->rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return texture;
}

std::shared_ptr<render::Texture> AssetCache::pngTexture(std::string_view bytes,
                                                        std::shared_ptr<const Package> package,
                                                        const std::string& file, std::string name,
                                                        std::string& error) {
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding the pixels, so an image with a good header and damaged
    // pixel data passes here. Such damage shows up when the source below runs, which is why
    // checkAll calls loadPixels.
    if (bytes.size() > size_t(INT32_MAX) ||
        !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                               &channels)) {
        // The size test short-circuits the decoder call, so for an oversized file
        // stbi_failure_reason would have nothing to say about this image.
        error = unreadablePng(bytes.size() > size_t(INT32_MAX) ? "the image file is too large"
                                                               : stbi_failure_reason());
        return nullptr;
    }
    auto texture = sizedTexture(w, h, name);
    // Decoded again from the package whenever a renderer needs the pixels (see render::Texture),
    // straight into the buffer the upload takes them from.
    texture->source = [package = std::move(package), file, w, h](render::Texture::Pixels& out,
                                                                 std::string& why) {
        // The closure holds its own copies of the package handle and the file name, so it does not
        // depend on the cache or on the caller's `bytes`. It can run many times, and each run
        // reads and decodes anew.
        std::optional<std::string> again = package->read(file);
        if (!again) {
            why = file + ": cannot be read";
            return false;
        }
        int dw = 0, dh = 0;
        stbi_uc* pixels = decodePngPixels(*again, dw, dh, why);
        if (!pixels) {
            why = file + ": " + why;
            return false;
        }
        // Ownership passes to `out` before the size is compared, so the failing return below still
        // frees the buffer.
        out.held = {pixels, stbi_image_free};
        // The texture was announced as w by h from the header. If the decoded size differed,
        // anyone reading w * h * 4 bytes from the buffer could run past its end, so `data` is set
        // only after this test.
        if (dw != w || dh != h) {
            why = file + ": its pixels do not match its size";
            return false;
        }
        out.data = pixels;
        return true;
    };
    return texture;
}

namespace {

// Pivot, pixels per unit, rectangle and slicing border of a sprite from one JSON object.
bool applySpriteSettings(const Json& meta, render::Sprite& sprite, const render::Texture& texture,
                         const std::string& where, std::string& error) {
    if (!meta.is_object()) {
        error = where + ": expected an object of sprite settings";
        return false;
    }
    // Settings are written to the sprite as they are met, so a failure can leave it half changed;
    // loadSprite drops the sprite in that case. Keys that are absent keep their earlier values,
    // which lets several settings objects be laid over one another.
    for (auto it = meta.begin(); it != meta.end(); ++it) {
        std::string e;
        bool ok = true;
        if (it.key() == "pixelsPerUnit") {
            double ppu = 0;
            ok = detail::readNumber(it.value(), ppu, e);
            if (ok && ppu <= 0) {
                ok = false;
                e = "must be above 0";
            }
            if (ok)
                sprite.pixelsPerUnit = float(ppu);
        } else if (it.key() == "pivot") {
            float p[2];
            ok = detail::readFloats(it.value(), p, 2, 2, e);
            if (ok)
                sprite.pivot = {p[0], p[1]};
        } else if (it.key() == "rect") {
            float r[4];
            ok = detail::readFloats(it.value(), r, 4, 4, e);
            // The rectangle is x, y, width, height in pixels and may touch the image's edge but
            // not cross it. In a 64 x 64 image [32, 0, 32, 64] fits, as 32 + 32 is 64, while [40,
            // 0, 32, 64] reaches 72 and is refused.
            if (ok && (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > float(texture.width) ||
                       r[1] + r[3] > float(texture.height))) {
                ok = false;
                e = "lies outside the image";
            }
            if (ok) {
                sprite.x = r[0];
                sprite.y = r[1];
                sprite.width = r[2];
                sprite.height = r[3];
            }
        } else if (it.key() == "border") {
            // The four numbers run left, bottom, right, top.
            float b[4];
            ok = detail::readFloats(it.value(), b, 4, 4, e);
            if (ok) {
                sprite.borderLeft = b[0];
                sprite.borderBottom = b[1];
                sprite.borderRight = b[2];
                sprite.borderTop = b[3];
            }
        } else {
            // An unknown key is an error, so a misspelt setting is reported and not silently
            // ignored.
            ok = false;
            e = "unknown key";
        }
        if (!ok) {
            error = where + ": " + it.key() + ": " + e;
            return false;
        }
    }
    return true;
}

} // namespace

// Builds a new sprite on each call and does not touch the caches; spriteAt adds the remembering,
// and checkAll calls this directly.
std::shared_ptr<const render::Sprite> AssetCache::loadSprite(const std::string& file, std::string& error) {
    std::optional<std::string> bytes = package_->read(file);
    if (!bytes) {
        error = file + ": cannot be read";
        return nullptr;
    }
    const std::string name = stemOf(file, ".png");
    auto texture = pngTexture(*bytes, package_, file, name, error);
    if (!texture) {
        error = file + ": " + error;
        return nullptr;
    }
    auto sprite = std::make_shared<render::Sprite>();
    sprite->name = name;
    sprite->texture = texture;
    // The whole image is the starting rectangle, which a "rect" setting may narrow. It is set
    // before the settings are read, or it would overwrite them.
    sprite->width = float(texture->width);
    sprite->height = float(texture->height);
    // Settings come from the folder's "sprites.json" ("*" for every sprite of the folder, then the
    // sprite's own entry), then from the sprite's own "<Name>.sprite.json".
    const size_t slash = file.rfind('/');
    // For "assets/item/Egg.png" this gives "assets/item/sprites.json". With no slash, npos + 1
    // wraps to 0 and the file name stands alone.
    const std::string folderFile = file.substr(0, slash + 1) + "sprites.json";
    if (std::optional<std::string> folderText = package_->read(folderFile)) {
        // With exceptions turned off, malformed text comes back as a discarded value, which has to
        // be tested before use.
        Json folder = Json::parse(*folderText, nullptr, false);
        if (folder.is_discarded() || !folder.is_object()) {
            error = folderFile + ": not a JSON object of sprite names to settings";
            return nullptr;
        }
        // The order gives the sprite's own entry the last word, key by key: if "*" sets
        // pixelsPerUnit and pivot and "Egg" sets only pivot, Egg keeps the shared pixelsPerUnit
        // with its own pivot.
        for (const char* key : {"*", name.c_str()})
            if (auto it = folder.find(key); it != folder.end())
                if (!applySpriteSettings(*it, *sprite, *texture, folderFile + ": " + key, error))
                    return nullptr;
    }
    // Four characters are the ".png", so "assets/item/Egg.png" leads to
    // "assets/item/Egg.sprite.json".
    const std::string metaFile = file.substr(0, file.size() - 4) + ".sprite.json";
    if (std::optional<std::string> metaText = package_->read(metaFile)) {
        Json meta = Json::parse(*metaText, nullptr, false);
        if (meta.is_discarded() || !applySpriteSettings(meta, *sprite, *texture, metaFile, error))
            return nullptr;
    }
    return sprite;
}

// Keyed by file and not by the name asked for, so "Egg" and "item/Egg" share one sprite when they
// mean the same file. Failures are kept too: a bad file is tried once, and later calls get the
// same error text back.
std::shared_ptr<const render::Sprite> AssetCache::spriteAt(const std::string& file, std::string& error) {
    if (auto it = sprites_.find(file); it != sprites_.end())
        return it->second;
    if (auto f = failures_.find(file); f != failures_.end()) {
        error = f->second;
        return nullptr;
    }
    auto s = loadSprite(file, error);
    if (!s) {
        failures_[file] = error;
        return nullptr;
    }
    sprites_.emplace(file, s);
    return s;
}

std::shared_ptr<const render::Sprite> AssetCache::sprite(std::string_view name, std::string& error) {
    std::string file = locate(Kind::Image, name, error);
    return file.empty() ? nullptr : spriteAt(file, error);
}

namespace {

// "assets/<bundle>/", or empty when `bundle` is not a plain folder name.
std::string bundleFolder(std::string_view bundle) {
    // Callers treat the empty result as a refusal, so they must test it before using it as a
    // prefix, since an empty prefix matches every path.
    if (bundle.empty() || bundle.find('/') != std::string_view::npos ||
        bundle.find("..") != std::string_view::npos)
        return {};
    return "assets/" + std::string(bundle) + "/";
}

} // namespace

std::shared_ptr<const render::Sprite> AssetCache::bundleSprite(std::string_view bundle, std::string_view name,
                                                               std::string& error) {
    const std::string folder = bundleFolder(bundle);
    if (folder.empty() || name.empty() || name.find('/') != std::string_view::npos) {
        error = "picture \"" + std::string(name) + "\" of bundle \"" + std::string(bundle) +
                "\": a bundle and a picture are plain names";
        return nullptr;
    }
    // The lookup starts from the package-wide list of that name and narrows it to the bundle. With
    // "assets/farm/Egg.png" and "assets/shop/Egg.png", sprite("Egg") is ambiguous, but bundle
    // "farm" and name "Egg" settle on the first.
    auto it = index_[int(Kind::Image)].find(name);
    if (it == index_[int(Kind::Image)].end()) {
        error = "no image named \"" + std::string(name) + "\""; // in no bundle at all
        return nullptr;
    }
    std::vector<std::string> inBundle;
    // The folder ends in a slash, so bundle "farm" does not match "assets/farm2/". Files at any
    // depth below the folder count, which is how one bundle can still hold two of a name.
    for (const std::string& file : it->second)
        if (file.compare(0, folder.size(), folder) == 0)
            inBundle.push_back(file);
    if (inBundle.empty()) {
        error = "no image named \"" + std::string(name) + "\" in bundle \"" + std::string(bundle) + "\" (" +
                it->second.front() + " belongs to another)";
        return nullptr;
    }
    if (inBundle.size() > 1) {
        error = "image name \"" + std::string(name) + "\" is ambiguous in bundle \"" + std::string(bundle) +
                "\": " + inBundle[0] + " and " + inBundle[1];
        return nullptr;
    }
    return spriteAt(inBundle.front(), error);
}

// ---------------------------------------------------------------- sounds

std::shared_ptr<const AudioClip> AssetCache::loadClip(const std::string& file, std::string& error,
                                                      bool& silentStandIn) {
    // A file that cannot be read or decoded still yields a clip, a silent one under the same name;
    // the flag tells it apart from a real one and `error` says why.
    silentStandIn = false;
    std::optional<std::string> bytes = package_->read(file);
    const std::string name = stemOf(file, endsWith(file, ".ogg") ? ".ogg" : ".wav");
    if (!bytes) {
        error = file + ": cannot be read";
        silentStandIn = true;
        return AudioClip::silent(name);
    }
    std::string why;
    auto clip = AudioClip::decode(*bytes, name, why);
    if (!clip) {
        error = file + ": " + why;
        silentStandIn = true;
        return AudioClip::silent(name);
    }
    return clip;
}

// Null comes back when the name cannot be resolved, not when the file is bad. The cache is keyed
// by the name as asked, so two spellings of one sound are loaded separately.
std::shared_ptr<const AudioClip> AssetCache::clip(std::string_view name, std::string& error) {
    if (auto it = clips_.find(name); it != clips_.end())
        return it->second;
    std::string file = locate(Kind::Sound, name, error);
    if (file.empty())
        return nullptr;
    bool silent = false;
    // The load error goes to its own string, because a caller that receives the silent clip is not
    // given an error.
    std::string why;
    auto c = loadClip(file, why, silent);
    if (silent) {
        // Play on without it: one warning, then the silent clip stands in from the cache.
        log::warning(why, "; it plays as silence");
        failures_[file] = why;
    }
    clips_.emplace(std::string(name), c);
    return c;
}

// ---------------------------------------------------------------- controllers

std::shared_ptr<const AnimatorController> AssetCache::loadController(const std::string& file,
                                                                     std::string& error) {
    std::optional<std::string> text = package_->read(file);
    if (!text) {
        error = file + ": cannot be read";
        return nullptr;
    }
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        error = file + ": not valid JSON";
        return nullptr;
    }
    std::vector<std::string> problems;
    // The cache passes itself as the resolver, so the sprite names in the controller's tracks are
    // looked up through it.
    auto c = AnimatorController::fromJson(json, stemOf(file, ".controller.json"), this, problems);
    if (!c) {
        error = file + ": ";
        for (size_t i = 0; i < problems.size(); ++i)
            error += (i ? "; " : "") + problems[i];
        return nullptr;
    }
    return c;
}

// Loaded controllers are kept by the name as asked, but failures by file, so a bad file is not
// read again under another spelling.
std::shared_ptr<const AnimatorController> AssetCache::controller(std::string_view name, std::string& error) {
    if (auto it = controllers_.find(name); it != controllers_.end())
        return it->second;
    std::string file = locate(Kind::Controller, name, error);
    if (file.empty())
        return nullptr;
    if (auto f = failures_.find(file); f != failures_.end()) {
        error = f->second;
        return nullptr;
    }
    auto c = loadController(file, error);
    if (!c) {
        failures_[file] = error;
        return nullptr;
    }
    controllers_.emplace(std::string(name), c);
    return c;
}

Object* AssetCache::templateRoot(std::string_view name, std::string& error) {
    std::vector<Problem> problems;
    Object* root = templates_.get(name, problems);
    if (!root) {
        // Only the first problem reaches the error string; a build that failed without naming one
        // gets a general message.
        error = problems.empty() ? "template \"" + std::string(name) + "\" cannot be built"
                                 : "template \"" + std::string(name) + "\": " + problems.front().text();
    }
    return root;
}

Object* AssetCache::bundleTemplateRoot(std::string_view bundle, std::string_view name, std::string& error) {
    // Template names are unique in the package (a clash is a content problem), so the bundle only
    // decides whether its own templates folder holds the one of that name.
    const std::string folder = bundleFolder(bundle), templatesFolder = folder + "templates/";
    // The order of the tests keeps the end iterator from being dereferenced: a usable folder with
    // an unknown name returns at the first test, and an empty folder stops the second before it
    // reads file->second. The message below tests for the end again because an empty folder may
    // come with an unknown name.
    auto file = templates_.files().find(name);
    if (!folder.empty() && file == templates_.files().end())
        return templateRoot(name, error); // in no bundle at all: none, saying so
    if (folder.empty() || file->second.compare(0, templatesFolder.size(), templatesFolder) != 0) {
        error = "no template named \"" + std::string(name) + "\" in bundle \"" + std::string(bundle) + "\"";
        if (file != templates_.files().end())
            error += " (" + file->second + " belongs to another)";
        return nullptr;
    }
    return templateRoot(name, error);
}

// ---------------------------------------------------------------- logging forms

void AssetCache::reportOnce(const std::string& key, const std::string& error) {
    // The key carries the kind, as in "image:Egg" or "sound:Egg", so a missing image does not hide
    // a missing sound of the same name.
    if (!reported_[key]) {
        reported_[key] = true;
        log::error(error);
    }
}

std::shared_ptr<const render::Sprite> AssetCache::sprite(std::string_view name) {
    std::string error;
    auto s = sprite(name, error);
    if (!s)
        reportOnce("image:" + std::string(name), error);
    return s;
}

std::shared_ptr<const AudioClip> AssetCache::clip(std::string_view name) {
    std::string error;
    auto c = clip(name, error);
    // An unreadable sound does not get here, since it comes back as a silent clip whose warning
    // has already been logged. This reports names that cannot be resolved.
    if (!c)
        reportOnce("sound:" + std::string(name), error);
    return c;
}

std::shared_ptr<const AnimatorController> AssetCache::controller(std::string_view name) {
    std::string error;
    auto c = controller(name, error);
    if (!c)
        reportOnce("controller:" + std::string(name), error);
    return c;
}

// ---------------------------------------------------------------- check

void AssetCache::checkAll(std::vector<Problem>& problems) {
    // Messages start with the file they concern when it is this one; the problem names it already.
    auto trimmed = [](const std::string& error, const std::string& file) {
        // For the file "assets/item/Egg.png", "assets/item/Egg.png: cannot be read" becomes
        // "cannot be read". An error that starts with another file, such as the folder's
        // "sprites.json", stays whole.
        const std::string prefix = file + ": ";
        return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
    };
    for (int k = 0; k < 3; ++k)
        for (const auto& [name, files] : index_[k])
            for (const std::string& file : files) {
                std::string error;
                if (k == 0) {
                    std::shared_ptr<const render::Sprite> sprite;
                    // A file that already failed is not loaded again: `sprite` stays null, the
                    // second test is skipped, and the last branch reports the remembered error.
                    // Otherwise the sprite is loaded afresh and its pixels are decoded, which
                    // loading alone does not do.
                    if (!failures_.count(file) && !(sprite = loadSprite(file, error)))
                        problems.push_back({file, "", trimmed(error, file)});
                    else if (sprite && !sprite->texture->loadPixels(&error))
                        problems.push_back({file, "", trimmed(error, file)});
                    else if (failures_.count(file))
                        problems.push_back({file, "", trimmed(failures_[file], file)});
                } else if (k == 1) {
                    // In a shipped pack an undecodable sound is a fault, even though the game survives it.
                    bool silent = false;
                    auto clip = loadClip(file, error, silent);
                    if (silent)
                        problems.push_back({file, "", trimmed(error, file)});
                    else if (clip && !clip->verify(error)) // a streamed clip is decoded only here
                        problems.push_back({file, "", error});
                } else {
                    if (!loadController(file, error))
                        problems.push_back({file, "", trimmed(error, file)});
                }
            }
}

// ---------------------------------------------------------------- content check

bool checkTemplates(const Package& package, const ComponentRegistry& registry,
                    std::vector<Problem>& problems) {
    // `problems` may already hold entries from the caller, so success means that nothing was added
    // here, not that the list is empty.
    const size_t before = problems.size();
    std::unique_ptr<Runtime> scratch;
    // A runtime is made only when none is current, and the line after it relies on the new one
    // having become current. Being declared before the cache, the scratch runtime is destroyed
    // after it.
    if (!Runtime::current())
        scratch = std::make_unique<Runtime>();
    Runtime& runtime = *Runtime::current();

    // A non-owning handle: the check does not outlive the caller's package.
    std::shared_ptr<const Package> shared(&package, [](const Package*) {});
    // Logging is off because the opening problems are copied into the caller's list next. The
    // sprites and textures made here share the non-owning handle, so they must not be kept beyond
    // the caller's package.
    AssetCache cache(runtime, shared, registry, false);
    problems.insert(problems.end(), cache.openingProblems().begin(), cache.openingProblems().end());
    for (const Problem& p : cache.templates().indexProblems())
        problems.push_back(p);
    // The templates are built for the problems this finds, and the returned roots are ignored.
    for (const auto& [name, file] : cache.templates().files())
        cache.templates().get(name, problems);
    cache.checkAll(problems);
    for (const std::string& file : package.list("assets/scenes")) {
        if (!endsWith(file, ".json"))
            continue;
        std::optional<std::string> text = package.read(file);
        if (!text) {
            problems.push_back({file, "", "cannot be read"});
            continue;
        }
        // Never loaded, the scene's objects run no hooks and simply go with it.
        Scene scene(runtime, stemOf(file, ".json"), -1);
        buildSceneFile(*text, file, scene, runtime, registry, &cache, problems);
    }
    // The runtime may be the caller's own and live on after this call, so the templates built for
    // the check are destroyed explicitly. This comes last because the scene files above are built
    // with the same cache.
    cache.templates().destroyBuilt();
    return problems.size() == before;
}

} // namespace nf::assets
