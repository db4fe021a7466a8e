/*
 * Supplies the non-template helpers that decode uses to word its problems and narrow numbers, and
 * turns a bundle's JSON file into a catalogue asset or one error text.
 */
#include "game/content/CatalogueJson.h"

#include "game/content/CatalogueLoader.h"

namespace nightfold::json_detail {

std::string describe(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return j.get<bool>() ? "true" : "false";
    case Json::value_t::string:
        return "the text " + j.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "the number " + j.dump();
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    default:
        return "something else";
    }
}

long long wholeNumber(const Json& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        // Clamping keeps huge values failing decode's range checks: a plain cast would turn
        // 18446744073709551615 into -1, which passes as a valid int32_t.
        return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(u);
    }
    // Callers check is_number_integer first; a fraction reaching this line would be silently
    // truncated.
    return j.get<long long>();
}

std::string enumChoices(std::string_view, const std::vector<std::string_view>& names) {
    std::string out = "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            out += ", ";
        out.append(names[i]);
    }
    return out;
}

} // namespace nightfold::json_detail

namespace nightfold {

template <class T>
std::shared_ptr<T> CatalogueLoader<T>::load(const nf::assets::Bundle& bundle, std::string_view name,
                                            std::string& error) {
    const std::string file = bundle.filePath(std::string(name) + ".json");
    auto text = bundle.readFile(std::string(name) + ".json");
    if (!text) {
        error = file + ": missing";
        return nullptr;
    }
    std::vector<std::string> problems;
    auto asset = readCatalogueAsset<T>(*text, file, problems);
    if (!asset) {
        // The separator test below relies on error starting empty, so text left by an earlier load
        // must go; two problems then give "a\nb". On success error keeps its old content.
        error.clear();
        for (const auto& p : problems)
            error += (error.empty() ? "" : "\n") + p;
    }
    return asset;
}

#define NIGHTFOLD_CATALOGUE_LOADER(T) template struct CatalogueLoader<T>;
// Instantiates load for each listed type, since its body is visible only here; a type left off the
// list would fail to link.
NIGHTFOLD_CATALOGUE_ASSET_TYPES(NIGHTFOLD_CATALOGUE_LOADER)
#undef NIGHTFOLD_CATALOGUE_LOADER

} // namespace nightfold
