/*
 * Turns an object graph into an MS-NRBF byte stream. Writing starts at the root and follows
 * references breadth first: an object gets its id when it is first referenced, and its own record
 * comes later, from a queue. Strings and value types are the exception and are written in place at
 * the point of use. Class layouts and libraries already written are remembered, so later objects
 * refer to them by id. Broken graphs end in an exception, so the caller never receives a partial
 * stream.
 */
#include "nrbf/Writer.h"

#include "nrbf/Bytes.h"
#include "nrbf/Records.h"

#include <deque>
#include <unordered_map>

namespace nrbf {

namespace {

// Holds the state of one write: ids, queue and remembered classes all describe the bytes produced
// so far, so an instance serves a single run(). The private base supplies the output buffer,
// bytes.
class Emitter : ByteWriter {
public:
    explicit Emitter(const Graph& graph) : g_(graph), ids_(graph.objects.size(), 0) {}

    std::string run() {
        // Also rejects an empty graph, since any root index is then out of range.
        if (g_.root >= g_.objects.size())
            throw WriteError("the root is not an object of the graph");
        // Only a starting capacity: 1000 objects reserve 24256 bytes, and a longer stream simply
        // grows the buffer.
        bytes.reserve(256 + g_.objects.size() * 24);
        // The root must take its id before the header, which carries it. As the first id handed
        // out, it is 1.
        const std::int32_t rootId = assign(g_.root);
        record(RecordType::SerializedStreamHeader);
        int32(rootId);
        int32(-1);
        int32(1);
        int32(0);
        queue_.push_back(g_.root);
        // Writing an object may append further objects here. The queue replaces recursion, so a
        // long chain of references doesn't deepen the call stack. Objects that the root doesn't
        // reach are never written.
        while (!queue_.empty()) {
            const std::size_t index = queue_.front();
            queue_.pop_front();
            writeObject(index, ids_[index]);
        }
        record(RecordType::MessageEnd);
        return std::move(bytes);
    }

private:
    // ---- bytes ----
    void lengthPrefixed(std::string_view s) {
        // Hides the base method so that names and string values all pass this check. The limit is
        // 2147483647 bytes, the largest signed 32-bit value.
        if (s.size() > 0x7FFFFFFFu)
            throw WriteError("string longer than 2 GiB");
        ByteWriter::lengthPrefixed(s);
    }

    // Writes the bare value without a type tag, so a reader depends on the type declared earlier.
    // That is why a mismatch must throw: an Int64 where Int32 is declared would put 8 bytes where
    // 4 are expected and shift everything after it.
    void primitive(const Primitive& p, PrimitiveType expected) {
        if (p.type != expected)
            throw WriteError(std::string("a ") + std::string(primitiveName(p.type)) + " value where " +
                             std::string(primitiveName(expected)) + " is declared");
        switch (p.type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            little(p.bits, 1);
            break;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            little(p.bits, 2);
            break;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            little(p.bits, 4);
            break;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            little(p.bits, 8);
            break;
        case PrimitiveType::Char:
            // The size is counted in bytes, 1 to 4, and no length goes in front of them.
            if (p.text.empty() || p.text.size() > 4)
                throw WriteError("a Char must be one UTF-8 character");
            bytes += p.text;
            break;
        case PrimitiveType::Decimal:
            lengthPrefixed(p.text);
            break;
        default:
            throw WriteError("primitive type " + std::string(primitiveName(p.type)) + " cannot be written");
        }
    }

    // ---- ids: objects, value-type instances and libraries share one counter, as in .NET ----
    std::int32_t assign(std::size_t index) {
        ids_[index] = next_++;
        return ids_[index];
    }

    // Returns the id of a library, first writing its BinaryLibrary record if it is new. Because it
    // may write, it must be called before the record that needs the id is begun, never in the
    // middle of one.
    std::int32_t libraryId(const Name& name) {
        if (lastLibrary_.id && name.sameText(lastLibrary_.name))
            return lastLibrary_.id; // most objects are of the library of the one before
        auto it = libraries_.find(name);
        if (it != libraries_.end()) {
            lastLibrary_ = {name, it->second};
            return it->second;
        }
        const std::int32_t id = next_++;
        libraries_.emplace(name, id);
        lastLibrary_ = {name, id};
        record(RecordType::BinaryLibrary);
        int32(id);
        lengthPrefixed(name);
        return id;
    }

    // Expects a reference: value() has already dealt with nulls and primitives when it calls this.
    const Object& object(const Value& v) const {
        const auto& r = std::get<Ref>(v);
        if (r.index >= g_.objects.size())
            throw WriteError("a reference outside the graph");
        return g_.objects[r.index];
    }

    // ---- objects ----
    void writeObject(std::size_t index, std::int32_t id) {
        const Object& o = g_.objects[index];
        if (const auto* s = o.string()) {
            record(RecordType::BinaryObjectString);
            int32(id);
            lengthPrefixed(s->value);
        } else if (const auto* c = o.object()) {
            writeClass(*c, id);
        } else {
            writeArray(*o.array(), id);
        }
    }

    // Writes what a type tag alone leaves open; types in the default branch need nothing more. For
    // a Class type the library must already be registered through libraryId(), otherwise at()
    // throws.
    void typeInfoExtra(const TypeInfo& t) {
        switch (t.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            byte(static_cast<std::uint8_t>(t.primitive));
            break;
        case BinaryType::SystemClass:
            lengthPrefixed(t.className);
            break;
        case BinaryType::Class:
            lengthPrefixed(t.className);
            int32(libraries_.at(t.library));
            break;
        default:
            break;
        }
    }

    void writeClass(const ClassObject& c, std::int32_t id) {
        // Objects of one class mostly come in runs (a list's entries): the class of the one before
        // is found without hashing its name.
        if (!lastClass_ || !c.name.sameText(lastClassName_) || !c.library.sameText(lastClassLibrary_)) {
            // Creates an empty list for a class not met before. The pointer stays valid as more
            // classes are added, because unordered_map doesn't move its elements when it rehashes.
            lastClass_ = &layouts_[LayoutKey{c.name, c.library}];
            lastClassName_ = c.name;
            lastClassLibrary_ = c.library;
        }
        auto& written = *lastClass_;
        const Written* same = nullptr;
        for (const auto& w : written)
            if (sameLayout(*w.object, c)) {
                same = &w;
                break;
            }
        if (same) {
            // The short form: names and types are taken from the earlier record with that id, and
            // only the values follow.
            record(RecordType::ClassWithId);
            int32(id);
            int32(same->id);
        } else {
            // All libraries go out before the class record starts. For a root of id 1 whose
            // library is new, the library takes id 2 and its record precedes the root's. Zero
            // stands for a system class, which has no library.
            const std::int32_t lib = c.library.empty() ? 0 : libraryId(c.library);
            for (const auto& m : c.members)
                if (m.type.type == BinaryType::Class)
                    libraryId(m.type.library);
            record(c.library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                     : RecordType::ClassWithMembersAndTypes);
            int32(id);
            lengthPrefixed(c.name);
            int32(static_cast<std::int32_t>(c.members.size()));
            for (const auto& m : c.members)
                lengthPrefixed(m.name);
            for (const auto& m : c.members)
                byte(static_cast<std::uint8_t>(m.type.type));
            for (const auto& m : c.members)
                typeInfoExtra(m.type);
            if (lib)
                int32(lib);
            // Registered before the member values are written, so a value type of the same layout
            // nested among them can already refer to this record.
            written.push_back({&c, id});
        }
        for (const auto& m : c.members) {
            // Primitive members are stored as bare values, while the others are complete records
            // that say what they are.
            if (m.type.type == BinaryType::Primitive) {
                const auto* p = std::get_if<Primitive>(&m.value);
                if (!p)
                    throw WriteError("member " + m.name + " of " + c.name + " needs a primitive value");
                primitive(*p, m.type.primitive);
            } else {
                value(m.value, true);
            }
        }
    }

    // A member or element held as a record: null, boxed primitive, string, inline value type or
    // a reference to an object written later.
    void value(const Value& v, bool isMember) {
        if (std::holds_alternative<Null>(v)) {
            record(RecordType::ObjectNull);
            return;
        }
        if (const auto* p = std::get_if<Primitive>(&v)) {
            // BinaryFormatter gives a boxed member value an id it never writes; array elements not.
            if (isMember)
                ++next_;
            record(RecordType::MemberPrimitiveTyped);
            byte(static_cast<std::uint8_t>(p->type));
            primitive(*p, p->type);
            return;
        }
        const std::size_t index = std::get<Ref>(v).index;
        // Checks the index range, so it has to come before ids_ is read with the same index.
        const Object& o = object(v);
        if (ids_[index] != 0) {
            record(RecordType::MemberReference);
            int32(ids_[index]);
            return;
        }
        // The first use carries the text and takes an id; later uses of the same object find that
        // id above and become references.
        if (const auto* s = o.string()) {
            const std::int32_t id = assign(index);
            record(RecordType::BinaryObjectString);
            int32(id);
            lengthPrefixed(s->value);
            return;
        }
        if (const auto* c = o.object(); c && c->valueType) {
            // Value types have no identity: each occurrence is written in place with a fresh id.
            if (++depth_ > 1000)
                throw WriteError("value types nested too deeply");
            // Inline instances take their id from the shared counter but negated: with next_ at 7
            // the id is -7 and the counter moves to 8. ids_ stays untouched, so the next
            // occurrence is written out again.
            writeClass(*c, -(next_++));
            --depth_;
            return;
        }
        record(RecordType::MemberReference);
        // Having an id now keeps the object from being queued twice. Members A, B, A, all new,
        // queue A and B once each, and the third is a reference to A's id.
        int32(assign(index));
        queue_.push_back(index);
    }

    // Picks the most compact record that fits, then writes the elements in stored order. Lengths
    // of 2 and 3 require exactly 6 elements, and a zero length requires none.
    void writeArray(const ArrayObject& a, std::int32_t id) {
        std::size_t total = 1;
        for (auto n : a.lengths) {
            if (n < 0)
                throw WriteError("negative array length");
            total *= static_cast<std::size_t>(n);
        }
        // The empty case needs its own test: without lengths the product stays 1 and would match
        // an array of one element.
        if (a.lengths.empty() || total != a.elements.size())
            throw WriteError("array lengths do not match its elements");
        // The three short records have no room for a kind or a rank, so other shapes and element
        // types use BinaryArray.
        const bool plainSingle = a.kind == ArrayKind::Single && a.lengths.size() == 1;
        if (plainSingle && a.element.type == BinaryType::Primitive) {
            record(RecordType::ArraySinglePrimitive);
            int32(id);
            int32(a.lengths[0]);
            byte(static_cast<std::uint8_t>(a.element.primitive));
        } else if (plainSingle && a.element.type == BinaryType::String) {
            record(RecordType::ArraySingleString);
            int32(id);
            int32(a.lengths[0]);
        } else if (plainSingle && a.element.type == BinaryType::Object) {
            record(RecordType::ArraySingleObject);
            int32(id);
            int32(a.lengths[0]);
        } else {
            // Must precede the array record, since typeInfoExtra() looks this library up further
            // down.
            if (a.element.type == BinaryType::Class)
                libraryId(a.element.library);
            record(RecordType::BinaryArray);
            int32(id);
            byte(static_cast<std::uint8_t>(a.kind));
            int32(static_cast<std::int32_t>(a.lengths.size()));
            for (auto n : a.lengths)
                int32(n);
            // Only these kinds carry lower bounds, one per dimension; for other kinds lowerBounds
            // is ignored.
            const bool offsets = a.kind == ArrayKind::SingleOffset || a.kind == ArrayKind::JaggedOffset ||
                                 a.kind == ArrayKind::RectangularOffset;
            if (offsets) {
                if (a.lowerBounds.size() != a.lengths.size())
                    throw WriteError("array lower bounds do not match its rank");
                for (auto b : a.lowerBounds)
                    int32(b);
            }
            byte(static_cast<std::uint8_t>(a.element.type));
            typeInfoExtra(a.element);
        }
        // Applies to both record forms. A null has no representation among bare values, so it
        // throws here and the run logic below isn't reached.
        if (a.element.type == BinaryType::Primitive) {
            for (const auto& e : a.elements) {
                const auto* p = std::get_if<Primitive>(&e);
                if (!p)
                    throw WriteError("a primitive array holds a non-primitive element");
                primitive(*p, a.element.primitive);
            }
            return;
        }
        std::uint32_t nulls = 0;
        // Consecutive nulls are counted and written together: null, null, A, null gives a run of
        // 2, then A, then a run of 1. With no nulls pending it still calls nullRun(), with 0.
        auto flush = [&] {
            nullRun(nulls);
            nulls = 0;
        };
        for (const auto& e : a.elements) {
            if (std::holds_alternative<Null>(e)) {
                ++nulls;
                continue;
            }
            flush();
            value(e, false);
        }
        // Nulls at the end have no element after them to trigger the flush.
        flush();
    }

    const Graph& g_;
    // Indexed like the graph's objects; 0 means no id yet.
    std::vector<std::int32_t> ids_;
    // Starts at 1 because 0 marks a missing id in ids_, in lastLibrary_ and for system classes.
    std::int32_t next_ = 1;
    std::size_t depth_ = 0;
    std::deque<std::size_t> queue_;
    std::unordered_map<std::string_view, std::int32_t> libraries_; // names viewed in the graph
    struct {
        Name name;
        std::int32_t id = 0;
    } lastLibrary_;
    // A class record may only be reused by an object of the same members with the same types:
    // two classes can share a name and a library and still differ (a stream may say so).
    static bool sameLayout(const ClassObject& a, const ClassObject& b) {
        if (a.members.size() != b.members.size())
            return false;
        for (std::size_t i = 0; i < a.members.size(); ++i)
            if (a.members[i].name != b.members[i].name || !(a.members[i].type == b.members[i].type))
                return false;
        return true;
    }

    // The class records written so far, by class name and library (viewed in the graph, which
    // outlives us): the first object of each layout, and its id.
    struct Written {
        const ClassObject* object;
        std::int32_t id;
    };
    struct LayoutKey {
        std::string_view name;
        std::string_view library;
        bool operator==(const LayoutKey&) const = default;
    };
    struct LayoutHash {
        std::size_t operator()(const LayoutKey& k) const {
            return std::hash<std::string_view>()(k.name) * 31 + std::hash<std::string_view>()(k.library);
        }
    };
    std::unordered_map<LayoutKey, std::vector<Written>, LayoutHash> layouts_;
    // The list for the class named below, kept from the previous writeClass() call; null until the
    // first one.
    std::vector<Written>* lastClass_ = nullptr;
    Name lastClassName_;
    Name lastClassLibrary_;
};

} // namespace

// Each call builds a fresh Emitter, so ids and remembered classes never carry over from one stream
// to the next.
std::string write(const Graph& graph) {
    return Emitter(graph).run();
}

} // namespace nrbf
