/*
 * Holds the out-of-line parts of the graph's value types: allocating and freeing shared names,
 * turning primitives into raw 64-bit patterns and back, and finding a class member by name. The
 * numeric factories fill bits and leave text empty, textual does the reverse, and asDouble uses
 * the type tag to decide how to read the bits.
 */
#include "nrbf/Graph.h"

#include <cstring>
#include <new>
#include <ostream>

namespace nrbf {

Name::Name(std::string_view text) {
    if (text.empty())
        return;
    // One block holds the Rep and, straight after it, the characters, which chars() finds at this
    // + 1 without a terminator. Empty text has already returned, so a null rep_ stands for the
    // empty name.
    void* block = ::operator new(sizeof(Rep) + text.size());
    rep_ = new (block) Rep{1, text.size()};
    std::memcpy(rep_->chars(), text.data(), text.size());
}

void Name::destroy(Rep* rep) {
    // Placement new built the Rep, so its destructor is called by hand before the raw block is
    // freed.
    rep->~Rep();
    ::operator delete(rep);
}

std::ostream& operator<<(std::ostream& out, const Name& name) {
    return out << name.view();
}

// Code 4 is the gap between Char (3) and Decimal (5). Null (17) and String (18) pass, so the
// reader refuses them itself.
bool isValidPrimitive(std::uint8_t code) {
    return code >= 1 && code <= 18 && code != 4;
}

std::string_view primitiveName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
        return "Boolean";
    case PrimitiveType::Byte:
        return "Byte";
    case PrimitiveType::Char:
        return "Char";
    case PrimitiveType::Decimal:
        return "Decimal";
    case PrimitiveType::Double:
        return "Double";
    case PrimitiveType::Int16:
        return "Int16";
    case PrimitiveType::Int32:
        return "Int32";
    case PrimitiveType::Int64:
        return "Int64";
    case PrimitiveType::SByte:
        return "SByte";
    case PrimitiveType::Single:
        return "Single";
    case PrimitiveType::TimeSpan:
        return "TimeSpan";
    case PrimitiveType::DateTime:
        return "DateTime";
    case PrimitiveType::UInt16:
        return "UInt16";
    case PrimitiveType::UInt32:
        return "UInt32";
    case PrimitiveType::UInt64:
        return "UInt64";
    case PrimitiveType::Null:
        return "Null";
    case PrimitiveType::String:
        return "String";
    }
    return "?";
}

Primitive Primitive::boolean(bool v) {
    return {PrimitiveType::Boolean, v ? 1u : 0u, {}};
}
Primitive Primitive::int32(std::int32_t v) {
    return integer(PrimitiveType::Int32, v);
}
Primitive Primitive::int64(std::int64_t v) {
    return integer(PrimitiveType::Int64, v);
}
// The cast keeps the sign extension: an Int32 of -1 becomes 64 one bits, and asInt64 gives -1
// back.
Primitive Primitive::integer(PrimitiveType type, std::int64_t v) {
    return {type, static_cast<std::uint64_t>(v), {}};
}
// The pattern sits in the low 32 bits: 1.0f is held as 0x3F800000.
Primitive Primitive::single(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return {PrimitiveType::Single, b, {}};
}
Primitive Primitive::float64(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return {PrimitiveType::Double, b, {}};
}
Primitive Primitive::textual(PrimitiveType type, std::string text) {
    return {type, 0, std::move(text)};
}

double Primitive::asDouble() const {
    if (type == PrimitiveType::Single) {
        auto b = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

bool Primitive::isSigned() const {
    switch (type) {
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::SByte:
    case PrimitiveType::TimeSpan:
        return true;
    default:
        return false;
    }
}

// Returns the first match or null. The pointer goes into members, so growing that vector can
// invalidate it.
const Member* ClassObject::find(std::string_view memberName) const {
    for (const auto& m : members)
        if (m.name == memberName)
            return &m;
    return nullptr;
}

Member* ClassObject::find(std::string_view memberName) {
    for (auto& m : members)
        if (m.name == memberName)
            return &m;
    return nullptr;
}

} // namespace nrbf
