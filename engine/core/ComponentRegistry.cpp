/*
 * Looks up component types and their methods by name, and turns JSON values into component fields.
 * Codecs check and convert a value, put the reason into `error` and return false on a mismatch.
 * Plain values and assets are written at once, while object paths become steps queued on the
 * FieldContext, which the loader must take and run after the tree exists and its path resolver is
 * set. Such steps write through the address of the field they were read into, so that field must
 * stay in place until then. A bound MethodCall later finds its methods again through the shared
 * registry.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace nf {

// ---------------------------------------------------------------- context

void FieldContext::defer(Deferred step) {
    // Copies the current `where_` along with the step: by the time the step runs, the loader has
    // moved on to other fields, and an error must still name this one.
    deferred_.push_back({where_, std::move(step)});
}

// ---------------------------------------------------------------- method calls

bool MethodCall::invoke() const {
    // Supplies an empty argument, so a binding without its own passes none and a method that takes
    // one gets zero, false or an empty string.
    return invoke({});
}

bool MethodCall::invoke(const CallArgument& supplied) const {
    // The handle is resolved at each firing, since the target may have been destroyed after the
    // binding was loaded.
    Object* object = target.get();
    if (!object) {
        log::warning("call of ", method, ": its target is gone");
        return false;
    }
    // The binding's own argument wins: one that carries 3 passes 3 even if a slider supplies 0.5.
    // Only an empty (monostate) argument lets the supplied value through.
    const CallArgument& argument =
        std::holds_alternative<std::monostate>(this->argument) ? supplied : this->argument;
    const ComponentRegistry& registry = ComponentRegistry::shared();
    int called = 0;
    // Goes by index and asks for the count on each pass, because a called method may add
    // components to this object; those are then visited too.
    for (size_t i = 0; i < object->componentCount(); ++i) {
        Component& c = object->componentAt(i);
        // Components of unregistered classes are skipped, and a non-empty `component` must equal
        // the registered name exactly, so naming a base class does not select its subclasses.
        const ComponentType* type = registry.typeOf(c);
        if (!type || (!component.empty() && type->name() != component))
            continue;
        if (const ComponentType::Method* m = type->findMethod(method)) {
            m->call(c, argument);
            ++called;
        }
    }
    if (called == 0)
        log::warning("call of ", method, ": nothing on ", object->path(), " has it");
    return called != 0;
}

// ---------------------------------------------------------------- types

ComponentType& ComponentType::custom(std::string name, Reader reader) {
    // A replaced field keeps its place in the list, so a subclass that describes its base first
    // can swap a reader without changing the order of fields().
    for (Field& f : fields_)
        if (f.name == name) {
            f.read = std::move(reader);
            return *this;
        }
    fields_.push_back({std::move(name), std::move(reader)});
    return *this;
}

// Names alone identify a method: listing one again with a different argument type replaces the
// earlier entry instead of adding an overload.
ComponentType& ComponentType::addMethod(std::string name, ArgumentKind kind, Invoker call) {
    for (Method& m : methods_)
        if (m.name == name) {
            // A subclass that lists a method again (an override) replaces the base entry.
            m.argument = kind;
            m.call = std::move(call);
            return *this;
        }
    methods_.push_back({std::move(name), kind, std::move(call)});
    return *this;
}

// The result points into `fields_`, so describing a further field may invalidate it. Look fields
// up once the type is fully described.
const ComponentType::Field* ComponentType::findField(std::string_view name) const {
    for (const Field& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Returns none for an unknown name; as with findField, the pointer holds only while no method is
// added.
const ComponentType::Method* ComponentType::findMethod(std::string_view name) const {
    for (const Method& m : methods_)
        if (m.name == name)
            return &m;
    return nullptr;
}

// ---------------------------------------------------------------- registry

ComponentRegistry& ComponentRegistry::shared() {
    // Created on first use and never destroyed, so references to it stay valid even in code that
    // runs during static destruction.
    static ComponentRegistry* registry = new ComponentRegistry();
    return *registry;
}

// The map's transparent comparator allows a lookup by string_view without building a temporary
// string.
ComponentType* ComponentRegistry::findMutable(std::string_view name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// Expects a name that is not taken yet, which add() checks first. The maps hold plain pointers and
// `types_` owns the objects; as each sits in its own unique_ptr, growth of the vector does not
// move them.
ComponentType& ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
    ComponentType& t = *type;
    byName_[t.name()] = &t;
    // emplace keeps an entry that already exists for the class, whereas the name map above would
    // be overwritten.
    byType_.emplace(t.type(), &t);
    types_.push_back(std::move(type));
    return t;
}

void ComponentRegistry::reportClash(const std::string& name) const {
    log::error("component type name \"", name, "\" is already registered for another class");
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// typeid on the reference gives the dynamic class, and the match is exact: an unregistered
// subclass of a registered component yields none, not its base's entry.
const ComponentType* ComponentRegistry::typeOf(const Component& component) const {
    auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? nullptr : it->second;
}

// The view points into the registered type's own name, so it lives as long as that entry.
std::string_view ComponentRegistry::nameOf(const Component& component) const {
    const ComponentType* t = typeOf(component);
    return t ? std::string_view(t->name()) : std::string_view("(unregistered)");
}

// The names come out sorted, as the map orders them, not in order of registration.
std::vector<std::string> ComponentRegistry::typeNames() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : byName_)
        names.push_back(name);
    return names;
}

// Unlike MethodCall::invoke, this logs nothing when no component has the method; the caller sees
// it from a result of 0.
int ComponentRegistry::call(Object& object, std::string_view method, const CallArgument& argument) const {
    int called = 0;
    // Index loop: a called method may add components to its own object.
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.componentAt(i);
        if (const ComponentType* type = typeOf(c))
            if (const ComponentType::Method* m = type->findMethod(method)) {
                m->call(c, argument);
                ++called;
            }
    }
    return called;
}

// False means the component's class is unregistered or lacks the method. What the method itself
// returns is dropped by its invoker.
bool ComponentRegistry::call(Component& component, std::string_view method,
                             const CallArgument& argument) const {
    const ComponentType* type = typeOf(component);
    const ComponentType::Method* m = type ? type->findMethod(method) : nullptr;
    if (!m)
        return false;
    m->call(component, argument);
    return true;
}

// Applies the same filter as MethodCall::invoke, so a binding accepted at load finds its method
// when fired, as long as the component is still there.
bool ComponentRegistry::hasMethod(const Object& object, std::string_view method,
                                  std::string_view component) const {
    for (size_t i = 0; i < object.componentCount(); ++i) {
        const ComponentType* type = typeOf(object.componentAt(i));
        if (type && (component.empty() || type->name() == component) && type->findMethod(method))
            return true;
    }
    return false;
}

// Names are compared exactly, case included, and the first match in the table wins. `value` is
// left alone on failure.
bool ComponentRegistry::enumValue(std::type_index type, std::string_view name, long long& value,
                                  std::string& error) const {
    auto it = enums_.find(type);
    if (it == enums_.end()) {
        error = "the field's enum type is not registered";
        return false;
    }
    for (const auto& [n, v] : it->second.values)
        if (n == name) {
            value = v;
            return true;
        }
    error = "\"" + std::string(name) + "\" is not a value of " + it->second.name;
    return false;
}

// ---------------------------------------------------------------- codecs

namespace detail {

// Accepts integers and fractions alike; range and whole-number checks are left to the codec of the
// field's type. `out` may already be written when the finite check fails, so use it only on
// success.
bool readNumber(const Json& v, double& out, std::string& error) {
    if (!v.is_number()) {
        error = "expected a number";
        return false;
    }
    out = v.get<double>();
    if (!std::isfinite(out)) {
        error = "expected a finite number";
        return false;
    }
    return true;
}

// Numbers are refused even where they equal a member's value; only names count.
bool readEnum(const Json& v, std::type_index type, FieldContext& ctx, long long& value, std::string& error) {
    if (!v.is_string()) {
        error = "expected the name of a value";
        return false;
    }
    return ctx.registry().enumValue(type, v.get<std::string>(), value, error);
}

bool readListSize(const Json& v, size_t& size, std::string& error) {
    if (!v.is_array()) {
        error = "expected a list";
        return false;
    }
    size = v.size();
    return true;
}

// `index` must be below the size from readListSize, as the const operator[] does no bounds check.
// The reference points into `v`.
const Json& listItem(const Json& v, size_t index) {
    return v[index];
}

// Lets a single call be written without brackets: an object gives a list of one, and anything else
// goes to the list codec, which refuses what is no array.
bool readCalls(const Json& v, std::vector<MethodCall>& out, FieldContext& ctx, std::string& error) {
    if (v.is_object()) {
        // Sized before reading, because the call's deferred step keeps the address of out[0].
        // Resizing the vector before that step has run would leave the address dangling.
        out.resize(1);
        return FieldCodec<MethodCall>::read(v, out[0], ctx, error);
    }
    return FieldCodec<std::vector<MethodCall>>::read(v, out, ctx, error);
}

// `out` needs room for `maxCount` values. Entries beyond the list's length are not touched, so
// callers preset their defaults there: [1, 2] read as a Vec3 keeps the preset 0 as its third
// value.
bool readFloats(const Json& v, float* out, size_t minCount, size_t maxCount, std::string& error) {
    auto expected = [&] {
        error = minCount == maxCount ? "expected a list of " + std::to_string(minCount) + " numbers"
                                     : "expected a list of " + std::to_string(minCount) + " to " +
                                           std::to_string(maxCount) + " numbers";
        return false;
    };
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
        return expected();
    for (size_t i = 0; i < v.size(); ++i) {
        double d = 0;
        // The message about a single number is replaced by the one about the whole list, which
        // tells the expected length as well.
        if (!readNumber(v[i], d, error))
            return expected();
        out[i] = float(d);
    }
    return true;
}

// Null and template references call `assign` before returning. A path only queues it, so true then
// means "well formed", and a missing object shows up when the step runs. Whatever `assign` points
// to must live until then.
bool readObjectPath(const Json& v, FieldContext& ctx, std::string& error,
                    std::function<bool(Object*, std::string&)> assign) {
    if (v.is_null())
        return assign(nullptr, error);
    if (v.is_object()) {
        auto it = v.find("template");
        // Exactly one key is allowed, so a misspelt or extra key beside "template" is reported
        // rather than ignored.
        if (it == v.end() || !it->is_string() || v.size() != 1) {
            error = "expected an object path or {\"template\": name}";
            return false;
        }
        if (!ctx.assets()) {
            error = "template references are not available here";
            return false;
        }
        Object* root = ctx.assets()->templateRoot(it->get<std::string>(), error);
        if (!root)
            return false;
        return assign(root, error);
    }
    if (!v.is_string()) {
        error = "expected an object path";
        return false;
    }
    std::string path = v.get<std::string>();
    // Taken now, because the context's current object changes as loading goes on, and the step
    // needs the one that holds this field to resolve ".".
    Object* self = ctx.currentObject();
    ctx.defer([path, self, assign = std::move(assign)](FieldContext& c, std::string& e) {
        std::string why;
        Object* o = c.resolvePath(path, self, why);
        if (!o) {
            // An empty `why` means nothing was found; otherwise the resolver has explained why the
            // path does not settle on one object.
            e = why.empty() ? "no object at path \"" + path + "\""
                            : "path \"" + path + "\" is ambiguous: " + why;
            return false;
        }
        return assign(o, e);
    });
    return true;
}

} // namespace detail

// No conversion takes place: 1 and "true" are both refused.
bool FieldCodec<bool>::read(const Json& v, bool& out, FieldContext&, std::string& error) {
    if (!v.is_boolean()) {
        error = "expected true or false";
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool FieldCodec<std::string>::read(const Json& v, std::string& out, FieldContext&, std::string& error) {
    if (!v.is_string()) {
        error = "expected a string";
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool FieldCodec<Vec2>::read(const Json& v, Vec2& out, FieldContext&, std::string& error) {
    float f[2];
    if (!detail::readFloats(v, f, 2, 2, error))
        return false;
    out = {f[0], f[1]};
    return true;
}

bool FieldCodec<Vec3>::read(const Json& v, Vec3& out, FieldContext&, std::string& error) {
    // [x, y] is allowed for a point on the ground plane (depth 0).
    float f[3] = {0, 0, 0};
    // The minimum of 2 and maximum of 3 let the depth be left out.
    if (!detail::readFloats(v, f, 2, 3, error))
        return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool FieldCodec<Color>::read(const Json& v, Color& out, FieldContext&, std::string& error) {
    if (v.is_string()) {
        // "#rrggbb" or "#rrggbbaa", as art tools write them.
        std::string s = v.get<std::string>();
        // Gives a hex digit's value in either case, or -1 for any other character.
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float parts[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each pass reads the two digits after position i. "#ff8000" gives 255/255 = 1,
            // 128/255 = about 0.502 and 0, and alpha keeps its preset 1; with nine characters a
            // fourth pass at i = 6 sets alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
                // A bad digit only clears `ok`; the part computed from it is discarded, since
                // `out` is written only when all digits were valid.
                ok = ok && hi >= 0 && lo >= 0;
                parts[i / 2] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {parts[0], parts[1], parts[2], parts[3]};
                return true;
            }
        }
        error = "expected a colour as [r, g, b(, a)] in 0..1 or \"#rrggbb(aa)\"";
        return false;
    }
    float f[4] = {1, 1, 1, 1};
    if (!detail::readFloats(v, f, 3, 4, error))
        return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldCodec<LayerMask>::read(const Json& v, LayerMask& out, FieldContext& ctx, std::string& error) {
    // An unsigned number is taken as the raw bits of the mask. Negative and fractional numbers
    // fall through to the error below.
    if (v.is_number_unsigned()) {
        out.bits = v.get<uint32_t>();
        return true;
    }
    if (!v.is_array()) {
        error = "expected a list of layer names or a number";
        return false;
    }
    // Collected in a local mask, so an unknown name halfway through the list leaves `out` as it
    // was.
    LayerMask mask;
    for (const Json& item : v) {
        if (!item.is_string()) {
            error = "expected a list of layer names";
            return false;
        }
        int layer = ctx.runtime().layerFromName(item.get<std::string>());
        // Layer indices run from 0 to 31, one for each bit of the mask.
        if (layer < 0 || layer >= 32) {
            error = "unknown layer \"" + item.get<std::string>() + "\"";
            return false;
        }
        mask.bits |= LayerMask::of(layer).bits;
    }
    out = mask;
    return true;
}

// Reads name, component and argument at once, but leaves the target to readObjectPath. With a
// path, `target` is set only when the deferred step runs.
bool FieldCodec<MethodCall>::read(const Json& v, MethodCall& out, FieldContext& ctx, std::string& error) {
    if (!v.is_object() || !v.contains("method") || !v["method"].is_string()) {
        error = "expected {\"target\": path, \"method\": name}";
        return false;
    }
    // Unknown keys are errors, so a misspelt "argument" cannot silently turn into a call without
    // one.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "component" &&
            it.key() != "argument") {
            error = "unknown key \"" + it.key() + "\" in a method call";
            return false;
        }
    out.method = v["method"].get<std::string>();
    out.component = v.value("component", std::string());
    // Needs only the registry, not the tree, so a wrong type name is reported right away. The
    // component types must therefore be registered before loading.
    if (!out.component.empty() && !ctx.registry().find(out.component)) {
        error = "unknown component type \"" + out.component + "\"";
        return false;
    }
    // Cleared first, so that a missing or null "argument" leaves the call open to the value the
    // firing widget supplies.
    out.argument = std::monostate{};
    if (auto a = v.find("argument"); a != v.end()) {
        // The integer test must come before the general number test, which is true for integers
        // too: 2 becomes an int, 2.0 a float.
        if (a->is_boolean())
            out.argument = a->get<bool>();
        else if (a->is_number_integer())
            out.argument = a->get<int>();
        else if (a->is_number())
            out.argument = a->get<float>();
        else if (a->is_string())
            out.argument = a->get<std::string>();
        else if (!a->is_null()) {
            error = "a method argument is a number, a boolean or a string";
            return false;
        }
    }
    // The target defaults to the object that holds the binding's component.
    Json target = v.value("target", Json("."));
    // The step keeps this address rather than a copy, as it has to fill in the field itself.
    MethodCall* call = &out;
    return detail::readObjectPath(
        target, ctx, error, [call, &registry = ctx.registry()](Object* o, std::string& e) {
            // Reached by an explicit null target, which other object references accept as "none".
            if (!o) {
                e = "a method call needs a target";
                return false;
            }
            // Checked here because the target's components are known only once it is resolved. A
            // wrong method name thus fails at load instead of when the button is pressed.
            if (!registry.hasMethod(*o, call->method, call->component)) {
                e = "no component on \"" + o->name() + "\" has a method \"" + call->method + "\"";
                return false;
            }
            call->target = Handle<Object>(o);
            return true;
        });
}

bool FieldCodec<std::shared_ptr<const render::Sprite>>::read(const Json& v,
                                                             std::shared_ptr<const render::Sprite>& out,
                                                             FieldContext& ctx, std::string& error) {
    // Null is a valid value that clears the reference, and it works without a resolver.
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_string()) {
        error = "expected a sprite name";
        return false;
    }
    if (!ctx.assets()) {
        error = "no assets to resolve the sprite from";
        return false;
    }
    // Assigned before the test, so a failed lookup leaves the field empty rather than keeping its
    // earlier sprite; the resolver provides the error text.
    out = ctx.assets()->sprite(v.get<std::string>(), error);
    return out != nullptr;
}

bool FieldCodec<std::shared_ptr<const AudioClip>>::read(const Json& v, std::shared_ptr<const AudioClip>& out,
                                                        FieldContext& ctx, std::string& error) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_string()) {
        error = "expected a sound name";
        return false;
    }
    if (!ctx.assets()) {
        error = "no assets to resolve the sound from";
        return false;
    }
    // As with sprites, a failed lookup clears the field and reports the resolver's error.
    out = ctx.assets()->clip(v.get<std::string>(), error);
    return out != nullptr;
}

bool FieldCodec<std::shared_ptr<const AnimatorController>>::read(
    const Json& v, std::shared_ptr<const AnimatorController>& out, FieldContext& ctx, std::string& error) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_string()) {
        error = "expected an animator controller name";
        return false;
    }
    if (!ctx.assets()) {
        error = "no assets to resolve the animator controller from";
        return false;
    }
    // The controller is shared with the resolver's other users through a pointer to const, so a
    // component cannot alter it through this field.
    out = ctx.assets()->controller(v.get<std::string>(), error);
    return out != nullptr;
}

} // namespace nf
