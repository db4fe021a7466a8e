#pragma once
// The orthographic camera: shows `orthographicSize` world units above and below its position and
// as much across as the screen's aspect allows (or a fixed aspect). The scene's main camera is the
// active camera tagged "MainCamera", else the first active camera; screen points are pixels from
// the window's bottom-left, as Input reports them.

#include "engine/core/ComponentList.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList.h"

namespace nf {

class Camera : public Cloneable<Camera> {
public:
    static void describe(ComponentType& type);

    // None when no camera is active.
    static Camera* main(Runtime& runtime);

    float orthographicSize() const { return size_; }
    void setOrthographicSize(float size) { size_ = size > 0.001f ? size : 0.001f; }
    // Width over height: the fixed one when set, else the screen's.
    float aspect() const;
    void setAspect(float aspect) { fixedAspect_ = aspect; }
    void resetAspect() { fixedAspect_ = 0; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }

    Vec2 screenSize() const;
    Vec3 screenToWorldPoint(Vec2 screen) const;
    Vec2 worldToScreenPoint(Vec3 world) const;
    render::View view() const;

    static constexpr std::string_view kTypeName = "Camera";
    size_t& systemSlot() { return slot_.value; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float size_ = 5;
    float fixedAspect_ = 0;
    Color background_{0.45f, 0.72f, 0.35f, 1};
    ListSlot slot_;
};

} // namespace nf
