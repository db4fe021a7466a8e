/*
 * Collects the active cameras, lights and sprite renderers and, in the Render phase, turns them
 * into the frame's view, light and sorted world quads. The render pass compacts the lists first,
 * then sets view and light, and only then builds, culls and sorts quads if the frame will be
 * presented. Components add and remove themselves as they are enabled and disabled.
 */
#include "engine/render/WorldRenderer.h"
#include "engine/render/FrameDrawList.h"

#include "engine/core/Runtime.h"

#include <algorithm>

namespace nf {

WorldRenderer::WorldRenderer(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addPhaseHook(Phase::Render, [this] { render(render::FrameDrawList::of(runtime_)); });
}

WorldRenderer::~WorldRenderer() {
    runtime_.removePhaseHook(hook_);
}

Camera* WorldRenderer::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : cameras_.items()) {
        // Lookups can happen between render passes, when the list may still hold null entries.
        if (!c)
            continue;
        if (c->object().compareTag("MainCamera"))
            return c;
        if (!first)
            first = c;
    }
    return first;
}

Light2D* WorldRenderer::light() const {
    for (Light2D* l : lights_.items())
        if (l)
            return l;
    return nullptr;
}

void WorldRenderer::render(render::DrawList& list) {
    // Compaction has to come first, since the sprite loop below dereferences its entries without a
    // null check. The accessor lets the list reach the slot stored in each component.
    cameras_.compact([](Camera& c) -> size_t& { return c.systemSlot(); });
    lights_.compact([](Light2D& l) -> size_t& { return l.systemSlot(); });
    renderers_.compact([](SpriteRenderer& r) -> size_t& { return r.systemSlot(); });

    Camera* camera = mainCamera();
    if (camera) {
        list.view = camera->view();
        list.clearColor = camera->backgroundColor();
    }
    if (Light2D* l = light()) {
        list.lightIntensity = l->intensity();
        list.lightColor = l->color();
    } else {
        // Clearing the draw list leaves its light alone, so without this reset the last light
        // would linger after it is disabled.
        list.lightIntensity = 1;
        list.lightColor = {1, 1, 1, 1};
    }

    if (!render::FrameDrawList::presented(runtime_))
        return;

    // What the view shows, with a margin, for culling.
    const render::View& v = list.view;
    // The margin is a tenth of each half extent: size 5 and aspect 1.6 give 8.8 by 5.5 instead of
    // 8 by 5.
    const float halfW = v.orthographicSize * v.aspect * 1.1f, halfH = v.orthographicSize * 1.1f;
    const float left = v.center.x - halfW, right = v.center.x + halfW;
    const float bottom = v.center.y - halfH, top = v.center.y + halfH;

    quads_.clear();
    items_.clear();
    for (SpriteRenderer* r : renderers_.items()) {
        render::Quad q;
        if (!r->makeQuad(q))
            continue;
        // Rotation or negative scale can put any corner at an extreme, so the bounds come from all
        // four.
        float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
        for (const Vec2& c : q.corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        // Without a camera nothing is culled.
        if (camera && (maxX < left || minX > right || maxY < bottom || minY > top))
            continue;
        // The index is read before the push below, so it names the slot this quad is about to
        // fill.
        items_.push_back({r->transform().position().z, r->sortingOrder(), r->object().id(), quads_.size()});
        quads_.push_back(std::move(q));
    }
    // Sorting order first (ground far below, the front fence above everything), then depth among
    // equals: with every order at 0 this is the plain back-to-front by z of the draw list.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order)
            return a.order < b.order;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        if (a.object != b.object)
            return a.object < b.object;
        // One object can yield equal keys, and std::sort is not stable; the index settles such
        // ties by list order.
        return a.index < b.index;
    });
    // Only the small items were sorted, and each quad moves once, into its final place.
    list.world.reserve(list.world.size() + items_.size());
    for (const Item& it : items_)
        list.world.push_back(std::move(quads_[it.index]));
}

} // namespace nf
