#include "game/data/SaveReader.h"

#include "game/data/SaveArchive.h"
#include "nrbf/Bytes.h"
#include "nrbf/Reader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace nightfold {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Thrown where the stream leaves the arrangement this reader takes: the graph reader decides.
struct NotDirect {};
[[noreturn]] void notDirect() {
    throw NotDirect{};
}

// The classes a save holds: the three roots, then the six list entries.
using Roots = std::tuple<PlayerData, OfflineTime, TutorialData>;
using Entries = std::tuple<PlayerQuestData, PlayerPetData, PlayerAnimal, PlayerCatchedAnimal,
                           PlayerArchivementData, PlayerAnimalPriceData>;
constexpr std::size_t kRoots = std::tuple_size_v<Roots>;
constexpr std::size_t kEntries = std::tuple_size_v<Entries>;
constexpr std::size_t kClasses = kRoots + kEntries;

template <class T, class Tuple> struct IndexIn;
template <class T, class... Ts> struct IndexIn<T, std::tuple<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<T, Ts>...};
        std::size_t i = 0;
        while (!same[i])
            ++i;
        return i;
    }();
};
template <class A, class B> struct Concat;
template <class... A, class... B> struct Concat<std::tuple<A...>, std::tuple<B...>> {
    using type = std::tuple<A..., B...>;
};
using Classes = Concat<Roots, Entries>::type;
template <std::size_t I> using ClassAt = std::tuple_element_t<I, Classes>;
template <class T> constexpr std::size_t ClassIndex = IndexIn<T, Classes>::value;
template <class E> constexpr std::size_t EntryIndex = IndexIn<E, Entries>::value;

template <std::size_t... I> constexpr auto classNames(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{ClassAt<I>::ClassName...};
}
constexpr auto kClassNames = classNames(std::make_index_sequence<kClasses>());

// How a member of a record is carried, from its C++ type (see SaveMembers.h).
enum class FieldKind : std::uint8_t { Int32, Boolean, Text, Active, List };
template <class M> constexpr FieldKind fieldKind() {
    if constexpr (std::is_same_v<M, int32_t>)
        return FieldKind::Int32;
    else if constexpr (std::is_same_v<M, bool>)
        return FieldKind::Boolean;
    else if constexpr (std::is_same_v<M, std::optional<std::string>>)
        return FieldKind::Text;
    else if constexpr (std::is_same_v<M, ActiveType>)
        return FieldKind::Active;
    else
        return FieldKind::List;
}

template <class M> struct MemberOf;
template <class R, class M> struct MemberOf<SaveMember<R, M>> { using type = M; };

// A record's members by their place in its SaveMembers table: name and kind.
template <class T> struct Fields {
    static constexpr auto table = T::SaveMembers();
    static constexpr std::size_t count = std::tuple_size_v<decltype(table)>;
    template <std::size_t... I> static constexpr auto names(std::index_sequence<I...>) {
        return std::array<std::string_view, count>{std::get<I>(table).name...};
    }
    template <std::size_t... I> static constexpr auto kinds(std::index_sequence<I...>) {
        return std::array<FieldKind, count>{fieldKind<typename MemberOf<
            std::remove_cv_t<std::tuple_element_t<I, std::remove_cv_t<decltype(table)>>>>::type>()...};
    }
    static constexpr auto name = names(std::make_index_sequence<count>());
    static constexpr auto kind = kinds(std::make_index_sequence<count>());
};

// A member's type as its class record declares it.
struct DeclaredType {
    BinaryType type = BinaryType::Object;
    std::uint8_t primitive = 0; // Primitive and PrimitiveArray
};

// What a class record declares, kept for the ClassWithId records that reuse it.
struct Layout {
    enum class Shape : std::uint8_t { Record, List, Active } shape = Shape::Record;
    std::uint8_t type = 0;            // Record: the class index; List: the entry index of its elements
    std::string_view library;         // a record's library (the system library's lists have none)
    std::vector<std::uint8_t> fields; // per member in stream order: Record, its field; List, 0 _items,
                                      // 1 _size, 2 _version
};

struct Slot {
    enum class Kind : std::uint8_t { Free, String, Active, Record, List, Array } kind = Kind::Free;
    std::uint8_t type = 0;    // Record: the class index; List and Array: the entry index
    std::uint16_t layout = 0; // class objects: the layout they were read with
    std::uint32_t index = 0;  // into the table of its kind (and type)
};

template <class E> struct ListFixup {
    std::shared_ptr<List<E>>* target;
    int32_t id;
};
struct ListInfo {
    int32_t items = 0, size = 0, version = 0;
    std::uint8_t type = 0; // the entry index of its elements
};
struct ArrayInfo {
    std::uint32_t first = 0, count = 0;
    std::uint8_t type = 0;
};

template <class Tuple, template <class> class F> struct Each;
template <class... Ts, template <class> class F> struct Each<std::tuple<Ts...>, F> {
    using type = std::tuple<F<Ts>...>;
};
template <class T> using Vector = std::vector<std::shared_ptr<T>>;
template <class E> using Fixups = std::vector<ListFixup<E>>;

// One per thread, kept between reads: its tables keep their room (the loading screen reads the
// saves every frame), and only what a large file made them grow to is let go.
class DirectReader {
public:
    DirectRead read(std::string_view bytes) {
        in_ = nrbf::ByteReader(bytes);
        try {
            DirectRead result = run();
            clear();
            return result;
        } catch (...) {
            clear();
            throw;
        }
    }

private:
    DirectRead run() {
        if (in_.byte() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            notDirect();
        const int32_t rootId = in_.int32();
        in_.int32(); // the header id, unused
        if (in_.int32() != 1 || in_.int32() != 0)
            notDirect();
        // As many objects as a save of this size holds (an entry's record and the reference to it
        // take 14 bytes), so the tables are not regrown on the way.
        const std::size_t expected = std::min(limits_.maxObjects, in_.size() / 14 + 16);
        positive_.reserve(expected);
        elements_.reserve(expected);
        uses_.reserve(expected);
        for (bool ended = false; !ended;) {
            const auto record = static_cast<RecordType>(in_.byte());
            switch (record) {
            case RecordType::MessageEnd:
                ended = true;
                break;
            case RecordType::BinaryLibrary:
                library();
                break;
            case RecordType::ClassWithId:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::SystemClassWithMembersAndTypes:
                classObject(record, /*nested=*/false);
                break;
            case RecordType::BinaryArray:
                array();
                break;
            case RecordType::BinaryObjectString:
                string();
                break;
            default:
                notDirect();
            }
        }
        if (in_.left() != 0)
            notDirect();
        resolve(std::make_index_sequence<kEntries>());
        return root(rootId, std::make_index_sequence<kRoots>());
    }

    // Empties every table, so no record outlives the read here; tables that grew past what the game's
    // saves need are freed.
    void clear() {
        objects_ = elementsSeen_ = runNulls_ = 0;
        const auto empty = [](auto& table) {
            constexpr std::size_t kKeptBytes = std::size_t(1) << 16;
            if (table.capacity() * sizeof(table[0]) > kKeptBytes)
                std::decay_t<decltype(table)>().swap(table);
            else
                table.clear();
        };
        empty(positive_), empty(negative_), empty(uses_), empty(libraries_), empty(layouts_), empty(strings_);
        empty(textFixups_), empty(lists_), empty(built_), empty(arrays_), empty(elements_);
        std::apply([&](auto&... table) { (empty(table), ...); }, records_);
        std::apply([&](auto&... table) { (empty(table), ...); }, listFixups_);
    }

    // ---- objects by id ----
    // Ids no larger than the input index a table (BinaryFormatter numbers objects from 1 up, and the
    // value objects from -1 down); a stream with others is left to the graph reader.
    Slot slotAt(int32_t id) const {
        if (id > 0 && std::size_t(id) < positive_.size())
            return positive_[std::size_t(id)];
        if (id < 0 && id != std::numeric_limits<int32_t>::min() && std::size_t(-id) < negative_.size())
            return negative_[std::size_t(-id)];
        return {};
    }
    Slot& define(int32_t id, Slot::Kind kind) {
        if (id == 0 || id == std::numeric_limits<int32_t>::min() ||
            std::size_t(id < 0 ? -id : id) > in_.size())
            notDirect();
        auto& table = id > 0 ? positive_ : negative_;
        const std::size_t i = std::size_t(id < 0 ? -id : id);
        if (i >= table.size())
            table.resize(std::min(std::max(i + 1, table.size() * 2), in_.size() + 1));
        Slot& slot = table[i];
        if (slot.kind != Slot::Kind::Free || ++objects_ > limits_.maxObjects)
            notDirect();
        slot.kind = kind;
        return slot;
    }

    // ---- libraries ----
    void library() {
        const int32_t id = in_.int32();
        const std::string_view name = in_.lengthPrefixed();
        for (const auto& [known, _] : libraries_)
            if (known == id)
                notDirect();
        libraries_.emplace_back(id, name);
    }
    std::string_view libraryNamed(int32_t id) const {
        for (const auto& [known, name] : libraries_)
            if (known == id)
                return name;
        notDirect();
    }
    // Before a value, a library may be declared.
    RecordType valueRecord() {
        for (;;) {
            const auto record = static_cast<RecordType>(in_.byte());
            if (record != RecordType::BinaryLibrary)
                return record;
            library();
        }
    }

    // ---- class records ----
    std::uint16_t readLayout(RecordType record) {
        Layout layout;
        const std::string_view name = in_.lengthPrefixed();
        const int32_t count = in_.int32();
        if (count < 0 || std::size_t(count) > in_.left())
            notDirect();
        names_.clear();
        for (int32_t i = 0; i < count; ++i)
            names_.push_back(in_.lengthPrefixed());
        types_.assign(std::size_t(count), {});
        for (auto& t : types_) {
            const std::uint8_t code = in_.byte();
            if (code > 7)
                notDirect();
            t.type = BinaryType(code);
        }
        for (auto& t : types_)
            typeInfo(t);
        if (record == RecordType::ClassWithMembersAndTypes) {
            layout.library = libraryNamed(in_.int32());
            if (layout.library.empty())
                notDirect(); // the save classes belong to a library of their own
            if (name == "ActiveType")
                activeLayout(layout);
            else
                recordLayout(name, layout);
        } else {
            listLayout(name, layout);
        }
        layouts_.push_back(std::move(layout));
        return std::uint16_t(layouts_.size() - 1);
    }

    void typeInfo(DeclaredType& t) {
        switch (t.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            t.primitive = in_.byte();
            if (!nrbf::isValidPrimitive(t.primitive) || t.primitive == std::uint8_t(PrimitiveType::Null) ||
                t.primitive == std::uint8_t(PrimitiveType::String))
                notDirect();
            break;
        case BinaryType::SystemClass:
            in_.lengthPrefixed();
            break;
        case BinaryType::Class:
            in_.lengthPrefixed();
            libraryNamed(in_.int32());
            break;
        default:
            break;
        }
    }

    static bool isPrimitive(const DeclaredType& t, PrimitiveType p) {
        return t.type == BinaryType::Primitive && t.primitive == std::uint8_t(p);
    }

    // Every member of the record's table once, each declared as its C++ type carries it, and no other.
    void recordLayout(std::string_view name, Layout& layout) {
        std::size_t type = 0;
        while (type < kClasses && kClassNames[type] != name)
            ++type;
        if (type == kClasses)
            notDirect();
        layout.type = std::uint8_t(type);
        matchFields(layout, std::make_index_sequence<kClasses>());
    }
    template <std::size_t... I> void matchFields(Layout& layout, std::index_sequence<I...>) {
        ((layout.type == I ? matchFieldsOf<ClassAt<I>>(layout) : void()), ...);
    }
    template <class T> void matchFieldsOf(Layout& layout) {
        using F = Fields<T>;
        if (names_.size() != F::count)
            notDirect();
        std::array<bool, F::count> seen{};
        for (std::size_t m = 0; m < names_.size(); ++m) {
            std::size_t f = 0;
            while (f < F::count && F::name[f] != names_[m])
                ++f;
            if (f == F::count || seen[f])
                notDirect();
            seen[f] = true;
            const DeclaredType& t = types_[m];
            const bool declared = F::kind[f] == FieldKind::Int32     ? isPrimitive(t, PrimitiveType::Int32)
                                  : F::kind[f] == FieldKind::Boolean ? isPrimitive(t, PrimitiveType::Boolean)
                                  : F::kind[f] == FieldKind::Text    ? t.type == BinaryType::String
                                  : F::kind[f] == FieldKind::Active  ? t.type == BinaryType::Class
                                                                     : t.type == BinaryType::SystemClass;
            if (!declared)
                notDirect();
            layout.fields.push_back(std::uint8_t(f));
        }
    }

    void activeLayout(Layout& layout) {
        if (names_.size() != 1 || names_[0] != "value__" || !isPrimitive(types_[0], PrimitiveType::Int32))
            notDirect();
        layout.shape = Layout::Shape::Active;
    }

    void listLayout(std::string_view name, Layout& layout) {
        std::size_t type = 0;
        while (type < kEntries && !IsListClassName(name, kClassNames[kRoots + type]))
            ++type;
        if (type == kEntries || names_.size() != 3)
            notDirect();
        layout.shape = Layout::Shape::List;
        layout.type = std::uint8_t(type);
        std::array<bool, 3> seen{};
        for (std::size_t m = 0; m < 3; ++m) {
            const std::uint8_t f = names_[m] == "_items"     ? 0
                                   : names_[m] == "_size"    ? 1
                                   : names_[m] == "_version" ? 2
                                                             : 3;
            if (f == 3 || seen[f] ||
                !(f == 0 ? types_[m].type == BinaryType::Class
                         : isPrimitive(types_[m], PrimitiveType::Int32)))
                notDirect();
            seen[f] = true;
            layout.fields.push_back(f);
        }
    }

    // A class record whose type byte is read: a record, a list or (nested in a record) an ActiveType.
    // Returns the ActiveType's value; 0 for the others.
    int32_t classObject(RecordType record, bool nested) {
        const int32_t id = in_.int32();
        std::uint16_t layoutIndex;
        if (record == RecordType::ClassWithId) {
            const Slot earlier = slotAt(in_.int32());
            if (earlier.kind != Slot::Kind::Active && earlier.kind != Slot::Kind::Record &&
                earlier.kind != Slot::Kind::List)
                notDirect();
            layoutIndex = earlier.layout;
        } else {
            layoutIndex = readLayout(record);
        }
        const Layout& layout = layouts_[layoutIndex];
        // Value objects are written in place; records and lists are referred to.
        if (nested != (layout.shape == Layout::Shape::Active))
            notDirect();
        switch (layout.shape) {
        case Layout::Shape::Active: {
            define(id, Slot::Kind::Active).layout = layoutIndex;
            return in_.int32();
        }
        case Layout::Shape::List: {
            Slot& slot = define(id, Slot::Kind::List);
            slot.layout = layoutIndex;
            slot.type = layout.type;
            slot.index = std::uint32_t(lists_.size());
            ListInfo& list = lists_.emplace_back();
            list.type = layout.type;
            for (std::uint8_t f : layout.fields) {
                if (f == 0) {
                    if (valueRecord() != RecordType::MemberReference)
                        notDirect();
                    list.items = in_.int32();
                } else {
                    (f == 1 ? list.size : list.version) = in_.int32();
                }
            }
            return 0;
        }
        case Layout::Shape::Record:
            readRecord(id, layoutIndex, std::make_index_sequence<kClasses>());
            return 0;
        }
        return 0;
    }

    template <std::size_t... I> void readRecord(int32_t id, std::uint16_t layout, std::index_sequence<I...>) {
        ((layouts_[layout].type == I ? readRecordOf<ClassAt<I>>(id, layout) : void()), ...);
    }
    template <class T> void readRecordOf(int32_t id, std::uint16_t layoutIndex) {
        Slot& slot = define(id, Slot::Kind::Record);
        slot.layout = layoutIndex;
        slot.type = std::uint8_t(ClassIndex<T>);
        auto& records = std::get<Vector<T>>(records_);
        slot.index = std::uint32_t(records.size());
        T& record = *records.emplace_back(SaveRecordAccess::Blank<T>());
        for (std::uint8_t f : layouts_[layoutIndex].fields)
            readField(record, f, std::make_index_sequence<Fields<T>::count>());
    }
    template <class T, std::size_t... I>
    void readField(T& record, std::uint8_t f, std::index_sequence<I...>) {
        ((f == I ? value(record.*(std::get<I>(Fields<T>::table).member)) : void()), ...);
    }

    // ---- member values, by their C++ type ----
    void value(int32_t& out) { out = in_.int32(); }
    void value(bool& out) {
        const std::uint8_t b = in_.byte();
        if (b > 1)
            notDirect();
        out = b != 0;
    }
    void value(std::optional<std::string>& out) {
        switch (valueRecord()) {
        case RecordType::ObjectNull:
            out.reset();
            return;
        case RecordType::BinaryObjectString:
            out = std::string(strings_[string()]);
            return;
        case RecordType::MemberReference:
            textFixups_.emplace_back(&out, in_.int32());
            return;
        default:
            notDirect();
        }
    }
    void value(ActiveType& out) {
        const RecordType record = valueRecord();
        if (record != RecordType::ClassWithMembersAndTypes && record != RecordType::ClassWithId)
            notDirect();
        out = static_cast<ActiveType>(classObject(record, /*nested=*/true));
    }
    template <class E> void value(std::shared_ptr<List<E>>& out) {
        if (valueRecord() != RecordType::MemberReference)
            notDirect();
        std::get<Fixups<E>>(listFixups_).push_back({&out, in_.int32()});
    }

    // A string record whose type byte is read; the index of its text.
    std::uint32_t string() {
        const int32_t id = in_.int32();
        const std::string_view text = in_.lengthPrefixed();
        Slot& slot = define(id, Slot::Kind::String);
        slot.index = std::uint32_t(strings_.size());
        strings_.push_back(text);
        return slot.index;
    }

    // ---- arrays: a list's backing array, its entries by reference and runs of nulls ----
    void array() {
        const int32_t id = in_.int32();
        if (in_.byte() != std::uint8_t(nrbf::ArrayKind::Single) || in_.int32() != 1)
            notDirect();
        const int32_t length = in_.int32();
        if (length < 0 || (elementsSeen_ += std::size_t(length)) > limits_.maxElements)
            notDirect();
        if (in_.byte() != std::uint8_t(BinaryType::Class))
            notDirect();
        const std::string_view element = in_.lengthPrefixed();
        libraryNamed(in_.int32());
        std::size_t type = 0;
        while (type < kEntries && kClassNames[kRoots + type] != element)
            ++type;
        if (type == kEntries)
            notDirect();
        Slot& slot = define(id, Slot::Kind::Array);
        slot.type = std::uint8_t(type);
        reserveEntries(type, std::min(std::size_t(length), in_.left() / 5),
                       std::make_index_sequence<kEntries>());
        slot.index = std::uint32_t(arrays_.size());
        arrays_.push_back({std::uint32_t(elements_.size()), std::uint32_t(length), std::uint8_t(type)});
        const std::size_t end = elements_.size() + std::size_t(length);
        while (elements_.size() < end) {
            const RecordType record = valueRecord();
            if (record == RecordType::MemberReference) {
                const int32_t entry = in_.int32();
                if (entry <= 0)
                    notDirect();
                elements_.push_back(entry);
                continue;
            }
            if (record == RecordType::ObjectNull) {
                elements_.push_back(0);
                continue;
            }
            int32_t nulls = 0;
            if (record == RecordType::ObjectNullMultiple256)
                nulls = in_.byte();
            else if (record == RecordType::ObjectNullMultiple)
                nulls = in_.int32();
            else
                notDirect();
            // The graph reader's bound on nulls no byte of the stream pays for.
            if (nulls <= 0 || std::size_t(nulls) > end - elements_.size() ||
                (runNulls_ += std::size_t(nulls)) > limits_.freeNulls + in_.size())
                notDirect();
            elements_.resize(elements_.size() + std::size_t(nulls), 0);
        }
    }

    // Room for the entries an array refers to (a reference takes 5 bytes), which mostly follow it.
    template <std::size_t... E>
    void reserveEntries(std::size_t type, std::size_t n, std::index_sequence<E...>) {
        ((type == E ? [&] {
             auto& records = std::get<Vector<ClassAt<kRoots + E>>>(records_);
             records.reserve(records.size() + n);
         }()
                    : void()),
         ...);
    }

    // ---- references, once every object is read ----
    template <std::size_t... E> void resolve(std::index_sequence<E...>) {
        for (auto& [target, id] : textFixups_) {
            const Slot slot = slotAt(id);
            if (slot.kind != Slot::Kind::String)
                notDirect();
            *target = std::string(strings_[slot.index]);
        }
        // Every reference from an array must name an object, whether a list reads the array or not.
        // An entry referred to once (as good as every one) moves into its list.
        uses_.assign(positive_.size(), 0);
        for (int32_t id : elements_) {
            if (id == 0)
                continue;
            if (slotAt(id).kind == Slot::Kind::Free)
                notDirect();
            std::uint8_t& uses = uses_[std::size_t(id)];
            uses = std::uint8_t(std::min(uses + 1, 2));
        }
        built_.resize(lists_.size());
        (buildLists<ClassAt<kRoots + E>>(), ...);
        (fixLists<ClassAt<kRoots + E>>(), ...);
    }

    template <class E> void buildLists() {
        for (std::size_t i = 0; i < lists_.size(); ++i)
            if (lists_[i].type == EntryIndex<E>)
                built_[i] = buildList<E>(lists_[i]);
    }
    template <class E> std::shared_ptr<List<E>> buildList(const ListInfo& list) {
        const Slot items = slotAt(list.items);
        if (items.kind != Slot::Kind::Array || items.type != EntryIndex<E>)
            notDirect();
        const ArrayInfo& array = arrays_[items.index];
        if (list.size < 0 || std::uint32_t(list.size) > array.count)
            notDirect();
        auto& records = std::get<Vector<E>>(records_);
        std::vector<std::shared_ptr<E>> slots;
        slots.reserve(array.count);
        for (std::uint32_t i = 0; i < array.count; ++i) {
            const int32_t id = elements_[array.first + i];
            if (id == 0) {
                if (i < std::uint32_t(list.size))
                    notDirect(); // an entry of the list that is missing
                slots.emplace_back();
                continue;
            }
            const Slot entry = slotAt(id);
            if (entry.kind != Slot::Kind::Record || entry.type != ClassIndex<E>)
                notDirect();
            auto& record = records[entry.index];
            if (uses_[std::size_t(id)] == 1)
                slots.push_back(std::move(record));
            else
                slots.push_back(record);
        }
        return List<E>::Restore(std::move(slots), list.size, list.version);
    }
    template <class E> void fixLists() {
        for (auto& [target, id] : std::get<Fixups<E>>(listFixups_)) {
            const Slot slot = slotAt(id);
            if (slot.kind != Slot::Kind::List || slot.type != EntryIndex<E>)
                notDirect();
            *target = std::static_pointer_cast<List<E>>(built_[slot.index]);
        }
    }

    template <std::size_t... R> DirectRead root(int32_t id, std::index_sequence<R...>) {
        const Slot slot = slotAt(id);
        if (slot.kind != Slot::Kind::Record || slot.type >= kRoots)
            notDirect();
        std::optional<AnySave> save;
        ((slot.type == R ? void(save.emplace(std::get<Vector<ClassAt<R>>>(records_)[slot.index])) : void()),
         ...);
        return {std::move(*save), std::string(layouts_[slot.layout].library)};
    }

    nrbf::ByteReader in_{{}};
    const nrbf::ReadLimits
        limits_{}; // the graph reader's: a stream it would refuse as too large is not taken
    std::size_t objects_ = 0, elementsSeen_ = 0, runNulls_ = 0;
    std::vector<Slot> positive_, negative_;
    std::vector<std::uint8_t> uses_; // by id: references to an entry from the arrays, 2 for more
    std::vector<std::pair<int32_t, std::string_view>> libraries_;
    std::vector<Layout> layouts_;
    std::vector<std::string_view> names_; // of the class record being read
    std::vector<DeclaredType> types_;     // of the class record being read
    Each<Classes, Vector>::type records_;
    std::vector<std::string_view> strings_;
    std::vector<std::pair<std::optional<std::string>*, int32_t>> textFixups_;
    Each<Entries, Fixups>::type listFixups_;
    std::vector<ListInfo> lists_;
    std::vector<std::shared_ptr<void>> built_; // by list, once every object is read
    std::vector<ArrayInfo> arrays_;
    std::vector<int32_t> elements_; // of every array: an entry's id, or 0 for null
};

} // namespace

std::optional<DirectRead> ReadSaveDirectly(std::string_view bytes) {
    static thread_local DirectReader reader;
    try {
        return reader.read(bytes);
    } catch (const NotDirect&) {
    } catch (const nrbf::ByteReader::Short&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

} // namespace nightfold
