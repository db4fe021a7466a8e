/*
 * Adds two checks to the content check: one tries the package's templates against the registered
 * components, the other makes sure the farm has a gate for beasts. The gate check works on the
 * parsed JSON of the scene without building any objects, following the controller's gate paths by
 * name from the scene's roots. Both put what they find into the report they are given.
 */
#include "game/scenes/GameContentChecks.h"

#include "engine/assets/Package.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "game/content/ContentCheck.h"
#include "game/scenes/Scenes.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nightfold {

namespace {

constexpr const char* kFarmScene = "assets/scenes/Farm.json";

// The object at a scene path of names ("Farm/Gates/Gate1"), or none.
const nlohmann::json* objectAt(const nlohmann::json& roots, std::string_view path) {
    const nlohmann::json* level = &roots;
    const nlohmann::json* found = nullptr;
    // Each round takes one name and goes down a level: "Farm/Gates/Gate1" finds Farm among the
    // roots, Gates among its children, then Gate1. An empty path gives none.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // Cleared each round, so that a name missing at this level gives none and not the parent
        // found before it.
        found = nullptr;
        if (level && level->is_array())
            for (const auto& o : *level)
                if (o.is_object() && o.value("name", "") == name)
                    found = &o;
        if (!found)
            return nullptr;
        auto children = found->find("children");
        // An object without children leaves no level to search, so any further name in the path
        // fails.
        level = children != found->end() ? &*children : nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return found;
}

bool hasComponent(const nlohmann::json& object, std::string_view type) {
    auto components = object.find("components");
    if (components == object.end() || !components->is_array())
        return false;
    for (const auto& c : *components)
        if (c.is_object() && c.value("type", "") == type)
            return true;
    return false;
}

// Beasts come in through the gates of the game controller's gateList: a farm without one would
// have them appear nowhere. Paths that name nothing are the template check's to report.
void checkGates(const nf::assets::Package& package, ContentReport& report) {
    const std::optional<std::string> text = package.read(kFarmScene);
    if (!text)
        return; // the scene check reports a missing scene
    // With exceptions turned off, malformed text gives a discarded value, which the is_object test
    // below turns away.
    const nlohmann::json scene = nlohmann::json::parse(*text, nullptr, false);
    if (!scene.is_object() || !scene.contains("objects"))
        return; // not a scene: reported by the scene check
    int gates = 0;
    bool controller = false;
    // A std::function, because the lambda has to call itself by name to go down into children; the
    // controller may sit at any depth.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& objects) {
        if (!objects.is_array())
            return;
        for (const auto& o : objects) {
            if (!o.is_object())
                continue;
            for (const auto& c : o.value("components", nlohmann::json::array()))
                if (c.is_object() && c.value("type", "") == "GameLogicController") {
                    controller = true;
                    // A path counts when it leads to an object that carries a Gate component, so a
                    // list full of unresolved names still totals 0. Paths start at the scene's
                    // roots, not at the controller.
                    for (const auto& path : c.value("gateList", nlohmann::json::array()))
                        if (path.is_string())
                            if (const nlohmann::json* gate =
                                    objectAt(scene["objects"], path.get<std::string>());
                                gate && hasComponent(*gate, "Gate"))
                                ++gates;
                }
            walk(o.value("children", nlohmann::json::array()));
        }
    };
    walk(scene["objects"]);
    // A scene without a controller is not reported here; the error is for a controller that ends
    // up with no gate.
    if (controller && gates == 0)
        report.error(std::string(kFarmScene) +
                     ": GameLogicController.gateList: no gate (beasts come in through the gates)");
}

} // namespace

void addGameContentChecks() {
    addContentCheck("templates", [](const nf::assets::Package& package, const ContentCheckOptions&,
                                    ContentReport& report) {
        nf::ComponentRegistry& registry = nf::ComponentRegistry::shared();
        // Registered as the check runs, so it does not depend on the caller: registerScenes
        // registers the components itself only after the content is prepared.
        registerGameComponents(registry);
        std::vector<nf::assets::Problem> problems;
        nf::assets::checkTemplates(package, registry, problems);
        for (const nf::assets::Problem& problem : problems)
            report.error(problem.text());
    });
    addContentCheck("gates", [](const nf::assets::Package& package, const ContentCheckOptions&,
                                ContentReport& report) { checkGates(package, report); });
}

} // namespace nightfold
