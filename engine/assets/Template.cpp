/*
 * Builds object trees from JSON and keeps the templates built from files. A tree is handled in two
 * phases: buildNode walks it, merging in a root's base first, creating objects and filling
 * components; then the steps that fields put off are run, once paths can be resolved. Problems are
 * gathered with their place instead of ending the walk, and a build succeeds when that list has
 * not grown. A scene keeps what was built despite problems, while a template with a problem is
 * destroyed. TemplateLibrary finds templates by file name, builds them on request and remembers
 * both the results and the failures.
 */
#include "engine/assets/Template.h"

#include "engine/assets/Package.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

namespace nf::assets {

// An empty place is left out, so the text is "file: place: message" or just "file: message".
std::string Problem::text() const {
    std::string out = asset;
    if (!where.empty())
        out += ": " + where;
    return out + ": " + message;
}

namespace {

// Cuts at the first dot, not the last: "assets/item/templates/Egg.json" and "Egg.big.json" both
// give "Egg". Without a dot the whole file name is kept.
std::string fileStem(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.find('.');
    return std::string(name.substr(0, dot));
}

// Accepts a number or a name known to the runtime. On failure `layer` is left as it was and
// `error` is set.
bool readLayer(const Json& v, Runtime& runtime, int& layer, std::string& error) {
    if (v.is_number_integer()) {
        int n = v.get<int>();
        if (n < 0 || n > 31) {
            error = "a layer is 0..31";
            return false;
        }
        layer = n;
        return true;
    }
    if (v.is_string()) {
        // A negative result means the runtime knows no layer of that name.
        int n = runtime.layerFromName(v.get<std::string>());
        if (n < 0) {
            error = "unknown layer \"" + v.get<std::string>() + "\"";
            return false;
        }
        layer = n;
        return true;
    }
    error = "expected a layer name or number";
    return false;
}

} // namespace

// ---------------------------------------------------------------- trees

namespace {

// Follows a path of names below `from`, refusing a step where two children share the name: a
// reference must not depend on which of two look-alikes comes first.
Object* findUnique(const Object& from, std::string_view path, std::string& why) {
    // An empty path leads to `from` itself. A step that matches nothing returns null with `why`
    // untouched; only an ambiguous step fills it, so a caller can tell the two apart.
    const Object* at = &from;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        // The scan goes on after a match, since only a look at all the children shows that the
        // name is unique. Destroyed children still in the list neither match nor count as
        // duplicates.
        for (size_t i = 0; i < at->childCount(); ++i)
            if (at->child(i).name() == part && !at->child(i).isDestroyed()) {
                if (next) {
                    why =
                        "\"" + std::string(part) + "\" is the name of two children of \"" + at->name() + "\"";
                    return nullptr;
                }
                next = &at->child(i);
            }
        if (!next)
            return nullptr;
        at = next;
        // After the last part the path becomes empty, which ends the loop. A trailing slash does
        // the same, so "Hud/" leads to the same object as "Hud".
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

} // namespace

TreeBuilder::TreeBuilder(Runtime& runtime, const ComponentRegistry& registry, AssetResolver* assets)
    : runtime_(runtime), registry_(registry), assets_(assets) {}

// Returns a finished template or null, never a partly valid one. When null is returned, at least
// one problem has been added.
Object* TreeBuilder::buildTemplate(const Json& tree, std::string_view asset, std::vector<Problem>& problems) {
    // The list may already hold problems from the caller, so only growth beyond this count fails
    // the build.
    const size_t before = problems.size();
    if (!tree.is_object()) {
        problems.push_back({std::string(asset), "", "a template is a JSON object"});
        return nullptr;
    }
    FieldContext ctx(registry_, runtime_, assets_);
    Object* root = buildNode(tree, nullptr, nullptr, "", ctx, asset, problems);
    if (!root)
        return nullptr;
    // The resolver needs the finished tree: set here, it lets a deferred step reach objects that
    // come later in the JSON than the one referring to them.
    ctx.setPathResolver(
        [root](std::string_view path, std::string& why) -> Object* { return findUnique(*root, path, why); });
    runDeferred(ctx, asset, problems);
    if (problems.size() != before) {
        runtime_.destroy(*root);
        return nullptr;
    }
    return root;
}

// Unlike buildTemplate, this keeps the objects when there are problems; the result only tells
// whether the list grew.
bool TreeBuilder::buildRoots(Scene& scene, const Json& trees, std::string_view asset,
                             std::vector<Problem>& problems) {
    const size_t before = problems.size();
    if (!trees.is_array()) {
        problems.push_back({std::string(asset), "objects", "expected a list of objects"});
        return false;
    }
    FieldContext ctx(registry_, runtime_, assets_);
    // A root that cannot be built is skipped and the next ones are still tried, so one run reports
    // the problems of the whole list.
    for (const Json& node : trees)
        buildNode(node, nullptr, &scene, "", ctx, asset, problems);
    // A scene has no single top object, so the first name is looked up among its roots and the
    // rest is left to findUnique: "Canvas/Hud/Coins" finds the root "Canvas" and then follows
    // "Hud/Coins". Roots that were in the scene before this call take part as well.
    ctx.setPathResolver([&scene](std::string_view path, std::string& why) -> Object* {
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        Object* root = nullptr;
        for (size_t i = 0; i < scene.rootCount(); ++i)
            if (scene.root(i).name() == first) {
                if (root) {
                    why = "\"" + std::string(first) + "\" is the name of two objects of the scene";
                    return nullptr;
                }
                root = &scene.root(i);
            }
        // With no slash the path names the root itself. A missing root returns null with `why`
        // untouched, as findUnique does.
        if (!root || slash == std::string_view::npos)
            return root;
        return findUnique(*root, path.substr(slash + 1), why);
    });
    runDeferred(ctx, asset, problems);
    return problems.size() == before;
}

namespace {

// Overrides `base` with `over` as a variant does (see Template.h).
void mergeNode(Json& base, const Json& over, bool root) {
    if (root && !over.contains("name"))
        base.erase("name"); // a variant is never named after its base
    // Transforms, components and children are merged piecewise when both sides have the expected
    // shape; a value under another key replaces the base's value whole.
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // Skipping this key leaves the merged tree without a base to expand.
        if (key == "base")
            continue;
        if (key == "transform" && v.is_object() && base.contains("transform") &&
            base["transform"].is_object()) {
            // Merged key by key: a base with a position and scale 2, overridden by scale 3 alone,
            // keeps its position.
            for (auto t = v.begin(); t != v.end(); ++t)
                base["transform"][t.key()] = t.value();
        } else if (key == "components" && v.is_array() && base.contains("components") &&
                   base["components"].is_array()) {
            Json& list = base["components"];
            // Marks the entries already taken, so that repeated types pair up in order. With a
            // base list of A, B, A, a first override of type A changes entry 0, a second changes
            // entry 2, and a third is appended.
            std::vector<bool> matched(list.size(), false);
            for (const Json& entry : v) {
                bool merged = false;
                if (entry.is_object() && entry.contains("type"))
                    for (size_t i = 0; i < list.size() && !merged; ++i)
                        if (!matched[i] && list[i].is_object() &&
                            list[i].value("type", Json()) == entry["type"]) {
                            // Fields given by the override replace the base's whole, lists and
                            // objects included; fields it leaves out stay.
                            for (auto f = entry.begin(); f != entry.end(); ++f)
                                list[i][f.key()] = f.value();
                            matched[i] = merged = true;
                        }
                if (!merged) {
                    list.push_back(entry);
                    // Keeps `matched` as long as `list`. The new entry counts as taken, so a later
                    // override of the same type is appended instead of being merged into it.
                    matched.push_back(true);
                }
            }
        } else if (key == "children" && v.is_array() && base.contains("children") &&
                   base["children"].is_array()) {
            Json& list = base["children"];
            for (const Json& child : v) {
                bool merged = false;
                // Children are matched by name and the first match is taken. No match is marked as
                // used, so two overrides with the same name both change the same child.
                if (child.is_object() && child.contains("name"))
                    for (Json& mine : list)
                        if (mine.is_object() && mine.value("name", Json()) == child["name"]) {
                            // Passing false keeps the child's name, which only the outermost node
                            // drops.
                            mergeNode(mine, child, false);
                            merged = true;
                            break;
                        }
                if (!merged)
                    list.push_back(child);
            }
        } else {
            // Also reached when the base lacks the key or holds another shape there, so the
            // variant's value stands alone.
            base[key] = v;
        }
    }
}

} // namespace

// The node must contain "base". Bases are resolved from the innermost outwards, each variant being
// laid over its expanded base, so the nearest definition of a value wins. `out` is written only on
// success.
bool expandVariant(const Json& node, Json& out, const TemplateSource& source, const std::string& where,
                   std::string_view asset, std::vector<Problem>& problems, int depth) {
    const Json& baseName = node["base"];
    if (!baseName.is_string()) {
        problems.push_back({std::string(asset), where + ": base", "expected a template name"});
        return false;
    }
    const std::string name = baseName.get<std::string>();
    // Depth starts at 0 for the node itself, so a chain of up to 17 bases is accepted. A template
    // that leads back to itself would recurse without end but for this check.
    if (depth > 16) {
        problems.push_back(
            {std::string(asset), where + ": base", "bases nest too deeply (a template based on itself?)"});
        return false;
    }
    Json base;
    std::string error;
    // An empty source, as when there is no asset resolver, counts as not finding the template.
    if (!source || !source(name, base, error)) {
        problems.push_back(
            {std::string(asset), where + ": base", error.empty() ? "no template \"" + name + "\"" : error});
        return false;
    }
    if (!base.is_object()) {
        problems.push_back(
            {std::string(asset), where + ": base", "template \"" + name + "\" is not a JSON object"});
        return false;
    }
    if (base.contains("base")) {
        Json expanded;
        // The place grows with each level: a bad base inside Egg, itself the base of GoldEgg, is
        // reported at "GoldEgg: base Egg: base".
        if (!expandVariant(base, expanded, source, where + ": base " + name, asset, problems, depth + 1))
            return false;
        base = std::move(expanded);
    }
    mergeNode(base, node, true);
    out = std::move(base);
    return true;
}

// Gives the tree as data, with bases merged in, and creates no objects. It needs no runtime or
// library, only the package.
bool readTemplateTree(const Package& package, std::string_view innerPath, Json& tree,
                      std::vector<Problem>& problems) {
    std::optional<std::string> text = package.read(innerPath);
    if (!text) {
        problems.push_back({std::string(innerPath), "", "cannot be read"});
        return false;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which has to be tested before
    // use.
    Json given = Json::parse(*text, nullptr, false);
    if (given.is_discarded() || !given.is_object()) {
        problems.push_back({std::string(innerPath), "", "is not a JSON object"});
        return false;
    }
    if (!given.contains("base")) {
        tree = std::move(given);
        return true;
    }
    // The same index of templates the library keeps: file names below "templates" folders.
    std::map<std::string, std::string, std::less<>> files;
    // Controller files are left out because their stem would clash: "Egg.controller.json" also
    // gives "Egg" and sorts before "Egg.json", so emplace, which keeps the first entry, would hold
    // the wrong file.
    for (const std::string& file : package.list("assets"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0 &&
            file.find("/templates/") != std::string::npos &&
            file.find(".controller.json") == std::string::npos)
            files.emplace(fileStem(file), file);
    // Captures the index and the package by reference, which is enough because the source is used
    // only during this call.
    TemplateSource source = [&](std::string_view name, Json& out, std::string& error) {
        auto it = files.find(name);
        if (it == files.end()) {
            error = "no template named \"" + std::string(name) + "\"";
            return false;
        }
        std::optional<std::string> t = package.read(it->second);
        out = t ? Json::parse(*t, nullptr, false) : Json();
        if (!t || out.is_discarded()) {
            error = it->second + ": is not valid JSON";
            return false;
        }
        return true;
    };
    return expandVariant(given, tree, source, fileStem(innerPath), innerPath, problems, 0);
}

// ---------------------------------------------------------------- nodes

namespace {

// A transform key's reader: sets its part of the transform, or says what is wrong with the value.
using TransformKeyReader = bool (*)(const Json& value, Transform& transform, FieldContext& ctx,
                                    std::string& error);

// Each reader changes the transform only after its value has been read in full, so a bad value
// leaves that part as it was.
const std::pair<std::string_view, TransformKeyReader> kTransformKeys[] = {
    {"position",
     [](const Json& v, Transform& t, FieldContext& ctx, std::string& error) {
         Vec3 p;
         if (!FieldCodec<Vec3>::read(v, p, ctx, error))
             return false;
         t.setLocalPosition(p);
         return true;
     }},
    {"rotation",
     [](const Json& v, Transform& t, FieldContext& ctx, std::string& error) {
         float r = 0;
         if (!FieldCodec<float>::read(v, r, ctx, error))
             return false;
         t.setLocalRotation(r);
         return true;
     }},
    {"scale",
     [](const Json& v, Transform& t, FieldContext& ctx, std::string& error) {
         // A single number scales evenly; [x, y] keeps z at 1.
         float s = 1;
         Vec3 scale{1, 1, 1};
         if (v.is_number() && FieldCodec<float>::read(v, s, ctx, error)) {
             t.setLocalScale({s, s, s});
             return true;
         }
         // The length is checked before the codec is called. 2 gives (2, 2, 2), [2, 3] gives (2,
         // 3, 1) and [2, 3, 4] is used as it is.
         if (v.is_array() && (v.size() == 2 || v.size() == 3) &&
             FieldCodec<Vec3>::read(v, scale, ctx, error)) {
             t.setLocalScale({scale.x, scale.y, v.size() == 2 ? 1.0f : scale.z});
             return true;
         }
         // Replaces whatever message the codec left, since the value may take either of two forms
         // and the codec speaks of one.
         error = "expected a number or a list of 2 or 3 numbers";
         return false;
     }},
};

// Returns a pointer into the table, or null for an unknown key, so the table must outlive the
// result; the tables used here are static.
template <class Reader, size_t N>
const Reader* findReader(const std::pair<std::string_view, Reader> (&table)[N], std::string_view key) {
    for (const auto& [name, reader] : table)
        if (name == key)
            return &reader;
    return nullptr;
}

// A variant's tree with its base merged in, in `expanded`; the node itself when it names no base.
// Paths inside a base are relative to its root, so only a template's own root may name one.
const Json* expandBase(const Json& given, bool isRoot, const std::string& parentPath, AssetResolver* assets,
                       std::string_view asset, Json& expanded, std::vector<Problem>& problems) {
    // The result points either at `given` or at `expanded`, so the caller must keep both alive
    // while using it.
    if (!given.contains("base"))
        return &given;
    if (!isRoot) {
        // A name that is not a string leaves the place at the parent's.
        const auto named = given.find("name");
        const std::string name = named != given.end() && named->is_string() ? named->get<std::string>() : "";
        problems.push_back({std::string(asset), parentPath.empty() ? name : parentPath + "/" + name,
                            "only a template's root may name a base"});
        return nullptr;
    }
    // Stays empty without a resolver, and expandVariant then reports that there is no such
    // template.
    TemplateSource source;
    if (assets)
        source = [assets](std::string_view n, Json& out, std::string& e) {
            return assets->templateSource(n, out, e);
        };
    // A root has no path yet, so places inside its chain of bases start with the file's stem.
    if (!expandVariant(given, expanded, source, fileStem(asset), asset, problems, 0))
        return nullptr;
    return &expanded;
}

// A node's name. Children and scene roots must give one; a template's root is named after its file
// when it gives none.
std::string nodeName(const Json& node, bool isRoot, const std::string& parentPath, std::string_view asset,
                     std::vector<Problem>& problems) {
    // Problems are placed at the parent because the node's own path depends on the name being
    // read.
    auto problem = [&](const std::string& message) {
        problems.push_back({std::string(asset), parentPath, message});
    };
    // A bad name adds a problem but is still returned, perhaps empty, so the node gets built and
    // its other problems are found in the same run.
    std::string name;
    if (auto it = node.find("name"); it != node.end() && it->is_string())
        name = it->get<std::string>();
    else if (it != node.end())
        problem("\"name\" must be a string");
    else if (!isRoot)
        problem("an object needs a \"name\"");
    if (name.empty() && isRoot)
        name = fileStem(asset);
    // Paths are split at '/', so no path could ever lead to an object with such a name.
    if (name.find('/') != std::string::npos)
        problem("object name \"" + name + "\" may not contain '/'");
    return name;
}

} // namespace

// Reads the keys of one node into the object made for it. Each key has one reader, which reports
// its own problems; the keys are read in the node's order.
struct TreeBuilder::NodeReader {
    // Holds references only and lives for one pass over a node inside buildNode, whose locals some
    // of them refer to.
    TreeBuilder& builder;
    Object& object;
    const std::string& path;
    FieldContext& ctx;
    std::string_view asset;
    std::vector<Problem>& problems;

    // Reads one key of the node; a key without a reader is a problem.
    void read(const std::string& key, const Json& value);

    void problem(const std::string& where, const std::string& message) {
        problems.push_back({std::string(asset), where, message});
    }

    void alreadyRead(const Json&) {}

    void tag(const Json& v) {
        if (v.is_string())
            object.setTag(v.get<std::string>());
        else
            problem(path + ": tag", "expected a string");
    }

    void layer(const Json& v) {
        int number = 0;
        std::string error;
        if (readLayer(v, builder.runtime_, number, error))
            object.setLayer(number);
        else
            problem(path + ": layer", error);
    }

    void active(const Json& v) {
        if (v.is_boolean())
            object.setActive(v.get<bool>());
        else
            problem(path + ": active", "expected true or false");
    }

    void transform(const Json& v) {
        if (!v.is_object())
            return problem(path + ": transform", "expected an object");
        for (auto f = v.begin(); f != v.end(); ++f) {
            // This text remains when no reader is found for the key; the test below then skips the
            // call.
            std::string error = "unknown transform key";
            const TransformKeyReader* reader = findReader(kTransformKeys, f.key());
            if (!reader || !(*reader)(f.value(), object.transform(), ctx, error))
                problem(path + ": transform." + f.key(), error);
        }
    }

    void components(const Json& v) {
        if (!v.is_array())
            return problem(path + ": components", "expected a list");
        for (const Json& entry : v)
            builder.readComponent(entry, object, path, ctx, asset, problems);
    }

    void children(const Json& v) {
        if (!v.is_array())
            return problem(path + ": children", "expected a list");
        // Recurses through buildNode with this object as parent and its path as prefix. The depth
        // of the recursion is that of the JSON tree.
        for (const Json& child : v)
            builder.buildNode(child, &object, nullptr, path, ctx, asset, problems);
    }
};

void TreeBuilder::NodeReader::read(const std::string& key, const Json& value) {
    using KeyReader = void (NodeReader::*)(const Json& value);
    // "name" and "base" are read before the object exists, so they read nothing here.
    static constexpr std::pair<std::string_view, KeyReader> kKeys[] = {
        {"name", &NodeReader::alreadyRead},
        {"base", &NodeReader::alreadyRead},
        {"tag", &NodeReader::tag},
        {"layer", &NodeReader::layer},
        {"active", &NodeReader::active},
        {"transform", &NodeReader::transform},
        {"components", &NodeReader::components},
        {"children", &NodeReader::children},
    };
    // The table holds member pointers and findReader returns a pointer to one, hence the double
    // dereference.
    if (const KeyReader* reader = findReader(kKeys, key))
        (this->**reader)(value);
    else
        problem(path, "unknown key \"" + key + "\"");
}

// The two pointers choose where the object goes: under `parent`, else as a root of `sceneRoot`,
// else, with both null, as a new template. Null is returned only when no object was made; an
// object may come back although problems were added, so callers compare the problem count.
Object* TreeBuilder::buildNode(const Json& given, Object* parent, Scene* sceneRoot,
                               const std::string& parentPath, FieldContext& ctx, std::string_view asset,
                               std::vector<Problem>& problems) {
    if (!given.is_object()) {
        problems.push_back({std::string(asset), parentPath, "an object is a JSON object"});
        return nullptr;
    }
    const bool isRoot = !parent && !sceneRoot;
    // Declared here because `node` may point into it until the keys have been read.
    Json expanded;
    const Json* node = expandBase(given, isRoot, parentPath, assets_, asset, expanded, problems);
    if (!node)
        return nullptr;
    const std::string name = nodeName(*node, isRoot, parentPath, asset, problems);
    // Under "Canvas", a node "Hud" gets the path "Canvas/Hud", which serves as the place in
    // problems and the prefix for its children.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

    Object& object = parent      ? runtime_.createObject(name, parent)
                     : sceneRoot ? sceneRoot->createObject(name)
                                 : runtime_.createTemplate(name);
    NodeReader reader{*this, object, path, ctx, asset, problems};
    // A key that fails does not stop the loop, and the object stays; whether it is kept is up to
    // buildTemplate or buildRoots.
    for (auto it = node->begin(); it != node->end(); ++it)
        reader.read(it.key(), it.value());
    return &object;
}
// Fills one component and then attaches it. A bad field is reported and skipped and the component
// is added all the same, whereas an entry without a known type adds nothing.
void TreeBuilder::readComponent(const Json& entry, Object& object, const std::string& path, FieldContext& ctx,
                                std::string_view asset, std::vector<Problem>& problems) {
    auto problem = [&](const std::string& where, const std::string& message) {
        problems.push_back({std::string(asset), where, message});
    };
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        problem(path + ": components", "each component is an object with a \"type\"");
        return;
    }
    const std::string typeName = entry["type"].get<std::string>();
    const ComponentType* type = registry_.find(typeName);
    if (!type) {
        problem(path, "unknown component type \"" + typeName + "\"");
        return;
    }
    std::unique_ptr<Component> component = type->create();
    // The context carries the object and the place for the field readers. Both are reset after the
    // loop so that they do not leak into the next read.
    ctx.setCurrentObject(&object);
    // Applied after the loop, so the position of "enabled" among the keys does not matter.
    bool enabled = true;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        // A field "size" of a component "Label" on "Canvas/Hud" is reported at "Canvas/Hud:
        // Label.size".
        const std::string where = path + ": " + typeName + "." + key;
        if (key == "type")
            continue;
        if (key == "enabled") {
            if (it.value().is_boolean())
                enabled = it.value().get<bool>();
            else
                problem(where, "expected true or false");
            continue;
        }
        const ComponentType::Field* field = type->findField(key);
        if (!field) {
            problem(where, "unknown field");
            continue;
        }
        ctx.setWhere(where);
        std::string error;
        if (!field->read(*component, it.value(), ctx, error))
            problem(where, error);
    }
    ctx.setCurrentObject(nullptr);
    ctx.setWhere({});
    component->setEnabled(enabled);
    // Attached last, so the object receives the component with its fields and its enabled flag
    // already set. Ownership moves to the object.
    object.addComponent(std::move(component));
}

// Must run after the path resolver is set. A failing step is reported at the place recorded with
// it, and the remaining steps still run.
void TreeBuilder::runDeferred(FieldContext& ctx, std::string_view asset, std::vector<Problem>& problems) {
    // A step may queue more (a reference whose check reads another reference), so drain fully.
    for (auto pending = ctx.takeDeferred(); !pending.empty(); pending = ctx.takeDeferred())
        for (auto& p : pending) {
            std::string error;
            if (!p.step(ctx, error))
                problems.push_back({std::string(asset), p.where, error});
        }
}

// ---------------------------------------------------------------- layers

bool loadLayerNames(const Package& package, Runtime& runtime, std::vector<Problem>& problems) {
    const char* file = "assets/layers.json";
    std::optional<std::string> text = package.read(file);
    // The file is optional: without it no names are set and the call succeeds.
    if (!text)
        return true;
    Json layers = Json::parse(*text, nullptr, false);
    if (layers.is_discarded() || !layers.is_object()) {
        problems.push_back({file, "", "expected a JSON object of layer numbers to names"});
        return false;
    }
    bool ok = true;
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        int number = -1;
        // stoi throws on "abc" or on a number too large for int, but reads "12x" as 12, so the
        // count of characters used must match the whole key. In each case -1 leads to the range
        // check below.
        try {
            size_t used = 0;
            number = std::stoi(it.key(), &used);
            if (used != it.key().size())
                number = -1;
        } catch (const std::exception&) {
            number = -1;
        }
        if (number < 0 || number > 31 || !it.value().is_string()) {
            problems.push_back({file, it.key(), "expected a layer number 0..31 mapped to a name"});
            ok = false;
            // Only this entry is dropped; valid ones before and after it are still given to the
            // runtime.
            continue;
        }
        runtime.setLayerName(number, it.value().get<std::string>());
    }
    return ok;
}

// ---------------------------------------------------------------- library

TemplateLibrary::TemplateLibrary(Runtime& runtime, std::shared_ptr<const Package> package,
                                 const ComponentRegistry& registry, AssetResolver* assets)
    : runtime_(runtime), package_(std::move(package)), registry_(registry), assets_(assets) {
    // Without a package the index stays empty, and a lookup by name reports the template as
    // missing.
    if (!package_)
        return;
    // Only paths are collected here; the files are read when a template is asked for.
    for (const std::string& file : package_->list("assets")) {
        // The length test comes first because size() - 5 would wrap around for a shorter path.
        if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0)
            continue;
        if (file.find("/templates/") == std::string::npos)
            continue;
        if (file.find(".controller.json") != std::string::npos)
            continue;
        std::string name = fileStem(file);
        // The first path keeps the name. A later file with the same stem, even from another
        // folder, is recorded as a problem and cannot be reached by name.
        auto [it, fresh] = files_.emplace(name, file);
        if (!fresh)
            indexProblems_.push_back(
                {file, "", "a template named \"" + name + "\" also comes from " + it->second});
    }
}

// Hands out the file's JSON as written, with any "base" still unexpanded; nothing is cached, so
// each call reads the file again.
bool TemplateLibrary::source(std::string_view name, Json& tree, std::string& error) const {
    auto file = files_.find(name);
    if (file == files_.end()) {
        error = "no template named \"" + std::string(name) + "\"";
        return false;
    }
    std::optional<std::string> text = package_->read(file->second);
    if (!text) {
        error = file->second + ": cannot be read";
        return false;
    }
    tree = Json::parse(*text, nullptr, false);
    if (tree.is_discarded()) {
        error = file->second + ": is not valid JSON";
        return false;
    }
    return true;
}

Object* TemplateLibrary::get(std::string_view name) {
    std::vector<Problem> problems;
    // Must be read before the call below, which may itself add the name to failed_. A broken
    // template is thus logged once, while a name with no file is never put in failed_ and is
    // logged at each request.
    const bool knownBroken = failed_.count(name) != 0;
    Object* root = get(name, problems);
    if (!root && !knownBroken)
        for (const Problem& p : problems)
            log::error(p.text());
    return root;
}

void TemplateLibrary::destroyBuilt() {
    // A handle may be empty because its object has gone already. The index and the failures are
    // kept, so a later get builds good templates afresh and still refuses broken ones.
    for (auto& [name, handle] : built_)
        if (Object* root = handle.get())
            runtime_.destroy(*root);
    built_.clear();
}

Object* TemplateLibrary::get(std::string_view name, std::vector<Problem>& problems) {
    // An entry whose object has been destroyed has an empty handle and falls through, so the
    // template is built again.
    if (auto it = built_.find(name); it != built_.end() && it->second)
        return it->second.get();
    // Repeats the problems of the first attempt without reading the file again.
    if (auto it = failed_.find(name); it != failed_.end()) {
        problems.insert(problems.end(), it->second.begin(), it->second.end());
        return nullptr;
    }
    auto file = files_.find(name);
    if (file == files_.end()) {
        problems.push_back({std::string(name), "", "no template of that name"});
        return nullptr;
    }
    // building_ holds the names whose trees are being built right now. A request for one of them
    // during its own build is refused here instead of recursing without end.
    if (std::find(building_.begin(), building_.end(), name) != building_.end()) {
        problems.push_back({file->second, "", "the template refers to itself"});
        return nullptr;
    }
    // Kept apart from the caller's list, which may hold problems of other templates, so that
    // failed_ stores only what this build found.
    std::vector<Problem> found;
    Object* root = nullptr;
    std::optional<std::string> text = package_->read(file->second);
    Json tree = text ? Json::parse(*text, nullptr, false) : Json();
    if (!text) {
        found.push_back({file->second, "", "cannot be read"});
    } else if (tree.is_discarded()) {
        found.push_back({file->second, "", "is not valid JSON"});
    } else {
        building_.emplace_back(name);
        root = TreeBuilder(runtime_, registry_, assets_).buildTemplate(tree, file->second, found);
        building_.pop_back();
    }
    if (!root) {
        problems.insert(problems.end(), found.begin(), found.end());
        failed_.emplace(std::string(name), std::move(found));
        return nullptr;
    }
    // Assigns rather than emplaces, because an emptied handle may still sit under this name.
    built_[std::string(name)] = Handle<Object>(root);
    return root;
}

} // namespace nf::assets
