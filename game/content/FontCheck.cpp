/*
 * Tests each font file under the font folder and writes what fails into the content report.
 * packageCharacters gathers the characters of the package's JSON texts, each with one file that
 * holds it; checkFonts adds printable ASCII and asks the font for a glyph of each. A font that
 * does not load is reported and skipped, so the glyph test runs on loaded fonts only.
 */
#include "game/content/FontCheck.h"

#include "engine/ui/Font.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <set>

namespace nightfold {

namespace {

constexpr const char* kFontFolder = "assets/fonts";

// Only the part after the last dot decides, without regard to case, so "Sans.TTF" counts.
bool isFontFile(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = path.substr(dot);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ttf" || ext == ".otf";
}

// Every character of the text values of the package's JSON files, with a file that holds it (for
// the report). Non-text files and JSON that does not parse are other checks' to report.
std::map<uint32_t, std::string> packageCharacters(const nf::assets::Package& package) {
    std::map<uint32_t, std::string> found;
    for (const std::string& path : package.list("assets")) {
        // The size is tested first, since size() - 5 would wrap round for a shorter path.
        if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0)
            continue;
        const auto text = package.read(path);
        if (!text)
            continue;
        // With exceptions off, bad JSON gives a discarded value, which is neither a string nor
        // structured, so the walk finds nothing in it.
        const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
            if (v.is_string()) {
                // Control characters such as line breaks need no glyph; emplace keeps the first
                // file that holds a character.
                for (uint32_t c : nf::ui::decodeUtf8(v.get_ref<const std::string&>()))
                    if (c >= 0x20)
                        found.emplace(c, path);
            } else if (v.is_structured()) {
                // Iterating an object gives its values, so its keys do not count as text.
                for (const auto& item : v)
                    walk(item);
            }
        };
        walk(doc);
    }
    return found;
}

std::string describe(uint32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", c);
    std::string text = hex;
    // 0x41 gives "U+0041 'A'"; a space or 0xE9 gives the code alone.
    if (c >= 0x21 && c < 0x7F)
        text += std::string(" '") + char(c) + "'";
    return text;
}

} // namespace

void checkFonts(const nf::assets::Package& package, const ContentCheckOptions& options,
                ContentReport& report) {
    int fonts = 0;
    bool anyFontFile = false;
    for (const std::string& file : package.list(kFontFolder)) {
        if (!isFontFile(file))
            continue;
        anyFontFile = true;
        const auto bytes = package.read(file);
        // This wording stands when there are no bytes, as fromBytes is not called then.
        std::string error = "cannot be read";
        const auto font =
            bytes ? nf::ui::Font::fromBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()), file, &error)
                  : nullptr;
        if (!font) {
            report.error(file + ": " + error + " (the game's texts would not show)");
            continue;
        }
        ++fonts;
        std::map<uint32_t, std::string> needed = packageCharacters(package);
        // emplace leaves an entry from a JSON file alone, so such a character is reported with
        // that file as its source.
        for (uint32_t c = 0x21; c < 0x7F; ++c)
            needed.emplace(c, "the game's own texts");
        std::vector<std::string> missing;
        std::set<std::string> where;
        for (const auto& [c, source] : needed)
            if (!font->hasGlyph(c)) {
                missing.push_back(describe(c));
                where.insert(source);
            }
        if (!missing.empty()) {
            std::string list;
            // With 15 missing characters, 12 are named and "and 3 more" follows; the sources still
            // cover all 15.
            for (size_t i = 0; i < missing.size() && i < 12; ++i)
                list += (i ? ", " : "") + missing[i];
            if (missing.size() > 12)
                list += ", and " + std::to_string(missing.size() - 12) + " more";
            std::string sources;
            for (const auto& s : where)
                sources += (sources.empty() ? "" : ", ") + s;
            report.error(file + ": the font does not draw " + std::to_string(missing.size()) +
                         " character(s) the game shows: " + list + " (used in " + sources + ")");
        }
    }
    // A font file that does not load has been reported; none at all is reported here.
    if (fonts == 0 && !anyFontFile) {
        const std::string text =
            std::string(kFontFolder) +
            ": a font (.ttf or .otf) is not in the package, so the game's texts would not show";
        if (options.missingFilesAreWarnings)
            report.warning(text); // no font yet, as no picture yet: the option's case
        else
            report.error(text);
    }
}

} // namespace nightfold
