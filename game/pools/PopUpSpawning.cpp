/*
 * Turns a pop-up's amount into its label, and registers by name the callback that ends it.
 */
#include "game/pools/PopUpSpawning.h"

#include "engine/core/ComponentRegistry.h"

namespace nightfold {

void ItemBase::describe(nf::ComponentType& type) {
    type.method("UiCallback_InActiveItem", &ItemBase::UiCallback_InActiveItem);
}

void PopUpSpawning::describe(nf::ComponentType& type) {
    ItemBase::describe(type);
    type.field("_valueText", &PopUpSpawning::_valueText);
}

void PopUpSpawning::Setup(int32_t itemValue, bool isProduct) {
    // The string is kept even with no text linked, so ValueText() still reports it.
    value_ = isProduct ? productText + std::to_string(itemValue) : std::to_string(itemValue);
    if (nf::ui::Text* text = _valueText.get())
        text->setText(value_);
}

} // namespace nightfold
