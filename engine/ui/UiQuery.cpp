#include "engine/ui/UiQuery.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace nf {

std::optional<Vec2> uiScreenPoint(Runtime& runtime, std::string_view path) {
    Object* object = runtime.find(path);
    if (!object)
        return std::nullopt;
    auto* rect = object->getComponent<ui::RectTransform>();
    if (!rect || !rect->canvas())
        return std::nullopt;
    runtime.system<ui::UiSystem>().layout();
    return rect->screenCenter();
}

} // namespace nf
