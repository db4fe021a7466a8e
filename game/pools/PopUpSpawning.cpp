#include "game/pools/PopUpSpawning.h"

#include "engine/assets/ComponentRegistry.h"

namespace nightfold {

void PopUpSpawning::describe(nf::ComponentType& type) {
    type.field("_valueText", &PopUpSpawning::_valueText);
    type.method("UiCallback_InActiveItem", &PopUpSpawning::UiCallback_InActiveItem);
}

void PopUpSpawning::Setup(int32_t itemValue, bool isProduct) {
    value_ = isProduct ? productText + std::to_string(itemValue) : std::to_string(itemValue);
    if (nf::ui::Text* text = _valueText.get())
        text->setText(value_);
}

} // namespace nightfold
