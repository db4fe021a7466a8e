/*
 * Gives the component registry the names under which UI data refers to enum values and component
 * types, and binds the fields of PointerEvents. The enums go in first, each as a table of text and
 * value, then the components, each by its type alone. Nothing is kept here: the registry passed in
 * holds the result. The strings are the outside names, and they stay as they are when a C++ name
 * changes.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CompactLayout.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace nf::ui {

// The pairs are written by hand, so a value added to one of these C++ enums is not known here
// until its table grows with it. A new component type likewise needs its own add line further
// down.
void registerUiComponents(ComponentRegistry& registry) {
    registry.addEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                {"UpperCenter", TextAnchor::UpperCenter},
                                                {"UpperRight", TextAnchor::UpperRight},
                                                {"MiddleLeft", TextAnchor::MiddleLeft},
                                                {"MiddleCenter", TextAnchor::MiddleCenter},
                                                {"MiddleRight", TextAnchor::MiddleRight},
                                                {"LowerLeft", TextAnchor::LowerLeft},
                                                {"LowerCenter", TextAnchor::LowerCenter},
                                                {"LowerRight", TextAnchor::LowerRight}});
    // The registered name has to stand without its C++ scope, so it carries a prefix:
    // Canvas::RenderMode goes in as CanvasRenderMode, and Image::Type below as ImageType.
    registry.addEnum<Canvas::RenderMode>(
        "CanvasRenderMode",
        {{"ScreenSpace", Canvas::RenderMode::ScreenSpace}, {"World", Canvas::RenderMode::World}});
    registry.addEnum<Image::Type>(
        "ImageType",
        {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    registry.addEnum<Image::FillMethod>("FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                       {"Vertical", Image::FillMethod::Vertical}});
    registry.addEnum<Text::HorizontalOverflow>(
        "HorizontalOverflow",
        {{"Wrap", Text::HorizontalOverflow::Wrap}, {"Overflow", Text::HorizontalOverflow::Overflow}});
    // Overflow is a value of both overflow enums, so the text alone does not settle which value is
    // meant; the enum's registered name is needed with it.
    registry.addEnum<Text::VerticalOverflow>(
        "VerticalOverflow",
        {{"Truncate", Text::VerticalOverflow::Truncate}, {"Overflow", Text::VerticalOverflow::Overflow}});
    registry.addEnum<Selectable::Transition>("Transition",
                                             {{"None", Selectable::Transition::None},
                                              {"ColorTint", Selectable::Transition::ColorTint},
                                              {"SpriteSwap", Selectable::Transition::SpriteSwap}});
    registry.addEnum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                            {"RightToLeft", Slider::Direction::RightToLeft},
                                                            {"BottomToTop", Slider::Direction::BottomToTop},
                                                            {"TopToBottom", Slider::Direction::TopToBottom}});
    registry.addEnum<GridLayoutGroup::Axis>("GridAxis", {{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                                         {"Vertical", GridLayoutGroup::Axis::Vertical}});
    registry.addEnum<GridLayoutGroup::Constraint>(
        "GridConstraint", {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                           {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                           {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
    registry.addEnum<ContentSizeFitter::FitMode>(
        "FitMode", {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                    {"MinSize", ContentSizeFitter::FitMode::MinSize},
                    {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
    registry.addEnum<ScrollView::MovementType>("MovementType",
                                               {{"Unrestricted", ScrollView::MovementType::Unrestricted},
                                                {"Clamped", ScrollView::MovementType::Clamped}});

    // Only the type is passed; Toggle, for one, carries its own name in kTypeName and its own
    // describe. Selectable has no line here although its Transition enum is registered above:
    // types built on it, such as Toggle, are listed instead.
    registry.add<RectTransform>();
    registry.add<Canvas>();
    registry.add<CanvasGroup>();
    registry.add<RectMask>();
    registry.add<Image>();
    registry.add<Text>();
    registry.add<Button>();
    registry.add<Toggle>();
    registry.add<ToggleGroup>();
    registry.add<Slider>();
    registry.add<PointerEvents>();
    registry.add<LayoutElement>();
    registry.add<HorizontalLayoutGroup>();
    registry.add<VerticalLayoutGroup>();
    registry.add<GridLayoutGroup>();
    registry.add<CompactLayoutGroup>();
    registry.add<ContentSizeFitter>();
    registry.add<ScrollView>();
}

} // namespace nf::ui

namespace nf::ui {

// Two of the text names differ from their members: onPointerDown is bound to onDown and
// onPointerUp to onUp. Renaming a member leaves the data alone, while changing a string cuts off
// data that uses it.
void PointerEvents::describe(ComponentType& type) {
    type.field("onPointerDown", &PointerEvents::onDown);
    type.field("onPointerUp", &PointerEvents::onUp);
    type.field("onClick", &PointerEvents::onClick);
}

} // namespace nf::ui
