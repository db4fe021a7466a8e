/*
 * Finds which part of the framebuffer has to be drawn again by comparing each frame's quads with
 * those of the frame before. Both lists are reduced to plain records with a pixel box, using the
 * passes that map list space to clip space, and the boxes of differing records are joined into
 * one. Each update becomes the reference for the next, so it must be called once for every frame
 * drawn, with the result actually redrawn.
 */
#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>

namespace nf::render {

// Maps world units to clip space, -1 to 1 on both axes. With a half height of 5, an aspect of 2
// and the centre at x = 10, the scale is 0.1 and the offset -1, so x = 0 lands on -1 and x = 20 on
// 1. A size or aspect that is not positive falls back to 5 or the framebuffer's own shape.
ListPass worldPass(const DrawList& frame, int width, int height) {
    const View& view = frame.view;
    const float aspect = view.aspect > 0 ? view.aspect : float(width) / float(height);
    const float halfHeight = view.orthographicSize > 0 ? view.orthographicSize : 5.0f;
    return {1.0f / (halfHeight * aspect), 1.0f / halfHeight, -view.center.x / (halfHeight * aspect),
            -view.center.y / halfHeight};
}

ListPass uiPass(const DrawList& frame, int width, int height) {
    const float cw = frame.canvasSize.x > 0 ? frame.canvasSize.x : float(width);
    const float ch = frame.canvasSize.y > 0 ? frame.canvasSize.y : float(height);
    return {2.0f / cw, 2.0f / ch, -1.0f, -1.0f};
}

void FrameDamage::see(const std::vector<Quad>& quads, const ListPass& pass, int width, int height,
                      std::vector<Seen>& out) {
    out.clear();
    out.reserve(quads.size());
    for (const Quad& q : quads) {
        Seen s;
        if (q.texture) {
            s.texture = q.texture->id;
            s.version = q.texture->version;
        }
        // One index runs through all 31 floats: 8 for corners, 8 for texture coordinates, 15 for
        // the rest. A new Quad field that affects drawing must be added here, or its changes go
        // unnoticed.
        std::size_t i = 0;
        for (const Vec2& c : q.corners)
            s.state[i++] = c.x, s.state[i++] = c.y;
        for (const Vec2& uv : q.uv)
            s.state[i++] = uv.x, s.state[i++] = uv.y;
        for (float v : {q.color.r, q.color.g, q.color.b, q.color.a, q.fillPhase, q.fillColor.r, q.fillColor.g,
                        q.fillColor.b, q.fillColor.a, q.grey ? 1.0f : 0.0f, q.clip.enabled ? 1.0f : 0.0f,
                        q.clip.x0, q.clip.y0, q.clip.x1, q.clip.y1})
            s.state[i++] = v;
        // Starts inverted, so the first corner sets all four sides; taking the extremes also
        // handles rotated or flipped quads.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Vec2& c : q.corners) {
            const float x = (c.x * pass.scaleX + pass.offsetX + 1) * 0.5f * float(width);
            const float y = (c.y * pass.scaleY + pass.offsetY + 1) * 0.5f * float(height);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        // Whole pixels around it, within the framebuffer (a quad off it colours nothing).
        const auto clampTo = [](float v, int hi) { return int(std::clamp(v, 0.0f, float(hi))); };
        // Rounded outwards so partly covered pixels count. A quad wholly left of the framebuffer
        // gets x0 = x1 = 0.
        s.box = {clampTo(std::floor(x0), width), clampTo(std::floor(y0), height),
                 clampTo(std::ceil(x1), width), clampTo(std::ceil(y1), height)};
        out.push_back(s);
    }
}

PixelBox FrameDamage::update(const DrawList& frame, int width, int height) {
    const PixelBox whole{0, 0, width, height};
    const std::array<float, 13> scene{frame.view.center.x, frame.view.center.y,  frame.view.orthographicSize,
                                      frame.view.aspect,   frame.clearColor.r,   frame.clearColor.g,
                                      frame.clearColor.b,  frame.lightIntensity, frame.lightColor.r,
                                      frame.lightColor.g,  frame.lightColor.b,   frame.canvasSize.x,
                                      frame.canvasSize.y};
    see(frame.world, worldPass(frame, width, height), width, height, now_[0]);
    see(frame.ui, uiPass(frame, width, height), width, height, now_[1]);
    // A first frame, a new size or a changed view, light or clear colour can alter every pixel, so
    // the quad comparison is skipped.
    const bool same = known_ && width == width_ && height == height_ && scene == scene_;
    known_ = true;
    width_ = width, height_ = height, scene_ = scene;
    PixelBox damage;
    const auto add = [&damage](const PixelBox& b) {
        if (b.empty())
            return;
        damage = damage.empty() ? b
                                : PixelBox{std::min(damage.x0, b.x0), std::min(damage.y0, b.y0),
                                           std::max(damage.x1, b.x1), std::max(damage.y1, b.y1)};
    };
    if (same)
        for (int l = 0; l < 2; ++l) {
            const auto& before = last_[l];
            const auto& after = now_[l];
            // Records are matched by position, so a quad inserted early shifts the later ones and
            // they count as changed too. Both boxes are added: the old one to erase, the new one
            // to draw.
            for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
                const bool had = i < before.size(), has = i < after.size();
                if (had && has && before[i] == after[i])
                    continue;
                if (had)
                    add(before[i].box);
                if (has)
                    add(after[i].box);
            }
        }
    // Done even when the whole frame is returned, so the next call has this frame to compare with;
    // the older buffers are reused.
    std::swap(last_[0], now_[0]);
    std::swap(last_[1], now_[1]);
    // Drawing a large part again gains too little over drawing it all.
    if (!same || damage.area() * 2 > whole.area())
        return whole;
    return damage;
}

} // namespace nf::render
