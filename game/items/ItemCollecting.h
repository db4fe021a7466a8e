#pragma once
// A collectable item: an egg, wool or milk (or their rare forms), a coin or a diamond lying on the
// farm. A tap or the rabbit's touch starts its pick-up: the item shows its value in a pop-up, flies
// half the remaining way to its HUD counter each frame, then credits the player, posts the matching
// event and, for products, counts toward quests and achievements.
//
// A pick-up runs once: a second tap or touch on an item already in flight is refused, so an item is
// never credited twice.

#include "engine/core/Routine.h"
#include "game/content/Enums.h"
#include "game/pools/ItemBase.h"
#include "game/pools/PoolActors.h"

#include <string>

namespace nightfold {

class ItemCollecting : public nf::Cloneable<ItemCollecting, ItemBase>, public CollectableItem {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "ItemCollecting";

    // ---- what the spawner and the queries read
    bool IsCollected() const override { return isCollected_; }
    void SetIsCollected(bool collected) override { isCollected_ = collected; }
    int32_t ItemValue() const override { return itemValue_; }
    void SetItemValue(int32_t value) override { itemValue_ = value; }
    ItemType GetItemType() const override { return _itemType; }
    nf::Vec2 Position() const;

    void PickUpItem();
    void AddItem(ItemType itemType, int32_t itemValue);
    void DetectItemType();
    // Starts the pick-up unless one is already under way; false when refused.
    bool StartPickUp();

    float _speed = 0.5f;
    ItemType _itemType = ItemType::None;
    nf::Vec2 _targetPos{0, 0};
    static inline const std::string tagCollecter = "Collecter";
    // Items lying on the farm are drawn above the creatures (their pictures' sorting order); they
    // rest at this depth, in front of every creature, so that a tap goes where the eye sees it.
    static constexpr float kRestDepth = -100;

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onPointerTapped() override;
    void onTriggerEnter(nf::Collider& other) override;

private:
    nf::Routine PickUp();

    int32_t itemValue_ = 1;
    bool isCollected_ = false;
    bool inFlight_ = false;
};

} // namespace nightfold
