#include "game/data/SaveJson.h"

#include <limits>
#include <set>

namespace nightfold {

using json = nlohmann::ordered_json;

std::optional<SaveKind> SaveKindFromName(std::string_view name) {
    if (name == "player")
        return SaveKind::Player;
    if (name == "time")
        return SaveKind::Time;
    if (name == "tutorial")
        return SaveKind::Tutorial;
    return std::nullopt;
}

namespace {

template <class T, class F> json listJson(const List<T>& list, F each) {
    json out = json::array();
    for (const auto& entry : list)
        out.push_back(entry ? each(*entry) : json(nullptr));
    return out;
}

// Reads one JSON object member by member, refusing what it does not use.
class Fields {
public:
    Fields(const json& object, std::string where) : object_(object), where_(std::move(where)) {
        if (!object_.is_object())
            throw SaveJsonError(where_ + " must be an object");
    }

    int32_t Int32(const std::string& name) {
        const json& v = at(name);
        if (!v.is_number_integer())
            throw SaveJsonError(where_ + "." + name + " must be a whole number");
        const bool fits =
            v.is_number_unsigned()
                ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                      v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits)
            throw SaveJsonError(where_ + "." + name + " does not fit in 32 bits");
        return static_cast<int32_t>(v.get<int64_t>());
    }

    bool Boolean(const std::string& name) {
        const json& v = at(name);
        if (!v.is_boolean())
            throw SaveJsonError(where_ + "." + name + " must be true or false");
        return v.get<bool>();
    }

    std::optional<std::string> Text(const std::string& name) {
        const json& v = at(name);
        if (v.is_null())
            return std::nullopt;
        if (!v.is_string())
            throw SaveJsonError(where_ + "." + name + " must be text or null");
        return v.get<std::string>();
    }

    template <class T, class F> std::shared_ptr<List<T>> ListOf(const std::string& name, F each) {
        const json& v = at(name);
        if (!v.is_array())
            throw SaveJsonError(where_ + "." + name + " must be an array");
        auto list = std::make_shared<List<T>>();
        for (std::size_t i = 0; i < v.size(); ++i) {
            Fields entry(v[i], where_ + "." + name + "[" + std::to_string(i) + "]");
            list->Add(each(entry));
            entry.Done();
        }
        return list;
    }

    // Every member of the object must have been used.
    void Done() const {
        for (const auto& [key, value] : object_.items())
            if (!used_.count(key))
                throw SaveJsonError(where_ + " has an unknown member \"" + key + "\"");
    }

private:
    const json& at(const std::string& name) {
        auto it = object_.find(name);
        if (it == object_.end())
            throw SaveJsonError(where_ + " lacks the member \"" + name + "\"");
        used_.insert(name);
        return *it;
    }

    const json& object_;
    std::string where_;
    std::set<std::string> used_;
};

} // namespace

json SaveToJson(const PlayerData& p) {
    json out = json::object();
    out["coin"] = p.coin;
    out["diamond"] = p.diamond;
    out["egg"] = p.egg;
    out["wool"] = p.wool;
    out["milk"] = p.milk;
    out["houseLevel"] = p.houseLevel;
    out["dayCounting"] = p.dayCounting;
    out["mergeCouting"] = p.mergeCouting;
    out["questList"] = listJson(*p.questList, [](const PlayerQuestData& q) {
        return json{{"<QuestID>k__BackingField", q.QuestID()},
                    {"activeType", static_cast<int32_t>(q.activeType)},
                    {"currentValue", q.currentValue}};
    });
    out["petList"] = listJson(*p.petList, [](const PlayerPetData& e) {
        return json{{"<PetID>k__BackingField", e.PetID()},
                    {"isActiveLevelUp", e.isActiveLevelUp},
                    {"level", e.level},
                    {"price", e.price},
                    {"damageAttack", e.damageAttack}};
    });
    out["animalList"] = listJson(*p.animalList, [](const PlayerAnimal& a) {
        return json{{"<AnimalID>k__BackingField", a.AnimalID()}};
    });
    out["animalCatchedList"] = listJson(*p.animalCatchedList, [](const PlayerCatchedAnimal& a) {
        return json{{"<AnimalCatchedID>k__BackingField", a.AnimalCatchedID()}};
    });
    out["archivementList"] = listJson(*p.archivementList, [](const PlayerArchivementData& a) {
        return json{{"currentValue", a.currentValue},
                    {"level", a.level},
                    {"<ArchivementID>k__BackingField", a.ArchivementID()}};
    });
    out["animalPriceData"] = listJson(*p.animalPriceData, [](const PlayerAnimalPriceData& a) {
        return json{{"<AnimalID>k__BackingField", a.AnimalID()},
                    {"isActiveAddPrice", a.isActiveAddPrice},
                    {"currentPrice", a.currentPrice}};
    });
    return out;
}

json SaveToJson(const OfflineTime& t) {
    return json{{"savetime", t.savetime ? json(*t.savetime) : json(nullptr)}};
}

json SaveToJson(const TutorialData& t) {
    return json{{"tutorialIndex", t.tutorialIndex}};
}

json SaveToJson(const AnySave& save) {
    return std::visit([](const auto& record) { return SaveToJson(*record); }, save);
}

AnySave SaveFromJson(SaveKind kind, const json& input) {
    if (kind == SaveKind::Time) {
        Fields f(input, "OfflineTime");
        auto t = std::make_shared<OfflineTime>();
        t->savetime = f.Text("savetime");
        f.Done();
        return t;
    }
    if (kind == SaveKind::Tutorial) {
        Fields f(input, "TutorialData");
        auto t = std::make_shared<TutorialData>();
        t->tutorialIndex = f.Int32("tutorialIndex");
        f.Done();
        return t;
    }
    Fields f(input, "PlayerData");
    auto p = std::make_shared<PlayerData>();
    p->coin = f.Int32("coin");
    p->diamond = f.Int32("diamond");
    p->egg = f.Int32("egg");
    p->wool = f.Int32("wool");
    p->milk = f.Int32("milk");
    p->houseLevel = f.Int32("houseLevel");
    p->dayCounting = f.Int32("dayCounting");
    p->mergeCouting = f.Int32("mergeCouting");
    // Entries are built through their constructors and then given the stored values directly, so
    // no clamp applies: the JSON is taken as a file's contents.
    p->questList = f.ListOf<PlayerQuestData>("questList", [](Fields& e) {
        auto q = std::make_shared<PlayerQuestData>(e.Int32("<QuestID>k__BackingField"), 0, ActiveType::None);
        q->activeType = static_cast<ActiveType>(e.Int32("activeType"));
        q->currentValue = e.Int32("currentValue");
        return q;
    });
    p->petList = f.ListOf<PlayerPetData>("petList", [](Fields& e) {
        auto pet = std::make_shared<PlayerPetData>(e.Int32("<PetID>k__BackingField"), 0, 0, false, 0);
        pet->isActiveLevelUp = e.Boolean("isActiveLevelUp");
        pet->level = e.Int32("level");
        pet->price = e.Int32("price");
        pet->damageAttack = e.Int32("damageAttack");
        return pet;
    });
    p->animalList = f.ListOf<PlayerAnimal>("animalList", [](Fields& e) {
        return std::make_shared<PlayerAnimal>(e.Int32("<AnimalID>k__BackingField"));
    });
    p->animalCatchedList = f.ListOf<PlayerCatchedAnimal>("animalCatchedList", [](Fields& e) {
        return std::make_shared<PlayerCatchedAnimal>(e.Int32("<AnimalCatchedID>k__BackingField"));
    });
    p->archivementList = f.ListOf<PlayerArchivementData>("archivementList", [](Fields& e) {
        const int32_t value = e.Int32("currentValue");
        const int32_t level = e.Int32("level");
        auto a = std::make_shared<PlayerArchivementData>(e.Int32("<ArchivementID>k__BackingField"), level, 0);
        a->currentValue = value;
        return a;
    });
    p->animalPriceData = f.ListOf<PlayerAnimalPriceData>("animalPriceData", [](Fields& e) {
        auto a = std::make_shared<PlayerAnimalPriceData>(e.Int32("<AnimalID>k__BackingField"), false, 0);
        a->isActiveAddPrice = e.Boolean("isActiveAddPrice");
        a->currentPrice = e.Int32("currentPrice");
        return a;
    });
    f.Done();
    return p;
}

} // namespace nightfold
