#pragma once
// The object graph of an MS-NRBF stream, independent of any program's classes: strings, class
// instances with named and typed members, and arrays, held by index in one Graph so that shared
// references and cycles need no ownership tricks. The reader produces it; the writer lays it out the
// way .NET's BinaryFormatter does.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nrbf {

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

bool isValidPrimitive(std::uint8_t code);
std::string_view primitiveName(PrimitiveType type);

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class ArrayKind : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// A primitive value. Integers are kept sign- or zero-extended in `bits`, Boolean as 0/1, Single and
// Double as their IEEE bit patterns, TimeSpan and DateTime as their raw Int64; Char (one UTF-8
// character) and Decimal (its invariant text) are kept as text.
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;
    std::string text;

    static Primitive boolean(bool v);
    static Primitive int32(std::int32_t v);
    static Primitive int64(std::int64_t v);
    static Primitive integer(PrimitiveType type, std::int64_t v);
    static Primitive single(float v);
    static Primitive float64(double v);
    static Primitive textual(PrimitiveType type, std::string text); // Char or Decimal

    std::int64_t asInt64() const { return static_cast<std::int64_t>(bits); }
    std::uint64_t asUInt64() const { return bits; }
    bool asBool() const { return bits != 0; }
    double asDouble() const; // Single or Double
    bool isSigned() const;

    friend bool operator==(const Primitive&, const Primitive&) = default;
};

struct Null {
    friend bool operator==(Null, Null) { return true; }
};

// A reference to an object of the same graph, by its index in Graph::objects.
struct Ref {
    std::size_t index = 0;
    friend bool operator==(Ref, Ref) = default;
};

using Value = std::variant<Null, Primitive, Ref>;

// How a member or an array element is typed in the stream. `library` is empty for the system
// library; it names the library of a Class type.
struct TypeInfo {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32; // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::string library;                            // Class

    static TypeInfo ofPrimitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static TypeInfo ofString() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static TypeInfo ofObject() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
    static TypeInfo ofSystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static TypeInfo ofClass(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
    }

    friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

struct Member {
    std::string name;
    TypeInfo type;
    Value value;
};

struct StringObject {
    std::string value;
};

struct ClassObject {
    std::string name;
    std::string library;    // empty: a class of the system library
    bool valueType = false; // written inline inside its holder (structs, enums), never referenced
    std::vector<Member> members;

    const Member* find(std::string_view memberName) const;
    Member* find(std::string_view memberName);
};

struct ArrayObject {
    ArrayKind kind = ArrayKind::Single;
    std::vector<std::int32_t> lengths;     // one per dimension
    std::vector<std::int32_t> lowerBounds; // empty unless an offset kind
    TypeInfo element;
    std::vector<Value> elements; // row-major

    std::size_t count() const { return elements.size(); }
};

// Holds a T on the heap and copies it deeply: keeps an Object as small as a string, since a graph
// may hold hundreds of thousands of them.
template <class T> class Boxed {
public:
    explicit Boxed(T value) : p_(std::make_unique<T>(std::move(value))) {}
    Boxed(const Boxed& other) : p_(std::make_unique<T>(*other.p_)) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        p_ = std::make_unique<T>(*other.p_);
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    T* get() const { return p_.get(); }

private:
    std::unique_ptr<T> p_;
};

struct Object {
    Object() = default;
    Object(StringObject s) : body(std::move(s)) {}
    Object(ClassObject c) : body(Boxed<ClassObject>(std::move(c))) {}
    Object(ArrayObject a) : body(Boxed<ArrayObject>(std::move(a))) {}

    // The kind of object: a string, a class instance or an array.
    std::variant<StringObject, Boxed<ClassObject>, Boxed<ArrayObject>> body;

    const StringObject* string() const { return std::get_if<StringObject>(&body); }
    const ClassObject* object() const { return unbox<ClassObject>(); }
    const ArrayObject* array() const { return unbox<ArrayObject>(); }
    ClassObject* object() { return unbox<ClassObject>(); }
    ArrayObject* array() { return unbox<ArrayObject>(); }

private:
    template <class T> T* unbox() const {
        const auto* box = std::get_if<Boxed<T>>(&body);
        return box ? box->get() : nullptr;
    }
};

struct Graph {
    std::vector<Object> objects;
    std::size_t root = 0;
    // Where each object's record starts in the stream it was read from (empty for built graphs).
    std::vector<std::size_t> offsets;

    Ref add(Object object) {
        objects.push_back(std::move(object));
        return Ref{objects.size() - 1};
    }
    Ref addString(std::string value) { return add(Object(StringObject{std::move(value)})); }
    Ref addClass(ClassObject c) { return add(Object(std::move(c))); }
    Ref addArray(ArrayObject a) { return add(Object(std::move(a))); }

    const Object& at(Ref r) const { return objects.at(r.index); }
    Object& at(Ref r) { return objects.at(r.index); }
};

} // namespace nrbf
