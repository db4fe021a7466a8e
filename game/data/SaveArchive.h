#pragma once
// SaveArchive: turns the player's records into the bytes of a save file, and the object graph of a
// save file back into the records. A record lists its members once, in file order, in its
// SaveMembers table; this file knows how each kind of member is carried (Int32, Boolean, text, the
// ActiveType enumeration as an inline value object, the generic list with its backing array) and
// checks on the way back that the file holds exactly that. Identity is kept both ways: an entry or
// a list that appears twice is one object.

#include "game/content/Enums.h"
#include "game/data/List.h"
#include "game/data/SaveMembers.h"
#include "nrbf/Bytes.h"
#include "nrbf/Graph.h"

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace nightfold {

// A file whose graph is not the expected record; the message says what and where.
struct SaveFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The name a list of `element` carries: System.Collections.Generic.List`1[[element, library]].
std::string ListClassName(std::string_view element, std::string_view library);
// Whether `name` is that name for `element`, with any library.
bool IsListClassName(std::string_view name, std::string_view element);

// Writes a record straight to the bytes of its save file, laid out exactly as nrbf::write lays out
// the object graph of the record (and so as BinaryFormatter does; see nrbf/Writer.h), without
// building that graph: the root first, then every list, array and entry in the order it is first
// referenced; ids from one counter shared by objects, the ActiveType value objects (negative, in
// place) and the library; a class record in full for the first object of a class and ClassWithId
// for the others. Identity is kept: an entry or a list held twice is one object, and every empty
// list of one element type shares one empty array, as in .NET.
class SaveWriter {
public:
    explicit SaveWriter(std::string_view library) : library_(library) {}

    template <class T> std::string Write(const T& root) {
        // Room for the root's lists at once: a reference and an entry's record are about 14 bytes.
        std::size_t entries = 0;
        ForEachSaveMember(root, [&entries](std::string_view, const auto& value) {
            if constexpr (SaveListOf<std::decay_t<decltype(value)>>::value)
                entries += value ? value->Slots().size() : 0;
        });
        out_.bytes.reserve(512 + entries * 14);
        queue_.reserve(16 + entries);
        const int32_t rootId = Refer(&root, &SaveWriter::WriteRecord<T>);
        out_.record(nrbf::RecordType::SerializedStreamHeader);
        out_.int32(rootId);
        out_.int32(-1);
        out_.int32(1);
        out_.int32(0);
        for (std::size_t next = 0; next < queue_.size(); ++next) {
            const Pending pending = queue_[next];
            (this->*pending.write)(pending.object, pending.id);
        }
        out_.record(nrbf::RecordType::MessageEnd);
        return std::move(out_.bytes);
    }

private:
    using WriteFn = void (SaveWriter::*)(const void* object, int32_t id);
    struct Pending {
        const void* object;
        int32_t id;
        WriteFn write;
    };

    // The id of an object written later: taken at its first reference, when it joins the queue.
    // An object no one else holds cannot be met again, so it is not looked up.
    template <class X> int32_t Refer(const std::shared_ptr<X>& object, WriteFn write) {
        return object.use_count() == 1 ? Enqueue(object.get(), write) : Refer(object.get(), write);
    }
    int32_t Refer(const void* object, WriteFn write) {
        if (const int32_t id = ids_.Find(object))
            return id;
        const int32_t id = Enqueue(object, write);
        ids_.Add(object, id);
        return id;
    }
    int32_t Enqueue(const void* object, WriteFn write) {
        const int32_t id = next_++;
        queue_.push_back({object, id, write});
        return id;
    }
    void Reference(int32_t id) {
        out_.record(nrbf::RecordType::MemberReference);
        out_.int32(id);
    }

    int32_t LibraryId() {
        if (!libraryId_) {
            libraryId_ = next_++;
            out_.record(nrbf::RecordType::BinaryLibrary);
            out_.int32(libraryId_);
            out_.lengthPrefixed(library_);
        }
        return libraryId_;
    }

    // The id of the object whose class record a later object of the class refers to; 0 before the
    // first. `tag` stands for the class. (Also the id of the empty array of a type.)
    int32_t& ClassRecordId(const void* tag) {
        for (auto& [t, id] : classes_)
            if (t == tag)
                return id;
        return classes_.emplace_back(tag, 0).second;
    }
    template <class X> static const void* Tag() {
        static const char tag = 0;
        return &tag;
    }

    // ---- records ----
    // A class record's start: a reference to the layout of the first object of its class (`tag`)
    // when there was one, else the layout itself, which `layout(library)` writes from the record
    // type to its last type info.
    template <class Layout> void ClassStart(const void* tag, int32_t id, Layout layout) {
        int32_t& classId = ClassRecordId(tag);
        if (classId) {
            out_.record(nrbf::RecordType::ClassWithId);
            out_.int32(id);
            out_.int32(classId);
            return;
        }
        layout(LibraryId());
        classId = id;
    }

    template <class T> void WriteRecord(const void* object, int32_t id) {
        const T& record = *static_cast<const T*>(object);
        ClassStart(Tag<T>(), id, [&](int32_t library) {
            out_.record(nrbf::RecordType::ClassWithMembersAndTypes);
            out_.int32(id);
            out_.lengthPrefixed(T::ClassName);
            out_.int32(static_cast<int32_t>(std::tuple_size_v<decltype(T::SaveMembers())>));
            ForEachSaveMember(record,
                              [this](std::string_view name, const auto&) { out_.lengthPrefixed(name); });
            ForEachSaveMember(record, [&](std::string_view, const auto& value) { MemberType(value); });
            ForEachSaveMember(record, [&](std::string_view, const auto& value) { MemberTypeInfo(value); });
            out_.int32(library);
        });
        ForEachSaveMember(record, [&](std::string_view, const auto& value) { MemberValue(value); });
    }

    // How each kind of member is carried (see SaveMembers.h).
    template <class M> void MemberType(const M&) {
        if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, bool>)
            out_.byte(static_cast<uint8_t>(nrbf::BinaryType::Primitive));
        else if constexpr (std::is_same_v<M, std::optional<std::string>>)
            out_.byte(static_cast<uint8_t>(nrbf::BinaryType::String));
        else if constexpr (std::is_same_v<M, ActiveType>)
            out_.byte(static_cast<uint8_t>(nrbf::BinaryType::Class));
        else
            out_.byte(static_cast<uint8_t>(nrbf::BinaryType::SystemClass));
    }
    template <class M> void MemberTypeInfo(const M&) {
        if constexpr (std::is_same_v<M, int32_t>) {
            out_.byte(static_cast<uint8_t>(nrbf::PrimitiveType::Int32));
        } else if constexpr (std::is_same_v<M, bool>) {
            out_.byte(static_cast<uint8_t>(nrbf::PrimitiveType::Boolean));
        } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        } else if constexpr (std::is_same_v<M, ActiveType>) {
            out_.lengthPrefixed("ActiveType");
            out_.int32(LibraryId());
        } else {
            static_assert(SaveListOf<M>::value, "a save member is int32_t, bool, text, ActiveType or a list");
            out_.lengthPrefixed(ListClassName(SaveListOf<M>::Entry::ClassName, library_));
        }
    }
    template <class M> void MemberValue(const M& value) {
        if constexpr (std::is_same_v<M, int32_t>) {
            out_.int32(value);
        } else if constexpr (std::is_same_v<M, bool>) {
            out_.byte(value ? 1 : 0);
        } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
            if (!value) {
                out_.record(nrbf::RecordType::ObjectNull);
                return;
            }
            out_.record(nrbf::RecordType::BinaryObjectString); // a string of its own, in place
            out_.int32(next_++);
            out_.lengthPrefixed(*value);
        } else if constexpr (std::is_same_v<M, ActiveType>) {
            Enumeration(value);
        } else if (!value) {
            out_.record(nrbf::RecordType::ObjectNull);
        } else {
            using Entry = typename SaveListOf<M>::Entry;
            Reference(Refer(value, &SaveWriter::WriteList<Entry>));
        }
    }

    // An enumeration is a value object of its own class with the single member value__, written in
    // place with an id of its own.
    void Enumeration(ActiveType value) {
        const int32_t id = -(next_++);
        ClassStart(Tag<ActiveType>(), id, [&](int32_t library) {
            out_.record(nrbf::RecordType::ClassWithMembersAndTypes);
            out_.int32(id);
            out_.lengthPrefixed("ActiveType");
            out_.int32(1);
            out_.lengthPrefixed("value__");
            out_.byte(static_cast<uint8_t>(nrbf::BinaryType::Primitive));
            out_.byte(static_cast<uint8_t>(nrbf::PrimitiveType::Int32));
            out_.int32(library);
        });
        out_.int32(static_cast<int32_t>(value));
    }

    // The generic list: a system class with its backing array, count and change counter.
    template <class T> void WriteList(const void* object, int32_t id) {
        const List<T>& list = *static_cast<const List<T>*>(object);
        ClassStart(Tag<List<T>>(), id, [&](int32_t library) {
            out_.record(nrbf::RecordType::SystemClassWithMembersAndTypes);
            out_.int32(id);
            out_.lengthPrefixed(ListClassName(T::ClassName, library_));
            out_.int32(3);
            out_.lengthPrefixed("_items");
            out_.lengthPrefixed("_size");
            out_.lengthPrefixed("_version");
            out_.byte(static_cast<uint8_t>(nrbf::BinaryType::Class));
            out_.byte(static_cast<uint8_t>(nrbf::BinaryType::Primitive));
            out_.byte(static_cast<uint8_t>(nrbf::BinaryType::Primitive));
            out_.lengthPrefixed(std::string(T::ClassName) + "[]");
            out_.int32(library);
            out_.byte(static_cast<uint8_t>(nrbf::PrimitiveType::Int32));
            out_.byte(static_cast<uint8_t>(nrbf::PrimitiveType::Int32));
        });
        // A list's array is its own, except that every empty list of one type shares one.
        int32_t items;
        if (list.Capacity() == 0) {
            int32_t& shared = ClassRecordId(Tag<std::vector<T>>());
            if (!shared)
                shared = Enqueue(&list, &SaveWriter::WriteArray<T>);
            items = shared;
        } else {
            items = Enqueue(&list, &SaveWriter::WriteArray<T>);
        }
        Reference(items);
        out_.int32(list.Count());
        out_.int32(list.Version());
    }

    template <class T> void WriteArray(const void* list, int32_t id) {
        const auto& slots = static_cast<const List<T>*>(list)->Slots();
        const int32_t library = LibraryId();
        out_.record(nrbf::RecordType::BinaryArray);
        out_.int32(id);
        out_.byte(static_cast<uint8_t>(nrbf::ArrayKind::Single));
        out_.int32(1);
        out_.int32(static_cast<int32_t>(slots.size()));
        out_.byte(static_cast<uint8_t>(nrbf::BinaryType::Class));
        out_.lengthPrefixed(T::ClassName);
        out_.int32(library);
        uint32_t nulls = 0;
        for (const auto& slot : slots) {
            if (!slot) {
                ++nulls;
                continue;
            }
            out_.nullRun(nulls);
            nulls = 0;
            Reference(Refer(slot, &SaveWriter::WriteRecord<T>));
        }
        out_.nullRun(nulls);
    }

    // Object identity to id: open addressing over the objects' addresses, since a large farm holds
    // thousands of entries.
    class ObjectIds {
    public:
        int32_t Find(const void* object) const {
            if (slots_.empty())
                return 0;
            for (std::size_t i = Hash(object);; i = (i + 1) & (slots_.size() - 1)) {
                if (slots_[i].object == object)
                    return slots_[i].id;
                if (!slots_[i].object)
                    return 0;
            }
        }
        void Add(const void* object, int32_t id) {
            if ((count_ + 1) * 2 > slots_.size())
                Grow();
            std::size_t i = Hash(object);
            while (slots_[i].object)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = {object, id};
            ++count_;
        }

    private:
        struct Slot {
            const void* object = nullptr;
            int32_t id = 0;
        };
        std::size_t Hash(const void* object) const {
            const auto bits = reinterpret_cast<std::uintptr_t>(object);
            return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 17) & (slots_.size() - 1);
        }
        void Grow() {
            std::vector<Slot> old = std::move(slots_);
            slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
            count_ = 0;
            for (const auto& slot : old)
                if (slot.object)
                    Add(slot.object, slot.id);
        }
        std::vector<Slot> slots_;
        std::size_t count_ = 0;
    };

    std::string library_;
    nrbf::ByteWriter out_;
    int32_t next_ = 1;
    int32_t libraryId_ = 0;
    std::vector<Pending> queue_;
    ObjectIds ids_;
    std::deque<std::pair<const void*, int32_t>> classes_; // and the shared empty arrays (stable slots)
};

class RestoreContext;

// The members of one record on their way out of the graph; every reader checks the member's
// presence and kind and throws SaveFormatError otherwise.
class RestoreFields {
public:
    template <class M> void Read(std::string_view name, M& out) const {
        if constexpr (std::is_same_v<M, int32_t>)
            out = Int32(name);
        else if constexpr (std::is_same_v<M, bool>)
            out = Boolean(name);
        else if constexpr (std::is_same_v<M, std::optional<std::string>>)
            out = Text(name);
        else if constexpr (std::is_same_v<M, ActiveType>)
            out = Active(name);
        else
            out = ListOf<typename SaveListOf<M>::Entry>(name);
    }

    int32_t Int32(std::string_view name) const;
    bool Boolean(std::string_view name) const;
    std::optional<std::string> Text(std::string_view name) const;
    ActiveType Active(std::string_view name) const;
    template <class T> std::shared_ptr<List<T>> ListOf(std::string_view name) const;

private:
    friend class RestoreContext;
    RestoreFields(RestoreContext& context, const nrbf::ClassObject& object)
        : context_(context), object_(object) {}
    const nrbf::Member& member(std::string_view name) const;
    RestoreContext& context_;
    const nrbf::ClassObject& object_;
};

class RestoreContext {
public:
    explicit RestoreContext(const nrbf::Graph& graph)
        : graph_(graph), restored_(graph.objects.size()), heldTwice_(HeldTwice(graph)) {}

    const nrbf::Graph& graph() const { return graph_; }

    // The class object a value refers to, which must be named `name`.
    const nrbf::ClassObject& ClassAt(const nrbf::Value& value, std::string_view name,
                                     std::string_view where) const;

    template <class T> std::shared_ptr<T> Record(const nrbf::Value& value, std::string_view where) {
        const auto& object = ClassAt(value, T::ClassName, where);
        const std::size_t index = std::get<nrbf::Ref>(value).index;
        if (const auto& found = restored_[index])
            return std::static_pointer_cast<T>(found);
        auto record = Restoring(index, [&] {
            auto blank = SaveRecordAccess::Blank<T>();
            const RestoreFields fields(*this, object);
            ForEachSaveMember(*blank,
                              [&fields](std::string_view name, auto& value) { fields.Read(name, value); });
            return blank;
        });
        if (heldTwice_[index]) // met again later: kept to be handed out again
            restored_[index] = record;
        return record;
    }

    template <class T> std::shared_ptr<List<T>> ListAt(const nrbf::Value& value, std::string_view where);

    // The object being restored when a SaveFormatError was thrown, if any.
    std::optional<std::size_t> failedObject() const { return failed_; }

private:
    // Restores the object at `index`, noting it as the innermost object an error leaves.
    template <class F> auto Restoring(std::size_t index, F&& restore) {
        try {
            return restore();
        } catch (...) {
            if (!failed_)
                failed_ = index;
            throw;
        }
    }

    // Which objects are referred to more than once (only those are looked up again).
    static std::vector<bool> HeldTwice(const nrbf::Graph& graph);

    const nrbf::Graph& graph_;
    std::vector<std::shared_ptr<void>> restored_; // by object index, once restored and held twice
    std::vector<bool> heldTwice_;
    std::optional<std::size_t> failed_;
};

template <class T>
std::shared_ptr<List<T>> RestoreContext::ListAt(const nrbf::Value& value, std::string_view where) {
    const std::string at(where);
    const auto* ref = std::get_if<nrbf::Ref>(&value);
    if (!ref)
        throw SaveFormatError(at + " is not a list");
    const auto* object = graph_.objects.at(ref->index).object();
    if (!object || !IsListClassName(object->name, T::ClassName))
        throw SaveFormatError(at + " is not a list of " + std::string(T::ClassName));
    if (const auto& found = restored_[ref->index])
        return std::static_pointer_cast<List<T>>(found);
    auto list = Restoring(ref->index, [&] {
        RestoreFields fields(*this, *object);
        const int32_t size = fields.Int32("_size");
        const int32_t version = fields.Int32("_version");
        const nrbf::Member* items = object->find("_items");
        const auto* itemsRef = items ? std::get_if<nrbf::Ref>(&items->value) : nullptr;
        const auto* array = itemsRef ? graph_.objects.at(itemsRef->index).array() : nullptr;
        if (!array || array->lengths.size() != 1)
            throw SaveFormatError(at + "._items is not an array");
        if (size < 0 || static_cast<std::size_t>(size) > array->count())
            throw SaveFormatError(at + "._size " + std::to_string(size) + " does not fit its array of " +
                                  std::to_string(array->count()));
        std::vector<std::shared_ptr<T>> slots;
        slots.reserve(array->count());
        for (std::size_t i = 0; i < array->count(); ++i) {
            const auto& element = array->elements[i];
            auto elementAt = [&] { return at + "[" + std::to_string(i) + "]"; }; // built only for a message
            if (std::holds_alternative<nrbf::Null>(element)) {
                if (i < static_cast<std::size_t>(size))
                    throw SaveFormatError(elementAt() + " is empty");
                slots.emplace_back();
                continue;
            }
            const auto* elementRef = std::get_if<nrbf::Ref>(&element);
            const auto* entry = elementRef ? graph_.objects.at(elementRef->index).object() : nullptr;
            if (!entry || entry->name != T::ClassName)
                throw SaveFormatError(elementAt() + " is not a " + std::string(T::ClassName));
            slots.push_back(Record<T>(element, {}));
        }
        return List<T>::Restore(std::move(slots), size, version);
    });
    if (heldTwice_[ref->index])
        restored_[ref->index] = list;
    return list;
}

template <class T> std::shared_ptr<List<T>> RestoreFields::ListOf(std::string_view name) const {
    return context_.ListAt<T>(member(name).value, std::string(object_.name) + "." + std::string(name));
}

} // namespace nightfold
