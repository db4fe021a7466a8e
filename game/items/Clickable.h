#pragma once
// The tappable objects of the farm that open panels: the animal house (the shop), the market stall
// and the bonus barrel. Each tests a press against its own physics layers, follows the day and night
// events (all three close by night) and decides by the tutorial's progress whether it may open.

#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"

#include <string>

namespace nf {
class ComponentType;
namespace ui {
class Text;
}
} // namespace nf

namespace nightfold {

class Clickable : public nf::Component {
public:
    static void describe(nf::ComponentType& type);

    virtual void OnStart();
    virtual void OnClickEvent() {}
    virtual void OnDayMode() {}
    virtual void OnNightMode() {}

    bool CanOpen() const { return canOpen; }

    nf::LayerMask filterMask{0};
    bool canOpen = false;

protected:
    void start() override;
    void update() override;
};

class AnimalShopHouse : public nf::Cloneable<AnimalShopHouse, Clickable> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AnimalShopHouse";

    void OnClickEvent() override;
    void OnDayMode() override;
    void OnNightMode() override;

    nf::Handle<nf::ui::Text> _boardText;
    static inline const std::string openText = "OPEN";
    static inline const std::string closeText = "CLOSE";
};

class StoreBox : public nf::Cloneable<StoreBox, Clickable> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "StoreBox";

    void OnClickEvent() override;
    void OnDayMode() override { canOpen = true; }
    void OnNightMode() override { canOpen = false; }
};

class BarrelReward : public nf::Cloneable<BarrelReward, Clickable> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "BarrelReward";

    void OnStart() override;
    void OnClickEvent() override;
    void OnDayMode() override { canOpen = true; }
    void OnNightMode() override { canOpen = false; }
    void OnInActiveBarrel();
};

} // namespace nightfold
