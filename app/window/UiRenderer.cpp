// UiRenderer: canvases, screen pictures and ads.
#include "app/window/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "app/window/AdScreen.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GUITexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace ovalune {

namespace {

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Sprite pixels per canvas unit at a sprite's own pixels per unit of 1: a sprite of 100 pixels
// per unit shows one of its pixels per canvas unit.
constexpr float kReferencePixelsPerUnit = 100;
// More tiles than this in one image stretch instead (a tiny sprite tiling a huge rectangle).
constexpr float kMaxTiles = 4096;

// An empty `a` means no clipping so far, so the result is `b` alone. Rectangles that do not meet
// give size 0 instead of a negative one: x from 0 to 100 against 150 to 200 gives x0 = 150, x1 =
// 100 and width max(0, -50) = 0, which drawTree takes as nothing to draw.
std::optional<Rect> intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The upright box around the four corners. A rotated mask therefore clips to its bounding box, not
// to its own slanted outline.
Rect boundsOf(const std::array<glm::vec2, 4>& c) {
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// Where a ray from `c` (inside the unit square) at angle `deg` leaves the square.
glm::vec2 rim(glm::vec2 c, float deg) {
    float a = deg * Mathf::Deg2Rad;
    glm::vec2 d(std::cos(a), std::sin(a));
    // The nearest edge ahead of the ray wins. Components close to 0 are skipped, as dividing by
    // them would give huge or meaningless distances. From (0.5, 0.5) at 45 degrees both axes give
    // 0.5 / 0.707 = 0.707, so the ray ends at the corner (1, 1).
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    // The clamp takes off rounding errors, so a rim point never samples outside the sprite's own
    // part of its texture.
    return glm::clamp(c + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}

TextRenderer::Align horizontal(TextAnchor a) {
    // Relies on the anchors being numbered in rows of three, left, centre, right: 0, 3 and 6 all
    // align left.
    switch (static_cast<int>(a) % 3) {
        case 0: return TextRenderer::Align::Left;
        case 1: return TextRenderer::Align::Center;
        default: return TextRenderer::Align::Right;
    }
}

}  // namespace

// Blends along the bottom edge (c[0] to c[3]) and the top edge (c[1] to c[2]) by s, then between
// the two by t, so rotated and skewed rectangles work too. Values outside 0..1 extend past the
// edges, which drawText needs for text larger than its rectangle.
glm::vec2 UiRenderer::Quad::at(float s, float t) const {
    glm::vec2 bottom = glm::mix(c[0], c[3], s), top = glm::mix(c[1], c[2], s);
    return glm::mix(bottom, top, t);
}

std::vector<glm::vec2> UiRenderer::radialFill(int fillMethod, int fillOrigin, bool clockwise, float amount) {
    // The fill sweeps from a start angle (degrees, counter-clockwise from +x) about a centre, as a
    // clock hand when clockwise. A quarter or half sweep starts at the end of its range that a
    // hand going that way meets first; a full turn starts at the origin edge either way.
    glm::vec2 centre(0.5f);
    float start = 0, span = 360;
    // Brings the origin into 0..3 because it indexes the tables below. The second step is for
    // negative values, whose remainder is negative in C++: -1 becomes 3.
    int o = ((fillOrigin % 4) + 4) % 4;
    switch (static_cast<FillMethod>(fillMethod)) {
        case FillMethod::Radial90: {
            static const glm::vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // BL, TL, TR, BR
            // The lower end of the quarter turn that points into the square from each corner: 0 to
            // 90 from the bottom left, -90 to 0 from the top left, and so on. The order must match
            // `corner`.
            static const float lo[4] = {0, -90, 180, 90};
            centre = corner[o];
            span = 90;
            start = clockwise ? lo[o] + span : lo[o];
            break;
        }
        case FillMethod::Radial180: {
            // The half turns run left before right, while the full turn below runs right before
            // left, so the two tables cannot be shared.
            static const glm::vec2 edge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // B, L, T, R
            static const float lo[4] = {0, -90, 180, 90};
            centre = edge[o];
            span = 180;
            start = clockwise ? lo[o] + span : lo[o];
            break;
        }
        default: {
            static const float origin[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            start = origin[o];
            break;
        }
    }
    float sweep = span * Mathf::clamp01(amount);
    if (sweep <= 0) return {};
    // The range is kept rising from a0 to a1 in both directions; clockwise only moves its lower
    // end. A full-turn fill of 0.25 from the top (start 90) covers 0 to 90 when clockwise, the
    // upper right quarter, and 90 to 180 otherwise.
    float a0 = clockwise ? start - sweep : start;
    float a1 = a0 + sweep;
    std::vector<float> angles{a0};
    const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<float> inner;
    // Corners of the square inside the sweep must become points of the polygon, or a straight edge
    // between two rim points would cut them off. The clockwise quarter from the top gives (0.5,
    // 0.5), (1, 0.5), (1, 1), (0.5, 1), where (1, 1) comes from this loop.
    for (const glm::vec2& k : corners) {
        glm::vec2 d = k - centre;
        // A quarter fill has its centre on one of the corners, and that corner has no direction
        // from itself.
        if (glm::length(d) < 1e-6f) continue;
        float phi = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // atan2 answers within -180..180, but the sweep can reach down to -450 (clockwise from the
        // bottom) or up to 540 (counter-clockwise from the left), so the same direction is tried
        // in neighbouring turns.
        for (int turn = -2; turn <= 2; ++turn) {
            float p = phi + 360.0f * turn;
            // A corner lying on either end of the sweep is left out, since a0 and a1 already add
            // that point and a second one would make an empty triangle.
            if (p > a0 + 1e-4f && p < a1 - 1e-4f) inner.push_back(p);
        }
    }
    std::sort(inner.begin(), inner.end());
    angles.insert(angles.end(), inner.begin(), inner.end());
    angles.push_back(a1);
    std::vector<glm::vec2> out{centre};
    for (float a : angles) out.push_back(rim(centre, a));
    return out;
}

// Rebuilds the lists that the drawing methods read. They hold plain pointers to scene objects, so
// a list is good only while those objects live. With no engine running the lists stay empty, and
// canvases and screen pictures draw nothing.
void UiRenderer::collect() {
    canvases_.clear();
    tints_.clear();
    pictures_.clear();
    if (!Engine::running()) return;
    Engine::current().forEachActive([&](GameObject& g) {
        for (const auto& c : g.components()) {
            Component* comp = c.get();
            if (comp->isDestroyed() || !comp->isEnabled()) continue;
            if (auto* cv = dynamic_cast<Canvas*>(comp)) {
                // A nested canvas without its own sorting gets no entry, because drawTree reaches
                // it through its parent. One with its own sorting is listed here and skipped
                // there, so neither kind is drawn twice.
                if (cv->isRootCanvas() || cv->overrideSorting) {
                    cv->rootCanvas()->updateLayout();
                    canvases_.push_back({cv, cv->eventCamera(), cv->effectiveSortingOrder()});
                }
            } else if (auto* sel = dynamic_cast<Selectable*>(comp)) {
                // A control with no target set tints a graphic on its own object. When several
                // controls share one graphic, the last one visited decides the tint.
                const Graphic* target = sel->targetGraphic.get();
                if (!target) target = g.getComponent<Graphic>();
                if (target) tints_[target] = sel->stateColor();
            } else if (auto* gt = dynamic_cast<GUITexture*>(comp)) {
                pictures_.push_back(gt);
            }
        }
        return false;
    });
    // Nothing is depth tested, so later entries cover earlier ones: higher orders end up on top.
    // The stable sort keeps the visiting order between canvases of equal order, which stops them
    // from swapping places between frames.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const CanvasEntry& a, const CanvasEntry& b) { return a.order < b.order; });
    // Rising z, so a picture with a larger z covers one with a smaller z.
    std::stable_sort(pictures_.begin(), pictures_.end(), [](const GUITexture* a, const GUITexture* b) {
        return a->transform().position().z < b->transform().position().z;
    });
}

void UiRenderer::drawCanvases(const Camera* camera, int width, int height) {
    bool any = false;
    for (const CanvasEntry& e : canvases_) {
        // A null `camera` matches the entries that have no camera, the overlay canvases. Those
        // also skip the layer test and start without a clip.
        if (e.camera != camera) continue;
        if (camera && !camera->drawsLayer(e.canvas->gameObject().layer())) continue;
        // The batch and GL state are set up at the first canvas that passes the tests, so a camera
        // with no canvases leaves both alone. The projection maps one unit to one pixel with the
        // origin at the lower left, the space the corners are in.
        if (!any) {
            batch_.begin(glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target's coverage adds up properly. Drawing
            // alpha 0.5 over an opaque pixel keeps it at 0.5 + 1 * 0.5 = 1; with the colour
            // factors it would fall to 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            any = true;
        }
        std::optional<Rect> clip;
        if (camera) clip = camera->pixelRect();  // a camera's canvases stay in its part of the screen
        drawTree(e.canvas->transform(), *e.canvas, clip, true);
    }
    if (any) {
        // Queued quads go out before the clip is dropped. The clip must not stay behind, as the
        // screen pictures and ads set none of their own.
        batch_.flush();
        batch_.setClip(std::nullopt);
    }
}

// Draws an object's own graphics before its children, so children cover their parent and later
// siblings cover earlier ones. `clip` is passed by value: a mask narrows it for its own subtree
// and leaves its siblings alone.
void UiRenderer::drawTree(const Transform& t, const Canvas& owner, std::optional<Rect> clip, bool top) {
    const GameObject& g = t.gameObject();
    // The canvas that starts the walk skips these tests, otherwise a nested canvas with its own
    // sorting would turn itself away here and never be drawn.
    if (!top) {
        if (!g.activeSelf()) return;
        // A nested canvas with its own sorting is drawn as a list of its own.
        if (auto* cv = g.getComponent<Canvas>(); cv && cv->isEnabled() && cv->overrideSorting) return;
    }
    // Applied before the components are drawn, so a mask also clips graphics on its own object.
    // Nested masks keep the area they have in common.
    if (auto* mask = g.getComponent<RectMask2D>(); mask && mask->isEnabled())
        if (auto* rt = g.getComponent<RectTransform>()) clip = intersect(clip, boundsOf(rt->screenCorners()));
    // Descendants can only narrow the clip further, so an empty one ends the whole subtree.
    if (clip && (clip->width <= 0 || clip->height <= 0)) return;
    for (const auto& c : g.components()) {
        if (c->isDestroyed() || !c->isEnabled()) continue;
        if (auto* gr = dynamic_cast<const Graphic*>(c.get())) drawGraphic(*gr, clip);
    }
    for (const Transform* child : t.children()) drawTree(*child, owner, clip, false);
}

void UiRenderer::drawGraphic(const Graphic& g, const std::optional<Rect>& clip) {
    RectTransform* rt = g.rectTransform();
    if (!rt) return;
    Color color = g.color;
    // The control's state colour and the fade multiply the graphic's own colour, alpha included,
    // without changing the graphic itself.
    if (auto it = tints_.find(&g); it != tints_.end()) color = mul(color, it->second);
    color.a *= g.fadeAlpha();
    if (color.a <= 0.001f) return;
    Quad q{rt->screenCorners()};
    Rect rect = rt->rect();
    // The corners are in screen pixels and `rect` is in canvas units. The drawing methods below
    // divide by this width and height, so an empty rectangle must stop here.
    if (rect.width <= 0 || rect.height <= 0) return;
    // Set for each graphic, because the one drawn before may have been under a different mask.
    batch_.setClip(clip);
    if (auto* img = dynamic_cast<const Image*>(&g))
        drawImage(*img, q, rect, color);
    else if (auto* raw = dynamic_cast<const RawImage*>(&g))
        drawRawImage(*raw, q, color);
    else if (auto* txt = dynamic_cast<const Text*>(&g))
        drawText(*txt, q, rect, color);
}

void UiRenderer::drawImage(const Image& img, const Quad& q, Rect rect, Color color) {
    TextureCache::SpriteImage si;
    // Without a sprite the image is a plain area of its colour, drawn with the white texture.
    si.texture = &textures_.white();
    if (img.sprite) si = textures_.sprite(*img.sprite);
    color = mul(color, si.tint);
    glm::vec4 uv = si.uv;
    // A sliced image whose sprite has no border has nothing to keep unstretched and falls through
    // to the plain quad. drawFramed reads the sprite without checking it, so this test must keep
    // the null case out.
    if (img.sprite && ((img.type == ImageType::Sliced && img.sprite->hasBorder()) || img.type == ImageType::Tiled)) {
        drawFramed(img, si, q, rect, color);
        return;
    }

    // The part of the rectangle the picture takes: all of it, or its aspect fitted inside.
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
    // A 200 x 100 sprite in a square rectangle has want = 2 and have = 1, so h = 0.5 and the
    // picture takes t from 0.25 to 0.75, the full width in the middle half of the height.
    if (img.preserveAspect && img.sprite && img.sprite->rect.height > 0) {
        float want = img.sprite->rect.width / img.sprite->rect.height, have = rect.width / rect.height;
        if (have > want) {
            float w = want / have;
            s0 = (1 - w) * 0.5f;
            s1 = s0 + w;
        } else {
            float h = have / want;
            t0 = (1 - h) * 0.5f;
            t1 = t0 + h;
        }
    }
    // `point` and `uvAt` take the same picture coordinates, one to the screen and one to the
    // texture. Passing equal values to both makes a partial fill cut the picture off instead of
    // squeezing it.
    auto point = [&](float s, float t) { return glm::vec3(q.at(s0 + (s1 - s0) * s, t0 + (t1 - t0) * t), 0); };
    auto uvAt = [&](float s, float t) { return glm::vec2(uv.x + (uv.z - uv.x) * s, uv.y + (uv.w - uv.y) * t); };

    if (img.type != ImageType::Filled || img.fillAmount() >= 1.0f) {
        batch_.quad(*si.texture, {point(0, 0), point(0, 1), point(1, 1), point(1, 0)}, uv, color);
        return;
    }
    float a = img.fillAmount();
    if (a <= 0) return;
    glm::vec4 col(color.r, color.g, color.b, color.a);
    if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        bool fromEnd = img.fillOrigin % 2 == 1;  // right, or top
        // A fill of 0.3 from the right or top covers 0.7 to 1; from the left or bottom it covers 0
        // to 0.3. The other axis keeps its full length.
        float lo = fromEnd ? 1 - a : 0, hi = fromEnd ? 1 : a;
        bool hz = img.fillMethod == FillMethod::Horizontal;
        float sa = hz ? lo : 0, sb = hz ? hi : 1, ta = hz ? 0 : lo, tb = hz ? 1 : hi;
        glm::vec2 u0 = uvAt(sa, ta), u1 = uvAt(sb, tb);
        batch_.quad(*si.texture, {point(sa, ta), point(sa, tb), point(sb, tb), point(sb, ta)}, {u0.x, u0.y, u1.x, u1.y},
                    color);
        return;
    }
    std::vector<glm::vec2> poly =
        radialFill(static_cast<int>(img.fillMethod), img.fillOrigin, img.fillClockwise, a);
    std::vector<BatchVertex> tris;
    // A fan around the centre, poly[0]: four points make two triangles. Writing the test as i + 1
    // < size also keeps an empty polygon from wrapping around, as size - 1 would on an unsigned
    // zero.
    for (std::size_t i = 1; i + 1 < poly.size(); ++i)
        for (const glm::vec2& p : {poly[0], poly[i], poly[i + 1]}) tris.push_back({point(p.x, p.y), uvAt(p.x, p.y), col});
    batch_.triangles(*si.texture, tris);
}

void UiRenderer::drawFramed(const Image& img, const TextureCache::SpriteImage& si, const Quad& q, Rect rect,
                            Color color) {
    const Sprite& sp = *img.sprite;
    const glm::vec4 b = sp.border;  // pixels: left, bottom, right, top
    // A sprite of 50 pixels per unit gives 2, so a border of 10 pixels is 20 canvas units wide.
    const float unit = kReferencePixelsPerUnit / sp.pixelsPerUnit;  // canvas units per sprite pixel
    // The border in canvas units. Where the rectangle is smaller than it, all four sides shrink by
    // one factor, so rounded corners stay round instead of squashing along one axis.
    float left = b.x * unit, bottom = b.y * unit, right = b.z * unit, top = b.w * unit;
    // Borders of 30 + 30 in a width of 40 give k = 40 / 60, so both become 20 and meet in the
    // middle. The middle column is then empty and the loops below skip it.
    float k = 1;
    if (left + right > rect.width) k = std::min(k, rect.width / (left + right));
    if (bottom + top > rect.height) k = std::min(k, rect.height / (bottom + top));
    left *= k;
    right *= k;
    bottom *= k;
    top *= k;
    // The grid lines: normalised in the rectangle (x, y) and in the sprite (u, v).
    const float xs[4] = {0, left / rect.width, 1 - right / rect.width, 1};
    const float ys[4] = {0, bottom / rect.height, 1 - top / rect.height, 1};
    // The texture lines use the full border even when the drawn one was shrunk, so a small frame
    // shows whole corners at a smaller size rather than cropped ones.
    const float us[4] = {0, b.x / sp.rect.width, 1 - b.z / sp.rect.width, 1};
    const float vs[4] = {0, b.y / sp.rect.height, 1 - b.w / sp.rect.height, 1};
    const glm::vec4 uv = si.uv;
    auto uvAt = [&](float u, float v) { return glm::vec2(uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v); };
    auto cell = [&](float s0, float t0, float s1, float t1, float u0, float v0, float u1, float v1) {
        if (s1 - s0 <= 1e-6f || t1 - t0 <= 1e-6f) return;
        glm::vec2 a = uvAt(u0, v0), c = uvAt(u1, v1);
        auto P = [&](float s, float t) { return glm::vec3(q.at(s, t), 0); };
        batch_.quad(*si.texture, {P(s0, t0), P(s0, t1), P(s1, t1), P(s1, t0)}, {a.x, a.y, c.x, c.y}, color);
    };

    const bool tiled = img.type == ImageType::Tiled;
    // A tile of the middle at the sprite's size, normalised; none (stretch) when the middle is empty.
    float tileW = (sp.rect.width - b.x - b.z) * unit / rect.width;
    float tileH = (sp.rect.height - b.y - b.w) * unit / rect.height;
    if (tiled && tileW > 0 && tileH > 0) {
        float n = (xs[2] - xs[1]) / tileW * (ys[2] - ys[1]) / tileH;
        if (n > kMaxTiles) {
            // The tile count falls with the square of the tile size, hence the root: n = 16384
            // gives grow = 2, and half as many tiles each way brings it back to 4096. Growing both
            // sides alike keeps the tile's shape.
            float grow = std::sqrt(n / kMaxTiles);
            tileW *= grow;
            tileH *= grow;
        }
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !img.fillCenter) continue;
            const float s0 = xs[i], s1 = xs[i + 1], t0 = ys[j], t1 = ys[j + 1];
            if (s1 - s0 <= 1e-6f || t1 - t0 <= 1e-6f) continue;
            // Sliced, and the corners of a tiled image: one stretched cell. The middle row and
            // column of a tiled image repeat along their length, the last tile cut short.
            const float stepX = tiled && i == 1 && tileW > 0 ? tileW : s1 - s0;
            const float stepY = tiled && j == 1 && tileH > 0 ? tileH : t1 - t0;
            // A cell that does not repeat has a step equal to its own length and runs once. The
            // small margin keeps rounding from adding a sliver of a tile at the end.
            for (float t = t0; t < t1 - 1e-6f; t += stepY) {
                float te = std::min(t + stepY, t1);
                float ve = vs[j] + (vs[j + 1] - vs[j]) * (te - t) / stepY;
                for (float s = s0; s < s1 - 1e-6f; s += stepX) {
                    float se = std::min(s + stepX, s1);
                    // A cut tile shows the matching share of the texture. With steps of 0.4 from
                    // 0.1 to 0.8, the second tile runs from 0.5 to 0.8 and takes 0.3 / 0.4 = 75%
                    // of the middle column's u range.
                    float ue = us[i] + (us[i + 1] - us[i]) * (se - s) / stepX;
                    cell(s, t, se, te, us[i], vs[j], ue, ve);
                }
            }
        }
}

void UiRenderer::drawRawImage(const RawImage& img, const Quad& q, Color color) {
    const GlTexture* t = img.texture ? textures_.of(img.texture) : &textures_.white();
    // No texture set at all means plain colour; a texture that the cache has no GL texture for
    // shows the placeholder instead.
    if (!t) t = &textures_.placeholder();
    const Rect& r = img.uvRect;
    batch_.quad(*t, {glm::vec3(q.c[0], 0), glm::vec3(q.c[1], 0), glm::vec3(q.c[2], 0), glm::vec3(q.c[3], 0)},
                {r.x, r.y, r.xMax(), r.yMax()}, color);
}

void UiRenderer::drawText(const Text& txt, const Quad& q, Rect rect, Color color) {
    if (txt.text.empty()) return;
    // Screen pixels per canvas unit, across and up (the canvas scale and any scaling above).
    float pxX = glm::length(q.c[3] - q.c[0]) / rect.width;
    float pxY = glm::length(q.c[1] - q.c[0]) / rect.height;
    if (pxX <= 0 || pxY <= 0) return;
    TextRenderer::Request req;
    req.text = txt.text;
    req.font = txt.font;
    // Text is rendered at its final screen size rather than scaled afterwards: size 14 at 1.5
    // pixels per unit asks for 21 pixels. The wrap width is converted to pixels too, so line
    // breaks follow the rectangle as it appears on screen.
    req.pixelSize = std::max(1, static_cast<int>(std::lround(txt.fontSize * pxY)));
    req.wrapWidth = static_cast<int>(std::floor(rect.width * pxX));
    req.align = horizontal(txt.alignment);
    req.lineSpacing = txt.lineSpacing;
    TextRenderer::Block b = text_.render(req);
    if (!b.texture) return;
    glm::vec2 pivot = anchorPivot(txt.alignment);
    // Pixels to canvas units, then to a share of the rectangle: a block of 150 pixels at 1.5
    // pixels per unit is 100 units, or 0.5 of a width of 200.
    float bw = b.width / pxX / rect.width, bh = b.height / pxY / rect.height;  // normalised
    // The pivot shares out the space left over. For a block larger than the rectangle that space
    // is negative and the text spills over: bh = 1.5 with a pivot y of 1 gives t0 = -0.5, so the
    // top stays in place and the rest runs out below.
    float s0 = (1 - bw) * pivot.x, t0 = (1 - bh) * pivot.y;
    glm::vec2 ll = q.at(s0, t0);
    bool axisAligned = std::fabs(q.c[1].x - q.c[0].x) < 0.01f && std::fabs(q.c[3].y - q.c[0].y) < 0.01f;
    if (axisAligned) {
        // Whole pixels keep the glyphs sharp.
        ll = glm::round(ll);
        glm::vec2 size(static_cast<float>(b.width), static_cast<float>(b.height));
        batch_.quad(*b.texture,
                    {glm::vec3(ll, 0), glm::vec3(ll.x, ll.y + size.y, 0), glm::vec3(ll + size, 0),
                     glm::vec3(ll.x + size.x, ll.y, 0)},
                    {0, 0, 1, 1}, color);
        return;
    }
    // Turned or skewed text goes through the rectangle's own corners, so it follows the slant.
    // Rounding to pixels would not help here, as its glyphs do not line up with the pixel grid.
    batch_.quad(*b.texture,
                {glm::vec3(q.at(s0, t0), 0), glm::vec3(q.at(s0, t0 + bh), 0), glm::vec3(q.at(s0 + bw, t0 + bh), 0),
                 glm::vec3(q.at(s0 + bw, t0), 0)},
                {0, 0, 1, 1}, color);
}

void UiRenderer::drawScreenPictures(int width, int height) {
    if (pictures_.empty()) return;
    batch_.begin(glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const GUITexture* p : pictures_) {
        const GlTexture* t = p->texture ? textures_.of(p->texture) : &textures_.white();
        if (!t) t = &textures_.placeholder();
        Rect r = p->getScreenRect();
        // 50% grey is the untinted colour of these pictures.
        Color c{p->color.r * 2, p->color.g * 2, p->color.b * 2, std::min(1.0f, p->color.a * 2)};
        // No clip is set and the whole texture is used. Doubling can take red, green and blue
        // above 1, while alpha is capped at 1.
        batch_.quad(*t, {glm::vec3(r.x, r.y, 0), glm::vec3(r.x, r.yMax(), 0), glm::vec3(r.xMax(), r.yMax(), 0),
                         glm::vec3(r.xMax(), r.y, 0)},
                    {0, 0, 1, 1}, c);
    }
    batch_.flush();
}

// Only queues a quad, as do textIn and fittedPicture; the caller must have begun the batch and
// must flush it.
void UiRenderer::flatRect(Rect r, Color c) {
    batch_.quad(textures_.white(),
                {glm::vec3(r.x, r.y, 0), glm::vec3(r.x, r.yMax(), 0), glm::vec3(r.xMax(), r.yMax(), 0),
                 glm::vec3(r.xMax(), r.y, 0)},
                {0, 0, 1, 1}, c);
}

void UiRenderer::textIn(const std::string& s, Rect r, int px, TextRenderer::Align align, Color c, bool middle) {
    if (s.empty()) return;
    TextRenderer::Request req;
    req.text = s;
    req.pixelSize = px;
    req.wrapWidth = static_cast<int>(r.width);
    req.align = align;
    TextRenderer::Block b = text_.render(req);
    if (!b.texture) return;
    float x = align == TextRenderer::Align::Left     ? r.x
              : align == TextRenderer::Align::Center ? r.x + (r.width - b.width) * 0.5f
                                                     : r.xMax() - b.width;
    // Screen y grows upwards, so text at the top starts one block height below yMax. For y = 100,
    // height 60 and a block of 20 the lower edge is at 120 when centred and at 140 when not.
    float y = middle ? r.y + (r.height - b.height) * 0.5f : r.yMax() - b.height;
    // Whole pixels map the block's texels one to one, which keeps centred text from blurring when
    // the leftover space is odd.
    x = std::round(x);
    y = std::round(y);
    batch_.quad(*b.texture,
                {glm::vec3(x, y, 0), glm::vec3(x, y + b.height, 0), glm::vec3(x + b.width, y + b.height, 0),
                 glm::vec3(x + b.width, y, 0)},
                {0, 0, 1, 1}, c);
}

void UiRenderer::drawAds(int width, int height) {
    AdScreen* src = AdScreen::source();
    if (!src) return;
    std::vector<AdPicture> ads;
    src->visibleAds(ads);
    if (ads.empty()) return;
    batch_.begin(glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const AdPicture& ad : ads) drawAd(ad, width, height);
    batch_.flush();
}

void UiRenderer::drawAd(const AdPicture& ad, int width, int height) {
    Rect r = ad.screenRect;
    // Native ads have a place chosen for them, so an empty rectangle means they are not shown. For
    // other kinds it means the whole window.
    const bool placed = ad.kind == AdPicture::Kind::NativePanel || ad.kind == AdPicture::Kind::NativeMedia;
    if (!placed && (r.width <= 0 || r.height <= 0))
        r = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    if (r.width <= 0 || r.height <= 0) return;
    if (ad.kind == AdPicture::Kind::NativeMedia) {
        // The picture alone, its aspect kept, centred in the view the game gave it.
        if (ad.image) fittedPicture(ad.image, r);
        return;
    }
    // All spacing and text sizes below are multiples of this unit, so the layout scales with the
    // rectangle. The lower limits keep small ads readable: u = 20 gives a title of 26 pixels,
    // while u = 5 would give 6 and is raised to 10.
    const float u = AdPicture::unit(r);
    const int titlePx = std::max(10, static_cast<int>(u * 1.3f)), bodyPx = std::max(9, static_cast<int>(u * 0.8f));
    flatRect(r, ad.background);
    // Badge, so an ad never passes for part of the game.
    Rect badge(r.x + u * 0.4f, r.yMax() - u * 1.4f, u * 2.2f, u);
    flatRect(badge, {0.98f, 0.78f, 0.2f, 1});
    textIn("Ad", badge, std::max(8, static_cast<int>(u * 0.7f)), TextRenderer::Align::Center, Color::black(), true);
    textIn(ad.network, Rect(badge.xMax() + u * 0.4f, badge.y, r.width - u * 4, u), bodyPx, TextRenderer::Align::Left,
           {0.8f, 0.8f, 0.85f, 1}, true);

    // The layout stacks upwards from here: body text, then title, then the picture in what is left
    // below the badge. The progress bar and the button push this starting line up.
    float bottom = r.y + u * 0.6f;
    // A negative progress means there is no bar; 0 still draws the empty track.
    if (ad.progress >= 0) {
        Rect bar(r.x, r.y, r.width, u * 0.35f);
        flatRect(bar, {0.25f, 0.25f, 0.3f, 1});
        flatRect(Rect(bar.x, bar.y, bar.width * Mathf::clamp01(ad.progress), bar.height), {0.98f, 0.78f, 0.2f, 1});
        bottom += bar.height;
    }
    if (!ad.callToAction.empty()) {
        Rect button = ad.buttonRect(r);
        flatRect(button, {0.2f, 0.55f, 0.95f, 1});
        textIn(ad.callToAction, button, bodyPx + 2, TextRenderer::Align::Center, Color::white(), true);
        // Replaces the line instead of adding to it, because the button's position comes from
        // buttonRect and not from the stack.
        bottom = button.yMax() + u * 0.5f;
    }
    Rect bodyRect(r.x + u, bottom, r.width - 2 * u, u * 3);
    textIn(ad.body, bodyRect, bodyPx, TextRenderer::Align::Center, {0.85f, 0.85f, 0.9f, 1}, false);
    Rect titleRect(r.x + u, bodyRect.yMax(), r.width - 2 * u, u * 2);
    textIn(ad.title, titleRect, titlePx, TextRenderer::Align::Center, Color::white(), true);
    // Leaves half a unit free above and below. With u = 20, the title ending at 300 and the badge
    // starting at 500, the area runs from 310 to 490. In a low ad the height can turn negative,
    // and the picture is then left out.
    Rect imageArea(r.x + u, titleRect.yMax() + u * 0.5f, r.width - 2 * u, badge.y - titleRect.yMax() - u);
    if (ad.image && imageArea.width > 0 && imageArea.height > 0) fittedPicture(ad.image, imageArea);
}

void UiRenderer::fittedPicture(const std::shared_ptr<Texture>& image, Rect area) {
    const GlTexture* t = textures_.of(image);
    if (!t) t = &textures_.placeholder();
    float aspect = t->height > 0 ? static_cast<float>(t->width) / t->height : 1;
    // The width is limited by the area itself or by what its height allows. An aspect of 2 in an
    // area of 300 x 100 gives w = min(300, 200) = 200 and h = 100, with 50 pixels free on either
    // side.
    float w = std::min(area.width, area.height * aspect), h = w / aspect;
    Rect ir(area.x + (area.width - w) * 0.5f, area.y + (area.height - h) * 0.5f, w, h);
    batch_.quad(*t, {glm::vec3(ir.x, ir.y, 0), glm::vec3(ir.x, ir.yMax(), 0), glm::vec3(ir.xMax(), ir.yMax(), 0),
                     glm::vec3(ir.xMax(), ir.y, 0)},
                {0, 0, 1, 1}, Color::white());
}

}  // namespace ovalune
