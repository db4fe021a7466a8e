// Registry: field readers by type, enums by name, methods by name with their arguments.
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"

// Every component's header includes the registry, so it must not bring the JSON parser along.
#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "the component registry's header includes nlohmann/json.hpp"
#endif

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Registers two small component classes and an enum with a new registry for each test, then
// reaches them only through strings, as data files would. Each class's describe() pairs a name
// with a member pointer; the tests pass JSON text or a method name to the registry and check the
// plain C++ members afterwards. The fixture's read() carries the field tests: it goes from
// component to registered type to field reader, and hands back any refusal as text. Components
// belong to objects of the fixture's own Runtime, so no values carry over between tests.
enum class Fruit { Apple = 3, Pear = 7 };

class Basket : public nf::Cloneable<Basket> {
public:
    static constexpr std::string_view kTypeName = "Basket";
    static void describe(nf::ComponentType& t) {
        t.field("count", &Basket::count);
        t.field("weight", &Basket::weight);
        t.field("open", &Basket::open);
        t.field("label", &Basket::label);
        t.field("fruit", &Basket::fruit);
        t.field("spot", &Basket::spot);
        t.field("tint", &Basket::tint);
        t.field("sizes", &Basket::sizes);
        // Goes through a setter instead of straight into a member: reading 4 calls setDouble(4),
        // which leaves weight at 8.
        t.property("double", &Basket::setDouble);
        t.method("Empty", &Basket::Empty);
        t.method("AddFruit", &Basket::AddFruit);
        t.method("Rename", &Basket::Rename);
    }
    void Empty() { count = 0; }
    void AddFruit(int n) { count += n; }
    void Rename(const std::string& s) { label = s; }
    void setDouble(float v) { weight = 2 * v; }

    int count = 0;
    float weight = 0;
    bool open = false;
    std::string label;
    Fruit fruit = Fruit::Apple;
    nf::Vec2 spot;
    nf::Color tint;
    std::vector<int> sizes;
};

// A subclass inherits its base's fields and methods and may replace a method.
class BigBasket : public nf::Cloneable<BigBasket, Basket> {
public:
    static constexpr std::string_view kTypeName = "BigBasket";
    static void describe(nf::ComponentType& t) {
        // Inheritance of the registered names rests on this call. Without it "count" or "AddFruit"
        // would be unknown on a BigBasket. It runs before the second "Empty" is registered, and
        // that later entry is the one a call by name reaches.
        Basket::describe(t);
        t.field("extra", &BigBasket::extra);
        // EmptyBig overrides nothing in C++ terms; it replaces the base method only because it is
        // registered under the same string.
        t.method("Empty", &BigBasket::EmptyBig);
    }
    void EmptyBig() { count = -1; }
    int extra = 0;
};

struct RegistryTest : ::testing::Test {
    nf::Runtime runtime;
    nf::ComponentRegistry registry;
    void SetUp() override {
        registry.addEnum<Fruit>("Fruit", {{"Apple", Fruit::Apple}, {"Pear", Fruit::Pear}});
        registry.add<Basket>();
        registry.add<BigBasket>();
    }
    // Returns false both for an unknown field and for a value the reader refuses; error tells
    // which. The component's class must have been added in SetUp, because the type is used without
    // a null check. json has to be valid JSON text, so a string value brings its own quotes.
    bool read(nf::Component& c, const char* field, const char* json, std::string& error) {
        nf::FieldContext ctx(registry, runtime, nullptr);
        const nf::ComponentType* type = registry.typeOf(c);
        const nf::ComponentType::Field* f = type->findField(field);
        if (!f) {
            error = "no such field";
            return false;
        }
        return f->read(c, nf::Json::parse(json), ctx, error);
    }
};

// A class gives its name once: the registry files it under that name and its components call
// themselves by it; a class without a name of its own keeps its base's.
TEST_F(RegistryTest, AClassIsKnownByTheNameItGives) {
    for (std::string_view name : {"Basket", "BigBasket"}) {
        const nf::ComponentType* type = registry.find(name);
        ASSERT_TRUE(type) << name;
        EXPECT_EQ(type->create()->typeName(), name);
    }
    struct Unnamed : nf::Cloneable<Unnamed> {};
    EXPECT_EQ(Unnamed().typeName(), "Component");
}

TEST_F(RegistryTest, ReadsEachFieldKind) {
    nf::Object& o = runtime.createObject("o");
    auto& b = o.addComponent<Basket>();
    std::string error;
    for (auto [field, json] : std::vector<std::pair<const char*, const char*>>{{"count", "12"},
                                                                               {"weight", "2.5"},
                                                                               {"open", "true"},
                                                                               {"label", "\"hay\""},
                                                                               {"fruit", "\"Pear\""},
                                                                               {"spot", "[1, -2]"},
                                                                               {"tint", "\"#ff000080\""},
                                                                               {"sizes", "[1, 2, 3]"}}) {
        EXPECT_TRUE(read(b, field, json, error)) << field << ": " << error;
    }
    EXPECT_EQ(b.count, 12);
    EXPECT_FLOAT_EQ(b.weight, 2.5f);
    EXPECT_TRUE(b.open);
    EXPECT_EQ(b.label, "hay");
    EXPECT_EQ(b.fruit, Fruit::Pear);
    EXPECT_EQ(b.spot, nf::Vec2(1, -2));
    EXPECT_FLOAT_EQ(b.tint.r, 1);
    // Alpha 80 in hex is 128 of 255, about 0.502, hence the tolerance.
    EXPECT_NEAR(b.tint.a, 0.5f, 0.01f);
    EXPECT_EQ(b.sizes, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(read(b, "double", "4", error));
    EXPECT_FLOAT_EQ(b.weight, 8);
}

TEST_F(RegistryTest, RejectsBadValuesWithAReason) {
    nf::Object& o = runtime.createObject("o");
    auto& b = o.addComponent<Basket>();
    struct Case {
        const char* field;
        const char* json;
        const char* reason;
    };
    // Only a fragment of each message is compared. 3000000000 is a whole number but lies above the
    // largest 32-bit int, 2147483647, and "item 1" counts from zero, so it means the "x".
    for (const Case& c : std::vector<Case>{{"count", "1.5", "whole number"},
                                           {"count", "\"3\"", "expected a number"},
                                           {"count", "3000000000", "out of range"},
                                           {"open", "1", "true or false"},
                                           {"fruit", "\"Plum\"", "\"Plum\" is not a value of Fruit"},
                                           {"spot", "[1]", "list of 2 numbers"},
                                           {"sizes", "[1, \"x\"]", "item 1"},
                                           {"tint", "\"red\"", "colour"}}) {
        // New for each row, so a message left by an earlier row cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(read(b, c.field, c.json, error)) << c.field;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.field << ": " << error;
    }
    EXPECT_EQ(b.count, 0); // a refused value leaves the field alone
}

TEST_F(RegistryTest, CallsMethodsByNameWithArgumentsAndOverrides) {
    nf::Object& o = runtime.createObject("o");
    auto& plain = o.addComponent<Basket>();
    nf::Object& o2 = runtime.createObject("o2");
    auto& big = o2.addComponent<BigBasket>();

    // The result counts the calls made: 1 for the object's single matching component, 0 further
    // down for a name it lacks.
    EXPECT_EQ(registry.call(o, "AddFruit", 3), 1);
    EXPECT_EQ(registry.call(o, "AddFruit", 1.9f), 1); // floats convert for an int method
    // 1.9 is cut to 1, giving 3 + 1; rounding would have made it 5.
    EXPECT_EQ(plain.count, 4);
    EXPECT_EQ(registry.call(o, "Rename", std::string("crate")), 1);
    EXPECT_EQ(plain.label, "crate");
    EXPECT_EQ(registry.call(o, "Nothing"), 0);

    // Starting from 5 tells three outcomes apart: 5 if nothing ran, 0 from Basket's method, -1
    // from the replacement.
    big.count = 5;
    EXPECT_EQ(registry.call(o2, "Empty"), 1);
    EXPECT_EQ(big.count, -1); // the override, not the base method
    EXPECT_TRUE(registry.hasMethod(o2, "AddFruit"));
    EXPECT_FALSE(registry.hasMethod(o2, "AddFruit", "Basket")); // its registered type is BigBasket
    EXPECT_EQ(registry.nameOf(big), "BigBasket");
}

} // namespace
