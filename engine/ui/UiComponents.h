#pragma once
// Registers the UI's components and enums with a component registry, so that UI templates name
// them ("Image", "Button", "VerticalLayoutGroup", ...) and buttons bind methods by name.

namespace nf {
class ComponentRegistry;
}

namespace nf::ui {

void registerUiComponents(ComponentRegistry& registry);

} // namespace nf::ui
