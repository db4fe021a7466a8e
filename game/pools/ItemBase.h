#pragma once
// The base of pooled item objects on the farm (collectable items, pop-ups, effects): whatever ends
// an item's life (its pick-up, or an animation of its own) calls UiCallback_InActiveItem, which
// hands the object back to its pool. It lives beside the pools because giving an object back is
// the pools' rule; the items themselves sit in game/items above.

#include "engine/core/Object.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class ItemBase : public nf::Component {
public:
    static void describe(nf::ComponentType& type);
    virtual void UiCallback_InActiveItem() { object().setActive(false); }
};

} // namespace nightfold

namespace nightfold {

// A pooled effect (the tap burst): its animation ends by handing it back to the pool.
class ItemEffect : public nf::Cloneable<ItemEffect, ItemBase> {
public:
    static void describe(nf::ComponentType& type) { ItemBase::describe(type); }
    static constexpr std::string_view kTypeName = "ItemEffect";
};

} // namespace nightfold
