#pragma once
// The object graph of an MS-NRBF stream, independent of any program's classes: strings, class
// instances with named and typed members, and arrays, held by index in one Graph so that shared
// references and cycles need no ownership tricks. The reader produces it; the writer lays it out the
// way .NET's BinaryFormatter does.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace nrbf {

// A class, member or library name as the graph holds it: immutable, and shared by every copy, so
// the thousands of objects of one class carry its metadata without a string of their own each
// (the reader gives every object of a class record the record's names). Reads as a
// std::string_view; compares by its characters.
//
// The count is a plain one, as a graph is built, read and dropped by one thread (a decode costs six
// counted copies per object, and locked counts made it an eighth slower): a graph and its copies,
// which share their Names, must stay on one thread at a time.
class Name {
public:
    Name() = default;
    Name(std::string_view text);
    Name(const char* text) : Name(std::string_view(text)) {}
    Name(const std::string& text) : Name(std::string_view(text)) {}
    Name(const Name& other) noexcept : rep_(other.rep_) {
        if (rep_)
            ++rep_->refs;
    }
    Name(Name&& other) noexcept : rep_(std::exchange(other.rep_, nullptr)) {}
    Name& operator=(Name other) noexcept {
        std::swap(rep_, other.rep_);
        return *this;
    }
    ~Name() {
        if (rep_ && --rep_->refs == 0)
            destroy(rep_);
    }

    std::string_view view() const {
        return rep_ ? std::string_view(rep_->chars(), rep_->size) : std::string_view();
    }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    bool empty() const { return !rep_; }
    std::size_t size() const { return rep_ ? rep_->size : 0; }
    // Whether both are one shared text (then they are equal; different texts may be equal too).
    bool sameText(const Name& other) const { return rep_ == other.rep_; }

    template <class S>
    requires std::convertible_to<const S&, std::string_view>
    friend bool operator==(const Name& a, const S& b) {
        if constexpr (std::same_as<S, Name>)
            if (a.rep_ == b.rep_)
                return true;
        return a.view() == std::string_view(b);
    }
    friend std::string operator+(std::string a, const Name& b) { return a.append(b.view()); }
    friend std::string operator+(const Name& a, std::string_view b) {
        return std::string(a.view()).append(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const Name& name);

private:
    struct Rep {
        std::size_t refs;
        std::size_t size;
        char* chars() { return reinterpret_cast<char*>(this + 1); }
    };
    static void destroy(Rep* rep);
    Rep* rep_ = nullptr;
};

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
    Name className;                                 // SystemClass and Class
    Name library;                                   // Class

    static TypeInfo ofPrimitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static TypeInfo ofString() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static TypeInfo ofObject() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
    static TypeInfo ofSystemClass(Name name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static TypeInfo ofClass(Name name, Name library) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
    }

    friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

struct Member {
    Name name;
    TypeInfo type;
    Value value;
};

struct StringObject {
    std::string value;
};

struct ClassObject {
    Name name;
    Name library;           // empty: a class of the system library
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

// Holds a T on the heap and copies it deeply: keeps an Object as small as a string or a class
// instance, since a graph may hold hundreds of thousands of them.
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
    Object(ClassObject c) : body(std::move(c)) {}
    Object(ArrayObject a) : body(Boxed<ArrayObject>(std::move(a))) {}

    // The kind of object: a string, a class instance or an array. A class instance is held in
    // place (its names are shared, so it takes little more room than a string); an array is boxed.
    std::variant<StringObject, ClassObject, Boxed<ArrayObject>> body;

    const StringObject* string() const { return std::get_if<StringObject>(&body); }
    const ClassObject* object() const { return std::get_if<ClassObject>(&body); }
    const ArrayObject* array() const { return unbox<ArrayObject>(); }
    ClassObject* object() { return std::get_if<ClassObject>(&body); }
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
