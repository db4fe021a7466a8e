#include "game/ui/BaseButton.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataHolder.h"
#include "game/services/CallbackSystemHandler.h"

namespace nightfold {

using Bus = CallbackSystemExtension;

// canOpen is not a template field: a button may only open once the clock has said it is day.
void BaseButton::describe(nf::ComponentType&) {}

void BaseButton::awake() {
    _imageBtt = object().getComponent<nf::ui::Image>();
}

void BaseButton::OnStart() {
    auto listen = [this](EventID id, int n, bool isDay) {
        Bus::RegisterEvent(this, id, n, [this, isDay](const Payload&) { SetDayNightMode(isDay); });
    };
    listen(EventID::OnDayMode, 1, true);
    listen(EventID::OnNightMode, 2, false);
}

void BaseButton::SetDayNightMode(bool isDay) {
    canOpen = isDay;
    if (nf::ui::Image* image = _imageBtt.get())
        // By night the grey material, when the package has it; by day the widget's own look.
        image->grey = !isDay && DataHolder::GetGreyMaterial() != nullptr;
}

void SettingButton::describe(nf::ComponentType& type) {
    BaseButton::describe(type);
    type.method("UiCallback_OpenSettingButton", &SettingButton::UiCallback_OpenSettingButton);
}

void SettingButton::UiCallback_OpenSettingButton() {
    Bus::PostEvent(this, EventID::OnOpenSettingUI);
}

void ShopButton::describe(nf::ComponentType& type) {
    BaseButton::describe(type);
    type.method("UiCallback_OpenSettingButton", &ShopButton::UiCallback_OpenSettingButton);
}

void ShopButton::UiCallback_OpenSettingButton() {
    if (canOpen)
        Bus::PostEvent(this, EventID::OnOpenShopUI);
}

} // namespace nightfold
