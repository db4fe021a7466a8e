#pragma once
// Reading catalogue assets from JSON. Each file holds one asset as an object with its one list
// member; records are objects whose keys are the record's member names. Enumerations are written
// by name ("Diamond") or by value (1); pictures and clips by name. Every record member is required
// unless the record reads it as optional, and keys the record does not know are errors, so a typo
// never silently becomes a default.
//
// Problems name the file and the field: "assets/quest/QuestLogManager.json: questPoolItems[2].
// actionType: unknown ActionType \"Collects\"". All problems of a file are reported, not only the
// first.
//
// The bundles load these assets through CatalogueLoader.h, which keeps this parser out of the
// headers the game includes everywhere.

#include "game/content/CatalogueAssets.h"
#include "game/content/Material.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace nightfold {

namespace json_detail {

using Json = nlohmann::json;

struct Context {
    std::string file;
    std::vector<std::string>* problems;
    void fail(const std::string& path, const std::string& message) const {
        problems->push_back(file + ": " + (path.empty() ? std::string() : path + ": ") + message);
    }
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

std::string describe(const Json& j); // "a string", "the number 2.5", ...
// An integer JSON number as a signed value; huge unsigned ones come out as the largest value.
long long wholeNumber(const Json& j);
std::string enumChoices(std::string_view typeName, const std::vector<std::string_view>& names);

template <class T> void decode(const Json& j, T& out, const std::string& path, const Context& ctx);

// Walks one JSON object with a record's member list.
class ObjectReader {
public:
    ObjectReader(const Json& object, std::string path, const Context& ctx)
        : object_(object), path_(std::move(path)), ctx_(ctx) {}

    template <class T> void operator()(const char* key, T& out) { read(key, out, true); }
    template <class T> void optional(const char* key, T& out) { read(key, out, false); }

    // Every key of the object that no member claimed is a problem.
    void finish() const {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            bool known = false;
            for (const auto& k : seen_)
                known = known || k == it.key();
            if (!known)
                ctx_.fail(child(it.key()), "unknown field");
        }
    }

private:
    template <class T> void read(const char* key, T& out, bool required) {
        seen_.emplace_back(key);
        auto it = object_.find(key);
        if (it == object_.end()) {
            if (required)
                ctx_.fail(child(key), "missing field");
            return;
        }
        decode(*it, out, child(key), ctx_);
    }
    std::string child(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }

    const Json& object_;
    std::string path_;
    const Context& ctx_;
    std::vector<std::string> seen_;
};

template <class T> void decode(const Json& j, T& out, const std::string& path, const Context& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean())
            return ctx.fail(path, "expected true or false, found " + describe(j));
        out = j.get<bool>();
    } else if constexpr (std::is_same_v<T, int32_t>) {
        if (!j.is_number_integer())
            return ctx.fail(path, "expected a whole number, found " + describe(j));
        const long long v = wholeNumber(j);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return ctx.fail(path, "the number " + j.dump() + " is outside the 32-bit range");
        out = static_cast<int32_t>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number())
            return ctx.fail(path, "expected a number, found " + describe(j));
        out = j.get<float>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string())
            return ctx.fail(path, "expected a text, found " + describe(j));
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, SpriteRef> || std::is_same_v<T, ClipRef>) {
        if (!j.is_string())
            return ctx.fail(path, "expected the name of a file, found " + describe(j));
        out.name = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        using Info = EnumInfo<T>;
        if (j.is_string()) {
            if (auto v = enumFromName<T>(j.get<std::string>())) {
                out = *v;
                return;
            }
            std::vector<std::string_view> names;
            for (const auto& e : Info::entries)
                names.push_back(e.first);
            return ctx.fail(path, "unknown " + std::string(Info::typeName) + " " + j.dump() + " (" +
                                      enumChoices(Info::typeName, names) + ")");
        }
        if (j.is_number_integer()) {
            const long long v = wholeNumber(j);
            if (!isEnumValue<T>(v))
                return ctx.fail(path, j.dump() + " is not a value of " + std::string(Info::typeName));
            out = static_cast<T>(v);
            return;
        }
        return ctx.fail(path, "expected a " + std::string(Info::typeName) + " name, found " + describe(j));
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array())
            return ctx.fail(path, "expected a list, found " + describe(j));
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            decode(j[i], out[i], path + "[" + std::to_string(i) + "]", ctx);
    } else {
        if (!j.is_object())
            return ctx.fail(path, "expected an object, found " + describe(j));
        ObjectReader reader(j, path, ctx);
        T::visit(out, reader);
        reader.finish();
    }
}

} // namespace json_detail

// Reads one catalogue asset from its JSON text. `file` names it in problems. None when there is any
// problem; every problem found is appended.
template <class T>
std::shared_ptr<T> readCatalogueAsset(std::string_view text, const std::string& file,
                                      std::vector<std::string>& problems) {
    const size_t before = problems.size();
    json_detail::Context ctx{file, &problems};
    json_detail::Json j;
    try {
        j = json_detail::Json::parse(text.begin(), text.end());
    } catch (const json_detail::Json::parse_error& e) {
        ctx.fail("", std::string("malformed JSON: ") + e.what());
        return nullptr;
    }
    auto asset = std::make_shared<T>();
    json_detail::decode(j, *asset, "", ctx);
    if (problems.size() != before)
        return nullptr;
    return asset;
}

} // namespace nightfold
