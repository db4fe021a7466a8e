/*
 * Reads each font file below the package's font folder, parses it and hands it to the UI, counting
 * the successes; a bad file is logged and passed over.
 */
#include "engine/assets/Fonts.h"

#include "engine/assets/Package.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"

#include <cctype>
#include <filesystem>

namespace nf::assets {

int loadFonts(const Package& package, ui::UiSystem& ui) {
    int loaded = 0;
    for (const std::string& file : package.list("assets/fonts")) {
        const std::filesystem::path path(file);
        std::string ext = path.extension().string();
        // Lower case lets "A.TTF" pass the test below. The cast is needed because tolower is
        // undefined for negative char values.
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".ttf" && ext != ".otf")
            continue;
        std::optional<std::string> bytes = package.read(file);
        // Preset for the case where read gives nothing and fromBytes never runs.
        std::string error = "cannot read " + file;
        std::shared_ptr<ui::Font> f =
            bytes ? ui::Font::fromBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()),
                                        path.stem().string(), &error)
                  : nullptr;
        if (!f) {
            log::error(error);
            continue;
        }
        ui.registerFont(path.stem().string(), std::move(f));
        ++loaded;
    }
    return loaded;
}

} // namespace nf::assets
