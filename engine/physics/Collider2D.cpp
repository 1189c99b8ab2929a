// Collider2D: registration with the 2D world and the making of Box2D fixtures from an outline.
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Transform.h"
#include "engine/physics/Physics2DSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace ovalune {

namespace {

// Points closer than this are one point; Box2D welds at half of it, so nothing it sees is welded.
constexpr float kWeld = b2_linearSlop;
// Smallest area a piece may have (Box2D asserts on polygons of next to no area).
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;

// Positive when b turns counter-clockwise from a, negative when clockwise, zero when parallel; the
// convexity, hull, ear and crossing tests below read only this sign.
float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The unit
// square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2 and gives 1.
float signedArea(const std::vector<glm::vec2>& p) {
    float a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Drops repeated points and points on a straight line between their neighbours.
std::vector<glm::vec2> simplify(std::vector<glm::vec2> p) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            glm::vec2 prev = p[(i + p.size() - 1) % p.size()], cur = p[i], next = p[(i + 1) % p.size()];
            glm::vec2 e1 = cur - prev, e2 = next - cur;
            float l1 = glm::length(e1), l2 = glm::length(e2);
            // Dividing by both lengths makes the last test one on the sine of the corner, so it
            // works at any scale. In (0,0), (1,0), (2,0), (2,2), (0,2) the point (1,0) has cross 0
            // and goes; the tip of a spike that folds straight back goes too.
            if (l1 < kWeld || l2 < kWeld || std::abs(cross(e1, e2)) <= 1e-6f * l1 * l2) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Removing a point changes its neighbours' edges, so the scan starts over until a
                // full pass removes nothing.
                break;
            }
        }
    }
    // The loop stops below three points, so the last pair needs its own distance test.
    if (p.size() == 2 && glm::length(p[1] - p[0]) < kWeld) p.pop_back();
    return p;
}

// Counter-clockwise convex hull (monotone chain), without collinear points.
std::vector<glm::vec2> hull(std::vector<glm::vec2> p) {
    std::sort(p.begin(), p.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<glm::vec2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
        h[k++] = p[i];
    }
    // The way back builds the upper chain; t keeps it from popping points of the finished lower
    // chain.
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
        h[k++] = p[i];
    }
    // The upper chain ends on the starting point again, so that repeat is cut off.
    h.resize(k - 1);
    return simplify(h);
}

// Tests only that each corner turns left, which a five-pointed star drawn in one stroke also does;
// crossesItself must therefore have ruled out crossings first.
bool convexCcw(const std::vector<glm::vec2>& p) {
    for (std::size_t i = 0, n = p.size(); i < n; ++i)
        if (cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) <= 0) return false;
    return true;
}

// Needs a counter-clockwise triangle. Points on an edge count as inside, so an outline corner
// touching a candidate ear blocks it.
bool insideTriangle(glm::vec2 q, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return cross(b - a, q - a) >= 0 && cross(c - b, q - b) >= 0 && cross(a - c, q - c) >= 0;
}

// Ear clipping of a simple counter-clockwise outline; false when no ear is left (it crosses itself).
bool triangulate(std::vector<glm::vec2> p, std::vector<std::vector<glm::vec2>>& out) {
    while (p.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0, n = p.size(); i < n && !clipped; ++i) {
            glm::vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            if (cross(b - a, c - b) <= 0) continue;  // reflex corner
            bool empty = true;
            for (std::size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                // Compared by position as well as index: another corner at the same spot as a, b
                // or c would pass the inclusive inside test and block a good ear.
                if (p[j] != a && p[j] != b && p[j] != c && insideTriangle(p[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // The triangles clipped so far stay in out, so the caller has to discard them.
        if (!clipped) return false;
    }
    if (p.size() == 3) out.push_back(p);
    return true;
}

// Each segment's ends must lie strictly on opposite sides of the other. Touching ends and
// overlapping collinear segments give a zero and do not count.
bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a), d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// True when two edges that do not share a corner cross.
bool crossesItself(const std::vector<glm::vec2>& p) {
    std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Splits into convex pieces Box2D takes (at most b2_maxPolygonVertices, counter-clockwise).
std::vector<std::vector<glm::vec2>> convexPieces(const std::vector<glm::vec2>& outline, bool& crossed) {
    std::vector<std::vector<glm::vec2>> pieces;
    crossed = false;
    if (convexCcw(outline)) {
        if (outline.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
            pieces.push_back(outline);
        } else {
            // A convex outline with too many corners becomes a fan around corner 0; n corners give
            // n - 2 triangles, so 10 corners give 8.
            for (std::size_t i = 1; i + 1 < outline.size(); ++i) pieces.push_back({outline[0], outline[i], outline[i + 1]});
        }
        return pieces;
    }
    // Outlines that merely touch themselves get past crossesItself and can still run out of ears
    // here; their hull is fanned instead.
    if (!triangulate(outline, pieces)) {
        crossed = true;
        pieces.clear();
        std::vector<glm::vec2> h = hull(outline);
        for (std::size_t i = 1; i + 1 < h.size(); ++i) pieces.push_back({h[0], h[i], h[i + 1]});
    }
    return pieces;
}

}  // namespace

std::string Collider2D::num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

void Collider2D::fields(Fields& f) {
    // The counter is shared by all colliders and rises on each visit, even one that changes no
    // value. friction and bounciness are plain floats, so assigning them directly does not raise
    // it.
    ++edits_;
    f("isTrigger", isTrigger.raw());
    f("offset", offset.raw());
    f("friction", friction);
    f("bounciness", bounciness);
}

void Collider2D::OnEnable() {
    if (Physics2DSystem* s = Physics2DSystem::current()) s->add(*this);
}

void Collider2D::OnDisable() {
    if (Physics2DSystem* s = Physics2DSystem::current()) s->remove(*this);
}

Collider2D::~Collider2D() {
    // A collider still registered must leave the system's list, or the list would keep a pointer
    // to a destroyed object.
    if (index_ >= 0)
        if (Physics2DSystem* s = Physics2DSystem::current()) s->remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return getComponentInParent<Rigidbody2D>(); }

Bounds Collider2D::bounds() const {
    Bounds out(transform().position(), glm::vec3(0));
    bool first = true;
    for (b2Fixture* f : fixtures_) {
        const b2Shape* s = f->GetShape();
        for (int32 i = 0; i < s->GetChildCount(); ++i) {
            b2AABB box;
            s->ComputeAABB(&box, f->GetBody()->GetTransform(), i);
            if (s->GetType() == b2Shape::e_polygon) {  // without Box2D's skin around polygons
                // Polygon boxes come back larger by the skin radius on each side, while a circle's
                // m_radius is its real size and must stay.
                box.lowerBound += b2Vec2(s->m_radius, s->m_radius);
                box.upperBound -= b2Vec2(s->m_radius, s->m_radius);
            }
            Bounds b;
            b.setMinMax({box.lowerBound.x, box.lowerBound.y, out.center.z}, {box.upperBound.x, box.upperBound.y, out.center.z});
            // The first box replaces the placeholder; merging with it would stretch the bounds to
            // the object's position even when an offset shape lies elsewhere.
            if (first) out = b, first = false;
            else out.encapsulate(b);
        }
    }
    return out;
}

// Tests the fixtures where their body stands now, without syncing transforms first; false when
// there are none.
bool Collider2D::overlapPoint(glm::vec2 point) const {
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(b2Vec2(point.x, point.y))) return true;
    return false;
}

// body_ must still be alive here, since Box2D frees the fixtures through it. The list is emptied
// afterwards so no freed pointer remains.
void Collider2D::destroyFixtures() {
    if (body_)
        for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    fixtures_.clear();
}

bool Collider2D::buildFixtures(b2Body* body, const glm::mat3& toBody, std::string& problem) {
    // Must come before body_ changes, because the old fixtures have to be destroyed on the body
    // that owns them. Any failure below then leaves the collider without fixtures, so simulated()
    // is false.
    destroyFixtures();
    body_ = body;
    Outline o;
    outline(o);

    b2FixtureDef def;
    def.density = 1;
    def.friction = friction;
    def.restitution = bounciness;
    def.isSensor = isTrigger;
    // Leads from a fixture back to its collider.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);

    if (o.circle) {
        glm::vec2 c = glm::vec2(toBody * glm::vec3(o.center, 1));
        // The columns of toBody are the mapped axes. A circle cannot become an ellipse, so the
        // larger scale wins: radius 0.5 at scale 2 by 1 becomes 1.
        float scale = std::max(glm::length(glm::vec2(toBody[0])), glm::length(glm::vec2(toBody[1])));
        float r = o.radius * scale;
        if (!std::isfinite(r) || !finite(c) || r < kWeld) {
            problem = describeShape() + (scale != 1 ? " at scale " + num(scale) : "");
            return false;
        }
        b2CircleShape shape;
        shape.m_p.Set(c.x, c.y);
        shape.m_radius = r;
        def.shape = &shape;
        // Box2D clones the shape, so the local one may go out of scope.
        fixtures_.push_back(body->CreateFixture(&def));
        return true;
    }

    std::vector<glm::vec2> pts;
    pts.reserve(o.points.size());
    for (glm::vec2 p : o.points) {
        glm::vec2 q(toBody * glm::vec3(p, 1));
        if (!finite(q)) {
            problem = describeShape();
            return false;
        }
        pts.push_back(q);
    }
    // Done after the mapping, so the weld distance is measured in the body's units and a tiny
    // scale can collapse an outline here.
    pts = simplify(std::move(pts));
    if (pts.size() < 3) {
        problem = describeShape();
        return false;
    }
    // Checked before the area, since crossing loops can cancel out: (0,0), (1,1), (1,0), (0,1) has
    // signed area 0, yet its hull has area 1.
    bool crossed = crossesItself(pts);
    if (crossed) pts = hull(pts);
    float area = pts.size() >= 3 ? signedArea(pts) : 0;
    if (pts.size() < 3 || std::abs(area) < kMinArea) {
        problem = describeShape();
        return false;
    }
    // A clockwise outline or a mirroring toBody gives a negative area; convexPieces expects
    // counter-clockwise order.
    if (area < 0) std::reverse(pts.begin(), pts.end());
    bool stuck = false;
    for (const std::vector<glm::vec2>& piece : convexPieces(pts, stuck)) {
        std::vector<glm::vec2> h = hull(piece);
        if (h.size() < 3 || signedArea(h) < kMinArea) continue;  // a sliver of a larger outline
        // Large enough: a piece is either a triangle or an outline already within the limit, and
        // hull never adds points.
        b2Vec2 v[b2_maxPolygonVertices];
        for (std::size_t i = 0; i < h.size(); ++i) v[i].Set(h[i].x, h[i].y);
        b2PolygonShape shape;
        shape.Set(v, static_cast<int32>(h.size()));
        def.shape = &shape;
        fixtures_.push_back(body->CreateFixture(&def));
    }
    if (fixtures_.empty()) {
        problem = describeShape();
        return false;
    }
    // The call still succeeds here; problem then carries a warning rather than a reason for
    // failure.
    if (crossed || stuck) problem = "an outline that crosses itself; its convex hull stands in for it";
    return true;
}

}  // namespace ovalune
