#pragma once
// Fills the frame's world list in the render phase: the view from the main camera, the light from
// the 2D light, and a quad per enabled sprite renderer in view, in draw order: by sorting order, then
// larger depth (z) first, then creation order.

#include "engine/core/ComponentList.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

#include <cstdint>
#include <vector>

namespace nf {

class WorldRenderer {
public:
    explicit WorldRenderer(Runtime& runtime);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    void addCamera(Camera& c) { cameras_.add(&c, c.systemSlot()); }
    void removeCamera(Camera& c) { cameras_.remove(c.systemSlot()); }
    void addRenderer(SpriteRenderer& r) { renderers_.add(&r, r.systemSlot()); }
    void removeRenderer(SpriteRenderer& r) { renderers_.remove(r.systemSlot()); }
    void addLight(Light2D& l) { lights_.add(&l, l.systemSlot()); }
    void removeLight(Light2D& l) { lights_.remove(l.systemSlot()); }

    Camera* mainCamera() const;
    Light2D* light() const;
    void render(render::DrawList& list);

private:
    Runtime& runtime_;
    uint64_t hook_ = 0;
    ComponentList<Camera> cameras_;
    ComponentList<SpriteRenderer> renderers_;
    ComponentList<Light2D> lights_;
    struct Item {
        float depth;
        int order;
        uint64_t object;
        size_t index;
    };
    std::vector<Item> items_;
    std::vector<render::Quad> quads_;
};

} // namespace nf
