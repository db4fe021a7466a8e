// Templates and scene files: loading from a package, instantiating with references rewired, and
// the content check's problems naming asset and field.
#include "engine/anim/Animator.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/EngineComponents.h"
#include "engine/assets/Package.h"
#include "engine/assets/SceneFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/registry/MemoryPackage.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Takes templates, scenes, sprites, sounds and controllers from package files to live objects, and
// checks what is reported when a file is wrong. Files come from a fixture folder on disk or from a
// MemoryPackage written inline as path and content. An AssetCache builds a template on request,
// runtime.instantiate() copies it, and the tests compare copy and template to see where references
// ended up. Failure tests search the collected problem texts instead. Component types come from
// one process-wide registry, which registry() fills; it must run before a template that uses Nest
// is built.
enum class Kind { Plain, Golden };

class Nest : public nf::Cloneable<Nest> {
public:
    static constexpr std::string_view kTypeName = "Nest";
    static void describe(nf::ComponentType& t) {
        t.field("laid", &Nest::laid);
        t.field("egg", &Nest::egg);
        t.field("area", &Nest::area);
        t.field("spots", &Nest::spots);
        t.field("kind", &Nest::kind);
        t.field("onTap", &Nest::onTap);
        t.method("Lay", &Nest::Lay);
    }
    // Zero and negative arguments count as 1, so a call raises laid whatever it passes.
    void Lay(int n) { laid += n > 0 ? n : 1; }

    int laid = 0;
    nf::Handle<nf::Object> egg;
    nf::Handle<nf::CircleCollider> area;
    std::vector<nf::Handle<nf::Object>> spots;
    Kind kind = Kind::Plain;
    nf::MethodCall onTap;
};

// Fills the shared registry and returns it. Tests call it again and again in one process, once
// inside a loop, so each registration here has to stand being repeated. Some call it only for that
// effect, before making a cache that is given no registry.
nf::ComponentRegistry& registry() {
    nf::ComponentRegistry& r = nf::ComponentRegistry::shared();
    nf::registerEngineComponents(r);
    r.addEnum<Kind>("Kind", {{"Plain", Kind::Plain}, {"Golden", Kind::Golden}});
    r.add<Nest>();
    return r;
}

// NF_REGISTRY_DATA must be a string literal, since it is joined to "/pack" at compile time. A
// failed open is recorded here with its reason but doesn't end the test, so callers that go on
// using the package assert on it again.
std::shared_ptr<nf::assets::Package> fixture() {
    std::string error;
    auto p = nf::assets::Package::open(NF_REGISTRY_DATA "/pack", &error);
    EXPECT_TRUE(p) << error;
    return p;
}

TEST(Templates, LoadAndInstantiateRewiresReferencesIntoTheCopy) {
    nf::Runtime runtime;
    auto package = fixture();
    ASSERT_TRUE(package);
    std::vector<nf::assets::Problem> problems;
    // Done before the first template is built, as the layers checked below are plain numbers.
    ASSERT_TRUE(nf::assets::loadLayerNames(*package, runtime, problems));
    nf::assets::AssetCache cache(runtime, package, registry());
    nf::Object* hen = cache.templates().get("Hen", problems);
    // The list may be empty even on failure, so the message looks before it indexes.
    ASSERT_TRUE(hen) << (problems.empty() ? "" : problems[0].text());
    EXPECT_EQ(cache.templates().get("Hen"), hen); // built once, then shared

    EXPECT_EQ(hen->tag(), "Animal");
    EXPECT_EQ(hen->layer(), 8);
    EXPECT_EQ(hen->transform().localScale(), nf::Vec3(2, 2, 2));
    auto* body = hen->find("Body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->layer(), 9);
    // The path lookup also finds objects that are switched off.
    EXPECT_FALSE(hen->find("Body/Egg")->activeSelf());

    // Two copies are needed to show that each one's references stay inside itself; with a single
    // copy, a link shared between copies would go unnoticed.
    nf::Object& a = runtime.instantiate(*hen);
    nf::Object& b = runtime.instantiate(*hen);
    for (nf::Object* copy : {&a, &b}) {
        auto* nest = copy->getComponent<Nest>();
        ASSERT_TRUE(nest);
        EXPECT_EQ(nest->laid, 4);
        EXPECT_EQ(nest->kind, Kind::Golden);
        // A handle copied without rewiring would still hold the template's own Egg, which is a
        // different object from the one found under this copy.
        EXPECT_EQ(nest->egg.get(), copy->find("Body/Egg"));
        EXPECT_EQ(nest->area.get(), copy->find("Body")->getComponent<nf::CircleCollider>());
        ASSERT_EQ(nest->spots.size(), 3u);
        EXPECT_EQ(nest->spots[0].get(), copy->find("Body"));
        // A reference may also lead to the root itself, which becomes the copy and not one of its
        // children.
        EXPECT_EQ(nest->spots[2].get(), copy);
        auto* circle = copy->find("Body")->getComponent<nf::CircleCollider>();
        EXPECT_FLOAT_EQ(circle->radius(), 0.25f);
        EXPECT_TRUE(circle->isTrigger());
        EXPECT_EQ(circle->offset(), nf::Vec2(0, 0.5f));
        auto* sprite = copy->find("Body")->getComponent<nf::SpriteRenderer>();
        ASSERT_TRUE(sprite && sprite->sprite());
        EXPECT_EQ(sprite->sprite()->width, 4);
        EXPECT_EQ(sprite->sprite()->pixelsPerUnit, 2);         // the folder's settings for all its sprites
        EXPECT_EQ(sprite->sprite()->pivot, nf::Vec2(0.5f, 0)); // and for this one
        // The pixels wait in the package until a renderer asks for them.
        auto texture = sprite->sprite()->texture;
        EXPECT_TRUE(texture->rgba.empty());
        EXPECT_EQ(texture->height, 2);
        ASSERT_TRUE(texture->loadPixels());
        // Width 4 times height 2 times 4 bytes per pixel makes 32 bytes. The sizes were known
        // before this load, while the buffer was still empty.
        EXPECT_EQ(texture->rgba.size(), 4u * 2 * 4);
        // The second copy shows the same picture, so pixels left loaded here could break its check
        // that they start out empty.
        texture->dropPixels();
        EXPECT_TRUE(texture->rgba.empty());
        EXPECT_FLOAT_EQ(sprite->color().g, 128.0f / 255);
        ASSERT_TRUE(copy->getComponent<nf::Animator>()->controller());
        auto* source = copy->getComponent<nf::AudioSource>();
        ASSERT_TRUE(source->clip());
        EXPECT_EQ(source->clip()->frames(), 100u);
        EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    }
    // The template's own references still point into the template.
    EXPECT_EQ(hen->getComponent<Nest>()->egg.get(), hen->find("Body/Egg"));
    // A bound call reaches the copy it was copied with.
    EXPECT_TRUE(a.getComponent<Nest>()->onTap.invoke());
    // The template gave 4 and the single bound call added 2. The other copy and the template stay
    // at 4, so the call had exactly one receiver.
    EXPECT_EQ(a.getComponent<Nest>()->laid, 6);
    EXPECT_EQ(b.getComponent<Nest>()->laid, 4);
    EXPECT_EQ(hen->getComponent<Nest>()->laid, 4);
}

TEST(Templates, SceneFileResolvesPathsFromTheSceneRoots) {
    nf::Runtime runtime;
    auto package = fixture();
    ASSERT_TRUE(package);
    // Called for its effect: the cache below is given no registry, yet the scene holds a Nest.
    registry();
    auto cache = std::make_shared<nf::assets::AssetCache>(runtime, package);
    runtime.registerScene(1, "Yard", nf::assets::sceneFileBuilder(cache, "assets/scenes/Yard.json"));
    // The scene is looked at only after the load request has been followed by one step.
    runtime.loadScene(1);
    runtime.step(1.0 / 60);
    nf::Object* coop = runtime.find("Coop");
    ASSERT_TRUE(coop);
    // The path starts at the scene's roots, so Coop can refer to a shelf under a different root,
    // Shed. In a template, paths such as "Body/Egg" start below the template's own root.
    EXPECT_EQ(coop->getComponent<Nest>()->egg.get(), runtime.find("Shed/Shelf"));
    nf::Camera* camera = nf::Camera::main(runtime);
    ASSERT_TRUE(camera);
    EXPECT_EQ(&camera->object(), runtime.find("Main Camera"));
}

TEST(Templates, TheFixturePassesTheContentCheck) {
    auto package = fixture();
    ASSERT_TRUE(package);
    std::vector<nf::assets::Problem> problems;
    EXPECT_TRUE(nf::assets::checkTemplates(*package, registry(), problems));
    // Turns each problem into a failure of its own, so one run shows the whole list. It also
    // catches a check that returns true but leaves problems behind.
    for (const auto& p : problems)
        ADD_FAILURE() << p.text();
}

// Each broken template yields a problem naming its file and the faulty part.
TEST(Templates, ContentCheckNamesAssetAndField) {
    registry();
    // The states and clips fit together; the fault is the end event's method. Nest registers only
    // Lay, so the row that puts an Animator with this controller beside a Nest expects "Vanish" to
    // be named.
    const std::string controller = R"({"parameters": {"go": "bool"}, "defaultState": "A",
        "clips": {"a": {"length": 1, "events": [{"time": "end", "method": "Vanish"}]}},
        "states": {"A": {"clip": "a"}}})";
    struct Case {
        const char* json;
        std::vector<const char*> expected;
    };
    // Each row becomes Bad.json. Its root is named after the file, so a problem in a child reads
    // "Bad/Kid". Several rows hold more than one fault and expect all of them, which requires the
    // check to go on after the first. In the ambiguous path both children are called Egg, and the
    // message must name the parent too, since the same name may occur elsewhere in the tree.
    const std::vector<Case> cases = {
        {R"({"components": [{"type": "Nestt"}]})", {"unknown component type \"Nestt\""}},
        {R"({"components": [{"type": "Nest", "layd": 3}]})", {"Nest.layd", "unknown field"}},
        {R"({"components": [{"type": "Nest", "kind": "Silver"}]})",
         {"Nest.kind", "\"Silver\" is not a value of Kind"}},
        {R"({"components": [{"type": "Nest", "egg": "Body/Yolk"}], "children": [{"name": "Body"}]})",
         {"Nest.egg", "no object at path \"Body/Yolk\""}},
        {R"({"components": [{"type": "Nest", "egg": "Body/Egg"}],
             "children": [{"name": "Body", "children": [{"name": "Egg"}, {"name": "Egg"}]}]})",
         {"Nest.egg", "path \"Body/Egg\" is ambiguous: \"Egg\" is the name of two children of \"Body\""}},
        {R"({"components": [{"type": "Nest", "area": "Body"}], "children": [{"name": "Body"}]})",
         {"Nest.area", "no component of the referenced type"}},
        {R"({"components": [{"type": "Nest", "onTap": {"method": "Fly"}}]})",
         {"Nest.onTap", "method \"Fly\""}},
        {R"({"layer": "Sky"})", {"layer", "unknown layer \"Sky\""}}, // its line in the table is refused
        {R"({"children": [{"name": "Kid", "components": [{"type": "CircleCollider", "radius": "big"}]}]})",
         {"Bad/Kid: CircleCollider.radius", "expected a number"}},
        {R"({"components": [{"type": "SpriteRenderer", "sprite": "Nothing"}]})",
         {"SpriteRenderer.sprite", "no image named \"Nothing\""}},
        {R"({"components": [{"type": "Nest"}, {"type": "Animator", "controller": "Ctl"}]})",
         {"Animator.controller", "\"Vanish\""}},
        {R"({"children": [{"tag": "x"}]})", {"needs a \"name\""}},
        {R"({"name": "Bad", "colour": 1})", {"unknown key \"colour\""}},
        {R"({"children": [{"name": 3}]})", {"Bad: \"name\" must be a string"}},
        {R"({"children": [{"name": 3, "base": "Bad"}]})", {"only a template's root may name a base"}},
        {R"({"children": [{"name": "A/B"}]})", {"object name \"A/B\" may not contain '/'"}},
        {R"({"tag": 3, "active": 1})",
         {"Bad: tag: expected a string", "Bad: active: expected true or false"}},
        {R"({"transform": [0, 0]})", {"Bad: transform: expected an object"}},
        {R"({"transform": {"spin": 1, "position": "here", "scale": [1, 2, 3, 4]}})",
         {"transform.spin: unknown transform key",
          "transform.position:", "transform.scale: expected a number or a list of 2 or 3 numbers"}},
        {R"({"components": {"type": "Nest"}, "children": {"name": "Kid"}})",
         {"Bad: components: expected a list", "Bad: children: expected a list"}},
    };
    for (const Case& c : cases) {
        // Layer 40 lies outside 0..31 in each run, so "Sky" never becomes a known layer and the
        // check returns false for that alone. The fragments compared below are what tie a row to
        // its own fault.
        nftest::MemoryPackage package({{"assets/t/templates/Bad.json", c.json},
                                       {"assets/c/Ctl.controller.json", controller},
                                       {"assets/layers.json", R"({"8": "Animal", "40": "Sky"})"}});
        std::vector<nf::assets::Problem> problems;
        EXPECT_FALSE(nf::assets::checkTemplates(package, registry(), problems)) << c.json;
        // The problems are joined into one text, so a row's fragments may come from different
        // problems and in a different order.
        std::string all;
        for (const auto& p : problems)
            all += p.text() + "\n";
        EXPECT_NE(all.find("assets/t/templates/Bad.json"), std::string::npos) << all;
        EXPECT_NE(all.find("assets/layers.json: 40: expected a layer number 0..31"), std::string::npos)
            << all;
        for (const char* e : c.expected)
            EXPECT_NE(all.find(e), std::string::npos) << c.json << "\nexpected: " << e << "\ngot: " << all;
    }
}

TEST(Templates, TransformKeysSetTheLocalTransform) {
    nf::Runtime runtime;
    // Keys that are left out keep their defaults: position 0, scale 1, rotation 0. A position of
    // two numbers gets z 0, while a single scale number fills all three axes, so 2 becomes 2, 2,
    // 2.
    struct Case {
        const char* transform;
        nf::Vec3 position, scale;
        float rotation;
    } cases[] = {
        {R"({"position": [1, 2], "rotation": 30})", {1, 2, 0}, {1, 1, 1}, 30},
        {R"({"position": [1, 2, 3], "scale": 2})", {1, 2, 3}, {2, 2, 2}, 0},
        {R"({"scale": [2, 3]})", {0, 0, 0}, {2, 3, 1}, 0}, // two numbers keep z at 1
        {R"({"scale": [2, 3, 4]})", {0, 0, 0}, {2, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        std::vector<nf::assets::Problem> problems;
        // The row supplies only the inner object; for the second row the parsed text is
        // {"transform": {"position": [1, 2, 3], "scale": 2}}.
        const nf::Json tree = nf::Json::parse(std::string(R"({"transform": )") + c.transform + "}");
        // Works on the parsed tree directly, with no package behind it. "T.json" is not opened; it
        // supplies the root's name.
        nf::Object* root =
            nf::assets::TreeBuilder(runtime, registry(), nullptr).buildTemplate(tree, "T.json", problems);
        ASSERT_TRUE(root) << c.transform << ": " << problems[0].text();
        EXPECT_EQ(root->name(), "T") << "a root without a name is named after its file";
        EXPECT_EQ(root->transform().localPosition(), c.position) << c.transform;
        EXPECT_EQ(root->transform().localScale(), c.scale) << c.transform;
        EXPECT_FLOAT_EQ(root->transform().localRotation(), c.rotation) << c.transform;
    }
}

TEST(Templates, ABrokenControllerIsAProblemNamingItsField) {
    registry();
    // No template uses this controller, so the check has to visit controller files by themselves.
    // Each reference in it is broken on purpose: the clip "missing" and the state "B" are defined
    // nowhere.
    nftest::MemoryPackage package({{"assets/c/Ctl.controller.json",
                                    R"({"defaultState": "A", "states": {"A": {"clip": "missing"}},
                                        "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})"}});
    std::vector<nf::assets::Problem> problems;
    EXPECT_FALSE(nf::assets::checkTemplates(package, registry(), problems));
    // Both faults arrive in a single problem for the file, which is why the searches below all
    // look at entry 0.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text().find("assets/c/Ctl.controller.json"), std::string::npos);
    EXPECT_NE(problems[0].text().find("states.A.clip: no clip \"missing\""), std::string::npos)
        << problems[0].text();
    EXPECT_NE(problems[0].text().find("transitions[0].to: no state \"B\""), std::string::npos)
        << problems[0].text();
}

TEST(Templates, BrokenSpriteSettingsNameTheirFileAndKey) {
    registry();
    std::string png;
    {
        // A real picture is borrowed from the fixture so that Dot.png itself decodes and only its
        // settings are at fault. The bytes are copied out because the package opened here is not
        // kept.
        std::optional<std::string> bytes = fixture()->read("assets/test/Dot.png");
        ASSERT_TRUE(bytes);
        png = *bytes;
    }
    // Settings lie beside the pictures and are keyed by file name without the extension. "middle"
    // is a string where a pivot needs two numbers. Bad.png has no settings, so its problem comes
    // from the picture alone, and both must turn up in one run.
    nftest::MemoryPackage package({{"assets/img/Dot.png", png},
                                   {"assets/img/sprites.json", R"({"Dot": {"pivot": "middle"}})"},
                                   {"assets/img/Bad.png", "not a png"}});
    std::vector<nf::assets::Problem> problems;
    EXPECT_FALSE(nf::assets::checkTemplates(package, registry(), problems));
    std::string all;
    for (const auto& p : problems)
        all += p.text() + "\n";
    EXPECT_NE(all.find("assets/img/sprites.json: Dot: pivot: expected a list of 2 numbers"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("assets/img/Bad.png: not a readable PNG"), std::string::npos) << all;
}

// A bundle hands out only what lies in its own folder: its templates folder for templates, anywhere
// below it for pictures. The same names asked of the whole package still resolve.
TEST(Templates, ABundleNeverGivesAnotherBundlesTemplateOrPicture) {
    nf::Runtime runtime;
    registry();
    std::optional<std::string> png = fixture()->read("assets/test/Dot.png");
    ASSERT_TRUE(png);
    // The layout sets up the clashes. Egg's template sits one folder below templates, while
    // another Egg.json lies outside it and must neither be picked nor make the name ambiguous. Hen
    // and Coin exist in one bundle each, and Badge exists in both.
    auto package = std::make_shared<nftest::MemoryPackage>(std::map<std::string, std::string>{
        {"assets/item/templates/items/Egg.json", R"({"tag": "Item"})"},
        {"assets/item/Egg.json", R"({"a catalogue asset": "not a template"})"},
        {"assets/item/icons/Coin.png", *png},
        {"assets/item/Badge.png", *png},
        {"assets/characterpool/Badge.png", *png},
        {"assets/characterpool/templates/Hen.json", R"({"tag": "Animal"})"}});
    nf::assets::AssetCache cache(runtime, package, registry());
    std::string error;
    nf::Object* egg = cache.bundleTemplateRoot("item", "Egg", error);
    ASSERT_TRUE(egg) << error;
    // Asking through the bundle and asking across the package must give the same object, not a
    // second build of the same file.
    EXPECT_EQ(cache.templateRoot("Egg", error), egg);
    EXPECT_TRUE(cache.bundleTemplateRoot("characterpool", "Hen", error)) << error;
    EXPECT_TRUE(cache.bundleSprite("item", "Coin", error)) << error;
    EXPECT_EQ(cache.bundleSprite("item", "Coin", error), cache.sprite("Coin", error))
        << "one sprite per file";

    struct Miss {
        const char* bundle;
        const char* name;
        const char* error;
    };
    // Covers a template of another bundle in both directions, an unknown bundle, an empty bundle
    // name, and one written as a path. "../item" would lead to an existing folder if it were
    // followed, but it has to end as a failed lookup. The last row asks for a name that no bundle
    // has.
    for (const Miss& m :
         {Miss{"characterpool", "Egg", "assets/item/templates/items/Egg.json belongs to another"},
          Miss{"item", "Hen", "no template named \"Hen\" in bundle \"item\""},
          Miss{"quest", "Egg", "in bundle \"quest\""}, Miss{"", "Egg", "no template named"},
          Miss{"../item", "Egg", "no template named"}, Miss{"item", "Nobody", "no template of that name"}}) {
        SCOPED_TRACE(std::string(m.bundle) + "/" + m.name);
        // The string is reused between lookups; cleared, it can match only what this row's call
        // wrote.
        error.clear();
        EXPECT_FALSE(cache.bundleTemplateRoot(m.bundle, m.name, error));
        EXPECT_NE(error.find(m.error), std::string::npos) << error;
    }
    // Neither argument may contain a slash. "icons/Coin" is refused although
    // assets/item/icons/Coin.png exists, and so is "item/icons" as a bundle; the plain name "Coin"
    // already finds pictures in subfolders.
    for (const Miss& m :
         {Miss{"characterpool", "Coin", "no image named \"Coin\" in bundle \"characterpool\""},
          Miss{"item", "icons/Coin", "are plain names"}, Miss{"item/icons", "Coin", "are plain names"},
          Miss{"item", "Nobody", "no image named \"Nobody\""}}) {
        SCOPED_TRACE(std::string(m.bundle) + "/" + m.name);
        error.clear();
        EXPECT_FALSE(cache.bundleSprite(m.bundle, m.name, error));
        EXPECT_NE(error.find(m.error), std::string::npos) << error;
    }
    // A name two bundles share is each bundle's own, though ambiguous across the package.
    auto itemBadge = cache.bundleSprite("item", "Badge", error);
    auto poolBadge = cache.bundleSprite("characterpool", "Badge", error);
    ASSERT_TRUE(itemBadge && poolBadge) << error;
    // Both files hold the same bytes, so the difference shows that sprites are kept by file and
    // not by content.
    EXPECT_NE(itemBadge, poolBadge);
    // Without a bundle nothing decides between the two files, and the lookup fails instead of
    // taking the first.
    EXPECT_FALSE(cache.sprite("Badge", error));
    EXPECT_NE(error.find("ambiguous"), std::string::npos) << error;
}

TEST(Templates, AnUndecodableSoundLoadsSilentWithOneWarning) {
    nf::Runtime runtime;
    // The content starts like a WAV file but has no usable chunks after the header, so it passes
    // for a sound until it is decoded.
    auto package = std::make_shared<nftest::MemoryPackage>(
        std::map<std::string, std::string>{{"assets/audio/Moo.wav", "RIFF....WAVEjunk"}});
    nf::assets::AssetCache cache(runtime, package);
    std::vector<std::string> warnings;
    // The sink is global, and this one writes to a local list by reference. The previous sink is
    // kept so that it can be put back.
    auto previous = nf::log::setSink([&](nf::log::Level level, std::string_view line) {
        if (level == nf::log::Level::Warning)
            warnings.emplace_back(line);
    });
    auto first = cache.clip("Moo");
    // The repeated request must return the stored clip; decoding again would add a second warning.
    auto second = cache.clip("Moo");
    // Restored before the first ASSERT. A failed ASSERT leaves the function at once, and the
    // global sink would then still refer to the destroyed list.
    nf::log::setSink(previous);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // A clip without frames is returned instead of null, so the game can go on without the sound.
    EXPECT_EQ(first->frames(), 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("assets/audio/Moo.wav"), std::string::npos);
    // The content check does not let such a file ship.
    std::vector<nf::assets::Problem> problems;
    EXPECT_FALSE(nf::assets::checkTemplates(*package, registry(), problems));
}

// A variant starts as its base and changes only what it says.
TEST(Templates, AVariantOverridesItsBase) {
    nf::Runtime runtime;
    registry();
    // Hen_2 builds on Hen and Hen_3 on Hen_2, so two merges are stacked. The last three cannot be
    // built: Loop is its own base, Orphan's base does not exist, and Nested puts a base on a
    // child.
    auto package = std::make_shared<nftest::MemoryPackage>(std::map<std::string, std::string>{
        {"assets/t/templates/Hen.json", R"({"tag": "Animal", "transform": {"position": [1, 1], "rotation": 5},
            "components": [{"type": "Nest", "laid": 1, "egg": "Body/Egg", "kind": "Plain"},
                           {"type": "CircleCollider", "radius": 0.5}],
            "children": [{"name": "Body", "children": [{"name": "Egg"}]}]})"},
        {"assets/t/templates/Hen_2.json", R"({"base": "Hen", "transform": {"rotation": 9},
            "components": [{"type": "Nest", "laid": 5}, {"type": "CircleCollider", "trigger": true},
                           {"type": "CircleCollider", "radius": 2}],
            "children": [{"name": "Body", "tag": "Gold"}, {"name": "Extra"}]})"},
        {"assets/t/templates/Hen_3.json", R"({"base": "Hen_2", "name": "Golden"})"},
        {"assets/t/templates/Loop.json", R"({"base": "Loop"})"},
        {"assets/t/templates/Orphan.json", R"({"base": "Nobody"})"},
        {"assets/t/templates/Nested.json", R"({"children": [{"name": "Kid", "base": "Hen"}]})"}});
    nf::assets::AssetCache cache(runtime, package);
    nf::Object* hen2 = cache.templates().get("Hen_2");
    ASSERT_TRUE(hen2);
    EXPECT_EQ(hen2->name(), "Hen_2");
    EXPECT_EQ(hen2->tag(), "Animal");
    // The transform merges key by key: Hen_2 gives only a rotation, so 9 replaces 5 while the
    // position 1, 1 comes through from Hen, with z filled in as 0.
    EXPECT_EQ(hen2->transform().localPosition(), nf::Vec3(1, 1, 0));
    EXPECT_FLOAT_EQ(hen2->transform().localRotation(), 9);
    auto* nest = hen2->getComponent<Nest>();
    EXPECT_EQ(nest->laid, 5);
    EXPECT_EQ(nest->egg.get(), hen2->find("Body/Egg")); // the base's reference, into the variant
    // Component entries pair with the base's by type, in order. Hen has one CircleCollider, so the
    // first entry in Hen_2 edits that one and adds the trigger flag; the second finds no partner
    // and is appended, which makes two.
    std::vector<nf::CircleCollider*> circles;
    hen2->getComponentsInChildren(circles, true);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_FLOAT_EQ(circles[0]->radius(), 0.5f); // changed in place: kept its radius
    EXPECT_TRUE(circles[0]->isTrigger());
    EXPECT_FLOAT_EQ(circles[1]->radius(), 2); // a second one added
    // Children pair by name. Body gains a tag and still holds its Egg, as the reference above
    // shows, while Extra matches nothing and is added.
    EXPECT_EQ(hen2->find("Body")->tag(), "Gold");
    EXPECT_TRUE(hen2->find("Extra"));
    std::vector<nf::assets::Problem> none;
    EXPECT_FALSE(cache.templates().get("Golden", none)); // named by file, not by its own name
    nf::Object* hen3 = cache.templates().get("Hen_3");
    ASSERT_TRUE(hen3);
    EXPECT_EQ(hen3->name(), "Golden");
    // Hen_3 says nothing about laid; the 5 comes from Hen_2, which had already replaced Hen's 1.
    EXPECT_EQ(hen3->getComponent<Nest>()->laid, 5);

    // Checks that read a template's fields see the merged tree.
    nf::Json tree;
    std::vector<nf::assets::Problem> problems;
    // Gives the merged JSON without building objects. One value from each level is checked: the
    // name from Hen_3, laid from Hen_2 and kind from Hen. Nest being entry 0 also shows that the
    // base's component order is kept.
    ASSERT_TRUE(nf::assets::readTemplateTree(*package, "assets/t/templates/Hen_3.json", tree, problems));
    EXPECT_EQ(tree["name"], "Golden");
    EXPECT_EQ(tree["components"][0]["laid"], 5);
    EXPECT_EQ(tree["components"][0]["kind"], "Plain");
    EXPECT_FALSE(nf::assets::readTemplateTree(*package, "assets/t/templates/Orphan.json", tree, problems));

    for (const char* broken : {"Loop", "Orphan", "Nested"}) {
        // Hides the outer list, so that entry 0 is about this template and not about an earlier
        // failure.
        std::vector<nf::assets::Problem> problems;
        EXPECT_FALSE(cache.templates().get(broken, problems));
        ASSERT_FALSE(problems.empty());
        // The blame must fall on the file that names the base. For Loop this also requires the
        // chain of bases to be cut off instead of followed forever.
        EXPECT_NE(problems[0].text().find(std::string("assets/t/templates/") + broken + ".json"),
                  std::string::npos);
        EXPECT_NE(problems[0].text().find("base"), std::string::npos) << problems[0].text();
    }
}

// Data all the way: a template's collider takes a tap, its component fires an animator trigger,
// and the controller's end event calls back into the component by name.
class Pecker : public nf::Cloneable<Pecker> {
public:
    static constexpr std::string_view kTypeName = "Pecker";
    // The string must match the method named in the controller's end event, because that event
    // finds its target by name.
    static void describe(nf::ComponentType& t) { t.method("UiCallback_Pecked", &Pecker::UiCallback_Pecked); }
    void UiCallback_Pecked() { ++pecked; }
    // taps counts the press coming in, pecked the animation event coming back, so a failure shows
    // which half of the chain broke.
    int taps = 0, pecked = 0;

protected:
    // Needs an Animator on the same object, as the pointer is used unchecked, and that Animator's
    // controller must declare "isTap".
    void onPointerTapped() override {
        ++taps;
        object().getComponent<nf::Animator>()->setTrigger("isTap");
    }
};

TEST(Templates, ATappedTemplateRunsItsAnimationAndItsEventCallsBack) {
    nf::Runtime runtime;
    // The camera turns world positions into screen positions, so the screen needs a size before
    // the tap's position is worked out.
    runtime.setScreenSize({200, 100});
    // Has to come before the cache builds Hen, whose JSON names the type "Pecker".
    registry().add<Pecker>();
    // The trigger leads from any state to Peck, whose clip lasts 0.25 seconds and fires its event
    // at the end. With exitTime 1 the state falls back to Idle once the clip has played through;
    // Idle has no clip, so no further events follow.
    auto package = std::make_shared<nftest::MemoryPackage>(std::map<std::string, std::string>{
        {"assets/t/templates/Hen.json", R"({"components": [
            {"type": "CircleCollider", "radius": 1}, {"type": "Pecker"}, {"type": "Animator", "controller": "Peck"}]})"},
        {"assets/anim/Peck.controller.json", R"({"parameters": {"isTap": "trigger"}, "defaultState": "Idle",
            "clips": {"peck": {"length": 0.25, "events": [{"time": "end", "method": "UiCallback_Pecked"}]}},
            "states": {"Idle": {}, "Peck": {"clip": "peck"}},
            "transitions": [{"from": "*", "to": "Peck", "when": {"isTap": true}},
                            {"from": "Peck", "to": "Idle", "exitTime": 1}]})"}});
    nf::assets::AssetCache cache(runtime, package);
    nf::Object* hen = cache.templates().get("Hen");
    ASSERT_TRUE(hen);
    runtime.createObject("Main Camera").addComponent<nf::Camera>();
    // Placed away from the origin, so the tap lands only if the copy's collider moved along with
    // it: radius 1 around x = 2 covers x from 1 to 3.
    nf::Object& copy = runtime.instantiate(*hen, nf::Vec3(2, 0, 0));
    auto* pecker = copy.getComponent<Pecker>();
    runtime.step(1.0 / 60);
    // Asks the camera for the pixel position, so the test does not depend on the camera's default
    // view.
    nf::Vec2 screen = nf::Camera::main(runtime)->worldToScreenPoint({2, 0, 0});
    // Queued input is handled in the next step. The press alone counts as the tap; no release is
    // sent.
    runtime.system<nf::Input>().queue({nf::InputEvent::Kind::PointerDown, screen, {}});
    runtime.step(1.0 / 60);
    EXPECT_EQ(pecker->taps, 1);
    // One step carries the whole chain from press to trigger to the new state, so the animator
    // must act on triggers set by input in the same frame.
    EXPECT_EQ(copy.getComponent<nf::Animator>()->currentState(), "Peck");
    // Twenty steps are about 0.33 seconds, past the clip's 0.25 (15 steps) but short of a second
    // round. An event count of 1 therefore also shows that the clip did not start again.
    for (int i = 0; i < 20; ++i)
        runtime.step(1.0 / 60);
    EXPECT_EQ(pecker->pecked, 1);
    EXPECT_EQ(copy.getComponent<nf::Animator>()->currentState(), "Idle");
    EXPECT_EQ(hen->getComponent<Pecker>()->taps, 0); // the template itself never plays
}

} // namespace
