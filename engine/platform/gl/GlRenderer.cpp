#include "engine/platform/gl/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/QuadBatcher.h"
#include "engine/render/Skyline.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace nf::gl {

namespace {

// Pixels around every texture packed on a shared page, filled with copies of its edge, so that
// filtering at a sprite's border never picks up its neighbour in the atlas, down to the mipmap a
// quarter the size. A page of its own needs none: clamping to its edge does the same.
constexpr int kPad = 4;
// Shared pages start this high and double while their shelves need more (up to the page size),
// so a page takes the memory of what it holds, not of a whole page (a 2048-square page with its
// mipmaps is 22 MB in a software driver).
constexpr int kFirstPageHeight = 256;
// A page of its own whose texture no frame has drawn for this long is let go (the loading
// screen's picture once the farm shows); it is uploaded again if it is drawn again.
constexpr uint64_t kIdleFrames = 120;
// The white patch at the top-left of every shared page that solid quads sample.
constexpr int kWhite = 4;
// Places on shared pages start on multiples of this many texels (as do the padding and the white
// patch), so a sprite's half- and quarter-size mipmaps average the same blocks of its pixels
// wherever it lands on a page: its look never depends on what was packed before it.
constexpr int kAlign = 4;
constexpr int kMaxQuadsPerBatch = render::QuadBatcher::kMaxQuadsPerBatch;
constexpr size_t kKeptStagingBytes = size_t(1) << 20;
// Shared pages kept before the atlas is repacked from what the current frame uses.
constexpr int kMaxSharedPages = 4;
// A picture this many pixels wide or high is painted to be seen at about its size (a background, a
// fence along the farm): it gets a page of its own, exactly its size and without mipmaps, which it
// would only need when drawn below half its size. Sprites stay on shared pages with mipmaps.
constexpr int kOwnPageSide = 1024;

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec4 a_fill;
attribute float a_grey;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_uv;
varying vec4 v_color;
varying vec4 v_fill;
varying float v_grey;
void main() {
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_fill = a_fill;
    v_grey = a_grey;
    gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0);
}
)";

// The atlas holds premultiplied colour. Order: texture times tint, the flash blend toward the fill
// colour, the grey material, then the light (white for the UI).
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec3 u_light;
varying vec2 v_uv;
varying vec4 v_color;
varying vec4 v_fill;
varying float v_grey;
void main() {
    // The bias keeps a picture on the sharper mipmap until it is drawn at half its size: UI text a
    // little smaller than its canvas size stays crisp, and far smaller sprites still average. Just
    // past a half (-0.51, not -0.5), so one drawn at exactly half its size (the day bar's arrow, at
    // 1280 x 720) stays on one level wherever it is: at the very edge the level was decided by
    // rounding, and the arrow turned soft and sharp again as it slid along the bar.
    vec4 c = texture2D(u_texture, v_uv, -0.51) * v_color;
    c.rgb = mix(c.rgb, v_fill.rgb * c.a, v_fill.a);
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(c.rgb, vec3(luma), v_grey);
    c.rgb *= u_light;
    gl_FragColor = c;
}
)";

// The same for the quads of almost every frame, with neither flash nor grey: those steps change
// nothing there (a blend by 0), yet on a software rasteriser they are a third of a pixel's cost.
// `sample` is the texture read: with the bias, or, for pages without mipmaps where a bias changes
// nothing, without one, so a software rasteriser finds the level once per block of pixels instead
// of once per pixel (another third of a pixel's cost).
std::string plainFragmentShader(const char* sample) {
    return std::string(R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec3 u_light;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 c = )") +
           sample + R"( * v_color;
    c.rgb *= u_light;
    gl_FragColor = c;
}
)";
}
const std::string kPlainFragmentShader = plainFragmentShader("texture2D(u_texture, v_uv, -0.51)");
const std::string kPlainLevelFragmentShader = plainFragmentShader("texture2D(u_texture, v_uv)");

// The programs read the same vertices, at the same attribute locations.
enum Attribute : GLuint { kPosition, kUv, kColor, kFill, kGrey };

struct Program {
    GLuint id = 0;
    GLint uScale = -1, uOffset = -1, uLight = -1, uTexture = -1;
};

using Vertex = render::QuadVertex;

GLuint compile(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        if (error)
            *error = std::string("shader does not compile: ") + info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A page filled by its skyline (each texture as low as it fits). A dedicated one holds one texture
// too large to share a page, and no white patch.
struct Page : render::AtlasPage {
    GLuint texture = 0;
    bool dirty = false; // pixels changed since its mipmaps were made
    render::Skyline skyline;

    bool allocate(int w, int h, int& outX, int& outY) {
        return !dedicated && skyline.place(w, h, height, outX, outY);
    }
    void reset() {
        // The white patch keeps its place in the corner.
        skyline.reset(width);
        int x = 0, y = 0;
        skyline.place(kWhite, kWhite, height, x, y);
    }
};

// A packed texture: where it lies (padding outside its pixels) and, found at upload, what its
// pixels hold.
struct Entry : render::AtlasPlace {
    std::weak_ptr<render::Texture> texture;
    int shrink = 1; // 1, or the factor it is packed smaller by
    uint32_t version = 0;
    uint64_t lastUsed = 0; // the frame that last drew it
};

} // namespace

struct Renderer::Impl : render::AtlasView {
    GLuint vertexBuffer = 0, indexBuffer = 0;
    Program full, plain, plainLevel; // with the flash and grey steps; without; without, on one level
    int pageSize = 2048, maxTextureSize = 2048;
    std::vector<Page> pages;
    std::unordered_map<const render::Texture*, Entry> entries;
    std::unordered_set<const render::Texture*> warned;
    std::vector<uint8_t> staging;
    FrameStats stats;
    uint64_t frameNumber = 0;
    std::vector<std::shared_ptr<render::Texture>> frameTextures; // of the frame being prepared
    std::unordered_set<const render::Texture*> seen;
    bool fillShortcuts = true;
    render::QuadBatcher batcher;
    bool framebufferKept = false; // the platform's framebuffer keeps its pixels between frames
    render::FrameDamage damage;

    const render::AtlasPlace* place(const render::Texture& texture) const override {
        auto it = entries.find(&texture);
        return it == entries.end() ? nullptr : &it->second;
    }
    const render::AtlasPage& page(int index) const override { return pages[size_t(index)]; }
    int firstSharedPage() const override {
        for (size_t i = 0; i < pages.size(); ++i)
            if (!pages[i].dedicated)
                return int(i);
        return -1;
    }

    ~Impl() {
        for (Page& p : pages)
            glDeleteTextures(1, &p.texture);
        if (vertexBuffer)
            glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer)
            glDeleteBuffers(1, &indexBuffer);
        for (const Program* p : {&full, &plain, &plainLevel})
            if (p->id)
                glDeleteProgram(p->id);
    }

    static bool link(Program& program, const char* fragmentSource, std::string* error) {
        GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
        if (!vs)
            return false;
        GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
        if (!fs) {
            glDeleteShader(vs);
            return false;
        }
        const GLuint id = program.id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glBindAttribLocation(id, kPosition, "a_position");
        glBindAttribLocation(id, kUv, "a_uv");
        glBindAttribLocation(id, kColor, "a_color");
        glBindAttribLocation(id, kFill, "a_fill");
        glBindAttribLocation(id, kGrey, "a_grey");
        glLinkProgram(id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(id, sizeof info, nullptr, info);
            if (error)
                *error = std::string("shaders do not link: ") + info;
            return false;
        }
        program.uScale = glGetUniformLocation(id, "u_scale");
        program.uOffset = glGetUniformLocation(id, "u_offset");
        program.uLight = glGetUniformLocation(id, "u_light");
        program.uTexture = glGetUniformLocation(id, "u_texture");
        return true;
    }

    bool init(std::string* error) {
        if (!link(full, kFragmentShader, error) || !link(plain, kPlainFragmentShader.c_str(), error) ||
            !link(plainLevel, kPlainLevelFragmentShader.c_str(), error))
            return false;

        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        maxTextureSize = std::max(int(maxSize), 64);
        pageSize = std::clamp(maxTextureSize, 64, 2048);

        std::vector<uint16_t> indices(size_t(kMaxQuadsPerBatch) * 6);
        for (int q = 0; q < kMaxQuadsPerBatch; ++q) {
            const uint16_t b = uint16_t(q * 4);
            const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2),
                                      b, uint16_t(b + 2), uint16_t(b + 3)};
            std::copy(quad, quad + 6, indices.begin() + q * 6);
        }
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &vertexBuffer);
        if (glGetError() != GL_NO_ERROR) {
            if (error)
                *error = "the GL driver refused the renderer's buffers";
            return false;
        }
        return true;
    }

    // Shared pages are powers of two and get mipmaps: sprites drawn at a fraction of the size they
    // were painted at stay smooth instead of shimmering as they move.
    static void setPageParameters(bool dedicated) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        dedicated ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    int newPage(int w, int h, bool dedicated) {
        Page page;
        page.width = w;
        page.height = h;
        page.dedicated = dedicated;
        glGenTextures(1, &page.texture);
        glBindTexture(GL_TEXTURE_2D, page.texture);
        setPageParameters(dedicated);
        // A page of its own gets its storage with its pixels, in the format they need (upload).
        if (!dedicated)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (!dedicated) {
            page.whiteX = page.whiteY = 0.5f * kWhite; // the middle of the white patch
            std::vector<uint8_t> white(size_t(kWhite * kWhite * 4), 255);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhite, kWhite, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
            glGenerateMipmap(GL_TEXTURE_2D); // complete from the start, even if only solid quads use it
            page.reset();
        }
        // A slot a dedicated page left behind is taken again, so page numbers stay small.
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].texture == 0) {
                pages[i] = page;
                return int(i);
            }
        pages.push_back(page);
        return int(pages.size()) - 1;
    }

    // A dedicated page goes with its texture: it is far too large to keep for nothing.
    void freeDedicated(int index) {
        Page& p = pages[size_t(index)];
        if (!p.dedicated || p.texture == 0)
            return;
        glDeleteTextures(1, &p.texture);
        p.texture = 0;
        p.width = p.height = 0;
    }

    // Frees the dedicated pages of textures that no longer exist or that this frame does not draw,
    // before another one is made: the loading screen's picture goes as the farm's ground comes.
    void sweepDedicated() {
        for (auto it = entries.begin(); it != entries.end();) {
            if (pages[size_t(it->second.page)].dedicated &&
                (it->second.texture.expired() || it->second.lastUsed < frameNumber)) {
                freeDedicated(it->second.page);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }

    int sharedPageCount() const {
        return int(std::count_if(pages.begin(), pages.end(), [](const Page& p) { return !p.dedicated; }));
    }

    // The part of the shared pages' area held by textures that still exist.
    double liveShare() const {
        double live = 0, total = 0;
        for (const Page& p : pages)
            if (!p.dedicated)
                total += double(p.width) * double(p.height);
        for (const auto& [texture, e] : entries)
            if (!pages[size_t(e.page)].dedicated && !e.texture.expired())
                live += double(e.width + 2 * kPad) * double(e.height + 2 * kPad);
        return total > 0 ? live / total : 1.0;
    }

    // Forgets every packed texture; they are packed again as frames use them.
    void repack() {
        for (Page& p : pages)
            if (p.dedicated && p.texture != 0)
                glDeleteTextures(1, &p.texture);
        pages.erase(std::remove_if(pages.begin(), pages.end(), [](const Page& p) { return p.dedicated; }),
                    pages.end());
        for (Page& p : pages)
            p.reset();
        entries.clear();
    }

    int padOf(const Entry& e) const { return pages[size_t(e.page)].dedicated ? 0 : kPad; }

    static bool valid(const render::Texture& t) {
        return t.width > 0 && t.height > 0 && t.width <= 65536 && t.height <= 65536 &&
               (t.hasPixels() || t.source);
    }

    // The whole factor a texture must shrink by to fit the largest texture the GPU takes (phones
    // often stop at 4096 pixels): drawn a little softer rather than not at all.
    int shrinkFor(const render::Texture& t) const {
        int k = 1;
        while ((t.width + k - 1) / k + 2 * kPad > maxTextureSize ||
               (t.height + k - 1) / k + 2 * kPad > maxTextureSize)
            ++k;
        return k;
    }

    // Copies the texture's pixels, premultiplied, shrunk by `e.shrink` (each packed pixel the
    // average of its block) and with its padding, into the staging buffer.
    void stage(const uint8_t* rgba, const render::Texture& t, const Entry& e) {
        const int k = e.shrink, pad = padOf(e);
        const int w = e.width + 2 * pad, h = e.height + 2 * pad;
        staging.resize(size_t(w) * size_t(h) * 4);
        if (k == 1) {
            for (int y = 0; y < h; ++y) {
                const uint8_t* row =
                    rgba + size_t(std::clamp(y - pad, 0, t.height - 1)) * size_t(t.width) * 4;
                uint8_t* out = staging.data() + size_t(y) * size_t(w) * 4;
                for (int x = 0; x < w; ++x, out += 4) {
                    const uint8_t* p = row + size_t(std::clamp(x - pad, 0, t.width - 1)) * 4;
                    const unsigned a = p[3];
                    out[0] = uint8_t((p[0] * a + 127) / 255);
                    out[1] = uint8_t((p[1] * a + 127) / 255);
                    out[2] = uint8_t((p[2] * a + 127) / 255);
                    out[3] = uint8_t(a);
                }
            }
            return;
        }
        for (int y = 0; y < h; ++y) {
            const int py = std::clamp(y - pad, 0, e.height - 1);
            uint8_t* out = staging.data() + size_t(y) * size_t(w) * 4;
            for (int x = 0; x < w; ++x) {
                const int px = std::clamp(x - pad, 0, e.width - 1);
                unsigned sum[4] = {0, 0, 0, 0}, count = 0;
                for (int sy = py * k; sy < std::min(py * k + k, t.height); ++sy)
                    for (int sx = px * k; sx < std::min(px * k + k, t.width); ++sx) {
                        const uint8_t* p = rgba + (size_t(sy) * size_t(t.width) + size_t(sx)) * 4;
                        const unsigned a = p[3];
                        sum[0] += (p[0] * a + 127) / 255;
                        sum[1] += (p[1] * a + 127) / 255;
                        sum[2] += (p[2] * a + 127) / 255;
                        sum[3] += a;
                        ++count;
                    }
                for (int c = 0; c < 4; ++c)
                    out[c] = uint8_t((sum[c] + count / 2) / count);
                out += 4;
            }
        }
    }

    // Premultiplies pixels where they are (a buffer decoded for this upload alone).
    static void premultiplyInPlace(uint8_t* rgba, size_t pixels) {
        for (uint8_t* p = rgba; p != rgba + pixels * 4; p += 4) {
            const unsigned a = p[3];
            p[0] = uint8_t((p[0] * a + 127) / 255);
            p[1] = uint8_t((p[1] * a + 127) / 255);
            p[2] = uint8_t((p[2] * a + 127) / 255);
        }
    }

    // Pixels of a package picture are decoded for the upload and gone after it: the page holds
    // them from then on. A picture on a page of its own goes up straight from the buffer it was
    // decoded into; one on a shared page through the staging copy that adds its padding. False
    // when the pixels cannot be had (the texture is then skipped for good).
    bool upload(render::Texture& t, Entry& e) {
        std::string why;
        render::Texture::Pixels pixels;
        if (!t.pixels(pixels, &why)) {
            if (warned.insert(&t).second)
                log::warning("renderer: texture '", t.name, "' cannot be uploaded (", why,
                             "); its quads are skipped");
            return false;
        }
        render::surveyPixels(pixels.data, t.width, t.height, e);
        const int pad = padOf(e);
        const uint8_t* data = pixels.data;
        if (pad == 0 && e.shrink == 1 && pixels.own()) {
            premultiplyInPlace(pixels.data, size_t(t.width) * size_t(t.height));
        } else {
            stage(pixels.data, t, e);
            data = staging.data();
        }
        glBindTexture(GL_TEXTURE_2D, pages[size_t(e.page)].texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (pages[size_t(e.page)].dedicated)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, e.x - pad, e.y - pad, e.width + 2 * pad, e.height + 2 * pad,
                            GL_RGBA, GL_UNSIGNED_BYTE, data);
        e.version = t.version;
        ++stats.textureUploads;
        pages[size_t(e.page)].dirty = true;
        t.dropPixels(); // pixels a check had loaded into the texture go as well
        // The staging copy of a large picture goes too; a small one is kept for the next upload.
        if (staging.capacity() > kKeptStagingBytes)
            std::vector<uint8_t>().swap(staging);
        return true;
    }

    // Doubles a shared page's height, keeping what it holds where it is: the old page is read
    // through a framebuffer into the new one (its mipmaps are made again before the next draw).
    // False when the page is as high as a page may be.
    bool grow(Page& p) {
        if (p.dedicated || p.height >= pageSize)
            return false;
        const int height = std::min(p.height * 2, pageSize);
        GLuint bigger = 0;
        glGenTextures(1, &bigger);
        glBindTexture(GL_TEXTURE_2D, bigger);
        setPageParameters(false);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
        const bool readable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (readable)
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, p.width, p.height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &p.texture);
        p.texture = bigger;
        p.height = height;
        p.dirty = true;
        if (!readable)
            refill(p); // a driver that cannot read the old page: its textures are uploaded again
        return true;
    }

    // Uploads again the white patch and every texture a shared page holds.
    void refill(Page& p) {
        const int index = int(&p - pages.data());
        glBindTexture(GL_TEXTURE_2D, p.texture);
        std::vector<uint8_t> white(size_t(kWhite * kWhite * 4), 255);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhite, kWhite, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        for (auto it = entries.begin(); it != entries.end();) {
            auto texture = it->second.texture.lock();
            if (it->second.page == index && (!texture || !upload(*texture, it->second)))
                it = entries.erase(it);
            else
                ++it;
        }
    }

    // Finds room for a texture of this size. False when every shared page is full and the budget of
    // pages is spent: the caller repacks.
    bool place(Entry& e, bool mayGrow) {
        const int w = e.width + 2 * kPad, h = e.height + 2 * kPad;
        // A fresh shared page has its white patch in its corner.
        if (w > pageSize - kWhite || h > pageSize || std::max(e.width, e.height) >= kOwnPageSide) {
            // Too large to share, or a picture at screen size: a page of its own, exactly its size
            // (shrinkFor() made sure the GPU can hold it).
            sweepDedicated();
            e.page = newPage(e.width, e.height, true);
            e.x = 0;
            e.y = 0;
            return true;
        }
        const int alignedW = (w + kAlign - 1) / kAlign * kAlign,
                  alignedH = (h + kAlign - 1) / kAlign * kAlign;
        const auto placeOn = [&](int index) {
            int x = 0, y = 0;
            if (!pages[size_t(index)].allocate(alignedW, alignedH, x, y))
                return false;
            e.page = index;
            e.x = x + kPad;
            e.y = y + kPad;
            return true;
        };
        for (size_t i = 0; i < pages.size(); ++i)
            if (placeOn(int(i)))
                return true;
        // A page that can still grow takes it below what it holds.
        for (size_t i = 0; i < pages.size(); ++i)
            while (!pages[i].dedicated && pages[i].height < pageSize)
                if (grow(pages[i]) && placeOn(int(i)))
                    return true;
        // Before opening another page, see whether the full ones are mostly textures that are gone:
        // then packing again what is in use costs less memory and keeps a frame on fewer pages.
        if (!mayGrow && (sharedPageCount() >= kMaxSharedPages || liveShare() < 0.5))
            return false;
        const int page = newPage(pageSize, std::min(kFirstPageHeight, pageSize), false);
        while (!placeOn(page))
            if (!grow(pages[size_t(page)]))
                return false; // cannot happen for a size that passed the check above
        return true;
    }

    // Drops a texture that cannot be drawn from the pages, so no quad is drawn from its place.
    void forget(const render::Texture& t) {
        auto it = entries.find(&t);
        if (it == entries.end())
            return;
        freeDedicated(it->second.page);
        entries.erase(it);
    }

    // Makes the texture resident and current. None for a texture that cannot be drawn.
    Entry* resolve(const std::shared_ptr<render::Texture>& texture, bool mayGrow, bool& full) {
        render::Texture& t = *texture;
        if (!valid(t)) {
            if (warned.insert(&t).second)
                log::warning("renderer: texture '", t.name, "' (", t.width, "x", t.height, ", ",
                             t.rgba.size(), " bytes) is empty or short of its pixels; its quads are skipped");
            return nullptr;
        }
        auto it = entries.find(&t);
        // A texture freed and another allocated at the same address is a different texture.
        if (it != entries.end() && it->second.texture.lock() != texture) {
            freeDedicated(it->second.page);
            entries.erase(it);
            it = entries.end();
        }
        if (it != entries.end()) {
            Entry& e = it->second;
            if (e.sourceWidth == t.width && e.sourceHeight == t.height) {
                if (e.version != t.version && !upload(t, e)) {
                    forget(t);
                    return nullptr;
                }
                return &e;
            }
            freeDedicated(e.page);
            entries.erase(it); // resized (a growing glyph atlas): packed again below
        }
        Entry e;
        e.texture = texture;
        e.sourceWidth = t.width;
        e.sourceHeight = t.height;
        e.shrink = shrinkFor(t);
        e.width = (t.width + e.shrink - 1) / e.shrink;
        e.height = (t.height + e.shrink - 1) / e.shrink;
        if (e.shrink > 1 && warned.insert(&t).second)
            log::warning("renderer: texture '", t.name, "' (", t.width, "x", t.height,
                         ") is larger than the GPU's ", maxTextureSize, " pixels; it is drawn at 1/",
                         e.shrink, " of its size");
        if (!place(e, mayGrow)) {
            full = true;
            return nullptr;
        }
        Entry& stored = entries[&t] = e;
        if (!upload(t, stored)) {
            forget(t);
            return nullptr;
        }
        return &stored;
    }

    // Every texture of the frame made resident before any vertex is written, so a repack can never
    // move a texture that a written vertex already points at.
    void prepareTextures(const render::DrawList& frame) {
        ++frameNumber;
        // The frame's textures, each once: the resident ones as they come, then the new ones
        // tallest first, so that the shelves of a page fill evenly.
        frameTextures.clear();
        seen.clear();
        for (const auto* list : {&frame.world, &frame.ui})
            for (const render::Quad& q : *list)
                if (q.texture && seen.insert(q.texture.get()).second)
                    frameTextures.push_back(q.texture);
        const auto resident = [this](const std::shared_ptr<render::Texture>& t) {
            auto it = entries.find(t.get());
            return it != entries.end() && it->second.sourceWidth == t->width &&
                   it->second.sourceHeight == t->height;
        };
        std::stable_partition(frameTextures.begin(), frameTextures.end(), resident);
        const auto firstNew = std::find_if_not(frameTextures.begin(), frameTextures.end(), resident);
        std::stable_sort(firstNew, frameTextures.end(),
                         [](const auto& a, const auto& b) { return a->height > b->height; });
        for (auto t = frameTextures.begin(); t != firstNew; ++t)
            entries[t->get()].lastUsed = frameNumber; // drawn this frame: kept by sweepDedicated
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool full = false;
            for (const auto& texture : frameTextures)
                if (Entry* e = resolve(texture, attempt > 0, full))
                    e->lastUsed = frameNumber;
            if (!full)
                break;
            repack();
        }
        // A page of its own that no frame has drawn for a while goes (its texture comes back when
        // drawn again).
        for (auto it = entries.begin(); it != entries.end();) {
            if (pages[size_t(it->second.page)].dedicated && it->second.lastUsed + kIdleFrames < frameNumber) {
                freeDedicated(it->second.page);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        // Solid quads sample the white patch of a shared page: make one if none exists yet.
        if (firstSharedPage() < 0)
            for (const auto* list : {&frame.world, &frame.ui})
                if (std::any_of(list->begin(), list->end(),
                                [](const render::Quad& q) { return !q.texture; })) {
                    newPage(pageSize, std::min(kFirstPageHeight, pageSize), false);
                    break;
                }
    }

    void draw(const render::ListPass& pass, Color light, size_t firstBatch, size_t endBatch) {
        for (Program* p : {&full, &plain, &plainLevel}) {
            glUseProgram(p->id);
            glUniform1i(p->uTexture, 0);
            glUniform2f(p->uScale, pass.scaleX, pass.scaleY);
            glUniform2f(p->uOffset, pass.offsetX, pass.offsetY);
            glUniform3f(p->uLight, light.r, light.g, light.b);
        }
        const Program* current = nullptr;
        const auto& batches = batcher.batches();
        for (size_t i = firstBatch; i < endBatch; ++i) {
            const render::Batch& b = batches[i];
            const Program* wanted = !b.plain ? &full : pages[size_t(b.page)].dedicated ? &plainLevel : &plain;
            if (wanted != current) {
                glUseProgram(wanted->id);
                current = wanted;
            }
            if (b.blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            if (b.clip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(b.sx, b.sy, b.sw, b.sh);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, pages[size_t(b.page)].texture);
            const size_t base = size_t(b.firstQuad) * 4 * sizeof(Vertex);
            glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
            glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
            glVertexAttribPointer(kFill, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(base + offsetof(Vertex, fill)));
            glVertexAttribPointer(kGrey, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(base + offsetof(Vertex, grey)));
            glDrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
            stats.quads += b.quads;
        }
        glDisable(GL_SCISSOR_TEST);
    }

    void render(const render::DrawList& frame, int width, int height) {
        stats = {};
        width = std::max(width, 1);
        height = std::max(height, 1);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);

        prepareTextures(frame);
        for (Page& p : pages)
            if (p.dirty) {
                p.dirty = false;
                if (!p.dedicated) {
                    glBindTexture(GL_TEXTURE_2D, p.texture);
                    glGenerateMipmap(GL_TEXTURE_2D);
                }
            }

        const render::ListPass world = render::worldPass(frame, width, height);
        const render::ListPass ui = render::uiPass(frame, width, height);
        // A framebuffer that keeps its pixels needs only what changed drawn again.
        const render::PixelBox whole{0, 0, width, height};
        const render::PixelBox region = framebufferKept ? damage.update(frame, width, height) : whole;
        const bool partial = region.area() < whole.area();
        if (region.empty())
            return; // the same frame as the last one
        batcher.build({{&frame.world, world}, {&frame.ui, ui}}, width, height, fillShortcuts, *this,
                      partial ? &region : nullptr);
        const size_t worldBatches = batcher.listEnds()[0];
        stats.pixelsFilled = batcher.pixelsFilled();
        // Where opaque quads cover every pixel (the farm's ground), clearing first would only be
        // painted over.
        if (partial || !batcher.coversFramebuffer()) {
            if (partial) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
            }
            glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
        stats.atlasPages =
            int(std::count_if(pages.begin(), pages.end(), [](const Page& p) { return p.texture != 0; }));
        const auto& vertices = batcher.vertices();
        if (vertices.empty())
            return;

        glActiveTexture(GL_TEXTURE0);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied alpha, where a batch blends
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        for (GLuint a : {kPosition, kUv, kColor, kFill, kGrey})
            glEnableVertexAttribArray(a);

        const float li = std::max(frame.lightIntensity, 0.0f);
        const Color light{frame.lightColor.r * li, frame.lightColor.g * li, frame.lightColor.b * li, 1};
        draw(world, light, 0, worldBatches);
        draw(ui, Color{1, 1, 1, 1}, worldBatches, batcher.batches().size());
    }

    std::vector<uint8_t> readPixels(int width, int height) {
        width = std::max(width, 1);
        height = std::max(height, 1);
        std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<uint8_t> rows(bottomUp.size());
        const size_t stride = size_t(width) * 4;
        for (int y = 0; y < height; ++y)
            std::memcpy(rows.data() + size_t(y) * stride, bottomUp.data() + size_t(height - 1 - y) * stride,
                        stride);
        for (size_t i = 3; i < rows.size(); i += 4)
            rows[i] = 255;
        return rows;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::init(std::string* error) {
    return impl_->init(error);
}
void Renderer::render(const render::DrawList& frame, int width, int height) {
    impl_->render(frame, width, height);
}
const FrameStats& Renderer::lastFrame() const {
    return impl_->stats;
}
void Renderer::setFillShortcuts(bool on) {
    impl_->fillShortcuts = on;
    impl_->damage.forget();
}
void Renderer::setFramebufferKept(bool kept) {
    impl_->framebufferKept = kept;
    impl_->damage.forget();
}
std::vector<uint8_t> Renderer::readPixels(int width, int height) {
    return impl_->readPixels(width, height);
}

} // namespace nf::gl
