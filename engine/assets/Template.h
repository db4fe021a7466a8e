#pragma once
// Templates: object trees written as JSON and turned into objects through the component registry.
//
// A node of a tree:
//   {
//     "name": "Chicken_1", "tag": "Animal", "layer": "Animal", "active": true,
//     "transform": {"position": [0, 0, 0], "rotation": 0, "scale": [1, 1]},
//     "components": [{"type": "CircleCollider", "radius": 0.4, "trigger": true}, ...],
//     "children": [ ...nodes... ]
//   }
// Every key is optional except "name" on children. Component entries name a registered type in
// "type", may say "enabled": false, and set fields by name.
//
// A template's root may name another template as its "base" (a variant, like Chicken_2 of
// Chicken_1; only the root, because paths inside a base start at the base's root): it starts as
// that template's tree and its own keys override: plain keys replace, "transform" keys replace one
// by one, a component entry changes the fields of the base's first unmatched component of its
// type (or is added), and a child changes the base's child of the same name (or is added). A
// variant's root keeps its own name (its file name when it gives none). Unknown keys, types, fields, enum
// values, layers, methods and paths are problems that name the asset, the object path, the component and the
// field; a tree with any problem is not kept.
//
// In the package, templates are the .json files below any folder called "templates" inside
// "assets/" (assets/item/templates/items/Egg.json: each bundle keeps its own), named by file name;
// a name is unique across the package. Scene files are the .json files of
// "assets/scenes/" (see SceneFile.h). Layer names come from "assets/layers.json" when it exists:
// {"8": "Animal", "9": "Enemy"}.

#include "engine/core/ComponentRegistry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {
class Runtime;
class Scene;
} // namespace nf

namespace nf::assets {

class Package;

// One thing wrong with an asset, with enough context to find it.
struct Problem {
    std::string asset; // the file inside the package, or the asset's name
    std::string where; // object path, component and field, when known
    std::string message;
    std::string text() const;
};

// Builds objects from JSON trees. `assets` may be none (asset references are then problems).
class TreeBuilder {
public:
    TreeBuilder(Runtime& runtime, const ComponentRegistry& registry, AssetResolver* assets);

    // A template root in the runtime's template store; none (and problems added) when the tree
    // has any problem, in which case nothing of it is kept.
    Object* buildTemplate(const Json& tree, std::string_view asset, std::vector<Problem>& problems);
    // The roots of `scene` from a list of trees, references resolving from the scene's roots.
    // Returns false when there were problems (objects built so far stay, for the message's sake).
    bool buildRoots(Scene& scene, const Json& trees, std::string_view asset, std::vector<Problem>& problems);

private:
    struct NodeReader; // one node's keys, each with its reader
    Object* buildNode(const Json& node, Object* parent, Scene* sceneRoot, const std::string& path,
                      FieldContext& ctx, std::string_view asset, std::vector<Problem>& problems);
    void readComponent(const Json& entry, Object& object, const std::string& where, FieldContext& ctx,
                       std::string_view asset, std::vector<Problem>& problems);
    void runDeferred(FieldContext& ctx, std::string_view asset, std::vector<Problem>& problems);

    Runtime& runtime_;
    const ComponentRegistry& registry_;
    AssetResolver* assets_;
};

// Where a variant's base comes from: the JSON tree of a template by name.
using TemplateSource = std::function<bool(std::string_view name, Json& tree, std::string& error)>;
// A variant's tree with its base (and the base's base) merged in; false with problems added.
bool expandVariant(const Json& node, Json& out, const TemplateSource& source, const std::string& where,
                   std::string_view asset, std::vector<Problem>& problems, int depth = 0);
// The tree of the template file at `innerPath` as it will be built, its base merged in: what a
// check that reads a template's fields (the content check's catalogue rules) should look at.
bool readTemplateTree(const Package& package, std::string_view innerPath, Json& tree,
                      std::vector<Problem>& problems);

// Reads "assets/layers.json" (when the package has one) into the runtime's layer names.
bool loadLayerNames(const Package& package, Runtime& runtime, std::vector<Problem>& problems);

// The templates of a package, built on first use and kept in the runtime's template store.
class TemplateLibrary {
public:
    TemplateLibrary(Runtime& runtime, std::shared_ptr<const Package> package,
                    const ComponentRegistry& registry, AssetResolver* assets);

    // The template of that name; none (with the problems logged once) when absent or broken.
    Object* get(std::string_view name);
    // The same, with the problems handed back rather than logged.
    Object* get(std::string_view name, std::vector<Problem>& problems);
    bool has(std::string_view name) const { return files_.count(name) != 0; }
    // The JSON of a template, unbuilt.
    bool source(std::string_view name, Json& tree, std::string& error) const;
    // Every template name with the file it comes from.
    const std::map<std::string, std::string, std::less<>>& files() const { return files_; }
    // Names found in more than one file (the first file in sorted order wins).
    const std::vector<Problem>& indexProblems() const { return indexProblems_; }

    void setAssets(AssetResolver* assets) { assets_ = assets; }
    // Destroys every template built so far, at the end of the frame (a check that ran in a live game
    // leaves nothing behind).
    void destroyBuilt();

private:
    Runtime& runtime_;
    std::shared_ptr<const Package> package_;
    const ComponentRegistry& registry_;
    AssetResolver* assets_;
    std::map<std::string, std::string, std::less<>> files_;
    std::map<std::string, Handle<Object>, std::less<>> built_;
    std::map<std::string, std::vector<Problem>, std::less<>> failed_;
    std::vector<std::string> building_; // names being built, to refuse a template that contains itself
    std::vector<Problem> indexProblems_;
};

// The engine's part of the content check: every template and scene file of the package built
// through `registry`, every asset they reference resolved. Appends one problem per fault and
// returns true when there were none. Works without a running game (it makes a scratch runtime
// when none exists). Call it after registering the game's and the UI's components.
bool checkTemplates(const Package& package, const ComponentRegistry& registry,
                    std::vector<Problem>& problems);

} // namespace nf::assets
