/*
 * Supplies the non-template half of saving and loading: a per-thread store of small memory blocks,
 * the naming of generic lists, and the checked reads that take values out of a parsed object
 * graph. Each field reader finds its member by name, checks its kind, then converts it, throwing
 * SaveFormatError on a mismatch. Restoring relies on references counted beforehand to decide which
 * objects to remember.
 */
#include "game/data/SaveArchive.h"

namespace nightfold {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer blocks go straight back to the heap, because reusing them here would
// hide accesses to freed memory.
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

constexpr std::size_t kBlockStep = 16, kBlockSizes = 8, kKeptBlocks = 4096;

// Blocks kept, by size class (16, 32, ... 128 bytes): a list through each block's first word.
struct KeptBlocks {
    void* first[kBlockSizes];
    std::size_t count[kBlockSizes];
};
thread_local KeptBlocks kept; // zeroed, and never destroyed (see SaveMembers.h)

} // namespace

// Rounds up to a class of 16 bytes: a request for 40 gives (40 + 15) / 16 = 3, so it takes a
// 48-byte block from list 2. Zero bytes and anything over 128 bypass the lists.
void* TakeRecordBlock(std::size_t bytes) {
    const std::size_t size = (bytes + kBlockStep - 1) / kBlockStep;
    if (!kKeepBlocks || size == 0 || size > kBlockSizes)
        return ::operator new(bytes);
    if (void* block = kept.first[size - 1]) {
        // The next link lies inside the block, so it must be read before the caller overwrites it.
        kept.first[size - 1] = *static_cast<void**>(block);
        --kept.count[size - 1];
        return block;
    }
    return ::operator new(size* kBlockStep); // whole classes, so any kept block fits any request of it
}

// The byte count must round to the same class as when the block was taken, or a later request
// could get a block too small for it. A class already holding 4096 blocks frees further ones,
// which caps the kept memory at 4096 * 576 bytes, 2.25 MiB a thread.
void GiveBackRecordBlock(void* block, std::size_t bytes) {
    const std::size_t size = (bytes + kBlockStep - 1) / kBlockStep;
    if (!kKeepBlocks || size == 0 || size > kBlockSizes || kept.count[size - 1] >= kKeptBlocks) {
        ::operator delete(block);
        return;
    }
    *static_cast<void**>(block) = kept.first[size - 1];
    kept.first[size - 1] = block;
    ++kept.count[size - 1];
}

std::string ListClassName(std::string_view element, std::string_view library) {
    return "System.Collections.Generic.List`1[[" + std::string(element) + ", " + std::string(library) + "]]";
}

bool IsListClassName(std::string_view name, std::string_view element) {
    constexpr std::string_view prefix = "System.Collections.Generic.List`1[[";
    if (name.substr(0, prefix.size()) != prefix)
        return false;
    name.remove_prefix(prefix.size());
    if (name.substr(0, element.size()) != element)
        return false;
    name.remove_prefix(element.size());
    // The comma ends the element name, so PlayerAnimal does not match a list of
    // PlayerAnimalPriceData.
    return name.size() >= 3 && name.front() == ',' && name.substr(name.size() - 2) == "]]";
}

const nrbf::Member& RestoreFields::member(std::string_view name) const {
    const nrbf::Member* m = object_.find(name);
    if (!m)
        throw SaveFormatError(object_.name + " has no member " + std::string(name));
    return *m;
}

namespace {
// Converts nothing: an Int32 where a Boolean is expected throws.
const nrbf::Primitive& primitiveOf(const nrbf::Member& m, nrbf::PrimitiveType type,
                                   const std::string& owner) {
    const auto* p = std::get_if<nrbf::Primitive>(&m.value);
    if (!p || p->type != type)
        throw SaveFormatError(owner + "." + m.name + " is not " +
                              (type == nrbf::PrimitiveType::Int32 ? "an " : "a ") +
                              std::string(nrbf::primitiveName(type)));
    return *p;
}
} // namespace

int32_t RestoreFields::Int32(std::string_view name) const {
    return static_cast<int32_t>(
        primitiveOf(member(name), nrbf::PrimitiveType::Int32, object_.name).asInt64());
}

bool RestoreFields::Boolean(std::string_view name) const {
    return primitiveOf(member(name), nrbf::PrimitiveType::Boolean, object_.name).asBool();
}

std::optional<std::string> RestoreFields::Text(std::string_view name) const {
    const auto& m = member(name);
    // A stored null becomes absent text, while a missing member has already thrown.
    if (std::holds_alternative<nrbf::Null>(m.value))
        return std::nullopt;
    const auto* ref = std::get_if<nrbf::Ref>(&m.value);
    const auto* s = ref ? context_.graph().objects.at(ref->index).string() : nullptr;
    if (!s)
        throw SaveFormatError(object_.name + "." + std::string(name) + " is not text");
    return s->value;
}

ActiveType RestoreFields::Active(std::string_view name) const {
    const auto& m = member(name);
    const auto& e = context_.ClassAt(m.value, "ActiveType", object_.name + "." + std::string(name));
    // The enumeration is an object of its own, so its number sits one reference deeper.
    const nrbf::Member* value = e.find("value__");
    if (!value)
        throw SaveFormatError(object_.name + "." + std::string(name) + " has no value__");
    return static_cast<ActiveType>(primitiveOf(*value, nrbf::PrimitiveType::Int32, "ActiveType").asInt64());
}

// Two references to object 5, even from one array, set once[5] and then twice[5]. An index beyond
// the graph is skipped here.
std::vector<bool> RestoreContext::HeldTwice(const nrbf::Graph& graph) {
    std::vector<bool> once(graph.objects.size()), twice(graph.objects.size());
    auto count = [&](const nrbf::Value& v) {
        if (const auto* ref = std::get_if<nrbf::Ref>(&v); ref && ref->index < once.size()) {
            if (once[ref->index])
                twice[ref->index] = true;
            once[ref->index] = true;
        }
    };
    for (const auto& o : graph.objects) {
        if (const auto* c = o.object()) {
            for (const auto& m : c->members)
                count(m.value);
        } else if (const auto* a = o.array()) {
            for (const auto& e : a->elements)
                count(e);
        }
    }
    return twice;
}

const nrbf::ClassObject& RestoreContext::ClassAt(const nrbf::Value& value, std::string_view name,
                                                 std::string_view where) const {
    const auto* ref = std::get_if<nrbf::Ref>(&value);
    const auto* object = ref ? graph_.objects.at(ref->index).object() : nullptr;
    if (!object || object->name != name)
        throw SaveFormatError(std::string(where) + " is not a " + std::string(name));
    return *object;
}

} // namespace nightfold
