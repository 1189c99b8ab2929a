// Meshes: a builder of flat-shaded shapes, the people and animals made from it, and the
// catalogue of every mesh and material the game uses.
//
// People and animals stand on the origin facing +z (their transform's forward, the way they
// walk); buildings and furniture face -z, towards a camera that looks along +z. Metres.
#include "Meshes.h"

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

namespace art {
namespace {

// ------------------------------------------------------------------ shapes

glm::vec4 col(int hex) {
    // The hex colour is 0xRRGGBB, and alpha is set to 1, so a shape made through here is opaque.
    // For example 0xF28C28 gives about 0.949, 0.549 and 0.157, since each byte is divided by 255.
    Rgba c = rgb(hex);
    return {c.r, c.g, c.b, 1};
}

// Collects a mesh as three lists that face() alone fills, which keeps them in step: v and c have
// one entry for each vertex, and tri indexes into both. The other shape methods only work out
// corner points and hand them to face(), so shapes can be added in any number and order. Vertices
// are not shared between faces, even where they coincide, and that is what gives each face its own
// flat colour and a hard edge.
struct MeshBuilder {
    std::vector<glm::vec3> v;
    std::vector<glm::vec4> c;
    // Three entries make one triangle. They count from the start of the whole mesh, not from the
    // start of a shape.
    std::vector<int> tri;

    // Adds one flat polygon as a fan of triangles round its first point. The points must go round
    // the edge in order and form a convex outline, or the fan would cover the wrong area. The
    // direction they go round decides which way the triangles are wound. Fewer than three points
    // would leave vertices that no triangle uses.
    void face(std::initializer_list<glm::vec3> pts, glm::vec4 col) {
        // Taken before the points are added, so it is the index of this face's first vertex. The
        // second face of a fresh box has base 4 and gives the triangles 4, 5, 6 and 4, 6, 7.
        int base = static_cast<int>(v.size());
        for (const glm::vec3& p : pts) {
            v.push_back(p);
            c.push_back(col);
        }
        // A polygon of n points gives n - 2 triangles, so a triangle gives one and a quad two. The
        // size is cast to int so that the comparison with i stays signed.
        for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) tri.insert(tri.end(), {base, base + i, base + i + 1});
    }
    // Axis-aligned box from its centre and size, each face a flat quad (hard edges).
    void box(glm::vec3 centre, glm::vec3 size, glm::vec4 col) {
        // `a` is the corner with the lowest coordinates and `b` the one with the highest, so each
        // face below picks its corners by mixing the two. The result is 24 vertices and 12
        // triangles.
        glm::vec3 h = size * 0.5f, a = centre - h, b = centre + h;
        // In each of the six faces the corners are ordered so that the cross product of the first
        // two edges points out of the box. Here the first edge goes up (+y) and the second towards
        // +x and +y, and their product points to -z. Reordering the corners of one face would turn
        // that face inside out.
        face({{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}}, col);  // -z
        face({{b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}, {a.x, a.y, b.z}}, col);  // +z
        face({{a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}, {a.x, a.y, a.z}}, col);  // -x
        face({{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, col);  // +x
        face({{a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}}, col);  // +y
        face({{a.x, a.y, b.z}, {a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}}, col);  // -y
    }
    // A prism along z with a triangular cross-section (a gable roof).
    void roof(glm::vec3 centre, glm::vec3 size, glm::vec4 col) {
        // `size` is the whole extent, as for a box: x is the width across the eaves, y the rise
        // from eaves to ridge and z the length of the ridge.
        glm::vec3 h = size * 0.5f;
        float x0 = centre.x - h.x, x1 = centre.x + h.x, y0 = centre.y - h.y, y1 = centre.y + h.y;
        float z0 = centre.z - h.z, z1 = centre.z + h.z;
        // Two triangular gables and two slopes are made, and no face underneath. The catalogue
        // therefore sets a roof on top of a box: the house's walls end at y 3 and its roof starts
        // at 3.9 - 1.8 / 2 = 3.
        face({{x0, y0, z0}, {centre.x, y1, z0}, {x1, y0, z0}}, col);
        face({{x1, y0, z1}, {centre.x, y1, z1}, {x0, y0, z1}}, col);
        face({{x0, y0, z1}, {centre.x, y1, z1}, {centre.x, y1, z0}, {x0, y0, z0}}, col);
        face({{x1, y0, z0}, {centre.x, y1, z0}, {centre.x, y1, z1}, {x1, y0, z1}}, col);
    }
    // A low-poly cone or cylinder (radii at the bottom and top) along y.
    void frustum(glm::vec3 base, float r0, float r1, float height, int sides, glm::vec4 col) {
        // Each turn of the loop adds one slice: a side, a wedge of the top and a wedge of the
        // bottom. `sides` has to be at least 3 to enclose anything, and with 0 nothing is added at
        // all.
        for (int i = 0; i < sides; ++i) {
            // Both angles come from the slice's number rather than from a running sum, so rounding
            // errors do not build up round the ring. With 8 sides, slice 0 spans 0 to 45 degrees,
            // measured from +x towards +z.
            float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
            glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            glm::vec3 up(0, height, 0);
            // With a top radius of 0 the two upper points coincide at the tip. The first triangle
            // of the fan then has no area, and the second one is the whole side of the cone.
            face({base + d0 * r0, base + up + d0 * r1, base + up + d1 * r1, base + d1 * r0}, col);
            // A cone has no top to close. The wedge runs from d1 to d0, the reverse of the
            // bottom's order, so that the top looks up and the bottom looks down.
            if (r1 > 0) face({base + up, base + up + d1 * r1, base + up + d0 * r1}, col);
            face({base, base + d0 * r0, base + d1 * r0}, col);
        }
    }
    // A square beam of side `width` from `a` to `b`: slanted legs and struts.
    void beam(glm::vec3 a, glm::vec3 b, float width, glm::vec4 col) {
        // The two ends must differ, since a direction of length zero cannot be normalised.
        glm::vec3 d = glm::normalize(b - a);
        // The cross product below needs a helper axis that is not nearly parallel to the beam, or
        // its result would be close to zero and unstable. Y serves until the beam is within about
        // 26 degrees of vertical, and then x takes over. A leg of the swing frame rises 2.2 m over
        // 0.75 m, so d.y is about 0.95 and x is used; the basket's handle has about 0.81 and uses
        // y.
        glm::vec3 side = std::abs(d.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // Both vectors are at right angles to the beam and to each other, and each is half the
        // width long. Adding and subtracting them gives the four corners of the square section.
        glm::vec3 u = glm::normalize(glm::cross(d, side)) * (width * 0.5f), w = glm::normalize(glm::cross(d, u)) * (width * 0.5f);
        glm::vec3 p[4] = {-u - w, u - w, u + w, -u + w};
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            face({a + p[i], b + p[i], b + p[j], a + p[j]}, col);
        }
        face({a + p[3], a + p[2], a + p[1], a + p[0]}, col);
        face({b + p[0], b + p[1], b + p[2], b + p[3]}, col);
    }
    // A low-poly ball (an octahedron split once): heads, bushes, bodies.
    void ball(glm::vec3 centre, glm::vec3 radius, glm::vec4 col) {
        // The six points are the tips of the axes on a unit sphere, and each row of `f` names one
        // of the eight triangles between them. The rows are all wound to look outwards, so an edit
        // here has to keep their order.
        const glm::vec3 o[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const int f[8][3] = {{2, 4, 0}, {2, 0, 5}, {2, 5, 1}, {2, 1, 4}, {3, 0, 4}, {3, 5, 0}, {3, 1, 5}, {3, 4, 1}};
        for (const auto& t : f) {
            glm::vec3 a = o[t[0]], b = o[t[1]], cc = o[t[2]];
            // The middle of each edge is pushed out to the unit sphere, which is what rounds the
            // shape. Each of the eight triangles becomes four, so a ball has 32 triangles and, as
            // faces share nothing, 96 vertices.
            glm::vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + cc), ca = glm::normalize(cc + a);
            // The radius is applied for each axis after the points are on the unit sphere, so
            // unequal radii give an ellipsoid. The bush, with radii 0.6, 0.4 and 0.5 about y 0.35,
            // reaches from y -0.05 to 0.75.
            auto P = [&](glm::vec3 d) { return centre + d * radius; };
            face({P(a), P(ab), P(ca)}, col);
            face({P(ab), P(b), P(bc)}, col);
            face({P(ca), P(bc), P(cc)}, col);
            // The middle triangle, between the three edge midpoints. The three above it each keep
            // one of the original corners.
            face({P(ab), P(bc), P(ca)}, col);
        }
    }
    // Turns the three lists into one manifest entry. The vertices and colours become arrays of
    // small arrays, while the triangles stay one flat list of indices. Nothing is reordered or
    // merged, so the indices in tri remain valid.
    Json json() const {
        Json verts = Json::array(), cols = Json::array();
        // Centimetres and 1/100 colour steps are plenty, and keep the manifest small.
        auto r = [](float x) { return std::round(static_cast<double>(x) * 100.0) / 100.0; };
        // Because of the rounding, a detail laid on a surface has to stand about a centimetre
        // proud of it to stay separate. The bus stop's sign has its front at z -0.02 and the
        // yellow mark on it at -0.03, which are still apart once written.
        for (const glm::vec3& p : v) verts.push_back({r(p.x), r(p.y), r(p.z)});
        // The colour 0xF28C28 is written as 0.95, 0.55, 0.16, 1.
        for (const glm::vec4& q : c) cols.push_back({r(q.x), r(q.y), r(q.z), r(q.w)});
        return Json{{"vertices", verts}, {"colors", cols}, {"triangles", tri}};
    }
};

// One shape of a model as data: where it stands, how big it is, its colour.
struct Part {
    // The shape decides how `at`, `size`, `sides` and `width` are read. A new shape needs a case
    // in build(), and a look at placed(), which turns `size` in a different way for different
    // shapes.
    enum Shape { Box, Roof, Frustum, Ball, Beam } shape;
    glm::vec3 at;    // the centre; a frustum's is the middle of its base; a beam's one end
    glm::vec3 size;  // box and roof: the size; ball: the radii; frustum: bottom radius, top radius, height;
                     // beam: its other end
    int colour;
    // Left at 0 for the other shapes. A frustum made with 0 would add no faces.
    int sides = 0;      // frustum
    // The side of the square section. It is kept apart from `size`, which a beam needs for its far
    // end.
    float width = 0;    // beam
};

// These helpers share their names with the methods of MeshBuilder but draw nothing: they only
// describe a shape, with its colour still as a hex number. They fill Part by position, so the
// order of its fields must not change without them.
Part box(glm::vec3 centre, glm::vec3 size, int colour) { return {Part::Box, centre, size, colour}; }
Part roof(glm::vec3 centre, glm::vec3 size, int colour) { return {Part::Roof, centre, size, colour}; }
Part ball(glm::vec3 centre, glm::vec3 radii, int colour) { return {Part::Ball, centre, radii, colour}; }
// The two radii and the height travel in `size` as x, y and z, and build() takes them out in the
// same order.
Part frustum(glm::vec3 base, float r0, float r1, float height, int sides, int colour) {
    return {Part::Frustum, base, {r0, r1, height}, colour, sides};
}
// The 0 fills `sides`, which comes before `width` in Part.
Part beam(glm::vec3 from, glm::vec3 to, float width, int colour) { return {Part::Beam, from, to, colour, 0, width}; }

// Draws one described shape by calling the builder's method of the same name. The hex colour
// becomes a vec4 only here. Shapes are added to whatever the builder already holds.
void build(MeshBuilder& m, const Part& p) {
    switch (p.shape) {
        case Part::Box: m.box(p.at, p.size, col(p.colour)); break;
        case Part::Roof: m.roof(p.at, p.size, col(p.colour)); break;
        case Part::Ball: m.ball(p.at, p.size, col(p.colour)); break;
        case Part::Frustum: m.frustum(p.at, p.size.x, p.size.y, p.size.z, p.sides, col(p.colour)); break;
        case Part::Beam: m.beam(p.at, p.size, p.width, col(p.colour)); break;
    }
}

using Recipe = std::function<MeshBuilder()>;

// Makes a recipe from a list of shapes. The lambda owns its list, so the recipe can outlive the
// caller's, and it starts with an empty builder, so running it twice gives the same mesh twice. No
// geometry is made until it is run.
Recipe parts(std::vector<Part> list) {
    return [list = std::move(list)] {
        MeshBuilder m;
        for (const Part& p : list) build(m, p);
        return m;
    };
}

// `list` turned by `quarterTurns` × 90 degrees of yaw (as a transform turns its object: -1 turns
// a model facing -z to face +x) and moved by `offset`, so one model's parts can furnish another
// (shelves in the shop, a bench in the shelter). A roof keeps its ridge along z.
std::vector<Part> placed(std::vector<Part> list, glm::vec3 offset, int quarterTurns = 0) {
    // In C++ the remainder of a negative number is negative, so 4 is added and the remainder taken
    // again to land in 0..3. A turn of -1 becomes -1 + 4 = 3, and 5 becomes 1.
    int q = ((quarterTurns % 4) + 4) % 4;
    // A yaw of q × 90 degrees: local (x, z) goes to (x cos + z sin, -x sin + z cos).
    const int cs[4] = {1, 0, -1, 0}, sn[4] = {0, 1, 0, -1};
    // The point is turned about the model's own origin first and moved afterwards, so `offset` is
    // in the axes of the model being furnished. With -1 quarter turns q is 3, the cosine 0 and the
    // sine -1: the point (0, 0, -1) goes to (1, 0, 0) before the offset. The whole-number tables
    // keep the turn exact, where a computed cosine would leave tiny remainders.
    auto turn = [&](glm::vec3 v) {
        return glm::vec3(v.x * cs[q] + v.z * sn[q], v.y, -v.x * sn[q] + v.z * cs[q]) + offset;
    };
    // The list was passed by value, so the caller's copy stays as it was.
    for (Part& p : list) {
        p.at = turn(p.at);
        // A beam's `size` is a point, its other end, and so it is turned and moved like `at`. For
        // the box, roof and ball it is an extent, which has no position: an odd number of quarter
        // turns just swaps its x and z. A frustum's must be left alone, as swapping would exchange
        // its bottom radius with its height.
        if (p.shape == Part::Beam) p.size = turn(p.size);
        else if (p.shape != Part::Frustum && q % 2 == 1) std::swap(p.size.x, p.size.z);
    }
    return list;
}

// Puts several lists together in the order given, so that loose shapes and a placed model can
// become one recipe. The bus shelter is made this way from its frame and a bench.
std::vector<Part> joined(std::initializer_list<std::vector<Part>> lists) {
    std::vector<Part> all;
    for (const auto& l : lists) all.insert(all.end(), l.begin(), l.end());
    return all;
}

// A picket fence `length` metres long along x (centred), a post about every metre, two rails.
Recipe fence(float length) {
    std::vector<Part> list;
    // At least one gap, so that the division below is never by zero and there is a post at both
    // ends. The posts are spread evenly over the exact length: 8 m gives 8 gaps and 9 posts from x
    // -4 to 4, and 4.4 m would give 4 gaps of 1.1 m.
    int gaps = std::max(1, static_cast<int>(std::lround(length)));
    for (int i = 0; i <= gaps; ++i)
        list.push_back(box({-length / 2 + length * i / gaps, 0.5f, 0}, {0.12f, 1.0f, 0.12f}, 0xF5F0E6));
    // The rails run 0.15 m past the centre of each end post, so they show 0.09 m beyond its side.
    list.push_back(box({0, 0.35f, 0}, {length + 0.3f, 0.1f, 0.06f}, 0xF5F0E6));
    list.push_back(box({0, 0.75f, 0}, {length + 0.3f, 0.1f, 0.06f}, 0xF5F0E6));
    return parts(list);
}

// A park bench, facing -z: the sitter looks towards -z.
std::vector<Part> benchParts() {
    // Returned as a list rather than a recipe because it is used twice, alone and inside the bus
    // shelter. The origin is on the ground, and the top of the seat is at 0.45 + 0.05 / 2 = 0.475
    // m, which is the height for a seated person's origin.
    return {
        box({0, 0.45f, -0.1f}, {1.6f, 0.05f, 0.17f}, 0xB07A45),  box({0, 0.45f, 0.1f}, {1.6f, 0.05f, 0.17f}, 0xB07A45),
        box({0, 0.66f, 0.24f}, {1.6f, 0.1f, 0.04f}, 0xB07A45),   box({0, 0.84f, 0.24f}, {1.6f, 0.1f, 0.04f}, 0xB07A45),
        box({-0.7f, 0.22f, 0}, {0.06f, 0.45f, 0.42f}, 0x3A3A40), box({0.7f, 0.22f, 0}, {0.06f, 0.45f, 0.42f}, 0x3A3A40),
        box({-0.7f, 0.7f, 0.27f}, {0.06f, 0.5f, 0.04f}, 0x3A3A40), box({0.7f, 0.7f, 0.27f}, {0.06f, 0.5f, 0.04f}, 0x3A3A40),
    };
}

// A stocked shop shelf 1.85 m wide against a wall, facing -z.
std::vector<Part> shelfParts() {
    // The boards are centred at y 0.08, 0.6, 1.12 and 1.64 and are 0.04 thick, so goods rest at
    // 0.1, 0.62, 1.14 and 1.66. A box is placed by its centre, so a cereal box 0.32 high sits at
    // 0.1 + 0.16 = 0.26, while a can gives its base, 0.62, directly. Moving a board means moving
    // what stands on it. The back panel is at +z, the side that goes to the wall.
    return {
        box({-0.9f, 0.9f, 0}, {0.05f, 1.8f, 0.45f}, 0xE8EEF2),
        box({0.9f, 0.9f, 0}, {0.05f, 1.8f, 0.45f}, 0xE8EEF2),
        box({0, 0.9f, 0.21f}, {1.85f, 1.8f, 0.03f}, 0xD9DFE4),
        box({0, 0.08f, 0}, {1.8f, 0.04f, 0.45f}, 0xE8EEF2),
        box({0, 0.6f, 0}, {1.8f, 0.04f, 0.45f}, 0xE8EEF2),
        box({0, 1.12f, 0}, {1.8f, 0.04f, 0.45f}, 0xE8EEF2),
        box({0, 1.64f, 0}, {1.8f, 0.04f, 0.45f}, 0xE8EEF2),
        box({-0.6f, 0.26f, 0}, {0.3f, 0.32f, 0.3f}, 0xD8342C),  // cereal boxes
        box({-0.25f, 0.26f, 0}, {0.3f, 0.32f, 0.3f}, 0xF2C94C),
        box({0.5f, 0.24f, 0}, {0.6f, 0.28f, 0.3f}, 0x4A7BD0),
        frustum({-0.65f, 0.62f, -0.05f}, 0.08f, 0.08f, 0.26f, 8, 0xF5F0E6),  // milk and cans
        frustum({-0.45f, 0.62f, -0.05f}, 0.08f, 0.08f, 0.26f, 8, 0xF5F0E6),
        frustum({-0.1f, 0.62f, -0.05f}, 0.07f, 0.07f, 0.14f, 8, 0xC0504D),
        frustum({0.08f, 0.62f, -0.05f}, 0.07f, 0.07f, 0.14f, 8, 0x55B27A),
        frustum({0.26f, 0.62f, -0.05f}, 0.07f, 0.07f, 0.14f, 8, 0xF28C28),
        box({0.62f, 0.76f, 0}, {0.4f, 0.24f, 0.3f}, 0x9B6AD0),
        box({-0.5f, 1.26f, 0}, {0.6f, 0.24f, 0.3f}, 0xE86A92),
        frustum({0.15f, 1.14f, -0.05f}, 0.06f, 0.05f, 0.3f, 8, 0x3E8E4A),  // bottles
        frustum({0.35f, 1.14f, -0.05f}, 0.06f, 0.05f, 0.3f, 8, 0x3E8E4A),
        frustum({0.55f, 1.14f, -0.05f}, 0.06f, 0.05f, 0.3f, 8, 0xB8C4CC),
        box({0, 1.78f, 0}, {1.2f, 0.24f, 0.3f}, 0xF6C343),
    };
}

// The market's hall, 12 m by 6.9 m, its front (-z) open between x -2.9 and 2.9 under a striped
// awning and the name board, stocked shelves along the back and the left wall and an aisle of two
// in the middle. Walls, floor and shelves are one piece: the shop is one draw.
Recipe marketHall() {
    // The wall pieces beside the opening are 3.2 m wide about x -4.5 and 4.5, so they end at -2.9
    // and 2.9. The other numbers depend on the inner faces of the walls, which are at z 3.25 for
    // the back and x -5.9 for the left.
    const int wall = 0xCFE3F2, floor = 0xE6E1D8, board = 0xC0504D;
    std::vector<Part> hall = {
        box({0, 0, 0}, {12, 0.06f, 6.9f}, floor),
        box({0, 1.5f, 3.35f}, {12.2f, 3, 0.2f}, wall),
        box({-6, 1.5f, 0}, {0.2f, 3, 7.1f}, wall),
        box({6, 1.5f, 0}, {0.2f, 3, 7.1f}, wall),
        box({-4.5f, 1.5f, -3.45f}, {3.2f, 3, 0.2f}, wall),
        box({4.5f, 1.5f, -3.45f}, {3.2f, 3, 0.2f}, wall),
        box({0, 3.3f, -3.45f}, {12.2f, 0.8f, 0.2f}, board),
    };
    // Eight stripes of 0.8 m, centred from x -2.8 to 2.8, cover -3.2 to 3.2 and so reach 0.3 m
    // past the opening on both sides. Even stripes are red.
    for (int i = 0; i < 8; ++i)  // the awning, red and white
        hall.push_back(box({-2.8f + 0.8f * i, 2.75f, -4.05f}, {0.8f, 0.08f, 1.1f}, i % 2 ? 0xF5F0E6 : 0xD8342C));
    auto add = [&hall](const std::vector<Part>& more) { hall.insert(hall.end(), more.begin(), more.end()); };
    // The shelves stand 2.1 m apart and are 1.85 m wide, which leaves 0.25 m between them. Their
    // backs come to z 3.02 + 0.225 = 3.245, just short of the wall's inner face at 3.25, so the
    // surfaces do not coincide.
    for (float x : {-4.5f, -2.4f, -0.3f, 1.8f}) add(placed(shelfParts(), {x, 0, 3.02f}));
    // Turned to face +x, into the shop, so their width now runs along z and the same spacing of
    // 2.1 m applies there. Their backs are at x -5.65 - 0.225 = -5.875, just inside the left wall.
    for (float z : {-1.25f, 0.85f}) add(placed(shelfParts(), {-5.65f, 0, z}, -1));
    // The aisle is two shelves back to back. This one faces the entrance with its back at z
    // -0.225, and the next is turned half round, with its back at z -0.175, so 5 cm stay free
    // between them.
    add(placed(shelfParts(), {-0.9f, 0, -0.45f}));
    add(placed(shelfParts(), {-0.9f, 0, 0.05f}, 2));
    return parts(hall);
}

// The street: 72 m of road along x, 7 m wide, its middle dashes, kerbs, a pavement 2.5 m wide on
// each side, and a crossing of six stripes at x 0. One piece, so the whole street is one draw.
Recipe road() {
    // The top of the road is at y 0, the pavement's at 0.05 and the kerb's at 0.09. The pieces
    // meet edge to edge without overlapping: the road ends at z 3.5, the kerb fills 3.5 to 3.65
    // and the pavement goes on to 6.15, and the same on the other side.
    std::vector<Part> list = {
        box({0, -0.04f, 0}, {72, 0.08f, 7}, 0x6A6A72),
        box({0, 0.02f, 3.575f}, {72, 0.14f, 0.15f}, 0xBFBFBF),
        box({0, 0.02f, -3.575f}, {72, 0.14f, 0.15f}, 0xBFBFBF),
        box({0, 0.0f, 4.9f}, {72, 0.1f, 2.5f}, 0xE6E1D8),
        box({0, 0.0f, -4.9f}, {72, 0.1f, 2.5f}, 0xE6E1D8),
    };
    // The dashes are centred every 4.5 m from x -33.75 to 33.75. Those at -2.25 and 2.25 would lie
    // on the crossing and are left out by the test, so 14 of the 16 places get one. Each rises 1
    // cm above the road, enough to survive the rounding in json().
    for (float x = -33.75f; x < 36; x += 4.5f)
        if (std::abs(x) > 3.5f) list.push_back(box({x, 0.005f, 0}, {2, 0.01f, 0.15f}, 0xF5F0E6));
    // The stripes are centred at x -2.5, -1.5 and so on to 2.5. The limit of 3 lies halfway to the
    // next step, so a small rounding error could not add or lose one. Each is 6.4 m long across
    // the road, which leaves 0.3 m to either kerb.
    for (float x = -2.5f; x < 3; x += 1.0f) list.push_back(box({x, 0.006f, 0}, {0.5f, 0.012f, 6.4f}, 0xF5F0E6));
    return parts(list);
}

// A person `height` metres tall, in a dress or in trousers of colour `legs`.
Recipe person(float height, int shirt, int legs, int skin, int hair, bool dress, bool expecting) {
    // Everything is captured by value, since the recipe runs long after the arguments are gone.
    return [=] {
        MeshBuilder m;
        // The measurements below are for someone 1.7 m tall, and each is multiplied by this scale.
        // The girl, 1.15 m tall, gets about 0.68, so children have the proportions of adults.
        float s = height / 1.7f;
        // With a dress, `legs` is ignored: the skirt and top take the shirt's colour and the legs
        // are bare skin. The skirt goes up to 1.0, overlapping the torso, which starts at 0.85, so
        // no gap shows at the waist.
        if (dress) {
            m.frustum({0, 0.45f * s, 0}, 0.26f * s, 0.16f * s, 0.55f * s, 8, col(shirt));
            m.box({-0.08f * s, 0.22f * s, 0}, glm::vec3(0.09f, 0.45f, 0.1f) * s, col(skin));
            m.box({0.08f * s, 0.22f * s, 0}, glm::vec3(0.09f, 0.45f, 0.1f) * s, col(skin));
        } else {
            // The trousers reach from the ground to 0.84. seatedPerson() relies on that figure to
            // find the hips.
            m.box({-0.09f * s, 0.42f * s, 0}, glm::vec3(0.13f, 0.84f, 0.15f) * s, col(legs));
            m.box({0.09f * s, 0.42f * s, 0}, glm::vec3(0.13f, 0.84f, 0.15f) * s, col(legs));
        }
        m.box({0, 1.15f * s, 0}, glm::vec3(0.4f, 0.6f, 0.22f) * s, col(shirt));
        // The ball is centred in front of the torso's middle and reaches z 0.29, while the torso's
        // front is at 0.11. As people face +z, this is the belly.
        if (expecting) m.ball({0, 1.0f * s, 0.14f * s}, glm::vec3(0.17f, 0.17f, 0.15f) * s, col(shirt));
        m.box({-0.26f * s, 1.12f * s, 0}, glm::vec3(0.1f, 0.55f, 0.11f) * s, col(skin));
        m.box({0.26f * s, 1.12f * s, 0}, glm::vec3(0.1f, 0.55f, 0.11f) * s, col(skin));
        m.ball({0, 1.58f * s, 0}, glm::vec3(0.14f) * s, col(skin));
        // The hair is a second ball, moved up and back. Its front ends at z 0.08 where the head's
        // is at 0.14, so the face stays free.
        m.ball({0, 1.67f * s, -0.05f * s}, glm::vec3(0.15f, 0.1f, 0.13f) * s, col(hair));
        return m;
    };
}

// The same person seated: the origin is on the seat under the hips, the thighs reach forward
// (+z) and the shins hang down, so a seat at any height only has to be placed under it.
Recipe seatedPerson(float height, int shirt, int legs, int skin, int hair, bool dress) {
    // Works like person(), with the same scale and largely the same upper body. Only the legs are
    // built anew, in two pieces each.
    return [=] {
        MeshBuilder m;
        float s = height / 1.7f;
        // The standing hips are at 0.84 and the middle of the thigh is to be at 0.06, so the upper
        // body moves down by 0.78 times the scale. The torso's lower edge goes from 0.85 to 0.07,
        // inside the thighs, which hides the joint.
        float up = 0.06f * s - 0.84f * s;  // from standing heights: the hips come down onto the seat
        int thigh = dress ? skin : legs;
        for (float sx : {-0.09f, 0.09f}) {
            // The thigh is centred at 0.06 and 0.13 thick, so its underside lies almost exactly at
            // the origin's height.
            m.box({sx * s, 0.06f * s, 0.2f * s}, glm::vec3(0.13f, 0.13f, 0.42f) * s, col(thigh));
            // The shin goes down to -0.36 times the scale, about 0.24 m below the seat for the
            // girl. A lower seat would put her feet into the ground.
            m.box({sx * s, -0.15f * s, 0.38f * s}, glm::vec3(0.12f, 0.42f, 0.12f) * s, col(thigh));
        }
        // The skirt lies over the lap. It ends at z 0.35 while the thighs go on to 0.41, so the
        // knees show.
        if (dress) m.box({0, 0.1f * s, 0.12f * s}, glm::vec3(0.4f, 0.14f, 0.46f) * s, col(shirt));
        // From here on the measurements repeat those of person(), shifted by `up`, and a change to
        // the body or head there has to be made here too. The arms alone differ, being 0.06
        // further forward.
        m.box({0, 1.15f * s + up, 0}, glm::vec3(0.4f, 0.6f, 0.22f) * s, col(shirt));
        m.box({-0.26f * s, 1.12f * s + up, 0.06f * s}, glm::vec3(0.1f, 0.55f, 0.11f) * s, col(skin));
        m.box({0.26f * s, 1.12f * s + up, 0.06f * s}, glm::vec3(0.1f, 0.55f, 0.11f) * s, col(skin));
        m.ball({0, 1.58f * s + up, 0}, glm::vec3(0.14f) * s, col(skin));
        m.ball({0, 1.67f * s + up, -0.05f * s}, glm::vec3(0.15f, 0.1f, 0.13f) * s, col(hair));
        return m;
    };
}

// A four-legged animal `length` long and `height` tall, or a bird.
Recipe animal(float length, float height, int body, int head, bool bird) {
    // Measurements along x and z are mostly fractions of `length`, and those along y mostly
    // fractions of `height`, so the two can be chosen separately. The animal faces +z.
    return [=] {
        MeshBuilder m;
        // A bird shares none of the shapes below, so it is finished and returned here. Its body
        // and head are balls, followed by the beak, the comb and two thin legs.
        if (bird) {
            m.ball({0, height * 0.5f, 0}, glm::vec3(length * 0.35f, height * 0.3f, length * 0.45f), col(body));
            m.ball({0, height * 0.85f, length * 0.3f}, glm::vec3(length * 0.16f), col(head));
            m.box({0, height * 0.82f, length * 0.48f}, glm::vec3(length * 0.08f), col(0xF2A32C));
            m.box({0, height * 1.0f, length * 0.3f}, glm::vec3(length * 0.05f, length * 0.12f, length * 0.12f),
                  col(0xD8342C));
            m.box({-length * 0.08f, height * 0.12f, 0}, glm::vec3(length * 0.04f, height * 0.25f, length * 0.04f),
                  col(0xF2A32C));
            m.box({length * 0.08f, height * 0.12f, 0}, glm::vec3(length * 0.04f, height * 0.25f, length * 0.04f),
                  col(0xF2A32C));
            return m;
        }
        // The legs take the lowest 45 percent of the height, and the body sits directly on them,
        // filling 0.45 to 0.85 of it. A dog 0.6 m tall has legs of 0.27 m and a body up to 0.51 m.
        float lh = height * 0.45f;
        m.box({0, lh + height * 0.2f, 0}, glm::vec3(length * 0.35f, height * 0.4f, length * 0.75f), col(body));
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                m.box({sx * length * 0.12f, lh / 2, sz * length * 0.28f}, glm::vec3(length * 0.1f, lh, length * 0.1f),
                      col(body));
        // The top of the head is at 0.85 + 0.15 = 1.0 times the height, so `height` is measured to
        // there, and the ears stand a little above it.
        m.box({0, height * 0.85f, length * 0.45f}, glm::vec3(length * 0.3f, height * 0.3f, length * 0.3f), col(head));
        // The muzzle starts inside the head, whose front is at 0.6 of the length, and sticks out
        // to 0.67.
        m.box({0, height * 0.78f, length * 0.62f}, glm::vec3(length * 0.16f, height * 0.14f, length * 0.1f), col(head));
        m.box({-length * 0.1f, height * 1.03f, length * 0.42f}, glm::vec3(length * 0.07f, height * 0.12f, length * 0.05f),
              col(head));
        m.box({length * 0.1f, height * 1.03f, length * 0.42f}, glm::vec3(length * 0.07f, height * 0.12f, length * 0.05f),
              col(head));
        // The tail starts at -0.3 of the length, inside the body, which ends at -0.375, and so
        // looks joined to it. It reaches back to -0.6.
        m.box({0, height * 0.7f, -length * 0.45f}, glm::vec3(length * 0.06f, length * 0.06f, length * 0.3f), col(body));
        return m;
    };
}

// ------------------------------------------------------------------ the catalogue

struct MeshItem {
    // The mesh's key in the manifest. It has to be unique: a second item with the same name would
    // replace the first one's mesh without any message.
    const char* name;
    Recipe make;
};

// The table is filled when the program starts, which builds the lists of shapes and the recipes
// but no vertices yet; those are made when makeMeshes() runs each recipe. The order here is the
// order in the manifest. Sizes and positions are in metres, and boxes, roofs and balls are placed
// by their centre, so something standing on the ground has its y at half its height: the table's
// legs, 0.72 high, are at 0.36.
const MeshItem kMeshes[] = {
    // People: height, shirt, trousers, skin, hair, in a dress, expecting.
    {"Mother", person(1.7f, 0xE86A92, 0x3B3B58, 0xF1C7A5, 0x5A3825, true, true)},
    {"Father", person(1.8f, 0x4A7BD0, 0x2F3A4F, 0xE8B896, 0x2B2118, false, false)},
    {"Girl", person(1.15f, 0xF2C94C, 0x7A5AA6, 0xF1C7A5, 0x7A4A2A, true, false)},
    {"Boy", person(1.2f, 0x55B27A, 0x3C5A8A, 0xD9A47E, 0x2B2118, false, false)},
    {"Guest", person(1.65f, 0x9B6AD0, 0x44445A, 0xC98F6B, 0x1E1A16, false, false)},
    {"Baby", parts({
                 ball({0, 0.18f, 0}, {0.16f, 0.14f, 0.22f}, 0xBFE3F5),
                 ball({0, 0.3f, 0.2f}, glm::vec3(0.12f), 0xF1C7A5),
                 box({-0.1f, 0.07f, -0.12f}, {0.06f, 0.14f, 0.06f}, 0xF1C7A5),
                 box({-0.1f, 0.07f, 0.14f}, {0.06f, 0.14f, 0.06f}, 0xF1C7A5),
                 box({0.1f, 0.07f, -0.12f}, {0.06f, 0.14f, 0.06f}, 0xF1C7A5),
                 box({0.1f, 0.07f, 0.14f}, {0.06f, 0.14f, 0.06f}, 0xF1C7A5),
             })},
    // Animals: length, height, body, head, a bird.
    {"Dog", animal(0.9f, 0.6f, 0xB07A45, 0x9A6535, false)},
    {"Cat", animal(0.55f, 0.35f, 0x8E8E99, 0x7C7C88, false)},
    {"Chicken", animal(0.4f, 0.4f, 0xF7F3EA, 0xF7F3EA, true)},

    // Outdoors.
    {"House", parts({
                  box({0, 1.5f, 0}, {8, 3, 6}, 0xF3E3C3),
                  roof({0, 3.9f, 0}, {9, 1.8f, 6.6f}, 0xC0504D),
                  box({0, 1.1f, -3.01f}, {1.2f, 2.2f, 0.05f}, 0x8A5A3C),  // the door
                  box({-2.6f, 1.8f, -3.01f}, {1.4f, 1.1f, 0.05f}, 0x9ED8FF),
                  box({2.6f, 1.8f, -3.01f}, {1.4f, 1.1f, 0.05f}, 0x9ED8FF),
                  box({2.5f, 4.4f, 1}, {0.6f, 1.4f, 0.6f}, 0x9A8A80),  // the chimney
              })},
    {"Tree", parts({
                 frustum({0, 0, 0}, 0.18f, 0.14f, 1.2f, 6, 0x8A5A3C),
                 frustum({0, 1.0f, 0}, 1.0f, 0.0f, 1.6f, 7, 0x4E9A4B),
                 frustum({0, 1.9f, 0}, 0.75f, 0.0f, 1.3f, 7, 0x5DB35A),
             })},
    {"Bush", parts({ball({0, 0.35f, 0}, {0.6f, 0.4f, 0.5f}, 0x5DB35A)})},
    {"Fence", parts({
                  box({-2, 0.5f, 0}, {0.12f, 1.0f, 0.12f}, 0xF5F0E6),
                  box({-1, 0.5f, 0}, {0.12f, 1.0f, 0.12f}, 0xF5F0E6),
                  box({0, 0.5f, 0}, {0.12f, 1.0f, 0.12f}, 0xF5F0E6),
                  box({1, 0.5f, 0}, {0.12f, 1.0f, 0.12f}, 0xF5F0E6),
                  box({2, 0.5f, 0}, {0.12f, 1.0f, 0.12f}, 0xF5F0E6),
                  box({0, 0.35f, 0}, {4.3f, 0.1f, 0.06f}, 0xF5F0E6),
                  box({0, 0.75f, 0}, {4.3f, 0.1f, 0.06f}, 0xF5F0E6),
              })},
    {"SchoolBus", parts({
                      box({0, 1.3f, 0}, {2.5f, 2.2f, 8}, 0xF6C343),
                      // Five windows a side, front to back.
                      box({-1.26f, 1.75f, -2.8f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({1.26f, 1.75f, -2.8f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({-1.26f, 1.75f, -1.5f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({1.26f, 1.75f, -1.5f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({-1.26f, 1.75f, -0.2f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({1.26f, 1.75f, -0.2f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({-1.26f, 1.75f, 1.1f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({1.26f, 1.75f, 1.1f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({-1.26f, 1.75f, 2.4f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({1.26f, 1.75f, 2.4f}, {0.03f, 0.7f, 1.0f}, 0x9ED8FF),
                      box({0, 1.75f, 4.01f}, {2.1f, 0.8f, 0.03f}, 0x9ED8FF),  // the windscreen
                      box({-1.1f, 0.4f, -2.6f}, {0.35f, 0.8f, 0.8f}, 0x2A2A2A),
                      box({-1.1f, 0.4f, 2.6f}, {0.35f, 0.8f, 0.8f}, 0x2A2A2A),
                      box({1.1f, 0.4f, -2.6f}, {0.35f, 0.8f, 0.8f}, 0x2A2A2A),
                      box({1.1f, 0.4f, 2.6f}, {0.35f, 0.8f, 0.8f}, 0x2A2A2A),
                  })},
    {"Table", parts({
                  box({0, 0.74f, 0}, {1.6f, 0.06f, 0.9f}, 0xB07A45),
                  box({-0.72f, 0.36f, -0.38f}, {0.07f, 0.72f, 0.07f}, 0x8A5A3C),
                  box({-0.72f, 0.36f, 0.38f}, {0.07f, 0.72f, 0.07f}, 0x8A5A3C),
                  box({0.72f, 0.36f, -0.38f}, {0.07f, 0.72f, 0.07f}, 0x8A5A3C),
                  box({0.72f, 0.36f, 0.38f}, {0.07f, 0.72f, 0.07f}, 0x8A5A3C),
              })},
    {"Chair", parts({
                  box({0, 0.45f, 0}, {0.45f, 0.05f, 0.45f}, 0xB07A45),
                  box({0, 0.75f, 0.2f}, {0.45f, 0.55f, 0.05f}, 0xB07A45),
                  box({-0.2f, 0.22f, -0.2f}, {0.05f, 0.45f, 0.05f}, 0x8A5A3C),
                  box({-0.2f, 0.22f, 0.2f}, {0.05f, 0.45f, 0.05f}, 0x8A5A3C),
                  box({0.2f, 0.22f, -0.2f}, {0.05f, 0.45f, 0.05f}, 0x8A5A3C),
                  box({0.2f, 0.22f, 0.2f}, {0.05f, 0.45f, 0.05f}, 0x8A5A3C),
              })},
    {"Sofa", parts({
                 box({0, 0.25f, 0}, {2.0f, 0.5f, 0.9f}, 0x7DA7D9),
                 box({0, 0.65f, 0.35f}, {2.0f, 0.6f, 0.2f}, 0x6A94C6),
                 box({-0.95f, 0.45f, 0}, {0.2f, 0.5f, 0.9f}, 0x6A94C6),
                 box({0.95f, 0.45f, 0}, {0.2f, 0.5f, 0.9f}, 0x6A94C6),
             })},
    {"Fireplace", parts({
                      box({0, 0.6f, 0}, {1.6f, 1.2f, 0.6f}, 0xA7A29C),
                      box({0, 0.45f, -0.2f}, {0.9f, 0.7f, 0.3f}, 0x2A2420),
                      frustum({0, 0.12f, -0.25f}, 0.25f, 0.0f, 0.5f, 5, 0xF28C28),
                      frustum({0, 0.12f, -0.28f}, 0.14f, 0.0f, 0.35f, 5, 0xFFD25E),
                  })},
    {"LawnMower", parts({
                      box({0, 0.25f, 0}, {0.55f, 0.25f, 0.7f}, 0xD8342C),
                      box({-0.3f, 0.1f, -0.25f}, {0.06f, 0.2f, 0.2f}, 0x222222),
                      box({-0.3f, 0.1f, 0.25f}, {0.06f, 0.2f, 0.2f}, 0x222222),
                      box({0.3f, 0.1f, -0.25f}, {0.06f, 0.2f, 0.2f}, 0x222222),
                      box({0.3f, 0.1f, 0.25f}, {0.06f, 0.2f, 0.2f}, 0x222222),
                      box({0, 0.65f, 0.5f}, {0.5f, 0.05f, 0.05f}, 0x333333),  // the handle
                      box({-0.24f, 0.45f, 0.42f}, {0.04f, 0.45f, 0.04f}, 0x333333),
                      box({0.24f, 0.45f, 0.42f}, {0.04f, 0.45f, 0.04f}, 0x333333),
                  })},
    {"ChickenCoop", parts({
                        box({0, 0.6f, 0}, {1.6f, 1.0f, 1.2f}, 0xC98F5C),
                        roof({0, 1.35f, 0}, {1.9f, 0.5f, 1.4f}, 0x8A5A3C),
                        box({0, 0.4f, -0.61f}, {0.4f, 0.5f, 0.03f}, 0x3A2A20),
                    })},

    // Inside the house. A white unit box takes its colour from its material (floors, walls).
    {"Cube", parts({box({0, 0, 0}, {1, 1, 1}, 0xFFFFFF)})},
    {"Door", parts({
                 box({0, 1.12f, 0}, {1.2f, 2.25f, 0.1f}, 0xF5F0E6),
                 box({0, 1.05f, -0.04f}, {1.0f, 2.1f, 0.06f}, 0x9A6A45),
                 box({0, 0.55f, -0.075f}, {0.75f, 0.6f, 0.02f}, 0x8A5A3C),
                 box({0, 1.5f, -0.075f}, {0.75f, 0.6f, 0.02f}, 0x8A5A3C),
                 box({0.38f, 1.0f, -0.1f}, {0.08f, 0.08f, 0.06f}, 0xE2B73E),  // the knob
             })},
    {"Window", parts({
                   box({0, 0, 0}, {1.4f, 1.1f, 0.08f}, 0xFFFFFF),
                   box({0, 0, -0.03f}, {1.2f, 0.9f, 0.04f}, 0x9ED8FF),
                   box({0, 0, -0.055f}, {0.06f, 0.9f, 0.02f}, 0xFFFFFF),
                   box({0, 0, -0.055f}, {1.2f, 0.06f, 0.02f}, 0xFFFFFF),
               })},
    {"Fridge", parts({
                   box({0, 0.9f, 0}, {0.8f, 1.8f, 0.7f}, 0xE8EEF2),
                   box({0, 1.25f, -0.355f}, {0.78f, 0.02f, 0.02f}, 0x9AA4AE),
                   box({0.3f, 1.5f, -0.38f}, {0.04f, 0.35f, 0.04f}, 0x9AA4AE),
                   box({0.3f, 0.8f, -0.38f}, {0.04f, 0.35f, 0.04f}, 0x9AA4AE),
               })},
    {"KitchenCounter", parts({
                           box({0, 0.43f, 0}, {2.4f, 0.86f, 0.6f}, 0xF0E2C8),
                           box({0, 0.89f, -0.01f}, {2.5f, 0.06f, 0.66f}, 0x8E8E96),
                           // Four cupboard doors, each with its handle.
                           box({-0.9f, 0.43f, -0.305f}, {0.54f, 0.74f, 0.02f}, 0xE3D1B0),
                           box({-0.72f, 0.62f, -0.33f}, {0.04f, 0.18f, 0.04f}, 0x6E6E76),
                           box({-0.3f, 0.43f, -0.305f}, {0.54f, 0.74f, 0.02f}, 0xE3D1B0),
                           box({-0.12f, 0.62f, -0.33f}, {0.04f, 0.18f, 0.04f}, 0x6E6E76),
                           box({0.3f, 0.43f, -0.305f}, {0.54f, 0.74f, 0.02f}, 0xE3D1B0),
                           box({0.48f, 0.62f, -0.33f}, {0.04f, 0.18f, 0.04f}, 0x6E6E76),
                           box({0.9f, 0.43f, -0.305f}, {0.54f, 0.74f, 0.02f}, 0xE3D1B0),
                           box({1.08f, 0.62f, -0.33f}, {0.04f, 0.18f, 0.04f}, 0x6E6E76),
                           box({-0.6f, 0.93f, 0}, {0.7f, 0.03f, 0.45f}, 0x2A2A2A),  // the hob
                           frustum({-0.75f, 0.945f, 0}, 0.1f, 0.1f, 0.01f, 8, 0x555555),
                           frustum({-0.45f, 0.945f, 0}, 0.1f, 0.1f, 0.01f, 8, 0x555555),
                           box({0.6f, 0.925f, 0}, {0.6f, 0.02f, 0.4f}, 0xB8C4CC),  // the sink
                       })},
    {"Bed", parts({
                box({0, 0.2f, 0}, {1.6f, 0.4f, 2.1f}, 0x9A6A45),
                box({0, 0.5f, 0}, {1.5f, 0.2f, 2.0f}, 0xFFFFFF),
                box({0, 0.62f, -0.2f}, {1.52f, 0.08f, 1.5f}, 0x7DB7F0),  // the cover
                box({0, 0.66f, 0.75f}, {1.1f, 0.14f, 0.35f}, 0xF5F0E6),  // the pillow
                box({0, 0.6f, 1.05f}, {1.6f, 1.2f, 0.08f}, 0x8A5A3C),    // the headboard
            })},
    {"Plant", parts({
                  frustum({0, 0, 0}, 0.18f, 0.24f, 0.4f, 8, 0xC0504D),
                  ball({0, 0.75f, 0}, {0.35f, 0.45f, 0.35f}, 0x4E9A4B),
              })},
    {"Tv", parts({
               box({0, 0.25f, 0}, {1.8f, 0.5f, 0.45f}, 0x8A5A3C),
               box({0, 0.85f, 0.05f}, {1.3f, 0.75f, 0.06f}, 0x2A2A2A),
               box({0, 0.85f, 0.015f}, {1.2f, 0.66f, 0.02f}, 0x3E5A78),
           })},

    // Outside: the garden, the street, the park and the market. Seated people sit on their origin.
    {"GirlSeated", seatedPerson(1.15f, 0xF2C94C, 0x7A5AA6, 0xF1C7A5, 0x7A4A2A, true)},
    {"BoySeated", seatedPerson(1.2f, 0x55B27A, 0x3C5A8A, 0xD9A47E, 0x2B2118, false)},
    {"Cashier", person(1.65f, 0x2E9E8F, 0x3B3B58, 0xE8B896, 0x7A4A2A, false, false)},
    {"GrassTuft", parts({
                      ball({0, 0.04f, 0}, {0.18f, 0.07f, 0.16f}, 0x3F8A3C),
                      frustum({0, 0, 0}, 0.05f, 0, 0.46f, 3, 0x4E9A4B),
                      frustum({0.09f, 0, 0.03f}, 0.05f, 0, 0.36f, 3, 0x5DB35A),
                      frustum({-0.08f, 0, 0.06f}, 0.05f, 0, 0.4f, 3, 0x3F8A3C),
                      frustum({0.03f, 0, -0.09f}, 0.05f, 0, 0.33f, 3, 0x6CC25E),
                      frustum({-0.05f, 0, -0.07f}, 0.05f, 0, 0.42f, 3, 0x4E9A4B),
                      frustum({0.11f, 0, -0.05f}, 0.04f, 0, 0.28f, 3, 0x3F8A3C),
                      frustum({-0.11f, 0, -0.01f}, 0.04f, 0, 0.3f, 3, 0x5DB35A),
                  })},
    {"Kennel", parts({
                   box({0, 0.45f, 0}, {1.0f, 0.9f, 1.2f}, 0xC98F5C),
                   roof({0, 1.12f, 0}, {1.25f, 0.45f, 1.35f}, 0xC0504D),
                   box({0, 0.33f, -0.61f}, {0.46f, 0.56f, 0.03f}, 0x2A2420),  // the way in
                   box({0, 0.75f, -0.62f}, {0.36f, 0.1f, 0.02f}, 0xF5F0E6),   // the name board
               })},
    {"PetBowl", parts({
                    frustum({0, 0, 0}, 0.13f, 0.17f, 0.1f, 10, 0xD8342C),
                    frustum({0, 0.09f, 0}, 0.14f, 0.14f, 0.02f, 10, 0x8C1E18),  // the inside, a centimetre up
                })},
    {"Trough", parts({
                   box({0, 0.12f, 0}, {1.1f, 0.24f, 0.35f}, 0x8A5A3C),
                   box({0, 0.245f, 0}, {0.96f, 0.01f, 0.22f}, 0x4A3020),
               })},
    {"Bench", parts(benchParts())},
    {"BusStopSign", parts({
                        frustum({0, 0, 0}, 0.05f, 0.04f, 2.6f, 6, 0x9AA4AE),
                        box({0, 2.35f, 0}, {0.62f, 0.62f, 0.04f}, 0x2F6FD0),
                        box({0, 2.35f, -0.025f}, {0.5f, 0.2f, 0.01f}, 0xF6C343),  // the bus on the sign
                        box({0, 2.1f, -0.025f}, {0.42f, 0.06f, 0.01f}, 0xFFFFFF),
                    })},
    {"BusShelter", parts(joined({
                       {
                           box({0, 2.45f, 0}, {3.2f, 0.1f, 1.5f}, 0x2F6FD0),
                           box({0, 1.3f, 0.68f}, {3.0f, 1.9f, 0.04f}, 0xBFE3F5),  // the glass back
                           box({-1.5f, 1.2f, 0.68f}, {0.08f, 2.4f, 0.08f}, 0x6E6E76),
                           box({1.5f, 1.2f, 0.68f}, {0.08f, 2.4f, 0.08f}, 0x6E6E76),
                           box({-1.5f, 1.2f, -0.6f}, {0.08f, 2.4f, 0.08f}, 0x6E6E76),
                           box({1.5f, 1.2f, -0.6f}, {0.08f, 2.4f, 0.08f}, 0x6E6E76),
                           box({1.5f, 1.3f, 0.05f}, {0.04f, 1.9f, 1.2f}, 0xBFE3F5),
                       },
                       placed(benchParts(), {0, 0, 0.25f}),
                   }))},
    {"StreetLamp", parts({
                       frustum({0, 0, 0}, 0.09f, 0.06f, 3.6f, 6, 0x3A3A40),
                       box({0, 3.62f, -0.3f}, {0.08f, 0.08f, 0.7f}, 0x3A3A40),
                       box({0, 3.55f, -0.6f}, {0.26f, 0.12f, 0.34f}, 0xFFF2B0),
                   })},
    {"Road", road()},
    {"Fence8", fence(8)},
    {"Fence16", fence(16)},
    {"Pond", parts({
                 frustum({0, -0.02f, 0}, 2.2f, 2.1f, 0.06f, 14, 0xD9C9A0),
                 frustum({0, -0.01f, 0}, 1.85f, 1.85f, 0.06f, 14, 0x7DB7F0),
                 ball({0.9f, 0.06f, 0.5f}, {0.16f, 0.01f, 0.12f}, 0x5DB35A),  // lily pads
                 ball({-0.6f, 0.06f, -0.7f}, {0.14f, 0.01f, 0.12f}, 0x5DB35A),
                 frustum({1.75f, 0, -1.0f}, 0.03f, 0, 0.5f, 3, 0x4E9A4B),  // reeds at the edge
                 frustum({1.85f, 0, -0.85f}, 0.03f, 0, 0.4f, 3, 0x3F8A3C),
                 frustum({1.6f, 0, -1.2f}, 0.03f, 0, 0.35f, 3, 0x5DB35A),
                 frustum({-1.9f, 0, 0.7f}, 0.03f, 0, 0.45f, 3, 0x4E9A4B),
                 frustum({-1.8f, 0, 0.9f}, 0.03f, 0, 0.38f, 3, 0x3F8A3C),
             })},
    // A swing frame for two seats along x, the bar 2.2 m up; each seat hangs from its pivot.
    {"SwingFrame", parts({
                       box({0, 2.2f, 0}, {3.5f, 0.12f, 0.12f}, 0xD8342C),
                       beam({-1.65f, 0, -0.75f}, {-1.65f, 2.2f, 0}, 0.1f, 0x4A7BD0),
                       beam({-1.65f, 0, 0.75f}, {-1.65f, 2.2f, 0}, 0.1f, 0x4A7BD0),
                       beam({1.65f, 0, -0.75f}, {1.65f, 2.2f, 0}, 0.1f, 0x4A7BD0),
                       beam({1.65f, 0, 0.75f}, {1.65f, 2.2f, 0}, 0.1f, 0x4A7BD0),
                   })},
    {"SwingSeat", parts({
                      box({-0.24f, -0.86f, 0}, {0.03f, 1.72f, 0.03f}, 0x9AA4AE),
                      box({0.24f, -0.86f, 0}, {0.03f, 1.72f, 0.03f}, 0x9AA4AE),
                      box({0, -1.73f, 0}, {0.56f, 0.05f, 0.26f}, 0xF6C343),
                  })},
    // The fruit and vegetable stand: crates on a counter under a striped awning, facing -z.
    {"MarketStall", parts({
                        box({0, 0.45f, 0}, {2.4f, 0.9f, 0.8f}, 0xC98F5C),
                        box({0, 0.92f, -0.02f}, {2.5f, 0.05f, 0.9f}, 0x8A5A3C),
                        box({-1.2f, 1.3f, 0.4f}, {0.08f, 2.6f, 0.08f}, 0x8A5A3C),
                        box({1.2f, 1.3f, 0.4f}, {0.08f, 2.6f, 0.08f}, 0x8A5A3C),
                        box({-1.2f, 1.15f, -0.42f}, {0.08f, 2.3f, 0.08f}, 0x8A5A3C),
                        box({1.2f, 1.15f, -0.42f}, {0.08f, 2.3f, 0.08f}, 0x8A5A3C),
                        box({-1.05f, 2.45f, -0.05f}, {0.42f, 0.06f, 1.3f}, 0xD8342C),
                        box({-0.63f, 2.45f, -0.05f}, {0.42f, 0.06f, 1.3f}, 0xF5F0E6),
                        box({-0.21f, 2.45f, -0.05f}, {0.42f, 0.06f, 1.3f}, 0xD8342C),
                        box({0.21f, 2.45f, -0.05f}, {0.42f, 0.06f, 1.3f}, 0xF5F0E6),
                        box({0.63f, 2.45f, -0.05f}, {0.42f, 0.06f, 1.3f}, 0xD8342C),
                        box({1.05f, 2.45f, -0.05f}, {0.42f, 0.06f, 1.3f}, 0xF5F0E6),
                        // Crates of apples, oranges, lemons and greens.
                        box({-0.85f, 1.02f, -0.1f}, {0.6f, 0.16f, 0.5f}, 0x9A6A45),
                        ball({-1.0f, 1.13f, -0.2f}, glm::vec3(0.09f), 0xD8342C),
                        ball({-0.75f, 1.13f, -0.2f}, glm::vec3(0.09f), 0xD8342C),
                        ball({-0.9f, 1.13f, 0.03f}, glm::vec3(0.09f), 0xC62A24),
                        box({-0.25f, 1.02f, -0.1f}, {0.55f, 0.16f, 0.5f}, 0x9A6A45),
                        ball({-0.38f, 1.13f, -0.2f}, glm::vec3(0.09f), 0xF28C28),
                        ball({-0.15f, 1.13f, -0.18f}, glm::vec3(0.09f), 0xF28C28),
                        ball({-0.26f, 1.13f, 0.04f}, glm::vec3(0.09f), 0xE67E22),
                        box({0.32f, 1.02f, -0.1f}, {0.55f, 0.16f, 0.5f}, 0x9A6A45),
                        ball({0.22f, 1.12f, -0.18f}, {0.09f, 0.07f, 0.07f}, 0xF2E14C),
                        ball({0.42f, 1.12f, -0.16f}, {0.09f, 0.07f, 0.07f}, 0xF2E14C),
                        box({0.9f, 1.02f, -0.1f}, {0.55f, 0.16f, 0.5f}, 0x9A6A45),
                        ball({0.82f, 1.14f, -0.15f}, {0.12f, 0.1f, 0.12f}, 0x5DB35A),
                        ball({1.0f, 1.14f, 0.02f}, {0.12f, 0.1f, 0.12f}, 0x4E9A4B),
                    })},
    // A shop shelf against a wall, facing -z, stocked.
    {"Shelf", parts(shelfParts())},
    {"MarketHall", marketHall()},
    // The shop's counter with its till, facing -z (the customer's side).
    {"ShopCounter", parts({
                        box({0, 0.5f, 0}, {1.8f, 1.0f, 0.7f}, 0x4A7BD0),
                        box({0, 1.02f, 0}, {1.9f, 0.05f, 0.8f}, 0xE8EEF2),
                        box({0.45f, 1.12f, 0.1f}, {0.45f, 0.15f, 0.4f}, 0x3A3A40),  // the till
                        box({0.45f, 1.32f, 0.22f}, {0.4f, 0.25f, 0.04f}, 0x2A2A2A),
                        box({0.45f, 1.32f, 0.195f}, {0.34f, 0.18f, 0.01f}, 0x7DD3A0),
                        box({-0.5f, 1.06f, -0.05f}, {0.6f, 0.03f, 0.45f}, 0x2A2A2A),  // the belt
                    })},
    // Things carried in the levels outside: a picnic basket, a shopping bag, a bag of pet food.
    {"Basket", parts({
                   box({0, 0.12f, 0}, {0.45f, 0.24f, 0.3f}, 0xC98F5C),
                   box({0, 0.25f, 0}, {0.47f, 0.03f, 0.32f}, 0xD8342C),
                   beam({-0.18f, 0.24f, 0}, {-0.05f, 0.42f, 0}, 0.03f, 0x8A5A3C),
                   beam({0.18f, 0.24f, 0}, {0.05f, 0.42f, 0}, 0.03f, 0x8A5A3C),
                   box({0, 0.42f, 0}, {0.12f, 0.03f, 0.03f}, 0x8A5A3C),
               })},
    {"GroceryBag", parts({
                       box({0, 0.18f, 0}, {0.36f, 0.36f, 0.22f}, 0xE8D3A8),
                       ball({-0.08f, 0.38f, 0}, glm::vec3(0.08f), 0xD8342C),
                       box({0.08f, 0.42f, 0}, {0.1f, 0.2f, 0.07f}, 0xF5F0E6),
                       ball({0.02f, 0.37f, 0.04f}, {0.12f, 0.05f, 0.05f}, 0xF2E14C),
                   })},
    {"FoodBag", parts({
                    box({0, 0.2f, 0}, {0.3f, 0.4f, 0.14f}, 0xF28C28),
                    box({0, 0.42f, 0}, {0.28f, 0.04f, 0.1f}, 0xE67E22),
                    box({0, 0.22f, -0.072f}, {0.18f, 0.14f, 0.01f}, 0xFFFFFF),  // the label
                })},
};

// Flat materials for floors, walls and the ground; "VertexColour" shows a mesh's own colours.
struct FlatMaterial {
    // The material's key in the manifest. It may equal a mesh's name, as with "Road", because
    // materials and meshes are separate sections.
    const char* name;
    int colour;
};
const FlatMaterial kFlats[] = {{"Grass", 0x7CC36B}, {"Floor", 0xD9B88F},    {"Wall", 0xF6E6D6}, {"Road", 0x8E8E96},
                               {"Water", 0x7DB7F0}, {"Sand", 0xF1DDAF},     {"Tiles", 0xE6E1D8}, {"WallBlue", 0xCFE3F2},
                               {"Roof", 0xC0504D},  {"Rug", 0xD97A9A},      {"Lawn", 0x8ED47A}};

}  // namespace

// Fills two sections of `out`, meshes and materials, and leaves the rest alone. It writes no files
// itself. Running it twice on the same Output would replace the entries under their names rather
// than add more.
void makeMeshes(Output& out) {
    // Each recipe is run, turned into JSON and dropped before the next, so only one builder exists
    // at a time.
    for (const MeshItem& item : kMeshes) out.meshes[item.name] = item.make().json();
    // White and opaque, and written before the flat colours, so it comes ahead of them in the
    // section.
    out.materials["VertexColour"] = Json{{"color", {1, 1, 1, 1}}};
    for (const FlatMaterial& f : kFlats) {
        Rgba c = rgb(f.colour);
        // Unlike the meshes' colours these are not rounded to hundredths, so the exact shade of
        // the hex value is kept. Alpha is written as 1 whatever the table says.
        out.materials[f.name] = Json{{"color", {c.r, c.g, c.b, 1}}};
    }
}

}  // namespace art
