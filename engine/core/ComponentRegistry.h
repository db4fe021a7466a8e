#pragma once
// The component registry: every component that templates, scene files, animation events or buttons
// name is registered here by type name, with the fields a template may set and the methods that
// events and buttons may call. One mechanism serves all three.
//
// Each class gives its name and lists its fields and methods once, beside its code:
//
//     class ItemCollecting : public Cloneable<ItemCollecting, ItemBase> {
//     public:
//         static constexpr std::string_view kTypeName = "ItemCollecting"; // also its typeName()
//         static void describe(nf::ComponentType& type) {
//             ItemBase::describe(type);                       // the base class's fields and methods first
//             type.field("_speed", &ItemCollecting::_speed);
//             type.field("_itemType", &ItemCollecting::_itemType); // an enum, written by name
//             type.method("PickUpItem", &ItemCollecting::PickUpItem);
//         }
//         ...
//     };
//
//     registry.addEnum<ItemType>("ItemType", {{"NormalEgg", ItemType::NormalEgg}, ...});
//     registry.add<ItemCollecting>();   // registers "ItemCollecting", calls ItemCollecting::describe
//
// Field types understood out of the box (the JSON they take in a template):
//   int, float, double, bool, std::string          numbers, true/false, strings
//   registered enums                               the value's name: "NormalEgg"
//   Vec2, Vec3, Color                              [x, y], [x, y, z], [r, g, b] or [r, g, b, a]
//   LayerMask                                      ["Animal", "Enemy"] (layer names) or a number
//   std::vector<T> of any of these                 a JSON array
//   Handle<Object>                                 a path inside the same template or scene ("Body/Bite";
//                                                  "" the template root, "." the component's own object),
//                                                  or {"template": "Egg"} for another template's root
//   Handle<SomeComponent>                          a path; the object there must have that component
//   std::shared_ptr<const render::Sprite>          a sprite name (see AssetCache)
//   std::shared_ptr<const AudioClip>               a sound name
//   std::shared_ptr<const AnimatorController>      a controller name
//   MethodCall, std::vector<MethodCall>            {"target": path, "method": name, "component": type,
//                                                  "argument": value}; target and component optional
// Other types: specialise FieldCodec<T> (see below), or use ComponentType::custom.
//
// Errors name the field and say what was wrong; the template loader adds the asset and object path.
//
// This header declares JSON values but never looks inside one (it is included by every component):
// the codecs below reach a value through the readers of ComponentRegistry.cpp. Code that reads JSON
// itself includes <nlohmann/json.hpp>.

#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace nf {

namespace render {
struct Sprite;
}
class AudioClip;
class AnimatorController;
class ComponentRegistry;
class Runtime;

using Json = nlohmann::json;

// The argument an animation event or a button passes to the method it calls.
using CallArgument = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgumentKind { None, Int, Float, Bool, String };

// Where asset references in templates resolve; assets::AssetCache implements it over the package.
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    // None with `error` set when the asset is missing or broken.
    virtual std::shared_ptr<const render::Sprite> sprite(std::string_view name, std::string& error) = 0;
    virtual std::shared_ptr<const AudioClip> clip(std::string_view name, std::string& error) = 0;
    virtual std::shared_ptr<const AnimatorController> controller(std::string_view name,
                                                                 std::string& error) = 0;
    // The root of another template (in the runtime's template store), for fields that name one.
    virtual Object* templateRoot(std::string_view name, std::string& error) = 0;
    // The JSON tree of a template, for a variant that names it as its "base"; resolvers without
    // templates have none.
    virtual bool templateSource(std::string_view name, Json& /*tree*/, std::string& error) {
        error = "no templates to take \"" + std::string(name) + "\" from";
        return false;
    }
    // What one bundle of the package holds ("assets/<bundle>/"): a template below its "templates"
    // folder, a picture anywhere below it. An asset of that name in another bundle is none, so a
    // bundle never hands out what it does not ship. Resolvers without bundles have none.
    virtual Object* bundleTemplateRoot(std::string_view bundle, std::string_view name, std::string& error) {
        error =
            "no bundle \"" + std::string(bundle) + "\" to take template \"" + std::string(name) + "\" from";
        return nullptr;
    }
    virtual std::shared_ptr<const render::Sprite> bundleSprite(std::string_view bundle, std::string_view name,
                                                               std::string& error) {
        error =
            "no bundle \"" + std::string(bundle) + "\" to take picture \"" + std::string(name) + "\" from";
        return nullptr;
    }
};

// What a field reader sees while one template or scene file is turned into objects.
class FieldContext {
public:
    FieldContext(const ComponentRegistry& registry, Runtime& runtime, AssetResolver* assets)
        : registry_(registry), runtime_(runtime), assets_(assets) {}

    const ComponentRegistry& registry() const { return registry_; }
    Runtime& runtime() const { return runtime_; }
    // None when the caller offers no assets; asset references are then errors.
    AssetResolver* assets() const { return assets_; }

    // References into the tree are resolved once the whole tree exists: readers of such fields
    // queue a step here. The step's error is reported against the field that queued it.
    using Deferred = std::function<bool(FieldContext&, std::string& error)>;
    void defer(Deferred step);
    // An object by a path as this file means it (from the template root, or from the scene's
    // roots; "." is the object whose component holds the field). Valid only inside deferred steps.
    // `why` says what was wrong when the path names two objects.
    Object* resolvePath(std::string_view path, Object* self, std::string& why) const {
        if (path == ".")
            return self;
        return resolver_ ? resolver_(path, why) : nullptr;
    }
    // The object whose component is being read.
    Object* currentObject() const { return current_; }
    void setCurrentObject(Object* object) { current_ = object; }

    // ---- used by the loaders
    void setWhere(std::string where) { where_ = std::move(where); }
    const std::string& where() const { return where_; }
    using PathResolver = std::function<Object*(std::string_view path, std::string& why)>;
    void setPathResolver(PathResolver resolver) { resolver_ = std::move(resolver); }
    struct Pending {
        std::string where;
        Deferred step;
    };
    std::vector<Pending> takeDeferred() { return std::exchange(deferred_, {}); }

private:
    const ComponentRegistry& registry_;
    Runtime& runtime_;
    AssetResolver* assets_;
    std::string where_;
    PathResolver resolver_;
    Object* current_ = nullptr;
    std::vector<Pending> deferred_;
};

// A call by name that a button or a toggle makes when it fires.
struct MethodCall {
    Handle<Object> target;
    std::string component; // a registered type name, or empty: every component that has the method
    std::string method;
    CallArgument argument;

    // Calls it; false (and a warning) when the target is gone or nothing on it has the method.
    bool invoke() const;
    // Calls it with the argument the firing widget supplies (a toggle's state, a slider's value)
    // when the binding itself carries none.
    bool invoke(const CallArgument& supplied) const;
};

// Reading one field type from JSON. Specialise for a new type:
//   template <> struct nf::FieldCodec<MyType> {
//       static bool read(const Json& value, MyType& out, FieldContext& context, std::string& error);
//   };
// A specialisation written in a header looks at its value only through the readers of `detail`
// below or a function of its own .cpp, so that the header stays free of the JSON parser.
template <class T, class Enable = void> struct FieldCodec;

class ComponentType {
public:
    using Reader = std::function<bool(Component&, const Json&, FieldContext&, std::string& error)>;
    using Invoker = std::function<void(Component&, const CallArgument&)>;

    struct Field {
        std::string name;
        Reader read;
    };
    struct Method {
        std::string name;
        ArgumentKind argument = ArgumentKind::None;
        Invoker call;
    };

    ComponentType(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> factory)
        : name_(std::move(name)), type_(type), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    std::unique_ptr<Component> create() const { return factory_(); }

    // A data member set straight from the template. `Owner` may be a base class of the
    // registered type, so base classes describe their own fields.
    template <class Owner, class M> ComponentType& field(std::string name, M Owner::*member) {
        static_assert(!std::is_function_v<M>, "use property() for a setter, method() for a callable");
        return custom(std::move(name),
                      [member](Component& c, const Json& v, FieldContext& ctx, std::string& e) {
                          auto* owner = dynamic_cast<Owner*>(&c);
                          if (!owner) {
                              e = "field does not belong to this component";
                              return false;
                          }
                          return FieldCodec<M>::read(v, owner->*member, ctx, e);
                      });
    }
    // A field written through a setter (`void setRadius(float)`).
    template <class Owner, class R, class V>
    ComponentType& property(std::string name, R (Owner::*setter)(V)) {
        using Value = std::remove_cv_t<std::remove_reference_t<V>>;
        return custom(std::move(name),
                      [setter](Component& c, const Json& v, FieldContext& ctx, std::string& e) {
                          auto* owner = dynamic_cast<Owner*>(&c);
                          if (!owner) {
                              e = "field does not belong to this component";
                              return false;
                          }
                          Value value{};
                          if (!FieldCodec<Value>::read(v, value, ctx, e))
                              return false;
                          (owner->*setter)(std::move(value));
                          return true;
                      });
    }
    // A field with a reader of its own. A later field of the same name replaces an earlier one.
    ComponentType& custom(std::string name, Reader reader);

    // A method events and buttons may call: no argument, or one int, float, bool or string.
    template <class Owner, class R> ComponentType& method(std::string name, R (Owner::*fn)()) {
        return addMethod(std::move(name), ArgumentKind::None, [fn](Component& c, const CallArgument&) {
            if (auto* owner = dynamic_cast<Owner*>(&c))
                (owner->*fn)();
        });
    }
    template <class Owner, class R, class A> ComponentType& method(std::string name, R (Owner::*fn)(A)) {
        using Arg = std::remove_cv_t<std::remove_reference_t<A>>;
        return addMethod(std::move(name), kindOf<Arg>(), [fn](Component& c, const CallArgument& a) {
            if (auto* owner = dynamic_cast<Owner*>(&c))
                (owner->*fn)(argumentAs<Arg>(a));
        });
    }

    const Field* findField(std::string_view name) const;
    const Method* findMethod(std::string_view name) const;
    const std::vector<Field>& fields() const { return fields_; }
    const std::vector<Method>& methods() const { return methods_; }

    // Converts an event's or a button's argument to what a method takes (numbers convert
    // between int and float; a missing argument reads as zero, false or empty).
    template <class A> static A argumentAs(const CallArgument& a);
    template <class A> static constexpr ArgumentKind kindOf() {
        if constexpr (std::is_same_v<A, bool>)
            return ArgumentKind::Bool;
        else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>)
            return ArgumentKind::Int;
        else if constexpr (std::is_floating_point_v<A>)
            return ArgumentKind::Float;
        else {
            static_assert(std::is_same_v<A, std::string>,
                          "methods take no argument or an int, float, bool or string");
            return ArgumentKind::String;
        }
    }

private:
    ComponentType& addMethod(std::string name, ArgumentKind kind, Invoker call);

    std::string name_;
    std::type_index type_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<Field> fields_;
    std::vector<Method> methods_;
};

class ComponentRegistry {
public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry the game, the UI and the content tool share. It starts empty: the systems that
    // own components register them (registerEngineComponents, registerUiComponents, the game's).
    static ComponentRegistry& shared();

    // Registers T under its name, T::kTypeName (which its typeName() also gives), and lets
    // T::describe list its fields and methods. Registering the same type again returns the existing
    // entry; another type under a taken name is refused with an error in the log (and the existing
    // entry is returned).
    template <class T> ComponentType& add() {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        const std::string name(T::kTypeName);
        if (ComponentType* existing = findMutable(name)) {
            if (existing->type() != std::type_index(typeid(T)))
                reportClash(name);
            return *existing;
        }
        auto type = std::make_unique<ComponentType>(name, std::type_index(typeid(T)), [] {
            return std::unique_ptr<Component>(std::make_unique<T>());
        });
        T::describe(*type);
        return insert(std::move(type));
    }

    // An enum that fields of components may have; template values name its members.
    template <class E>
    void addEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
        addEnumValues<E>(std::move(name), values);
    }
    // The same from any range of (name, value) pairs, such as a name table kept beside the enum.
    template <class E, class Pairs> void addEnumValues(std::string name, const Pairs& values) {
        static_assert(std::is_enum_v<E>);
        EnumTable table{std::move(name), {}};
        for (const auto& [n, v] : values)
            table.values.emplace_back(std::string(n), static_cast<long long>(v));
        enums_[std::type_index(typeid(E))] = std::move(table);
    }

    const ComponentType* find(std::string_view name) const;
    // The registered type of a component (by its dynamic type); none when unregistered.
    const ComponentType* typeOf(const Component& component) const;
    // Its registered name, or "(unregistered)".
    std::string_view nameOf(const Component& component) const;
    std::vector<std::string> typeNames() const;

    // Calls `method` on each component of `object` whose type has it (in component order) and
    // returns how many were called. Animation events and buttons come through here.
    int call(Object& object, std::string_view method, const CallArgument& argument = {}) const;
    bool call(Component& component, std::string_view method, const CallArgument& argument = {}) const;
    // Whether some component of `object` (of type `component` when not empty) has `method`.
    bool hasMethod(const Object& object, std::string_view method, std::string_view component = {}) const;

    // Enum lookups for the enum field reader.
    bool hasEnum(std::type_index type) const { return enums_.count(type) != 0; }
    bool enumValue(std::type_index type, std::string_view name, long long& value, std::string& error) const;

private:
    struct EnumTable {
        std::string name;
        std::vector<std::pair<std::string, long long>> values;
    };
    ComponentType* findMutable(std::string_view name);
    ComponentType& insert(std::unique_ptr<ComponentType> type);
    void reportClash(const std::string& name) const;

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
    std::map<std::type_index, EnumTable> enums_;
};

// ---------------------------------------------------------------- field codecs

namespace detail {
bool readNumber(const Json& v, double& out, std::string& error);
// A value of a registered enum by its name.
bool readEnum(const Json& v, std::type_index type, FieldContext& ctx, long long& value, std::string& error);
// A list's length (false, with `error`, when `v` is no list) and its items.
bool readListSize(const Json& v, size_t& size, std::string& error);
const Json& listItem(const Json& v, size_t index);
// One method call or a list of them, as widget events are bound.
bool readCalls(const Json& v, std::vector<MethodCall>& out, FieldContext& ctx, std::string& error);
bool readFloats(const Json& v, float* out, size_t minCount, size_t maxCount, std::string& error);
// Reads an object reference: a path (resolved once the tree is complete), {"template": name} or
// null. `assign` receives the object found (none for null) and may refuse it with an error.
bool readObjectPath(const Json& v, FieldContext& ctx, std::string& error,
                    std::function<bool(Object*, std::string&)> assign);
} // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const Json& v, T& out, FieldContext&, std::string& error) {
        double d = 0;
        if (!detail::readNumber(v, d, error))
            return false;
        if constexpr (std::is_integral_v<T>) {
            if (d != std::floor(d)) {
                error = "expected a whole number";
                return false;
            }
            if (d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
                d > static_cast<double>(std::numeric_limits<T>::max())) {
                error = "the number is out of range for this field";
                return false;
            }
        } else if constexpr (std::is_same_v<T, float>) {
            if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
                error = "the number is out of range for this field";
                return false;
            }
        }
        out = static_cast<T>(d);
        return true;
    }
};

template <> struct FieldCodec<bool> {
    static bool read(const Json& v, bool& out, FieldContext&, std::string& error);
};
template <> struct FieldCodec<std::string> {
    static bool read(const Json& v, std::string& out, FieldContext&, std::string& error);
};
template <> struct FieldCodec<Vec2> {
    static bool read(const Json& v, Vec2& out, FieldContext&, std::string& error);
};
template <> struct FieldCodec<Vec3> {
    static bool read(const Json& v, Vec3& out, FieldContext&, std::string& error);
};
template <> struct FieldCodec<Color> {
    static bool read(const Json& v, Color& out, FieldContext&, std::string& error);
};
template <> struct FieldCodec<LayerMask> {
    static bool read(const Json& v, LayerMask& out, FieldContext&, std::string& error);
};
template <> struct FieldCodec<MethodCall> {
    static bool read(const Json& v, MethodCall& out, FieldContext&, std::string& error);
};
template <> struct FieldCodec<std::shared_ptr<const render::Sprite>> {
    static bool read(const Json& v, std::shared_ptr<const render::Sprite>& out, FieldContext&,
                     std::string& error);
};
template <> struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static bool read(const Json& v, std::shared_ptr<const AudioClip>& out, FieldContext&, std::string& error);
};
template <> struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    static bool read(const Json& v, std::shared_ptr<const AnimatorController>& out, FieldContext&,
                     std::string& error);
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(const Json& v, E& out, FieldContext& ctx, std::string& error) {
        long long value = 0;
        if (!detail::readEnum(v, std::type_index(typeid(E)), ctx, value, error))
            return false;
        out = static_cast<E>(value);
        return true;
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static bool read(const Json& v, std::vector<T>& out, FieldContext& ctx, std::string& error) {
        size_t size = 0;
        if (!detail::readListSize(v, size, error))
            return false;
        // Sized first so that deferred references into the elements stay valid.
        out.clear();
        out.resize(size);
        for (size_t i = 0; i < size; ++i) {
            if (!FieldCodec<T>::read(detail::listItem(v, i), out[i], ctx, error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        return true;
    }
};

template <class T> struct FieldCodec<Handle<T>> {
    static bool read(const Json& v, Handle<T>& out, FieldContext& ctx, std::string& error) {
        Handle<T>* target = &out;
        return detail::readObjectPath(v, ctx, error, [target](Object* o, std::string& e) {
            if constexpr (std::is_same_v<std::remove_const_t<T>, Object>) {
                *target = Handle<T>(o);
            } else {
                if (!o) {
                    *target = nullptr;
                    return true;
                }
                T* component = o->getComponent<std::remove_const_t<T>>();
                if (!component) {
                    e = "object \"" + o->name() + "\" has no component of the referenced type";
                    return false;
                }
                *target = Handle<T>(component);
            }
            return true;
        });
    }
};

template <class A> A ComponentType::argumentAs(const CallArgument& a) {
    if constexpr (std::is_same_v<A, std::string>) {
        if (auto* s = std::get_if<std::string>(&a))
            return *s;
        return {};
    } else if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&a))
            return *b;
        if (auto* i = std::get_if<int>(&a))
            return *i != 0;
        return false;
    } else {
        if (auto* i = std::get_if<int>(&a))
            return static_cast<A>(*i);
        if (auto* f = std::get_if<float>(&a))
            return static_cast<A>(*f);
        if (auto* b = std::get_if<bool>(&a))
            return static_cast<A>(*b ? 1 : 0);
        return A{};
    }
}

} // namespace nf
