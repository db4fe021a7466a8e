/*
 * Decodes the bytes of an MS-NRBF stream into a Graph, or reports the offset and reason of the
 * first thing that does not fit. The read function runs one Parser per stream and turns the
 * Failure it throws into the result's error. The parser moves a single position forward through
 * the input, and class and array records call back into the record reader for the values they
 * hold. Objects get their index when their id is first mentioned, so references may point forward
 * or in circles; what that leaves open is checked after the end record.
 */
#include "nrbf/Reader.h"

#include "nrbf/Records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace nrbf {

// For an input whose first byte is wrong this gives "offset 0: not a serialization stream (no
// header record)".
std::string ReadError::describe() const {
    return "offset " + std::to_string(offset) + ": " + reason;
}

namespace {

// Thrown from any depth of the parse and caught in read; the offset counts bytes from the start of
// the input.
struct Failure {
    std::size_t offset;
    std::string reason;
};

// The layout a class record declares, kept for the ClassWithId records that reuse it.
struct ClassLayout {
    Name name;
    Name library;
    // False when the record gives member names without types: `types` then stays empty and must
    // not be indexed.
    bool typed = false;
    std::vector<Name> names;
    std::vector<TypeInfo> types;
};

// One value read from a member or element position: a value, or a run of nulls (arrays only).
struct Item {
    Value value;
    // 0 means that `value` is one element; n above 0 means n null elements, with `value` holding
    // Null.
    std::uint32_t nullRun = 0;
};

// Good for one run, which moves the graph out. It keeps a view of the input and a reference to the
// options, so both must outlive it.
class Parser {
public:
    Parser(std::string_view bytes, const ReadOptions& options) : in_(bytes), options_(options) {}

    Graph run() {
        readHeader();
        // Room for as many objects as a save of this size holds (an entry's record and the
        // reference to it take 14 bytes), so the tables are not regrown on the way.
        const std::size_t expected = std::min(options_.limits.maxObjects, in_.size() / 14 + 16);
        // An input of 1400 bytes reserves 116 entries, unless maxObjects is lower.
        graph_.objects.reserve(expected);
        graph_.offsets.reserve(expected);
        slots_.reserve(expected);
        for (;;) {
            need(1);
            const std::size_t at = pos_;
            const auto record = static_cast<RecordType>(byte());
            if (record == RecordType::MessageEnd)
                break;
            if (record == RecordType::BinaryLibrary) {
                readLibrary();
                continue;
            }
            // The type byte was cast unchecked, so unknown values end up here too, as do nulls and
            // references, which have a meaning only inside an object or array.
            if (!definesObject(record))
                fail(at, "record " + recordName(record) + " cannot stand between objects");
            readObjectRecord(record, at, /*inline=*/false);
        }
        if (pos_ != in_.size())
            fail(pos_, std::to_string(in_.size() - pos_) + " bytes after the end of the stream");
        // This has to come before checkStringSlots: a slot that was mentioned but never defined
        // still holds a default Object, whose body is an empty string, and would pass there as a
        // real one.
        for (const Slot& slot : slots_)
            if (!slot.defined)
                fail(slot.firstSeen,
                     "object " + std::to_string(slot.id) + " is referenced but never defined");
        checkStringSlots();
        // Looked up without creating a slot, so a root id that no record defined is noticed. The
        // loop above has already made sure that a slot found here is defined.
        const std::size_t root = findSlot(rootId_);
        if (root == kNoSlot)
            fail(pos_, "the root object " + std::to_string(rootId_) + " is missing");
        graph_.root = root;
        // The graph is a member, not a local, so without the move the return would copy all its
        // objects.
        return std::move(graph_);
    }

private:
    // ---- bytes ----
    [[noreturn]] void fail(std::size_t at, std::string reason) { throw Failure{at, std::move(reason)}; }

    // Cannot wrap, since the position is moved only after the bytes it passes have been checked to
    // exist.
    std::size_t left() const { return in_.size() - pos_; }

    void need(std::size_t n) {
        if (left() < n) [[unlikely]]
            failShort(n);
    }
    // Kept out of line so that building the message does not weigh on the check made at nearly
    // each read.
    [[noreturn, gnu::noinline, gnu::cold]] void failShort(std::size_t n) {
        fail(pos_, "unexpected end of data (" + std::to_string(n) + " bytes needed, " +
                       std::to_string(left()) + " left)");
    }

    std::uint8_t byte() {
        need(1);
        return static_cast<std::uint8_t>(in_[pos_++]);
    }

    // The lowest byte comes first: 2C 01 gives 0x2C + 0x01 * 256 = 300. The width must not exceed
    // 8, or the shift would go beyond the 64 bits of the result.
    std::uint64_t little(std::size_t width) {
        need(width);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += width;
        return v;
    }

    // Going through the unsigned 32-bit type gives the sign back: FF FF FF FF becomes -1, not
    // 4294967295.
    std::int32_t int32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(little(4))); }

    // For sizes, which the format stores as signed numbers. Zero passes; a negative one fails at
    // the offset of the number itself, before it can be cast to a huge unsigned size.
    std::int32_t count(const char* what) {
        const std::size_t at = pos_;
        const std::int32_t n = int32();
        if (n < 0)
            fail(at, std::string("negative ") + what + " " + std::to_string(n));
        return n;
    }

    std::string lengthPrefixed() { return std::string(lengthPrefixedView()); }

    // The characters stay in the input: for names, which the graph keeps as shared Names.
    std::string_view lengthPrefixedView() {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        // Each byte gives seven bits, lowest group first, and its top bit says that another
        // follows: AC 02 is 0x2C + (2 << 7) = 300.
        for (int i = 0;; ++i) {
            const std::uint8_t b = byte();
            // The fifth byte has room for bits 28 to 30, so its upper five bits must be clear.
            // That includes the continuation bit, which ends the loop here at the latest and keeps
            // the shift at 28 or less.
            if (i == 4 && (b & 0xF8) != 0)
                fail(at, "string length does not fit in 31 bits");
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0)
                break;
        }
        // Needed before substr, which would quietly return a shorter view while the position moved
        // past the end of the input.
        if (length > left())
            fail(at, "string of " + std::to_string(length) + " bytes but only " + std::to_string(left()) +
                         " left");
        const std::string_view s = in_.substr(pos_, length);
        pos_ += length;
        return s;
    }

    // A member or an element typed String holds a string: a reference from there may point at an
    // object defined anywhere in the stream, so that is only known once every object is read.
    void checkStringSlots() const {
        // A null passes, as it is no Ref. The error carries the offset of the object holding the
        // reference, since the place of the single member is not kept. Failure is thrown directly
        // because fail is not a const method.
        auto check = [this](const Value& v, std::size_t owner) {
            const auto* ref = std::get_if<Ref>(&v);
            if (ref && !graph_.objects[ref->index].string())
                throw Failure{graph_.offsets[owner], "a string member or element refers to an object that is "
                                                     "not a string"};
        };
        for (std::size_t i = 0; i < graph_.objects.size(); ++i) {
            const Object& o = graph_.objects[i];
            if (const auto* c = o.object()) {
                for (const auto& m : c->members)
                    if (m.type.type == BinaryType::String)
                        check(m.value, i);
            } else if (const auto* a = o.array(); a && a->element.type == BinaryType::String) {
                for (const auto& e : a->elements)
                    check(e, i);
            }
        }
    }

    // ---- header and libraries ----
    void readHeader() {
        need(1);
        if (byte() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            fail(0, "not a serialization stream (no header record)");
        // Kept until the end of the run, as the object with this id has yet to be read.
        rootId_ = int32();
        int32(); // header id: -1 from BinaryFormatter, unused
        // Taken before both numbers are read, so the error points at the major version.
        const std::size_t at = pos_;
        const std::int32_t major = int32();
        const std::int32_t minor = int32();
        if (major != 1 || minor != 0)
            fail(at, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }

    void readLibrary() {
        const std::size_t at = pos_;
        const std::int32_t id = int32();
        Name name(lengthPrefixedView());
        // Libraries have a map of their own, so a library and an object may carry the same number;
        // two libraries may not.
        if (!libraries_.emplace(id, std::move(name)).second)
            fail(at, "library " + std::to_string(id) + " declared twice");
    }

    // Unlike an object, a library must be declared before the record that names it. The reference
    // stays valid while the map grows, as unordered_map does not move its elements.
    const Name& library(std::size_t at, std::int32_t id) {
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            fail(at, "library " + std::to_string(id) + " is not declared");
        return it->second;
    }

    // ---- objects by id ----
    // BinaryFormatter numbers objects from 1 up, so an id no larger than the input indexes a table
    // (which therefore never outgrows the input); any other id is looked up in a map.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    // In an input of 1000 bytes the ids 1 to 1000 use the table, while 0, -3 and 1001 go to the
    // map. The test for a positive id comes first so that a negative one is never cast to a size.
    bool denseId(std::int32_t id) const { return id > 0 && static_cast<std::size_t>(id) <= in_.size(); }

    // Asks without creating: an id not mentioned so far gives kNoSlot, whether it lies beyond the
    // table's end or in an unfilled entry.
    std::size_t findSlot(std::int32_t id) const {
        if (denseId(id)) {
            const auto i = static_cast<std::size_t>(id);
            return i < denseSlots_.size() ? denseSlots_[i] : kNoSlot;
        }
        auto it = sparseSlots_.find(id);
        return it == sparseSlots_.end() ? kNoSlot : it->second;
    }

    // Finds the slot of an id or makes one. References and definitions both come through here, so
    // whichever is read first sets the index and the other finds it.
    std::size_t slotFor(std::size_t at, std::int32_t id) {
        std::size_t* entry;
        if (denseId(id)) {
            const auto i = static_cast<std::size_t>(id);
            // Growth at least doubles the table: with 8 entries, id 8 makes it 16 and id 20 makes
            // it 21. The cap still leaves room for the id, since a dense id is no larger than the
            // input.
            if (i >= denseSlots_.size())
                denseSlots_.resize(std::min(std::max(i + 1, denseSlots_.size() * 2), in_.size() + 1),
                                   kNoSlot);
            entry = &denseSlots_[i];
        } else {
            entry = &sparseSlots_.try_emplace(id, kNoSlot).first->second;
        }
        if (*entry == kNoSlot) {
            // The limit counts objects when they are first mentioned, so references to ids not yet
            // defined use it up as well.
            if (graph_.objects.size() >= options_.limits.maxObjects)
                fail(at, "more than " + std::to_string(options_.limits.maxObjects) + " objects");
            *entry = graph_.objects.size();
            // The objects, slots_ and offsets must grow together, because one index is used for
            // all three.
            graph_.objects.emplace_back();
            slots_.push_back({at, id, false, nullptr});
            graph_.offsets.push_back(at);
        }
        return *entry;
    }

    // Called by the record readers before they read nested values: a nested record overwrites
    // recordStart_, and a member may refer back to the object being read. It returns an index, not
    // a reference, because later objects can make the vectors reallocate.
    std::size_t define(std::size_t at, std::int32_t id) {
        const std::size_t slot = slotFor(at, id);
        if (slots_[slot].defined)
            fail(at, "object " + std::to_string(id) + " is defined twice");
        slots_[slot].defined = true;
        // Replaces the offset of the first mention, which slotFor stored and which may be that of
        // a reference.
        graph_.offsets[slot] = recordStart_;
        return slot;
    }

    // ---- primitives and type information ----
    PrimitiveType primitiveType(bool allowString = false) {
        const std::size_t at = pos_;
        const std::uint8_t code = byte();
        // Null and String are codes of the enum, but no bare value can be read for them: primitive
        // has no case for either.
        if (!isValidPrimitive(code) || code == static_cast<std::uint8_t>(PrimitiveType::Null) ||
            (!allowString && code == static_cast<std::uint8_t>(PrimitiveType::String)))
            fail(at, "invalid primitive type " + std::to_string(code));
        return static_cast<PrimitiveType>(code);
    }

    // The fewest bytes one value can take, which lets readArray refuse an impossible length before
    // it reserves memory. Char varies from 1 to 4 bytes, and Decimal is a string with at least its
    // length byte. The default covers the 8-byte types.
    static std::size_t minimumSize(PrimitiveType t) {
        switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        default:
            return 8;
        }
    }

    Primitive primitive(PrimitiveType t) {
        const std::size_t at = pos_;
        switch (t) {
        case PrimitiveType::Boolean: {
            // Just 0 and 1 are accepted, so that a misread position shows up here instead of
            // passing as true.
            const std::uint8_t b = byte();
            if (b > 1)
                fail(at, "boolean value " + std::to_string(b));
            return Primitive::boolean(b != 0);
        }
        case PrimitiveType::Byte:
            return {t, little(1), {}};
        case PrimitiveType::UInt16:
            return {t, little(2), {}};
        case PrimitiveType::UInt32:
            return {t, little(4), {}};
        case PrimitiveType::UInt64:
            return {t, little(8), {}};
        // The narrow signed types need the cast to their own width first: FF is read as 255, and
        // as int8_t it is -1, which integer then widens with its sign. The unsigned types above
        // stay zero-extended.
        case PrimitiveType::SByte:
            return Primitive::integer(t, static_cast<std::int8_t>(little(1)));
        case PrimitiveType::Int16:
            return Primitive::integer(t, static_cast<std::int16_t>(little(2)));
        case PrimitiveType::Int32:
            return Primitive::integer(t, static_cast<std::int32_t>(little(4)));
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return {t, little(8), {}};
        case PrimitiveType::Single:
            return {t, little(4), {}};
        case PrimitiveType::Double:
            return {t, little(8), {}};
        case PrimitiveType::Decimal:
            return Primitive::textual(t, lengthPrefixed());
        case PrimitiveType::Char: {
            // At the end of the input the lead counts as 0, which asks for one byte and lets need
            // report the short data.
            const std::uint8_t lead = static_cast<std::uint8_t>(in_.size() > pos_ ? in_[pos_] : 0);
            // The high bits of the first byte give the length: C3 starts a two-byte character such
            // as C3 A9. A byte from 80 to BF can only continue a character, so it gives 0 and is
            // refused.
            std::size_t n = lead < 0x80           ? 1
                            : (lead >> 5) == 0x6  ? 2
                            : (lead >> 4) == 0xE  ? 3
                            : (lead >> 3) == 0x1E ? 4
                                                  : 0;
            if (n == 0)
                fail(at, "invalid UTF-8 character");
            need(n);
            for (std::size_t i = 1; i < n; ++i)
                if ((static_cast<std::uint8_t>(in_[pos_ + i]) & 0xC0) != 0x80)
                    fail(at, "invalid UTF-8 character");
            std::string s(in_.substr(pos_, n));
            pos_ += n;
            return Primitive::textual(t, std::move(s));
        }
        default:
            break;
        }
        fail(at, "invalid primitive type " + std::to_string(static_cast<int>(t)));
    }

    // Two passes, because the stream lists all the type codes first and their details after. For
    // an Int32 member and a String member the bytes are 00 01 08: both codes, then the primitive
    // type of the first, while the second has no details.
    std::vector<TypeInfo> memberTypes(std::size_t count) {
        std::vector<TypeInfo> types(count);
        for (auto& t : types) {
            const std::size_t at = pos_;
            const std::uint8_t code = byte();
            if (code > 7)
                fail(at, "invalid member type " + std::to_string(code));
            t.type = static_cast<BinaryType>(code);
        }
        for (auto& t : types)
            additionalInfo(t);
        return types;
    }

    // Reads what a type code needs beyond itself. The types in the default case have no further
    // bytes, and reading some for them would shift all that follows.
    void additionalInfo(TypeInfo& t) {
        switch (t.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            t.primitive = primitiveType();
            break;
        case BinaryType::SystemClass:
            t.className = lengthPrefixedView();
            break;
        case BinaryType::Class: {
            t.className = lengthPrefixedView();
            const std::size_t at = pos_;
            t.library = library(at, int32());
            break;
        }
        default:
            break;
        }
    }

    // ---- records ----
    static bool definesObject(RecordType r) {
        switch (r) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return true;
        default:
            return false;
        }
    }

    // Nested records are read by recursion, so this bounds the use of the call stack. The count
    // drops again when the record is done, so records standing side by side do not add up.
    struct DepthGuard {
        Parser& p;
        DepthGuard(Parser& parser, std::size_t at) : p(parser) {
            if (++p.depth_ > p.options_.limits.maxDepth)
                p.fail(at, "records nested deeper than " + std::to_string(p.options_.limits.maxDepth));
        }
        ~DepthGuard() { --p.depth_; }
    };

    // Reads an object-defining record whose type byte is already consumed; returns its slot.
    std::size_t readObjectRecord(RecordType record, std::size_t at, bool isInline) {
        DepthGuard guard(*this, at);
        // Must be set before the record is read, as define stores it as the offset of the object.
        recordStart_ = at;
        switch (record) {
        case RecordType::BinaryObjectString: {
            const std::size_t idAt = pos_;
            const std::int32_t id = int32();
            std::string value = lengthPrefixed();
            const std::size_t slot = define(idAt, id);
            graph_.objects[slot] = Object(StringObject{std::move(value)});
            return slot;
        }
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
        case RecordType::BinaryArray:
            return readArray(record, at);
        default:
            // Both callers check definesObject first, so what is left here is one of the class
            // records.
            return readClass(record, at, isInline);
        }
    }

    std::size_t readClass(RecordType record, std::size_t at, bool isInline) {
        const std::size_t idAt = pos_;
        const std::int32_t id = int32();
        const ClassLayout* layout;
        if (record == RecordType::ClassWithId) {
            const std::size_t metaAt = pos_;
            const std::int32_t metadataId = int32();
            const std::size_t metadataSlot = findSlot(metadataId);
            // The id names an earlier object, not a class. That object may itself have been read
            // through ClassWithId, since its slot got the same layout; a string or an array has
            // none and is refused.
            layout = metadataSlot == kNoSlot ? nullptr : slots_[metadataSlot].layout;
            if (!layout)
                fail(metaAt, "class record refers to unknown class layout " + std::to_string(metadataId));
        } else {
            auto fresh = std::make_unique<ClassLayout>();
            fresh->name = lengthPrefixedView();
            const std::int32_t n = count("member count");
            // Each name takes at least its length byte, so a count above the bytes left cannot be
            // met. Refusing it here avoids reserving memory for it.
            if (static_cast<std::size_t>(n) > left())
                fail(pos_, "member count " + std::to_string(n) + " exceeds the data");
            fresh->names.reserve(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i)
                fresh->names.emplace_back(lengthPrefixedView());
            fresh->typed = record == RecordType::SystemClassWithMembersAndTypes ||
                           record == RecordType::ClassWithMembersAndTypes;
            // The parts are read in the order of the stream: names, then types, then the library
            // id.
            if (fresh->typed)
                fresh->types = memberTypes(fresh->names.size());
            if (record == RecordType::ClassWithMembers || record == RecordType::ClassWithMembersAndTypes) {
                const std::size_t libAt = pos_;
                fresh->library = library(libAt, int32());
            }
            // Asked once per declared layout, before its object is defined or its values are read.
            // Records that reuse the layout are not asked about again.
            if (options_.allowClass && !options_.allowClass(fresh->name, fresh->library))
                fail(at, "class " + fresh->name + " is not expected here");
            layout = layouts_.emplace_back(std::move(fresh)).get();
        }
        // Comes after the layout lookup, so a ClassWithId record cannot name its own id as the
        // source of its layout.
        const std::size_t slot = define(idAt, id);
        slots_[slot].layout = layout; // a later ClassWithId may name this object's id

        members_ += layout->names.size();
        // A short ClassWithId record can reuse a layout with many members, so the total is bounded
        // against the input before the members are allocated. With bytesPerMember at 4, a
        // 1000-byte stream may hold 250 members beyond freeMembers. The floor of 1 prevents a
        // division by zero.
        if (members_ > options_.limits.freeMembers &&
            members_ - options_.limits.freeMembers >
                in_.size() / std::max<std::size_t>(options_.limits.bytesPerMember, 1))
            fail(at, std::to_string(members_) + " class members in a stream of " +
                         std::to_string(in_.size()) + " bytes");
        ClassObject object;
        object.name = layout->name;
        object.library = layout->library;
        // The position decides this: false for a record standing between objects, true for one in
        // the place of a member or element.
        object.valueType = isInline;
        object.members.resize(layout->names.size());
        for (std::size_t i = 0; i < layout->names.size(); ++i) {
            Member& m = object.members[i];
            m.name = layout->names[i];
            if (layout->typed) {
                m.type = layout->types[i];
                // A member typed as a primitive is stored as its bare bytes, with no record type
                // in front; the other kinds start with a record.
                if (m.type.type == BinaryType::Primitive) {
                    m.value = primitive(m.type.primitive);
                    continue;
                }
                m.value = single(m.type.type == BinaryType::String);
            } else {
                m.value = single(false);
                if (auto* p = std::get_if<Primitive>(&m.value))
                    m.type = TypeInfo::ofPrimitive(p->type);
                else if (auto* r = std::get_if<Ref>(&m.value);
                         r && slots_[r->index].defined && graph_.objects[r->index].string())
                    m.type = TypeInfo::ofString();
                else
                    m.type = TypeInfo::ofObject();
            }
        }
        // Stored last, because reading the members may have added objects and moved the vector; a
        // reference taken earlier could dangle.
        graph_.objects[slot] = Object(std::move(object));
        return slot;
    }

    // A member value: one record, never a null run.
    Value single(bool stringOnly) {
        const std::size_t at = pos_;
        Item item = valueRecord(stringOnly, /*inArray=*/false);
        if (item.nullRun)
            fail(at, "null run outside an array");
        return std::move(item.value);
    }

    Item valueRecord(bool stringOnly, bool inArray) {
        // Loops because a library may be declared just before the value that needs it; the
        // `continue` below goes on to the record after it.
        for (;;) {
            const std::size_t at = pos_;
            const auto record = static_cast<RecordType>(byte());
            switch (record) {
            case RecordType::BinaryLibrary:
                readLibrary();
                continue;
            case RecordType::ObjectNull:
                return {Null{}, 0};
            case RecordType::MemberReference: {
                const std::int32_t id = int32();
                // The id may belong to an object further on, or to the one being read now, which
                // is how cycles come about. The slot made here has to be defined by the end of the
                // run.
                return {Ref{slotFor(at, id)}, 0};
            }
            case RecordType::BinaryObjectString:
                return {Ref{readObjectRecord(record, at, true)}, 0};
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!inArray)
                    fail(at, "null run outside an array");
                const std::uint32_t n = record == RecordType::ObjectNullMultiple256
                                            ? byte()
                                            : static_cast<std::uint32_t>(count("null count"));
                // An Item with a nullRun of 0 stands for one value, so an empty run passed on
                // would add a null that the stream does not contain.
                if (n == 0)
                    fail(at, "empty null run");
                return {Null{}, n};
            }
            case RecordType::MemberPrimitiveTyped: {
                if (stringOnly)
                    fail(at, "a primitive where a string is expected");
                // Here the value brings its own type code, since the declared type of the member
                // or element does not tell it.
                const PrimitiveType t = primitiveType();
                return {primitive(t), 0};
            }
            default:
                // Where a string is expected, a class or array written in place is refused at
                // once; a reference to one is found by checkStringSlots.
                if (!definesObject(record) || stringOnly)
                    fail(at, "unexpected record " + recordName(record) +
                                 (stringOnly ? " where a string is expected" : ""));
                return {Ref{readObjectRecord(record, at, true)}, 0};
            }
        }
    }

    std::size_t readArray(RecordType record, std::size_t recordAt) {
        const std::size_t idAt = pos_;
        const std::int32_t id = int32();
        ArrayObject array;
        std::size_t total = 0;
        if (record == RecordType::BinaryArray) {
            const std::size_t kindAt = pos_;
            const std::uint8_t kind = byte();
            if (kind > 5)
                fail(kindAt, "invalid array kind " + std::to_string(kind));
            array.kind = static_cast<ArrayKind>(kind);
            const std::size_t rankAt = pos_;
            const std::int32_t rank = count("array rank");
            if (rank < 1 || rank > 32)
                fail(rankAt, "array rank " + std::to_string(rank));
            // Leaves the two rectangular kinds as the ones that may have more than one dimension.
            if (rank != 1 && (array.kind == ArrayKind::Single || array.kind == ArrayKind::SingleOffset ||
                              array.kind == ArrayKind::Jagged || array.kind == ArrayKind::JaggedOffset))
                fail(rankAt, "array rank " + std::to_string(rank) + " for a single-dimension array");
            // Starts at 1 for the product: lengths 3 and 4 give 3, then 12. A length of 0 makes
            // the array empty whatever the others are.
            total = 1;
            for (std::int32_t i = 0; i < rank; ++i) {
                const std::size_t lenAt = pos_;
                const std::int32_t n = count("array length");
                array.lengths.push_back(n);
                // 64-bit product: size_t may be 32 bits wide (the browser build).
                const std::uint64_t product =
                    static_cast<std::uint64_t>(total) * static_cast<std::uint64_t>(n);
                // Checked after each dimension, so the total that goes into the next product is
                // within the limit and fits size_t again.
                if (product > options_.limits.maxElements)
                    fail(lenAt, "array too large");
                total = static_cast<std::size_t>(product);
            }
            // The lower bounds follow after all the lengths. They may be negative, so they are
            // read with int32 and not with count.
            if (array.kind == ArrayKind::SingleOffset || array.kind == ArrayKind::JaggedOffset ||
                array.kind == ArrayKind::RectangularOffset)
                for (std::int32_t i = 0; i < rank; ++i)
                    array.lowerBounds.push_back(int32());
            const std::size_t typeAt = pos_;
            const std::uint8_t code = byte();
            if (code > 7)
                fail(typeAt, "invalid element type " + std::to_string(code));
            array.element.type = static_cast<BinaryType>(code);
            additionalInfo(array.element);
        } else {
            const std::size_t lenAt = pos_;
            const std::int32_t n = count("array length");
            array.lengths.push_back(n);
            total = static_cast<std::size_t>(n);
            if (total > options_.limits.maxElements)
                fail(lenAt, "array too large");
            // Of the three short array records, this one alone carries a type code; the record
            // type itself tells the element type of the others.
            if (record == RecordType::ArraySinglePrimitive)
                array.element = TypeInfo::ofPrimitive(primitiveType());
            else if (record == RecordType::ArraySingleString)
                array.element = TypeInfo::ofString();
            else
                array.element = TypeInfo::ofObject();
        }
        // Adds up the declared lengths of all arrays, so many arrays that are each within the
        // limit cannot exceed it together.
        elements_ += total;
        if (elements_ > options_.limits.maxElements)
            fail(recordAt, "more than " + std::to_string(options_.limits.maxElements) +
                               " array elements in the stream");
        // Defined before its elements are read, so an element may refer to the array itself.
        const std::size_t slot = define(idAt, id);

        if (array.element.type == BinaryType::Primitive) {
            // For example, 1000 Int32 elements need 4000 bytes; with fewer left, the array fails
            // before memory is reserved for it.
            if (total * minimumSize(array.element.primitive) > left())
                fail(pos_, "array of " + std::to_string(total) + " elements exceeds the data");
            array.elements.reserve(total);
            for (std::size_t i = 0; i < total; ++i)
                array.elements.emplace_back(primitive(array.element.primitive));
        } else {
            const bool stringOnly = array.element.type == BinaryType::String;
            // An element outside a null run takes at least one byte, so the bytes left are enough
            // of a reserve for those. A long array of nulls grows as its runs arrive.
            array.elements.reserve(std::min(total, left()));
            while (array.elements.size() < total) {
                const std::size_t at = pos_;
                Item item = valueRecord(stringOnly, /*inArray=*/true);
                if (item.nullRun) {
                    // With 7 of 10 elements read, a run of 4 is refused as 3 are missing. The
                    // subtraction cannot wrap, because the loop runs only while elements are
                    // missing.
                    if (item.nullRun > total - array.elements.size())
                        fail(at, "null run of " + std::to_string(item.nullRun) + " overruns the array");
                    // Five bytes can announce a run of up to 2147483647 nulls, so the data left is
                    // no bound here. The sum over the whole stream is checked before the array
                    // grows.
                    runNulls_ += item.nullRun;
                    if (runNulls_ > options_.limits.freeNulls + in_.size())
                        fail(at, "null runs of " + std::to_string(runNulls_) + " elements in a stream of " +
                                     std::to_string(in_.size()) + " bytes");
                    array.elements.resize(array.elements.size() + item.nullRun, Value{Null{}});
                } else {
                    array.elements.push_back(std::move(item.value));
                }
            }
        }
        // As with classes, the slot is looked up afresh by index, since the elements may have made
        // the object list reallocate.
        graph_.objects[slot] = Object(std::move(array));
        return slot;
    }

    std::string_view in_;
    const ReadOptions& options_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::size_t recordStart_ = 0; // the object record being read
    std::size_t elements_ = 0;
    std::size_t runNulls_ = 0; // elements given by null runs so far
    std::size_t members_ = 0;  // members of the class instances so far
    std::int32_t rootId_ = 0;
    Graph graph_;
    // What is known of each object of the graph, by its index.
    struct Slot {
        std::size_t firstSeen; // where the object was first mentioned
        std::int32_t id;
        bool defined;
        // Null for strings, arrays and objects not yet defined, which is how readClass tells that
        // an id has no layout to reuse.
        const ClassLayout* layout; // the layout a class object was read with
    };
    // Runs parallel to graph_.objects.
    std::vector<Slot> slots_;
    // Indexed by object id, with the slot index or kNoSlot as the value. Entry 0 stays unused, as
    // dense ids start at 1.
    std::vector<std::size_t> denseSlots_;
    std::unordered_map<std::int32_t, std::size_t> sparseSlots_;
    std::unordered_map<std::int32_t, Name> libraries_;
    // Each layout is held by pointer, so its address stays the same while this vector grows;
    // slots_ and readClass keep plain pointers to it.
    std::vector<std::unique_ptr<const ClassLayout>> layouts_;
};

} // namespace

ReadResult read(std::string_view bytes, const ReadOptions& options) {
    ReadResult result;
    try {
        Parser parser(bytes, options);
        // Assigned only when the whole stream has been read and checked; after a failure the graph
        // is still the default one, never a half-read one.
        result.graph = parser.run();
    } catch (const Failure& f) {
        result.error = {f.offset, f.reason};
    } catch (const std::bad_alloc&) {
        // Offset 0 is a filler here, as the exception does not tell where the parser stood.
        result.error = {0, "out of memory"};
    }
    return result;
}

} // namespace nrbf
