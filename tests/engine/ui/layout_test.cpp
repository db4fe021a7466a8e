// Layout groups, layout elements and content-size fitting.

#include "UiFixture.h"

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace nf::ui::testing {
namespace {

// Checks where layout groups place their children and how a content-size fitter resizes the group
// around them. Each test builds a small tree under a box pinned by its top-left corner, sets the
// group's fields, runs a frame so that layout happens, and compares the result with numbers worked
// out by hand. Later changes to the tree or the fields get another frame before they are checked.
class LayoutTest : public UiFixture {
protected:
    // A rectangle at the canvas centre with its top-left corner at (left, top) in canvas pixels.
    Object& box(const std::string& name, Vec2 size) {
        // Anchors and pivot are all the top-left corner, so the given size is the real size and a
        // fitter that resizes the box leaves that corner in place.
        return element(name, nullptr, {{0, 1}, {0, 1}, {0, 1}, {100, -100}, size});
    }
    // Offset of a child's rectangle from its parent's top-left corner: x right, y down.
    Vec2 offsetInParent(Object& child) {
        const Rect c = rectOf(child).worldBounds();
        const Rect p = rectOf(*child.parent()).worldBounds();
        // World y grows upward, so the offset down is the parent's top edge minus the child's: 980
        // - 960 gives 20.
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
    // The height of 999 makes a mistake plain: if this child or the hidden one took a slot, the
    // sums below would be far off.
    Object& ignored =
        element("Ignored", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 999}});
    ignored.addComponent<LayoutElement>().ignoreLayout = true;
    Object& hidden = element("Hidden", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 999}});
    hidden.setActive(false);
    Object& b = element("B", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    Object& c = element("C", &list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 30}});
    frame();

    EXPECT_NEAR(rectOf(list).size().y, 20 + 100 + 5 + 50 + 5 + 30 + 20, 0.01f);
    // Each y is the one before plus that child's height and the spacing: 20 + 100 + 5 = 125, then
    // 125 + 50 + 5 = 180.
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
    // The shown child keeps its place between A and B, so B moves from 125 down to 1129.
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
    // The two gaps take 20. A row of 600 leaves 580, and the 300 preferred by the first two cells
    // leaves 280 for the flexible one. A row of 200 leaves 180 for the 300 asked, so those cells
    // shrink by 0.6 to 60 and 120 and the third gets nothing.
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
    // Seven cells in three columns make three rows: 3 * 100 + 2 * 10 = 320 wide and 3 * 80 + 2 *
    // 10 = 260 high.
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
    // The fitter left the width at 320 and no longer sets it, so it is put back to 450 here. Four
    // columns need 430 and five would need 540, so cell 4 starts the second row and two rows make
    // 170.
    rectOf(grid).setSizeDelta({450, 10});
    frame();
    EXPECT_NEAR(offsetInParent(*cells[3]).x, 330, 0.01f);
    EXPECT_NEAR(offsetInParent(*cells[4]).y, 90, 0.01f);
    EXPECT_NEAR(rectOf(grid).size().y, 170, 0.01f);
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
    // With the cap off, the text's own width decides the box, which ends up 20 of padding wider on
    // each side.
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
    // The box's height depends on how the text wraps at the capped width, so the lines are counted
    // from a layout at 400.
    const TextLayout lines = text.layoutFor(400);
    EXPECT_GE(lines.lines.size(), 3u);
    EXPECT_NEAR(rectOf(tip).size().y, float(lines.lines.size()) * text.font()->lineHeight(30) + 40, 0.01f);
}

} // namespace
} // namespace nf::ui::testing
