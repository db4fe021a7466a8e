// Layout groups, layout elements and content-size fitting.

#include "UiFixture.h"

#include "engine/ui/CompactLayout.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <functional>
#include <vector>

namespace nf::ui::testing {
namespace {

class LayoutTest : public UiFixture {
protected:
    // A rectangle at the canvas centre with its top-left corner at (left, top) in canvas pixels.
    Object& box(const std::string& name, Vec2 size) {
        return element(name, nullptr, {{0, 1}, {0, 1}, {0, 1}, {100, -100}, size});
    }
    // Makes `box` wrap what it holds, as a tool-tip does: a column with padding, sized to its content.
    static Object& wrapping(Object& box, float padding) {
        auto& group = box.addComponent<VerticalLayoutGroup>();
        group.padding = {padding, padding, padding, padding};
        group.controlChildWidth = group.controlChildHeight = true;
        auto& fitter = box.addComponent<ContentSizeFitter>();
        fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        return box;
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
    Object& tip = wrapping(box("Tip", {10, 10}), 20);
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

// The UI lays a canvas out again only where its layout keys changed. Two copies of one canvas take
// the same random changes frame after frame: texts, sizes, anchored positions, moves through the
// transform, objects shown and hidden, reordered and moved to other parents, layout elements,
// group and fitter fields, fonts, sprites, rectangles kept in the safe area or shrunk to fit, the
// window, its points and its safe area. The second is made to lay out in full every
// frame (its root's scale is knocked each frame and its layout puts it back), as every canvas once
// did; every rectangle and position of the first must be the second's, bit for bit.
TEST_F(LayoutTest, LayingOutOnlyWhatChangedMatchesLayingOutEverythingEveryFrame) {
    auto sprite = std::make_shared<render::Sprite>();
    sprite->width = 64;
    sprite->height = 32;
    Object& panel = box("Panel", {400, 10});
    auto& column = panel.addComponent<VerticalLayoutGroup>();
    column.spacing = 4;
    column.controlChildWidth = column.childForceExpandWidth = true;
    panel.addComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) {
        Object& row = element("Row" + std::to_string(i), &panel,
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, 40}});
        auto& line = row.addComponent<HorizontalLayoutGroup>();
        line.controlChildWidth = line.controlChildHeight = true;
        element("Icon", &row).addComponent<Image>().sprite = sprite;
        Object& label = element("Label", &row);
        label.addComponent<Text>().setText("Hen " + std::to_string(i));
        label.addComponent<LayoutElement>().flexibleWidth = 1;
    }
    Object& free = element("Free", nullptr, {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {300, 200}});
    element("Arrow", &free, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 10}, {20, 20}});
    element("Value", &free, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 50}}).addComponent<Text>().setText("0");
    Object& body = element("Body", &wrapping(element("Tip", &free), 8));
    body.addComponent<Text>().setText("Lays an egg every little while; tap the egg to collect it.");
    body.addComponent<LayoutElement>().preferredWidth = 200; // the tip wraps at its cap

    auto& canvas = *canvasObject->getComponent<Canvas>();
    canvas.minPointsPerPixel = 0.5f; // a small window makes the canvas smaller than the reference
    canvas.minimumSize = {1200, 700};
    free.getComponent<RectTransform>()->setKeepsInSafeArea(true); // a HUD corner
    Object& copy = runtime.instantiate(*canvasObject);
    std::vector<Object*> a, b; // the same objects of the two canvases, in tree order
    std::function<void(Object&, std::vector<Object*>&)> list = [&](Object& o, std::vector<Object*>& out) {
        out.push_back(&o);
        for (size_t i = 0; i < o.childCount(); ++i)
            list(o.child(i), out);
    };
    list(*canvasObject, a);
    list(copy, b);
    ASSERT_EQ(a.size(), b.size());

    Random rnd(3);
    const char* words[] = {"Egg", "Wool", "Milk", "A golden egg, rare and bright", "", "99 999 999"};
    // Each kind of change goes to an object it can change.
    auto target = [&](int kind, int pick) -> size_t {
        std::vector<size_t> fit;
        for (size_t i = 1; i < a.size(); ++i) {
            const Object& o = *a[i];
            const bool fits = kind == 0 || kind == 8 ? o.getComponent<Text>() != nullptr
                              : kind == 5            ? o.getComponent<LayoutElement>() != nullptr
                              : kind == 6  ? o.getComponent<HorizontalOrVerticalLayoutGroup>() != nullptr
                              : kind == 9  ? o.getComponent<ContentSizeFitter>() != nullptr
                              : kind == 10 ? o.getComponent<Image>() != nullptr
                                           : true;
            if (fits)
                fit.push_back(i);
        }
        return fit[size_t(pick) % fit.size()];
    };
    auto change = [&](int kind, float value, int pick) {
        const size_t at = target(kind, pick);
        for (std::vector<Object*>* side : {&a, &b}) {
            Object& o = *(*side)[at];
            RectTransform* r = o.getComponent<RectTransform>();
            switch (kind) {
            case 0:
                if (auto* t = o.getComponent<Text>())
                    t->setText(words[pick % 6]);
                break;
            case 1:
                r->setSizeDelta({value, value / 2});
                break;
            case 2:
                r->setAnchoredPosition({value, -value});
                break;
            case 3:
                o.transform().setLocalPosition({value, value, 0}); // a tool-tip moved to a point
                break;
            case 4:
                o.setActive(!o.activeSelf());
                break;
            case 5:
                if (auto* e = o.getComponent<LayoutElement>())
                    e->preferredWidth = value;
                break;
            case 6:
                if (auto* g = o.getComponent<HorizontalOrVerticalLayoutGroup>())
                    g->spacing = value / 10;
                break;
            case 7:
                o.setSiblingIndex(size_t(pick % 3));
                break;
            case 8:
                if (auto* t = o.getComponent<Text>())
                    t->fontSize = 20 + float(pick % 30);
                break;
            case 9:
                if (auto* f = o.getComponent<ContentSizeFitter>())
                    f->setEnabled(!f->enabled());
                break;
            case 10:
                if (auto* i = o.getComponent<Image>())
                    i->sprite = pick % 2 ? sprite : nullptr;
                break;
            case 11: // under another parent of the same canvas, keeping its place on screen
                if (at > 1)
                    o.setParent((*side)[size_t(pick) % at], pick % 2 == 0);
                break;
            case 12:
                if (pick % 3 == 0)
                    r->setKeepsInSafeArea(!r->keepsInSafeArea());
                else if (pick % 3 == 1)
                    r->setShrinksToFit(!r->shrinksToFit());
                else
                    r->setFitMargin({value / 10, value / 20});
                break;
            }
        }
    };
    for (int frame = 0; frame < 3000; ++frame) {
        // Mostly one change on a canvas that has settled, now and then several at once.
        const int changes = frame % 3 ? 0 : frame % 30 ? 1 : 3;
        for (int i = 0; i < changes; ++i)
            change(rnd.range(0, 13), rnd.range(10.0f, 300.0f), rnd.range(0, 1000));
        if (frame % 97 == 50)
            runtime.setScreenSize(frame % 2 ? Vec2{1280, 720} : Vec2{844, 390});
        // The window's points and safe area may change with its size the same, or alone.
        if (frame % 89 == 20)
            runtime.setPixelsPerPoint(frame % 2 ? 1.0f : 2.0f);
        if (frame % 61 == 30)
            runtime.setSafeArea(frame % 2 ? ScreenInsets{} : ScreenInsets{40, 30, 20, 25});
        copy.transform().setLocalScale({2, 2, 1});
        this->frame();
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(frame) + ", " + a[i]->path());
            ASSERT_EQ(a[i]->transform().localPosition(), b[i]->transform().localPosition());
            if (RectTransform* r = a[i]->getComponent<RectTransform>()) {
                const RectTransform& s = *b[i]->getComponent<RectTransform>();
                ASSERT_EQ(r->rect(), s.rect());
                ASSERT_EQ(r->sizeDelta(), s.sizeDelta());
                ASSERT_EQ(r->anchoredPosition(), s.anchoredPosition());
            }
        }
    }
}

} // namespace
} // namespace nf::ui::testing
