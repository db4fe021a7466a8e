/*
 * Converts save records to JSON and back, and checks JSON text before a value is built from it.
 * Both directions walk a record with ForEachSaveMember, so they agree on the member names. Writing
 * recurses between recordJson and memberJson; reading recurses through Fields, which demands
 * exactly the members the record has. ParseSaveJson makes two passes over the text,
 * SaveJsonChecker first and the real parse second, and its result is what SaveFromJson can then
 * take.
 */
#include "game/data/SaveJson.h"

#include "nrbf/Reader.h"

#include <limits>
#include <set>
#include <string_view>
#include <type_traits>

namespace nightfold {

using json = nlohmann::ordered_json;

// The match is exact and case-sensitive; any other name gives nullopt.
std::optional<SaveKind> SaveKindFromName(std::string_view name) {
    if (name == "player")
        return SaveKind::Player;
    if (name == "time")
        return SaveKind::Time;
    if (name == "tutorial")
        return SaveKind::Tutorial;
    return std::nullopt;
}

namespace {

// Declared ahead because memberJson calls it for list entries while its own body calls memberJson.
template <class Record> json recordJson(const Record& record);

// One member as JSON: whole numbers, true or false, text or null, ActiveType as its number, a list
// as the array of its live entries.
template <class M> json memberJson(const M& value) {
    if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, bool>) {
        return json(value);
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        return value ? json(*value) : json(nullptr);
    } else if constexpr (std::is_same_v<M, ActiveType>) {
        return json(static_cast<int32_t>(value));
    } else {
        static_assert(SaveListOf<M>::value, "a save member is int32_t, bool, text, ActiveType or a list");
        // A null list and an empty one both become [], so a null list reads back through ListOf as
        // an empty list.
        json out = json::array();
        if (value)
            for (const auto& entry : *value)
                out.push_back(entry ? recordJson(*entry) : json(nullptr));
        return out;
    }
}

template <class Record> json recordJson(const Record& record) {
    json out = json::object();
    ForEachSaveMember(record, [&out](std::string_view name, const auto& value) {
        // ordered_json keeps insertion order, so the output follows the order in which
        // ForEachSaveMember visits the members.
        out[std::string(name)] = memberJson(value);
    });
    return out;
}

// Reads one JSON object member by member, refusing what it does not use.
class Fields {
public:
    // Keeps a reference to the object, which must outlive this reader. The where text is the path
    // that starts each error message.
    Fields(const json& object, std::string where) : object_(object), where_(std::move(where)) {
        if (!object_.is_object())
            throw SaveJsonError(where_ + " must be an object");
    }

    // The member's C++ type picks the JSON type required. ActiveType goes through the same 32-bit
    // check as a plain number, mirroring memberJson.
    template <class M> void Read(const std::string& name, M& out) {
        if constexpr (std::is_same_v<M, int32_t>)
            out = Int32(name);
        else if constexpr (std::is_same_v<M, bool>)
            out = Boolean(name);
        else if constexpr (std::is_same_v<M, std::optional<std::string>>)
            out = Text(name);
        else if constexpr (std::is_same_v<M, ActiveType>)
            out = static_cast<ActiveType>(Int32(name));
        else
            out = ListOf<typename SaveListOf<M>::Entry>(name);
    }

    // Every member of the object must have been used.
    void Done() const {
        // Must run after the last Read, since at() fills used_ as members are looked up. A
        // misspelt member is reported as missing by at() before this loop sees the unknown name.
        for (const auto& [key, value] : object_.items())
            if (!used_.count(key))
                throw SaveJsonError(where_ + " has an unknown member \"" + key + "\"");
    }

private:
    int32_t Int32(const std::string& name) {
        const json& v = at(name);
        if (!v.is_number_integer())
            throw SaveJsonError(where_ + "." + name + " must be a whole number");
        // Unsigned values are compared as uint64_t, because 18446744073709551615 converted to
        // int64_t first would turn into -1 and pass. 2147483647 and -2147483648 fit; 2147483648
        // does not. A value such as 1.0 is already refused above as a float.
        const bool fits =
            v.is_number_unsigned()
                ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                      v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits)
            throw SaveJsonError(where_ + "." + name + " does not fit in 32 bits");
        return static_cast<int32_t>(v.get<int64_t>());
    }

    bool Boolean(const std::string& name) {
        const json& v = at(name);
        if (!v.is_boolean())
            throw SaveJsonError(where_ + "." + name + " must be true or false");
        return v.get<bool>();
    }

    // Null and empty text stay distinct: null gives nullopt, "" gives an empty string.
    std::optional<std::string> Text(const std::string& name) {
        const json& v = at(name);
        if (v.is_null())
            return std::nullopt;
        if (!v.is_string())
            throw SaveJsonError(where_ + "." + name + " must be text or null");
        return v.get<std::string>();
    }

    template <class T> std::shared_ptr<List<T>> ListOf(const std::string& name) {
        const json& v = at(name);
        if (!v.is_array())
            throw SaveJsonError(where_ + "." + name + " must be an array");
        auto list = std::make_shared<List<T>>();
        // Each entry extends the path, so an error in the third entry of member x in PlayerData
        // starts with "PlayerData.x[2]". A null entry is refused, as ReadRecord needs an object.
        for (std::size_t i = 0; i < v.size(); ++i)
            list->Add(ReadRecord<T>(v[i], where_ + "." + name + "[" + std::to_string(i) + "]"));
        return list;
    }

    // Every lookup goes through here, so a missing member is an error rather than a default, and a
    // found one is marked as used for Done().
    const json& at(const std::string& name) {
        auto it = object_.find(name);
        if (it == object_.end())
            throw SaveJsonError(where_ + " lacks the member \"" + name + "\"");
        used_.insert(name);
        return *it;
    }

    const json& object_;
    std::string where_;
    std::set<std::string> used_;

public:
    // A whole record from its object: the members are set directly, so no clamp applies and the
    // JSON is taken as a file's contents.
    template <class T> static std::shared_ptr<T> ReadRecord(const json& object, std::string where) {
        Fields fields(object, std::move(where));
        // An exception from any member or from Done() discards the partly filled record, so
        // callers get a complete one or none.
        auto record = SaveRecordAccess::Blank<T>();
        ForEachSaveMember(*record, [&fields](std::string_view name, auto& value) {
            fields.Read(std::string(name), value);
        });
        fields.Done();
        return record;
    }
};

// Checks the text as it is read, without building it: numbers, nesting depth and repeated members.
class SaveJsonChecker : public nlohmann::json_sax<json> {
public:
    static constexpr std::size_t kMaxDepth = 16; // a save nests three levels; room to spare

    // Set by fail() and read by ParseSaveJson once sax_parse returns false.
    std::string error;

    // The scalar events only count towards the enclosing array. Returning false from any event
    // stops the parse.
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        // Counted before the push, while the enclosing container is still on top of entries_;
        // afterwards the count would go to the new object's own marker.
        if (!value())
            return false;
        members_.emplace_back();
        entries_.push_back(kNotAnArray);
        return enter();
    }
    bool key(string_t& name) override {
        // Only the innermost open object is checked, so nested objects may reuse a name. The later
        // parse would silently keep just one of two equal members.
        if (!members_.back().insert(name).second)
            return fail("the member \"" + name + "\" appears twice in one object");
        return true;
    }
    bool end_object() override {
        members_.pop_back();
        entries_.pop_back();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (!value())
            return false;
        entries_.push_back(0);
        return enter();
    }
    bool end_array() override {
        entries_.pop_back();
        --depth_;
        return true;
    }
    bool parse_error(std::size_t at, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        // 406: a number beyond a double's range (1e400, or a whole number of hundreds of digits).
        if (e.id == 406)
            return fail("offset " + std::to_string(at) + ": the number " + token.substr(0, 24) +
                        (token.size() > 24 ? "..." : "") + " is out of range");
        return fail("offset " + std::to_string(at) + ": not JSON");
    }

private:
    // An array longer than a save's arrays may be is refused before it is built.
    bool value() {
        // The marker test must precede the increment, since adding one to kNotAnArray would wrap
        // it to 0. The stack is empty for the top-level value. Exactly kMaxEntries entries pass;
        // the next one fails.
        if (!entries_.empty() && entries_.back() != kNotAnArray && ++entries_.back() > kMaxEntries)
            return fail("an array of more than " + std::to_string(kMaxEntries) +
                        " entries, more than a save holds");
        return true;
    }
    // Objects and arrays both count as levels: the sixteenth may open, the seventeenth fails.
    bool enter() {
        if (++depth_ > kMaxDepth)
            return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return true;
    }
    bool fail(std::string reason) {
        error = std::move(reason);
        return false;
    }

    // Taken from the NRBF reader's default limit, which decoding a save file also uses, so both
    // formats share one bound.
    static inline const std::size_t kMaxEntries = nrbf::ReadLimits().maxElements;

    std::size_t depth_ = 0;
    std::vector<std::set<std::string>> members_; // the members seen in each open object
    static constexpr std::size_t kNotAnArray = ~std::size_t(0);
    // Grows with every open container, while members_ grows only with objects; that is why
    // end_array leaves members_ alone.
    std::vector<std::size_t> entries_; // the entries so far of each open array (objects: kNotAnArray)
};

} // namespace

// Throws SaveJsonError with the checker's reason if the first pass stops. The second pass builds
// the value only from text that has passed.
json ParseSaveJson(std::string_view text) {
    SaveJsonChecker checker;
    if (!json::sax_parse(text.begin(), text.end(), &checker))
        throw SaveJsonError(checker.error);
    return json::parse(text.begin(), text.end());
}

json SaveToJson(const PlayerData& p) {
    return recordJson(p);
}

json SaveToJson(const OfflineTime& t) {
    return recordJson(t);
}

json SaveToJson(const TutorialData& t) {
    return recordJson(t);
}

json SaveToJson(const AnySave& save) {
    return std::visit([](const auto& record) { return SaveToJson(*record); }, save);
}

// The caller chooses the kind; it is not deduced from the JSON, so a wrong kind shows up as
// missing or unknown members. Player leaves the switch for the final return, which gives every
// path a result.
AnySave SaveFromJson(SaveKind kind, const json& input) {
    switch (kind) {
    case SaveKind::Time:
        return Fields::ReadRecord<OfflineTime>(input, "OfflineTime");
    case SaveKind::Tutorial:
        return Fields::ReadRecord<TutorialData>(input, "TutorialData");
    case SaveKind::Player:
        break;
    }
    return Fields::ReadRecord<PlayerData>(input, "PlayerData");
}

} // namespace nightfold
