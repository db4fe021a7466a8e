#pragma once
// HUD buttons. A BaseButton follows the time of day: the clock posts OnDayMode or OnNightMode every
// frame, and at night the button cannot open its panel and is drawn through the grey material.
// Subclasses choose in OnStart whether they follow the clock at all.

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class BaseButton : public nf::Component {
public:
    static void describe(nf::ComponentType& type);

    bool canOpen = false; // false until the first day/night event
    nf::Handle<nf::ui::Image> _imageBtt;

    void SetDayNightMode(bool isDay);

protected:
    void awake() override;
    void start() override { OnStart(); }
    // Registers the day and night listeners.
    virtual void OnStart();
};

// The settings button opens its panel day and night and is never greyed.
class SettingButton : public nf::Cloneable<SettingButton, BaseButton> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "SettingButton";
    void UiCallback_OpenSettingButton();

protected:
    void OnStart() override {}
};

// The shop button opens the shop by day only. Its handler keeps the settings button's name.
class ShopButton : public nf::Cloneable<ShopButton, BaseButton> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "ShopButton";
    void UiCallback_OpenSettingButton();
};

} // namespace nightfold
