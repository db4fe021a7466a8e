// Layout groups, layout elements and content-size fitting.

#include "UiFixture.h"

#include "engine/ui/CompactLayout.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace nf::ui::testing {
namespace {

class LayoutTest : public UiFixture {
protected:
    // A rectangle at the canvas centre with its top-left corner at (left, top) in canvas pixels.
    Object& box(const std::string& name, Vec2 size) {
        return element(name, nullptr, {{0, 1}, {0, 1}, {0, 1}, {100, -100}, size});
    }
    // Offset of a child's rectangle from its parent's top-left corner: x right, y down.
    Vec2 offsetInParent(Object& child) {
        const Rect c = rectOf(child).worldBounds();
        const Rect p = rectOf(*child.parent()).worldBounds();
        return {c.x - p.x, (p.y + p.height) - (c.y + c.height)};
    }
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenAndTheFitterWrapsThem) {
    Object& list = box("List", {300, 10});
    auto& group = list.addComponent<VerticalLayoutGroup>();
    group.padding = {10, 10, 20, 20};
    group.spacing = 5;
    group.controlChildWidth = true;
    group.childForceExpandWidth = true; // stretch across; without it a child with no width asks for none
    list.addComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Object& a = element("A", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 100}});
    Object& ignored =
        element("Ignored", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 999}});
    ignored.addComponent<LayoutElement>().ignoreLayout = true;
    Object& hidden = element("Hidden", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 999}});
    hidden.setActive(false);
    Object& b = element("B", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    Object& c = element("C", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 30}});
    frame();

    EXPECT_NEAR(rectOf(list).size().y, 20 + 100 + 5 + 50 + 5 + 30 + 20, 0.01f);
    const struct {
        Object* child;
        Vec2 offset;
        float height;
    } expected[] = {{&a, {10, 20}, 100}, {&b, {10, 125}, 50}, {&c, {10, 180}, 30}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.child->name());
        EXPECT_NEAR(offsetInParent(*e.child).x, e.offset.x, 0.01f);
        EXPECT_NEAR(offsetInParent(*e.child).y, e.offset.y, 0.01f);
        EXPECT_NEAR(rectOf(*e.child).size().x, 280, 0.01f) << "width is the group's, less padding";
        EXPECT_NEAR(rectOf(*e.child).size().y, e.height, 0.01f) << "height is the child's own";
    }

    // A slot shown later (a pooled row coming back) joins the column and the list grows.
    hidden.setActive(true);
    frame();
    EXPECT_NEAR(rectOf(list).size().y, 230 + 999 + 5, 0.01f);
    EXPECT_NEAR(offsetInParent(b).y, 20 + 100 + 5 + 999 + 5, 0.01f);
}

TEST_F(LayoutTest, HorizontalGroupSharesRoomByPreferredAndFlexibleSizes) {
    Object& row = box("Row", {600, 100});
    auto& group = row.addComponent<HorizontalLayoutGroup>();
    group.spacing = 10;
    group.controlChildWidth = true;
    group.controlChildHeight = true;
    group.childAlignment = TextAnchor::MiddleLeft;
    std::vector<Object*> cells;
    const struct { float preferred, flexible; } asks[] = {{100, -1}, {200, -1}, {-1, 1}};
    for (const auto& ask : asks) {
        Object& cell = element("Cell" + std::to_string(cells.size()), &row);
        auto& e = cell.addComponent<LayoutElement>();
        e.preferredWidth = ask.preferred;
        e.flexibleWidth = ask.flexible;
        e.preferredHeight = 40;
        cells.push_back(&cell);
    }
    const struct {
        float rowWidth;
        float x[3], w[3];
    } cases[] = {
        {600, {0, 110, 320}, {100, 200, 280}}, // the flexible cell takes what is left
        {200, {0, 70, 200}, {60, 120, 0}},     // too narrow: sizes shrink toward their minimum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowWidth);
        rectOf(row).setSizeDelta({c.rowWidth, 100});
        frame();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(offsetInParent(*cells[i]).x, c.x[i], 0.01f) << i;
            EXPECT_NEAR(rectOf(*cells[i]).size().x, c.w[i], 0.01f) << i;
            EXPECT_NEAR(rectOf(*cells[i]).size().y, 40, 0.01f);
            EXPECT_NEAR(offsetInParent(*cells[i]).y, 30, 0.01f) << "centred in the row's height";
        }
    }
}

TEST_F(LayoutTest, GridFillsRowsByColumnCountOrByWidth) {
    Object& grid = box("Grid", {450, 10});
    auto& g = grid.addComponent<GridLayoutGroup>();
    g.cellSize = {100, 80};
    g.spacing = {10, 10};
    g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g.constraintCount = 3;
    auto& fitter = grid.addComponent<ContentSizeFitter>();
    fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<Object*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(&element("Cell" + std::to_string(i), &grid));
    frame();
    EXPECT_NEAR(rectOf(grid).size().x, 320, 0.01f);
    EXPECT_NEAR(rectOf(grid).size().y, 260, 0.01f);
    EXPECT_NEAR(offsetInParent(*cells[4]).x, 110, 0.01f);
    EXPECT_NEAR(offsetInParent(*cells[4]).y, 90, 0.01f);
    EXPECT_NEAR(offsetInParent(*cells[6]).x, 0, 0.01f);
    EXPECT_NEAR(offsetInParent(*cells[6]).y, 180, 0.01f);
    EXPECT_NEAR(rectOf(*cells[6]).size().x, 100, 0.01f);

    // As many columns as fit the width.
    g.constraint = GridLayoutGroup::Constraint::Flexible;
    fitter.horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    rectOf(grid).setSizeDelta({450, 10});
    frame();
    EXPECT_NEAR(offsetInParent(*cells[3]).x, 330, 0.01f);
    EXPECT_NEAR(offsetInParent(*cells[4]).y, 90, 0.01f);
    EXPECT_NEAR(rectOf(grid).size().y, 170, 0.01f);
}

TEST_F(LayoutTest, AShortViewGivesItsGridShortCellsAndTheirSlotsTheirCompactPlaces) {
    // A list's view, its grid of slots, and in each slot a picture above a button; side by side
    // when the slot is short.
    Object& view = box("View", {900, 400});
    Object& grid = element("Grid", &view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto& g = grid.addComponent<GridLayoutGroup>();
    g.cellSize = {200, 300};
    g.shortCellSize = {280, 150};
    g.spacing = {10, 10};
    g.padding = {0, 0, 20, 30};
    grid.addComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<Object*> slots;
    for (int i = 0; i < 3; ++i) {
        Object& slot = element("Slot" + std::to_string(i), &grid);
        auto& compact = slot.addComponent<CompactLayoutGroup>();
        compact.compactBelow = 300;
        CompactLayoutGroup::Placement left;
        left.anchorMin = left.anchorMax = left.pivot = Vec2{0, 0.5f};
        left.anchoredPosition = Vec2{10, 0};
        CompactLayoutGroup::Placement right;
        right.anchorMin = right.anchorMax = right.pivot = Vec2{1, 0.5f};
        right.anchoredPosition = Vec2{-10, 0};
        right.sizeDelta = Vec2{120, 96};
        compact.compact = {{"Picture", left}, {"Button", right}};
        element("Picture", &slot, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {150, 120}});
        element("Button", &slot, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {180, 92}});
        slots.push_back(&slot);
    }
    Object& picture = *slots[1]->find("Picture");
    Object& button = *slots[1]->find("Button");

    const struct {
        float viewHeight;
        Vec2 cell;
        float secondX;                                 // the second slot's offset in the grid
        Vec2 picture, pictureSize, button, buttonSize; // offsets in the slot
    } cases[] = {
        // Room for a whole cell (400 less 50 of padding): the slots as they are made.
        {400, {200, 300}, 210, {25, 20}, {150, 120}, {10, 188}, {180, 92}},
        {350, {200, 300}, 210, {25, 20}, {150, 120}, {10, 188}, {180, 92}},
        // Less: short cells as tall as the room, the slots' compact places.
        {349, {280, 299}, 290, {10, 89.5f}, {150, 120}, {150, 101.5f}, {120, 96}},
        {230, {280, 180}, 290, {10, 30}, {150, 120}, {150, 42}, {120, 96}},
        // Never lower than the short cell: the list scrolls.
        {120, {280, 150}, 290, {10, 15}, {150, 120}, {150, 27}, {120, 96}},
        // And back: every place as it was made.
        {400, {200, 300}, 210, {25, 20}, {150, 120}, {10, 188}, {180, 92}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.viewHeight));
        rectOf(view).setSizeDelta({900, c.viewHeight});
        frame();
        EXPECT_NEAR(rectOf(*slots[1]).size().x, c.cell.x, 0.01f);
        EXPECT_NEAR(rectOf(*slots[1]).size().y, c.cell.y, 0.01f);
        EXPECT_NEAR(offsetInParent(*slots[1]).x, c.secondX, 0.01f);
        EXPECT_NEAR(rectOf(grid).size().y, 20 + c.cell.y + 30, 0.01f) << "the slots in one row";
        EXPECT_NEAR(offsetInParent(picture).x, c.picture.x, 0.01f);
        EXPECT_NEAR(offsetInParent(picture).y, c.picture.y, 0.01f);
        EXPECT_NEAR(rectOf(picture).size().x, c.pictureSize.x, 0.01f);
        EXPECT_NEAR(rectOf(picture).size().y, c.pictureSize.y, 0.01f);
        EXPECT_NEAR(offsetInParent(button).x, c.button.x, 0.01f);
        EXPECT_NEAR(offsetInParent(button).y, c.button.y, 0.01f);
        EXPECT_NEAR(rectOf(button).size().x, c.buttonSize.x, 0.01f);
        EXPECT_NEAR(rectOf(button).size().y, c.buttonSize.y, 0.01f);
    }
}

TEST_F(LayoutTest, TipBoxShrinksToShortTextAndWrapsLongTextAtItsCap) {
    Object& tip = box("Tip", {10, 10});
    auto& group = tip.addComponent<VerticalLayoutGroup>();
    group.padding = {20, 20, 20, 20};
    group.controlChildWidth = group.controlChildHeight = true;
    auto& fitter = tip.addComponent<ContentSizeFitter>();
    fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Object& body = element("Body", &tip);
    auto& text = body.addComponent<Text>();
    text.fontSize = 30;
    auto& cap = body.addComponent<LayoutElement>();
    cap.preferredWidth = 400;

    text.setText("Hen");
    cap.setEnabled(false);
    frame();
    const float shortWidth = text.preferredWidth();
    EXPECT_GT(shortWidth, 20);
    EXPECT_NEAR(rectOf(tip).size().x, shortWidth + 40, 0.01f);
    EXPECT_NEAR(rectOf(tip).size().y, text.font()->lineHeight(30) + 40, 0.01f);

    text.setText("Lays an egg every little while; tap the egg to put it in your basket.");
    cap.setEnabled(true);
    frame();
    EXPECT_NEAR(rectOf(tip).size().x, 440, 0.01f);
    const TextLayout lines = text.layoutFor(400);
    EXPECT_GE(lines.lines.size(), 3u);
    EXPECT_NEAR(rectOf(tip).size().y, float(lines.lines.size()) * text.font()->lineHeight(30) + 40, 0.01f);
}

} // namespace
} // namespace nf::ui::testing
