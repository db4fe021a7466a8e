#pragma once
// SaveArchive: turns the player's records into the object graph of a save file and back. A record
// lists its members once, in file order, in its SaveMembers table; this file knows how each kind of
// member is carried (Int32, Boolean, text, the ActiveType enumeration as an inline value object,
// the generic list with its backing array) and checks on the way back that the file holds exactly
// that. Identity is kept both ways: an entry or a list that appears twice is one object.

#include "game/content/Enums.h"
#include "game/data/List.h"
#include "game/data/SaveMembers.h"
#include "nrbf/Graph.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace nightfold {

// A file whose graph is not the expected record; the message says what and where.
struct SaveFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The name a list of `element` carries: System.Collections.Generic.List`1[[element, library]].
std::string ListClassName(std::string_view element, std::string_view library);
// Whether `name` is that name for `element`, with any library.
bool IsListClassName(std::string_view name, std::string_view element);

class SaveGraphBuilder {
public:
    explicit SaveGraphBuilder(std::string library) : library_(std::move(library)) {}

    template <class T> nrbf::Ref Record(const T& record) {
        auto found = records_.find(&record);
        if (found != records_.end())
            return found->second;
        const nrbf::Ref ref = graph_.addClass({std::string(T::ClassName), library_, false, {}});
        records_.emplace(&record, ref);
        std::vector<nrbf::Member> members;
        ForEachSaveMember(record, [&](std::string_view name, const auto& value) {
            members.push_back(Member(std::string(name), value));
        });
        graph_.at(ref).object()->members = std::move(members);
        return ref;
    }

    // One member as the file carries it (see SaveMembers.h).
    template <class M> nrbf::Member Member(std::string name, const M& value) {
        if constexpr (std::is_same_v<M, int32_t>) {
            return {std::move(name), nrbf::TypeInfo::ofPrimitive(nrbf::PrimitiveType::Int32),
                    nrbf::Primitive::int32(value)};
        } else if constexpr (std::is_same_v<M, bool>) {
            return {std::move(name), nrbf::TypeInfo::ofPrimitive(nrbf::PrimitiveType::Boolean),
                    nrbf::Primitive::boolean(value)};
        } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
            return {std::move(name), nrbf::TypeInfo::ofString(),
                    value ? nrbf::Value{graph_.addString(*value)} : nrbf::Value{nrbf::Null{}}};
        } else if constexpr (std::is_same_v<M, ActiveType>) {
            return {std::move(name), nrbf::TypeInfo::ofClass("ActiveType", library_), Enumeration(value)};
        } else {
            static_assert(SaveListOf<M>::value, "a save member is int32_t, bool, text, ActiveType or a list");
            const std::string element(SaveListOf<M>::Entry::ClassName);
            return {std::move(name), nrbf::TypeInfo::ofSystemClass(ListClassName(element, library_)),
                    value ? nrbf::Value{ListObject(*value)} : nrbf::Value{nrbf::Null{}}};
        }
    }

    template <class T> nrbf::Ref ListObject(const List<T>& list) {
        auto found = records_.find(&list);
        if (found != records_.end())
            return found->second;
        const std::string element(T::ClassName);
        // The entries, their array and the list itself join the graph: make room once.
        graph_.objects.reserve(graph_.objects.size() + list.Slots().size() + 2);
        records_.reserve(records_.size() + list.Slots().size() + 1);
        nrbf::Ref items;
        if (list.Capacity() == 0 && emptyArrays_.count(element)) {
            items = emptyArrays_[element]; // every empty list of one type shares one empty array
        } else {
            nrbf::ArrayObject array;
            array.element = nrbf::TypeInfo::ofClass(element, library_);
            array.lengths = {list.Capacity()};
            array.elements.reserve(list.Slots().size());
            for (const auto& slot : list.Slots())
                array.elements.push_back(slot ? nrbf::Value{Record(*slot)} : nrbf::Value{nrbf::Null{}});
            items = graph_.addArray(std::move(array));
            if (list.Capacity() == 0)
                emptyArrays_[element] = items;
        }
        nrbf::ClassObject object{ListClassName(element, library_), "", false, {}};
        object.members.push_back({"_items", nrbf::TypeInfo::ofClass(element + "[]", library_), items});
        object.members.push_back({"_size", nrbf::TypeInfo::ofPrimitive(nrbf::PrimitiveType::Int32),
                                  nrbf::Primitive::int32(list.Count())});
        object.members.push_back({"_version", nrbf::TypeInfo::ofPrimitive(nrbf::PrimitiveType::Int32),
                                  nrbf::Primitive::int32(list.Version())});
        const nrbf::Ref ref = graph_.addClass(std::move(object));
        records_.emplace(&list, ref);
        return ref;
    }

    nrbf::Graph Finish(nrbf::Ref root) {
        graph_.root = root.index;
        return std::move(graph_);
    }

private:
    // An enumeration is a value object of its own class with the single member value__.
    nrbf::Ref Enumeration(ActiveType value);

    std::string library_;
    nrbf::Graph graph_;
    std::unordered_map<const void*, nrbf::Ref> records_;
    std::map<std::string, nrbf::Ref> emptyArrays_;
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
    explicit RestoreContext(const nrbf::Graph& graph) : graph_(graph) {}

    const nrbf::Graph& graph() const { return graph_; }

    // The class object a value refers to, which must be named `name`.
    const nrbf::ClassObject& ClassAt(const nrbf::Value& value, std::string_view name,
                                     std::string_view where) const;

    template <class T> std::shared_ptr<T> Record(const nrbf::Value& value, std::string_view where) {
        const auto& object = ClassAt(value, T::ClassName, where);
        const std::size_t index = std::get<nrbf::Ref>(value).index;
        if (auto found = restored_.find(index); found != restored_.end())
            return std::static_pointer_cast<T>(found->second);
        Within within(*this, index);
        auto record = SaveRecordAccess::Blank<T>();
        const RestoreFields fields(*this, object);
        ForEachSaveMember(*record,
                          [&fields](std::string_view name, auto& value) { fields.Read(name, value); });
        restored_.emplace(index, record);
        return record;
    }

    template <class T> std::shared_ptr<List<T>> ListAt(const nrbf::Value& value, std::string_view where);

    // The object being restored when a SaveFormatError was thrown, if any.
    std::optional<std::size_t> failedObject() const { return failed_; }

private:
    // Notes the innermost object whose restoring an error leaves.
    struct Within {
        RestoreContext& context;
        std::size_t index;
        int exceptions = std::uncaught_exceptions();
        Within(RestoreContext& c, std::size_t i) : context(c), index(i) {}
        ~Within() {
            if (std::uncaught_exceptions() > exceptions && !context.failed_)
                context.failed_ = index;
        }
    };

    const nrbf::Graph& graph_;
    std::unordered_map<std::size_t, std::shared_ptr<void>> restored_;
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
    if (auto found = restored_.find(ref->index); found != restored_.end())
        return std::static_pointer_cast<List<T>>(found->second);
    Within within(*this, ref->index);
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
    restored_.reserve(restored_.size() + array->count() + 1);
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
    auto list = List<T>::Restore(std::move(slots), size, version);
    restored_.emplace(ref->index, list);
    return list;
}

template <class T> std::shared_ptr<List<T>> RestoreFields::ListOf(std::string_view name) const {
    return context_.ListAt<T>(member(name).value, std::string(object_.name) + "." + std::string(name));
}

} // namespace nightfold
