#pragma once
// A slider: a value between a minimum and a maximum shown by a fill (the loading bar) and, when
// there is one, a handle the player can drag. Values outside the range are clamped into it.

#include "engine/ui/Selectable.h"

namespace nf::ui {

class Slider : public Cloneable<Slider, Selectable>, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "Slider";
    Slider() { transition = Transition::None; }

    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    // Stretched from the start to the value (inside its parent, the fill area).
    Handle<RectTransform> fillRect;
    // Placed at the value (inside its parent, the handle's slide area).
    Handle<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return clampValue(value_); }
    void setValue(float v);
    // Sets the value without telling the listeners.
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void onPointerDown(const PointerEvent& event) override;
    void onBeginDrag(const PointerEvent&) override {}
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent&) override {}
    void beforeLayout() override { syncVisuals(); }

private:
    float clampValue(float v) const;
    void syncVisuals();
    void setFromPointer(Vec2 canvasPoint);

    float value_ = 0;
};

} // namespace nf::ui
