/*
 * Builds a JSON picture of the running farm by reading the live singletons and pools, without
 * changing game state itself. fillSnapshot drives it: fixed sections come first, then the creature
 * and item arrays gathered by the helpers, and last the parts that other subsystems registered.
 * The two setters only store callables in function-local statics; these run at each snapshot, so
 * their output is as fresh as the rest. A section whose system is absent is mostly left out rather
 * than filled with defaults.
 */
#include "game/flow/FarmSnapshot.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/ads/AdTestCard.h"
#include "game/ads/LocalAdvertisement.h"
#include "game/content/Enums.h"
#include "game/data/DataHolder.h"
#include "game/data/SaveJson.h"
#include "game/flow/DayNightControl.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"

#include <map>

namespace nightfold {

namespace {
// The static is built on first use, so a source can be registered at any point of start-up. Setter
// and reader share this one object through the reference.
std::function<nlohmann::json()>& panelsSource() {
    static std::function<nlohmann::json()> source;
    return source;
}

// Kept sorted by key, so parts are filled in key order and not in the order they were registered.
std::map<std::string, std::function<nlohmann::json()>>& partSources() {
    static std::map<std::string, std::function<nlohmann::json()>> sources;
    return sources;
}

// A value without a name is written as its number, so an unnamed 42 gives "42" and the entry still
// appears.
template <class E> std::string nameOf(E value) {
    const auto name = enumName(value);
    return name ? std::string(*name) : std::to_string(static_cast<int>(value));
}

// Each inner pair starts with a string, which makes the braces a JSON object; the four bare
// numbers in tapArea make an array.
nlohmann::json placed(const ObjectPoolManager& pools, const nf::Object& o) {
    const nf::Vec3 p = o.transform().position();
    return {{"id", pools.StayId(o)}, {"x", p.x}, {"y", p.y}};
}

// Where a tap reaches a creature: the world bounds [x0, y0, x1, y1] of its own (not a trigger's)
// collider; none without one.
nlohmann::json tapArea(const nf::Object& o) {
    // The first enabled, non-trigger collider in component order wins; later ones are not merged
    // into the bounds.
    for (size_t i = 0; i < o.componentCount(); ++i)
        if (const auto* c = nf::componentCast<nf::Collider>(&o.componentAt(i));
            c && c->isActiveAndEnabled() && !c->isTrigger()) {
            const nf::Bounds2D b = c->bounds();
            return {b.minX, b.minY, b.maxX, b.maxY};
        }
    // Null makes creature() leave out "tap", so a reader must test for the key.
    return nullptr;
}

nlohmann::json creature(const ObjectPoolManager& pools, const nf::Object& o, const char* kind) {
    nlohmann::json c = placed(pools, o);
    c["kind"] = kind;
    if (nlohmann::json tap = tapArea(o); !tap.is_null())
        c["tap"] = std::move(tap);
    return c;
}

// Pools keep inactive objects for reuse, so empty handles and objects not active in the hierarchy
// are passed over. The state is added only when the object carries the matching pooled component.
void addCreatures(ObjectPoolManager& pools, nlohmann::json& out) {
    for (const AnimalPoolInfo& record : pools.AnimalPools())
        for (const auto& h : record.itemPool)
            if (nf::Object* o = h.get(); o && o->activeInHierarchy()) {
                nlohmann::json c = creature(pools, *o, "Animal");
                c["tag"] = nameOf(record.animalTagType);
                if (auto* a = o->getComponent<PooledAnimal>())
                    c["state"] = nameOf(a->CurrentState());
                out.push_back(std::move(c));
            }
    for (const BeastPoolInfo& record : pools.BeastPools())
        for (const auto& h : record.itemPool)
            if (nf::Object* o = h.get(); o && o->activeInHierarchy()) {
                nlohmann::json c = creature(pools, *o, "Beast");
                c["tag"] = nameOf(record.beastTagType);
                if (auto* b = o->getComponent<PooledBeast>()) {
                    c["state"] = nameOf(b->CurrentState());
                    c["hp"] = b->CurrentHp();
                    c["carrying"] = b->CarriedCount();
                }
                out.push_back(std::move(c));
            }
    // A pet record holds a single object where the animal and beast records hold a list, hence no
    // inner loop.
    for (const PetPoolInfo& record : pools.PetPools())
        if (nf::Object* o = record.itemPool.get(); o && o->activeInHierarchy()) {
            nlohmann::json c = creature(pools, *o, "Pet");
            c["tag"] = nameOf(record.petTagType);
            if (auto* p = o->getComponent<PooledPet>())
                c["state"] = nameOf(p->CurrentState());
            out.push_back(std::move(c));
        }
}

void addItems(ObjectPoolManager& pools, nlohmann::json& out) {
    for (const ItemPoolInfo& record : pools.ItemPools()) {
        // Panel slots, fly effects and the tool-tip are screen furniture, not things on the farm.
        const bool onFarm =
            ObjectPoolManager::IsCollectableKind(record.itemType) || record.itemType == ItemType::Barrel;
        if (!onFarm)
            continue;
        for (const auto& h : record.itemPool)
            if (nf::Object* o = h.get(); o && o->activeInHierarchy()) {
                nlohmann::json item = placed(pools, *o);
                item["type"] = nameOf(record.itemType);
                auto* c = o->getComponent<CollectableItem>();
                // The key is present on every item; one without a CollectableItem component
                // reports 0.
                item["value"] = c ? c->ItemValue() : 0;
                out.push_back(std::move(item));
            }
    }
}
} // namespace

// The callable is kept until replaced, so whatever it captures must live as long. Passing an empty
// function goes back to an empty panel list.
void setOpenPanelsSource(std::function<nlohmann::json()> source) {
    panelsSource() = std::move(source);
}

void setSnapshotPart(const std::string& key, std::function<nlohmann::json()> source) {
    partSources()[key] = std::move(source);
}

// Writes into the given object without clearing it: on a reused one, a section skipped this time
// keeps its old value.
void fillSnapshot(nlohmann::json& s) {
    if (auto player = DataHolder::GetPlayerData())
        s["player"] = nlohmann::json::parse(SaveToJson(*player).dump());
    if (GameLogicController* game = GameLogicController::Instance()) {
        // "index" is the controller's own step and "stored" the one in the player data, reported
        // side by side because the two are held separately.
        s["tutorial"] = {
            {"index", game->TutorialIndex()},     {"complete", game->IsCompleteTutorial()},
            {"tutoring", game->IsTutoring()},     {"started", game->isStartTutorial()},
            {"beastSeen", game->isActiveBeast()}, {"stored", DataHolder::LoadPlayerTutorialIndex()}};
        s["barrelOut"] = game->isOpenBarrel();
    }
    // The test video playing, if any: its placement and the seconds left on its countdown.
    if (auto* ads = nf::runtime().findSystem<LocalAdvertisement>(); ads && !ads->Playing().empty()) {
        nlohmann::json video = {{"placement", ads->Playing()}};
        // Without a card the placement is still reported, only without "secondsLeft". A countdown
        // that has run past its end, say -0.2, reads 0.
        if (nf::Object* card = ads->Card())
            if (auto* c = card->getComponent<AdTestCard>())
                video["secondsLeft"] = std::max(c->Remaining(), 0.0f);
        s["adVideo"] = std::move(video);
    }
    s["openPanels"] = panelsSource() ? panelsSource()() : nlohmann::json::array();
    if (DayNightControl* clock = nf::runtime().findObjectOfType<DayNightControl>()) {
        // The clock's flag starts as false, so this reads "night" until its first update has
        // compared the arrow with the marks.
        s["dayNight"] = clock->isDay() ? "day" : "night";
        const nf::Vec2 arrow = clock->ArrowPosition();
        s["arrow"] = {{"x", arrow.x}, {"y", arrow.y}};
    }
    // Created before the pools are looked up, so both keys are always arrays, empty when there is
    // no pool manager.
    nlohmann::json creatures = nlohmann::json::array(), items = nlohmann::json::array();
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        addCreatures(*pools, creatures);
        addItems(*pools, items);
    }
    // The view the farm is drawn through, so a world point can be found on the screen.
    if (const nf::Camera* camera = nf::Camera::main(nf::runtime())) {
        const nf::render::View v = camera->view();
        s["camera"] = {{"x", v.center.x},
                       {"y", v.center.y},
                       {"orthographicSize", v.orthographicSize},
                       {"aspect", v.aspect}};
    }
    s["creatures"] = std::move(creatures);
    s["items"] = std::move(items);
    // Runs last, so a part registered under a built-in key such as "items" replaces that section.
    // An empty callable counts as null, and null leaves an existing value alone.
    for (const auto& [key, source] : partSources())
        if (nlohmann::json part = source ? source() : nlohmann::json(); !part.is_null())
            s[key] = std::move(part);
}

} // namespace nightfold
