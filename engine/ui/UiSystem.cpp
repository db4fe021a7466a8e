/*
 * Lays out and draws the UI canvases and routes the pointer to them, hooked into three phases of
 * the frame. Input handles presses, laying out first so that hits match the current positions;
 * Render lays out and draws the screen canvases; EndOfFrame does the same for the world ones.
 * Layout goes through a plan per canvas, whose keys tell which objects changed, so an unchanged
 * canvas is compared and left alone. Drawing and hit testing walk the same tree in opposite
 * orders. A press is kept in press_ from the pointer's down to its up.
 */
#include "engine/ui/UiSystem.h"
#include "engine/input/Input.h"
#include "engine/render/FrameDrawList.h"

#include "engine/core/Destructions.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerEvents.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace nf::ui {

namespace {

// The targets are gathered before the first call, so a handler that adds or removes components
// does not shift the indices being walked. It also means that a component disabled by an earlier
// handler in the same round is still called.
template <class I> void forEachOn(Object& object, const std::function<void(I&)>& call) {
    std::vector<I*> found;
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.componentAt(i);
        if (!c.isActiveAndEnabled())
            continue;
        if (auto* target = componentCast<I>(&c))
            found.push_back(target);
    }
    for (I* target : found)
        call(*target);
}

// The nearest object at or above `from` (up to the canvas root) with an active component of kind I.
template <class I> Object* findUp(Object* from) {
    // Returns the object and not the component: the callers keep a handle to it and later reach
    // all its handlers of that kind through forEachOn.
    for (Object* o = from; o; o = o->parent()) {
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component& c = o->componentAt(i);
            if (c.isActiveAndEnabled() && componentCast<I>(&c))
                return o;
        }
    }
    return nullptr;
}

bool isRootCanvas(const Canvas& canvas) {
    for (Object* o = canvas.object().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>())
            return false;
    return true;
}

// The rectangle children of an object without a RectTransform lay out in: its parent's, seen from it.
Rect passThrough(const Object& o, const Rect& parentRect) {
    // Only the offset is taken into account. With a parent rectangle starting at x = -50 and an
    // object at x = 10, the children see it start at -60, which is the same place seen from the
    // object.
    const Vec3 p = o.transform().localPosition();
    return {parentRect.x - p.x, parentRect.y - p.y, parentRect.width, parentRect.height};
}

void notify(Object& o, void (LayoutListener::*hook)()) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.componentAt(i);
        if (c.isActiveAndEnabled())
            if (auto* l = componentCast<LayoutListener>(&c))
                (l->*hook)();
    }
}

void resolveTree(Object& o, const Rect& parentRect, bool isRoot) {
    if (!o.activeInHierarchy() || o.isDestroyed())
        return;
    // Listeners run before the rectangle is resolved, so what they change on it still counts in
    // this pass.
    notify(o, &LayoutListener::beforeLayout);
    RectTransform* r = o.getComponent<RectTransform>();
    // The root's rectangle has been set by layoutWhole, and the empty parentRect passed along with
    // isRoot must not replace it.
    if (r && !isRoot)
        r->resolve(parentRect);
    const Rect inner = r ? r->rect() : passThrough(o, parentRect);
    for (size_t i = 0; i < o.childCount(); ++i)
        resolveTree(o.child(i), inner, false);
}

// Bottom-up: what each rectangle asks for on an axis.
void calculateTree(Object& o, int axis) {
    if (!o.activeInHierarchy() || o.isDestroyed())
        return;
    // Children come first, because the sizes a parent asks for can depend on the sizes its
    // children have just stored.
    for (size_t i = 0; i < o.childCount(); ++i)
        calculateTree(o.child(i), axis);
    if (RectTransform* r = o.getComponent<RectTransform>())
        r->setLayoutSizes(axis, computeLayoutSizes(*r, axis));
}

// Top-down: fitters size themselves, groups place their children.
void applyTree(Object& o, int axis, const Rect& parentRect, bool isRoot) {
    if (!o.activeInHierarchy() || o.isDestroyed())
        return;
    RectTransform* r = o.getComponent<RectTransform>();
    if (r) {
        // Resolved again on each axis, since a fitter or group above may have changed the parent
        // rectangle after resolveTree ran.
        if (!isRoot)
            r->resolve(parentRect);
        // The fitter runs before the group, so the group arranges its children in the fitted size.
        // The inner rectangle handed to the children below is read after both for the same reason.
        if (auto* fitter = o.getComponent<ContentSizeFitter>(); fitter && fitter->enabled())
            fitter->fit(*r, axis);
        if (auto* group = o.getComponent<LayoutGroup>(); group && group->enabled()) {
            std::vector<RectTransform*> children;
            layoutChildren(o, children);
            group->arrange(axis, *r, children);
        }
    }
    const Rect inner = r ? r->rect() : passThrough(o, parentRect);
    for (size_t i = 0; i < o.childCount(); ++i)
        applyTree(o.child(i), axis, inner, false);
}

void afterLayoutTree(Object& o) {
    if (!o.activeInHierarchy() || o.isDestroyed())
        return;
    notify(o, &LayoutListener::afterLayout);
    for (size_t i = 0; i < o.childCount(); ++i)
        afterLayoutTree(o.child(i));
}

render::ClipRect intersect(const render::ClipRect& clip, const Rect& r) {
    render::ClipRect out;
    out.enabled = true;
    if (!clip.enabled) {
        out.x0 = r.x;
        out.y0 = r.y;
        out.x1 = r.x + r.width;
        out.y1 = r.y + r.height;
    } else {
        out.x0 = std::max(clip.x0, r.x);
        out.y0 = std::max(clip.y0, r.y);
        // The far edges are held at or beyond the near ones, so clips that do not meet give an
        // empty area and not a negative one. A clip from 0 to 100 met by a rectangle from 150 to
        // 200 gives x0 = 150 and x1 = max(150, 100) = 150.
        out.x1 = std::max(out.x0, std::min(clip.x1, r.x + r.width));
        out.y1 = std::max(out.y0, std::min(clip.y1, r.y + r.height));
    }
    return out;
}

// The context is taken by value: alpha and clip changed here reach the children of this object but
// not its siblings. Only the quads pointer inside it is shared by the whole walk.
void drawTree(Object& o, DrawContext context) {
    if (!o.activeInHierarchy() || o.isDestroyed())
        return;
    // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25, while a group that ignores its
    // parents starts again from its own alpha.
    if (auto* group = o.getComponent<CanvasGroup>(); group && group->enabled())
        context.alpha = group->ignoreParentGroups ? group->alpha : context.alpha * group->alpha;
    if (context.alpha <= 0)
        return;
    notify(o, &LayoutListener::beforeDraw);
    RectTransform* r = o.getComponent<RectTransform>();
    if (r) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component& c = o.componentAt(i);
            if (c.isActiveAndEnabled())
                if (auto* g = componentCast<Graphic>(&c))
                    g->emit(context, *r);
        }
        // The clip is narrowed after this object's own graphics are emitted, so a mask cuts its
        // children and not the picture on the mask object.
        if (auto* mask = o.getComponent<RectMask>(); mask && mask->enabled())
            context.clip = intersect(context.clip, r->worldBounds());
    }
    for (size_t i = 0; i < o.childCount(); ++i)
        drawTree(o.child(i), context);
}

// Mirrors drawTree backwards so that the first hit is the topmost one: the last child before the
// first, children before the object's own graphics, and later components before earlier ones.
// Disabling blocksRaycasts on a group takes its whole subtree out of the search.
Graphic* hitTree(Object& o, Vec2 point) {
    if (!o.activeInHierarchy() || o.isDestroyed())
        return nullptr;
    if (auto* group = o.getComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts)
        return nullptr;
    RectTransform* r = o.getComponent<RectTransform>();
    Vec2 local{};
    if (r) {
        // The point is brought into the object's own space, so rotated or scaled rectangles are
        // tested without computing their corners.
        local = r->transform().inverseTransformPoint(Vec3(point)).xy();
        if (auto* mask = o.getComponent<RectMask>(); mask && mask->enabled() && !r->rect().contains(local))
            return nullptr;
    }
    for (size_t i = o.childCount(); i-- > 0;)
        if (Graphic* g = hitTree(o.child(i), point))
            return g;
    // An object without a rectangle cannot be hit itself, though its children have been tried
    // above.
    if (!r)
        return nullptr;
    for (size_t i = o.componentCount(); i-- > 0;) {
        Component& c = o.componentAt(i);
        if (!c.isActiveAndEnabled())
            continue;
        if (auto* g = componentCast<Graphic>(&c); g && g->raycastTarget && g->hitTest(*r, local))
            return g;
    }
    return nullptr;
}

} // namespace

// The hooks capture this, so the destructor has to remove them before the runtime can run another
// phase on a dead system.
UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime) {
    inputHook_ = runtime_.addPhaseHook(Phase::Input, [this] { routeInput(); });
    renderHook_ = runtime_.addPhaseHook(Phase::Render, [this] { render(); });
    // After everything else of the frame, so world texts land after the sorted sprites.
    worldHook_ = runtime_.addPhaseHook(Phase::EndOfFrame, [this] { renderWorld(); });
}

UiSystem::~UiSystem() {
    runtime_.removePhaseHook(inputHook_);
    runtime_.removePhaseHook(renderHook_);
    runtime_.removePhaseHook(worldHook_);
}

void UiSystem::addCanvas(Canvas& canvas) {
    for (auto& h : canvases_)
        if (h.get() == &canvas)
            return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) {
    // Handles whose canvas is already gone are swept out in the same pass.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; }),
                    canvases_.end());
}

// Gives the canvases from back to front. Nested canvases are left out because the walk from their
// root canvas reaches them. The sort is stable, so canvases of equal sortOrder keep the order in
// which they were added.
std::vector<Canvas*> UiSystem::sortedCanvases(bool world) const {
    std::vector<Canvas*> out;
    for (const auto& h : canvases_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled() && c->isWorld() == world && isRootCanvas(*c))
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UiSystem::registerFont(std::string name, std::shared_ptr<Font> font) {
    if (!font)
        return;
    // The first font registered becomes the default and stays so, even if its name is registered
    // again later. An unknown or empty name falls back to it in font(), which gives null when
    // there is none.
    if (!defaultFont_)
        defaultFont_ = font;
    fonts_[std::move(name)] = std::move(font);
}

std::shared_ptr<Font> UiSystem::font(std::string_view name) const {
    if (!name.empty())
        if (auto it = fonts_.find(name); it != fonts_.end())
            return it->second;
    return defaultFont_;
}

void UiSystem::layoutWhole(Canvas& canvas) {
    Object& root = canvas.object();
    RectTransform* rect = root.getComponent<RectTransform>();
    if (canvas.isWorld()) {
        // Placed in the world by its transform; only its size comes from its rectangle.
        rect->resolveAsRoot();
        resolveTree(root, Rect{}, true);
        // The first axis is measured and applied through the whole tree before the second is
        // measured, so sizes on the second can depend on final sizes from the first, as text
        // height depends on the width it wraps in.
        for (int axis = 0; axis < 2; ++axis) {
            calculateTree(root, axis);
            applyTree(root, axis, Rect{}, true);
        }
        afterLayoutTree(root);
        return;
    }
    canvas.fit(runtime_.screenSize(), runtime_.pixelsPerPoint());
    // The canvas spans the window: world units under it are canvas pixels from its bottom-left.
    const Vec2 size = canvas.size();
    rect->setAnchors({0, 0}, {0, 0});
    rect->setSizeDelta(size);
    // With both anchors at the origin, this puts the bottom-left corner at 0, 0 whatever the
    // pivot. A canvas of 800 by 600 with pivot 0.5, 0.5 is placed at 400, 300.
    rect->setAnchoredPosition({size.x * rect->pivot().x, size.y * rect->pivot().y});
    rect->resolve(Rect{0, 0, 0, 0});
    root.transform().setLocalRotation(0);
    root.transform().setLocalScale({1, 1, 1});

    resolveTree(root, Rect{}, true);
    for (int axis = 0; axis < 2; ++axis) {
        calculateTree(root, axis);
        applyTree(root, axis, Rect{}, true);
    }
    afterLayoutTree(root);
}

UiSystem::CanvasPlan& UiSystem::planFor(Canvas& canvas) {
    // Plans of destroyed canvases are dropped here. This can move the remaining ones, so a
    // returned reference should not be kept across another call.
    plans_.erase(std::remove_if(plans_.begin(), plans_.end(), [](const CanvasPlan& p) { return !p.canvas; }),
                 plans_.end());
    for (CanvasPlan& p : plans_)
        if (p.canvas.get() == &canvas)
            return p;
    plans_.emplace_back();
    plans_.back().canvas = Handle<Canvas>(&canvas);
    return plans_.back();
}

// Flattens the active tree, parents before children, so that a subtree is the run of nodes from
// its own index up to its end. For a root with children A and B, where A has one child, the
// indices are root 0, A 1, its child 2 and B 3, and the ends are 4, 3, 3 and 4.
void UiSystem::buildPlan(CanvasPlan& plan) {
    plan.nodes.clear();
    plan.inputs.clear();
    plan.settled = false;
    // The nodes hold raw pointers, so a plan is only good while this count stands still;
    // layoutCanvas compares it before it reads any node.
    plan.builtAt = detail::destructionCount;
    // The objects the layout passes visit, in the order they visit them.
    std::function<void(Object&, int)> visit = [&](Object& o, int parent) {
        if (!o.activeInHierarchy() || o.isDestroyed())
            return;
        const int at = int(plan.nodes.size());
        PlanNode node;
        node.object = &o;
        node.rect = o.getComponent<RectTransform>();
        node.parent = parent;
        node.inputs = uint32_t(plan.inputs.size());
        for (size_t i = 0; i < o.componentCount(); ++i)
            if (const auto* in = componentCast<LayoutInputs>(&o.componentAt(i)))
                plan.inputs.push_back(in);
        node.inputsEnd = uint32_t(plan.inputs.size());
        const auto* group = o.getComponent<LayoutGroup>();
        const auto* fitter = o.getComponent<ContentSizeFitter>();
        // Marks objects whose own layout can depend on what lies below them. A change under such
        // an object cannot be laid out alone, because it may resize or move things outside the
        // changed subtree.
        node.readsBelow = (group && group->enabled()) || (fitter && fitter->enabled());
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component& c = o.componentAt(i);
            if (c.isActiveAndEnabled())
                if (auto* l = componentCast<LayoutListener>(&c); l && l->followsLayout())
                    node.readsBelow = true;
        }
        plan.nodes.push_back(node);
        for (size_t i = 0; i < o.childCount(); ++i)
            visit(o.child(i), at);
        // Reached through the index and not through a reference, since the recursive visits may
        // have made the vector grow and move.
        plan.nodes[size_t(at)].end = uint32_t(plan.nodes.size());
    };
    visit(plan.canvas->object(), -1);
}

// Writes one flat list of words for the whole plan. The words of node n run from at[n] to at[n +
// 1], with the structure part ending at structureEnd[n], and one extra entry in at closes the last
// node.
void UiSystem::keysOf(const CanvasPlan& plan, std::vector<uint32_t>& words, std::vector<uint32_t>& at,
                      std::vector<uint32_t>& structureEnd) const {
    words.clear();
    at.clear();
    structureEnd.clear();
    LayoutKey key(words);
    for (size_t n = 0; n < plan.nodes.size(); ++n) {
        const PlanNode& node = plan.nodes[n];
        const Object& o = *node.object;
        at.push_back(uint32_t(words.size()));
        // Which children and components it has, and in what state: a change here is a new plan.
        key.add(o.structureVersion());
        structureEnd.push_back(uint32_t(words.size()));
        // What layout reads and writes of it.
        key.add(o.transform().localVersion());
        if (node.rect)
            key.add(node.rect->version());
        for (uint32_t i = node.inputs; i < node.inputsEnd; ++i)
            plan.inputs[i]->addLayoutInputs(key);
        // The screen's values are kept with the root alone, so a resize or a new safe area shows
        // up as a change of node 0, which layoutCanvas answers with a whole layout.
        if (n == 0) {
            // What the canvas's fit and the safe-area rectangles read of the screen.
            const ScreenInsets safe = runtime_.safeArea();
            key.add(runtime_.screenSize());
            key.add(runtime_.pixelsPerPoint());
            for (float v : {safe.left, safe.right, safe.top, safe.bottom})
                key.add(v);
        }
    }
    at.push_back(uint32_t(words.size()));
}

// Chooses between doing nothing, laying out only the changed subtrees and laying out the whole
// canvas. It compares fresh keys with those stored after the last layout: a structure change
// rebuilds the plan, while other changes only list the object.
void UiSystem::layoutCanvas(Canvas& canvas) {
    if (!canvas.object().getComponent<RectTransform>())
        return;
    CanvasPlan& plan = planFor(canvas);
    bool whole = plan.nodes.empty() || plan.builtAt != detail::destructionCount;
    if (whole)
        buildPlan(plan);
    keysOf(plan, words_, wordsAt_, structureEnd_);
    // Lengths are compared too, because a component may add a different number of words from one
    // layout to the next.
    auto same = [](const uint32_t* a, const uint32_t* aEnd, const uint32_t* b, const uint32_t* bEnd) {
        return aEnd - a == bEnd - b && std::equal(a, aEnd, b);
    };
    // The objects whose keys changed since the last layout; any change to what the plan lists
    // makes a new plan.
    std::vector<uint32_t> changed;
    if (!whole) {
        for (size_t n = 0; n < plan.nodes.size() && !whole; ++n) {
            const uint32_t* now = words_.data();
            const uint32_t* then = plan.key.data();
            if (!same(now + wordsAt_[n], now + structureEnd_[n], then + plan.keyAt[n],
                      then + plan.structureEnd[n]))
                whole = true;
            else if (!same(now + structureEnd_[n], now + wordsAt_[n + 1], then + plan.structureEnd[n],
                           then + plan.keyAt[n + 1]))
                changed.push_back(uint32_t(n));
        }
        if (whole) {
            // The words just taken were laid out by the old node list, so they have to be taken
            // again to match the new one.
            buildPlan(plan);
            keysOf(plan, words_, wordsAt_, structureEnd_);
        }
    }
    if (!whole) {
        if (changed.empty() && plan.settled)
            return; // as the last layout left it, and that layout changed nothing
        // Only a settled canvas is laid out in parts: the rest of it is then known to stay.
        whole = changed.empty() || !plan.settled;
        for (uint32_t n : changed) {
            const PlanNode& node = plan.nodes[n];
            // A part can only be laid out by itself if it has a parent rectangle to resolve
            // against and no ancestor reads from below; the root and objects without a rectangle
            // fail the first condition.
            whole = whole || n == 0 || !node.rect || !node.rect->hasParentRect();
            for (int p = node.parent; p >= 0 && !whole; p = plan.nodes[size_t(p)].parent)
                whole = plan.nodes[size_t(p)].readsBelow;
        }
    }
    if (whole) {
        layoutWhole(canvas);
    } else {
        // This relies on the changed indices rising and on subtrees being unbroken runs. With
        // nodes 1, 2 and 3 changed and node 1 ending at 3, node 2 is skipped as done and node 3
        // gets its own pass.
        uint32_t coveredTo = 0; // changed objects inside a subtree laid out already are done
        for (uint32_t n : changed) {
            if (n < coveredTo)
                continue;
            const PlanNode& node = plan.nodes[n];
            Object& o = *node.object;
            const Rect parentRect = node.rect->givenRect();
            resolveTree(o, parentRect, false);
            for (int axis = 0; axis < 2; ++axis) {
                calculateTree(o, axis);
                applyTree(o, axis, parentRect, false);
            }
            afterLayoutTree(o);
            coveredTo = node.end;
        }
    }
    // What the layout left; it settled when it changed nothing.
    const std::vector<uint32_t> before = words_;
    keysOf(plan, plan.key, plan.keyAt, plan.structureEnd);
    plan.settled = plan.key == before;
    if (plan.builtAt != detail::destructionCount)
        plan.nodes.clear(); // a listener destroyed something: plan again next time
}

void UiSystem::layout() {
    for (bool world : {false, true})
        for (Canvas* c : sortedCanvases(world))
            layoutCanvas(*c);
}

void UiSystem::draw(const std::vector<Canvas*>& canvases, std::vector<render::Quad>& quads, size_t keep,
                    const std::function<float(Canvas&)>& pixelsPerUnit) {
    // Drawing text can grow (or, when full, clear) a glyph atlas, which moves glyphs already drawn:
    // when that happens the canvases are drawn again, with every glyph now in place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<std::pair<const Font*, uint32_t>> atlases;
        for (const auto& [name, f] : fonts_)
            atlases.emplace_back(f.get(), f->layoutGeneration());
        // Listed apart from the named fonts, because registering its name again can leave the
        // default font outside fonts_.
        if (defaultFont_)
            atlases.emplace_back(defaultFont_.get(), defaultFont_->layoutGeneration());
        // The first keep quads belong to others and survive a redraw: render passes 0 to start the
        // list afresh, and renderWorld passes the current size to append.
        quads.resize(std::min(quads.size(), keep));
        for (Canvas* c : canvases) {
            DrawContext context;
            context.quads = &quads;
            context.canvasScale = pixelsPerUnit(*c);
            const size_t first = quads.size();
            drawTree(c->object(), context);
            // The UI list is in the first screen canvas's pixels; another screen canvas with a
            // reference resolution of its own is scaled into them.
            if (!c->isWorld() && c != canvases.front() && canvases.front()->scale() > 0) {
                // With scales of 3 here and 2 on the first canvas, k is 1.5: a corner at 100
                // becomes 150, and both 100 * 3 and 150 * 2 are window pixel 300. The clip is
                // scaled along, or it would cut in the wrong place.
                const float k = c->scale() / canvases.front()->scale();
                if (k != 1)
                    for (size_t i = first; i < quads.size(); ++i) {
                        for (Vec2& corner : quads[i].corners)
                            corner = corner * k;
                        auto& clip = quads[i].clip;
                        clip.x0 *= k, clip.y0 *= k, clip.x1 *= k, clip.y1 *= k;
                    }
            }
        }
        bool moved = false;
        for (auto& [font, generation] : atlases)
            moved = moved || font->layoutGeneration() != generation;
        if (!moved)
            break;
    }
}

void UiSystem::render() {
    const auto canvases = sortedCanvases(false);
    // Layout and canvasSize are brought up to date before the check for a presented frame, so they
    // stay current even when nothing is drawn.
    for (Canvas* c : canvases)
        layoutCanvas(*c);
    auto& list = render::FrameDrawList::of(runtime_);
    if (!canvases.empty())
        list.canvasSize = canvases.front()->size();
    if (!render::FrameDrawList::presented(runtime_))
        return;
    draw(canvases, list.ui, 0, [](Canvas& c) { return c.scale(); });
}

void UiSystem::renderWorld() {
    const auto canvases = sortedCanvases(true);
    if (canvases.empty())
        return;
    for (Canvas* c : canvases)
        layoutCanvas(*c);
    if (!render::FrameDrawList::presented(runtime_))
        return;
    auto& list = render::FrameDrawList::of(runtime_);
    // Window pixels per canvas unit: the canvas's scale in world units times the view's pixels per unit.
    const float pixelsPerWorldUnit =
        runtime_.screenSize().y / (2 * std::max(1e-3f, list.view.orthographicSize));
    draw(canvases, list.world, list.world.size(), [pixelsPerWorldUnit](Canvas& c) {
        return std::fabs(c.transform().lossyScale().y) * pixelsPerWorldUnit;
    });
}

// Searches the screen canvases from front to back; world canvases take no part. It tests positions
// as they stand and does not lay out, and canvasOut is left untouched on a miss.
Graphic* UiSystem::raycast(Vec2 screen, Canvas** canvasOut) const {
    auto canvases = sortedCanvases(false);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        if (Graphic* g = hitTree(c->object(), c->screenToCanvas(screen))) {
            if (canvasOut)
                *canvasOut = c;
            return g;
        }
    }
    return nullptr;
}

void UiSystem::routeInput() {
    Input& in = runtime_.system<Input>();
    const bool pressed = in.pointerPressedThisFrame();
    const bool released = in.pointerReleasedThisFrame();
    if (!pressed && !released && !press_.active)
        return;
    layout();
    const Vec2 screen = in.pointerPosition();
    // The release of the old press comes before a new press, so a frame holding both closes the
    // first one and then starts the second.
    if (press_.active && released)
        endPress(screen);
    if (pressed) {
        beginPress(screen);
        // Down and up in one frame: a quick tap (or the automation driver's).
        if (press_.active && !in.pointerHeld())
            endPress(screen);
    } else if (press_.active && in.pointerHeld()) {
        movePress(screen);
    }
}

void UiSystem::beginPress(Vec2 screen) {
    if (press_.active)
        press_ = {};
    Canvas* canvas = nullptr;
    Graphic* hit = raycast(screen, &canvas);
    if (!hit)
        return;
    // Any graphic that is hit takes the press, even with no handler above it, so a plain backdrop
    // blocks what lies behind. A miss returns earlier and leaves the press unconsumed.
    runtime_.system<Input>().consumePointerPress();
    Object* hitObject = &hit->object();
    press_.active = true;
    press_.canvas = Handle<Canvas>(canvas);
    press_.hit = hitObject->handle();
    press_.pressPosition = press_.lastPosition = canvas->screenToCanvas(screen);
    // Each kind of handler is looked up on its own, so the targets may differ: a press on a button
    // in a scroll list can go to the button while the drag goes to the list.
    if (Object* o = findUp<PointerPressHandler>(hitObject))
        press_.pressTarget = o->handle();
    if (Object* o = findUp<PointerClickHandler>(hitObject))
        press_.clickTarget = o->handle();
    if (Object* o = findUp<DragHandler>(hitObject))
        press_.dragTarget = o->handle();
    if (Object* target = press_.pressTarget.get()) {
        const PointerEvent event{screen, press_.pressPosition, press_.pressPosition, {0, 0}};
        forEachOn<PointerPressHandler>(*target, [&](PointerPressHandler& h) { h.onPointerDown(event); });
    }
}

void UiSystem::movePress(Vec2 screen) {
    Canvas* canvas = press_.canvas.get();
    if (!canvas)
        return;
    const Vec2 p = canvas->screenToCanvas(screen);
    if (p == press_.lastPosition)
        return;
    const PointerEvent event{screen, p, press_.pressPosition, p - press_.lastPosition};
    // Updated even while the movement is under the threshold, so the first onDrag carries only the
    // latest step and not the whole way from the press.
    press_.lastPosition = p;
    Object* drag = press_.dragTarget.get();
    if (!drag)
        return;
    if (!press_.dragging) {
        // A widget that is its own drag target (a slider) follows at once; a drag that starts on
        // something else inside a scroll view waits for a clear movement, so taps stay taps.
        const bool immediate = press_.pressTarget.get() == drag;
        // Measured from where the press began, in canvas pixels, so slow movement adds up and
        // still becomes a drag.
        if (!immediate && (p - press_.pressPosition).magnitude() < dragThreshold)
            return;
        press_.dragging = true;
        // Lasts for the rest of the press: bringing the pointer back to the button does not
        // restore the click.
        press_.eligibleForClick = false;
        forEachOn<DragHandler>(*drag, [&](DragHandler& h) { h.onBeginDrag(event); });
    }
    forEachOn<DragHandler>(*drag, [&](DragHandler& h) { h.onDrag(event); });
}

void UiSystem::endPress(Vec2 screen) {
    Press press = std::move(press_);
    // The press is cleared before any handler runs, so a handler that leads back into this system
    // finds no press in progress. The handlers are then told in a fixed order: end of drag,
    // pointer up, click.
    press_ = {};
    Canvas* canvas = press.canvas.get();
    const Vec2 p = canvas ? canvas->screenToCanvas(screen) : press.lastPosition;
    const PointerEvent event{screen, p, press.pressPosition, p - press.lastPosition};
    if (press.dragging)
        if (Object* drag = press.dragTarget.get())
            forEachOn<DragHandler>(*drag, [&](DragHandler& h) { h.onEndDrag(event); });
    if (Object* target = press.pressTarget.get())
        forEachOn<PointerPressHandler>(*target, [&](PointerPressHandler& h) { h.onPointerUp(event); });
    // Resolved after the pointer-up handlers, since they may have destroyed or hidden the click
    // target; in either case there is no click.
    Object* click = press.clickTarget.get();
    if (!press.eligibleForClick || !click || !click->activeInHierarchy())
        return;
    // A click needs the release over the element that took the press.
    Graphic* over = raycast(screen);
    // Walks up from the graphic under the release, so letting go over a child of the target, such
    // as its label, counts as a click.
    for (Object* o = over ? &over->object() : nullptr; o; o = o->parent())
        if (o == click) {
            forEachOn<PointerClickHandler>(*click, [&](PointerClickHandler& h) { h.onPointerClick(event); });
            return;
        }
}

} // namespace nf::ui
