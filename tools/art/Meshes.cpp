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
    Rgba c = rgb(hex);
    return {c.r, c.g, c.b, 1};
}

struct MeshBuilder {
    std::vector<glm::vec3> v;
    std::vector<glm::vec4> c;
    std::vector<int> tri;

    void face(std::initializer_list<glm::vec3> pts, glm::vec4 col) {
        int base = static_cast<int>(v.size());
        for (const glm::vec3& p : pts) {
            v.push_back(p);
            c.push_back(col);
        }
        for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) tri.insert(tri.end(), {base, base + i, base + i + 1});
    }
    // Axis-aligned box from its centre and size, each face a flat quad (hard edges).
    void box(glm::vec3 centre, glm::vec3 size, glm::vec4 col) {
        glm::vec3 h = size * 0.5f, a = centre - h, b = centre + h;
        face({{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}}, col);  // -z
        face({{b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}, {a.x, a.y, b.z}}, col);  // +z
        face({{a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}, {a.x, a.y, a.z}}, col);  // -x
        face({{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, col);  // +x
        face({{a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}}, col);  // +y
        face({{a.x, a.y, b.z}, {a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}}, col);  // -y
    }
    // A prism along z with a triangular cross-section (a gable roof).
    void roof(glm::vec3 centre, glm::vec3 size, glm::vec4 col) {
        glm::vec3 h = size * 0.5f;
        float x0 = centre.x - h.x, x1 = centre.x + h.x, y0 = centre.y - h.y, y1 = centre.y + h.y;
        float z0 = centre.z - h.z, z1 = centre.z + h.z;
        face({{x0, y0, z0}, {centre.x, y1, z0}, {x1, y0, z0}}, col);
        face({{x1, y0, z1}, {centre.x, y1, z1}, {x0, y0, z1}}, col);
        face({{x0, y0, z1}, {centre.x, y1, z1}, {centre.x, y1, z0}, {x0, y0, z0}}, col);
        face({{x1, y0, z0}, {centre.x, y1, z0}, {centre.x, y1, z1}, {x1, y0, z1}}, col);
    }
    // A low-poly cone or cylinder (radii at the bottom and top) along y.
    void frustum(glm::vec3 base, float r0, float r1, float height, int sides, glm::vec4 col) {
        for (int i = 0; i < sides; ++i) {
            float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
            glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            glm::vec3 up(0, height, 0);
            face({base + d0 * r0, base + up + d0 * r1, base + up + d1 * r1, base + d1 * r0}, col);
            if (r1 > 0) face({base + up, base + up + d1 * r1, base + up + d0 * r1}, col);
            face({base, base + d0 * r0, base + d1 * r0}, col);
        }
    }
    // A low-poly ball (an octahedron split once): heads, bushes, bodies.
    void ball(glm::vec3 centre, glm::vec3 radius, glm::vec4 col) {
        const glm::vec3 o[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const int f[8][3] = {{2, 4, 0}, {2, 0, 5}, {2, 5, 1}, {2, 1, 4}, {3, 0, 4}, {3, 5, 0}, {3, 1, 5}, {3, 4, 1}};
        for (const auto& t : f) {
            glm::vec3 a = o[t[0]], b = o[t[1]], cc = o[t[2]];
            glm::vec3 ab = glm::normalize(a + b), bc = glm::normalize(b + cc), ca = glm::normalize(cc + a);
            auto P = [&](glm::vec3 d) { return centre + d * radius; };
            face({P(a), P(ab), P(ca)}, col);
            face({P(ab), P(b), P(bc)}, col);
            face({P(ca), P(bc), P(cc)}, col);
            face({P(ab), P(bc), P(ca)}, col);
        }
    }
    Json json() const {
        Json verts = Json::array(), cols = Json::array();
        // Centimetres and 1/100 colour steps are plenty, and keep the manifest small.
        auto r = [](float x) { return std::round(static_cast<double>(x) * 100.0) / 100.0; };
        for (const glm::vec3& p : v) verts.push_back({r(p.x), r(p.y), r(p.z)});
        for (const glm::vec4& q : c) cols.push_back({r(q.x), r(q.y), r(q.z), r(q.w)});
        return Json{{"vertices", verts}, {"colors", cols}, {"triangles", tri}};
    }
};

// One shape of a model as data: where it stands, how big it is, its colour.
struct Part {
    enum Shape { Box, Roof, Frustum, Ball } shape;
    glm::vec3 at;    // the centre; a frustum's is the middle of its base
    glm::vec3 size;  // box and roof: the size; ball: the radii; frustum: bottom radius, top radius, height
    int colour;
    int sides = 0;  // frustum
};

Part box(glm::vec3 centre, glm::vec3 size, int colour) { return {Part::Box, centre, size, colour}; }
Part roof(glm::vec3 centre, glm::vec3 size, int colour) { return {Part::Roof, centre, size, colour}; }
Part ball(glm::vec3 centre, glm::vec3 radii, int colour) { return {Part::Ball, centre, radii, colour}; }
Part frustum(glm::vec3 base, float r0, float r1, float height, int sides, int colour) {
    return {Part::Frustum, base, {r0, r1, height}, colour, sides};
}

void build(MeshBuilder& m, const Part& p) {
    switch (p.shape) {
        case Part::Box: m.box(p.at, p.size, col(p.colour)); break;
        case Part::Roof: m.roof(p.at, p.size, col(p.colour)); break;
        case Part::Ball: m.ball(p.at, p.size, col(p.colour)); break;
        case Part::Frustum: m.frustum(p.at, p.size.x, p.size.y, p.size.z, p.sides, col(p.colour)); break;
    }
}

using Recipe = std::function<MeshBuilder()>;

Recipe parts(std::vector<Part> list) {
    return [list = std::move(list)] {
        MeshBuilder m;
        for (const Part& p : list) build(m, p);
        return m;
    };
}

// A person `height` metres tall, in a dress or in trousers of colour `legs`.
Recipe person(float height, int shirt, int legs, int skin, int hair, bool dress, bool expecting) {
    return [=] {
        MeshBuilder m;
        float s = height / 1.7f;
        if (dress) {
            m.frustum({0, 0.45f * s, 0}, 0.26f * s, 0.16f * s, 0.55f * s, 8, col(shirt));
            m.box({-0.08f * s, 0.22f * s, 0}, glm::vec3(0.09f, 0.45f, 0.1f) * s, col(skin));
            m.box({0.08f * s, 0.22f * s, 0}, glm::vec3(0.09f, 0.45f, 0.1f) * s, col(skin));
        } else {
            m.box({-0.09f * s, 0.42f * s, 0}, glm::vec3(0.13f, 0.84f, 0.15f) * s, col(legs));
            m.box({0.09f * s, 0.42f * s, 0}, glm::vec3(0.13f, 0.84f, 0.15f) * s, col(legs));
        }
        m.box({0, 1.15f * s, 0}, glm::vec3(0.4f, 0.6f, 0.22f) * s, col(shirt));
        if (expecting) m.ball({0, 1.0f * s, 0.14f * s}, glm::vec3(0.17f, 0.17f, 0.15f) * s, col(shirt));
        m.box({-0.26f * s, 1.12f * s, 0}, glm::vec3(0.1f, 0.55f, 0.11f) * s, col(skin));
        m.box({0.26f * s, 1.12f * s, 0}, glm::vec3(0.1f, 0.55f, 0.11f) * s, col(skin));
        m.ball({0, 1.58f * s, 0}, glm::vec3(0.14f) * s, col(skin));
        m.ball({0, 1.67f * s, -0.05f * s}, glm::vec3(0.15f, 0.1f, 0.13f) * s, col(hair));
        return m;
    };
}

// A four-legged animal `length` long and `height` tall, or a bird.
Recipe animal(float length, float height, int body, int head, bool bird) {
    return [=] {
        MeshBuilder m;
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
        float lh = height * 0.45f;
        m.box({0, lh + height * 0.2f, 0}, glm::vec3(length * 0.35f, height * 0.4f, length * 0.75f), col(body));
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                m.box({sx * length * 0.12f, lh / 2, sz * length * 0.28f}, glm::vec3(length * 0.1f, lh, length * 0.1f),
                      col(body));
        m.box({0, height * 0.85f, length * 0.45f}, glm::vec3(length * 0.3f, height * 0.3f, length * 0.3f), col(head));
        m.box({0, height * 0.78f, length * 0.62f}, glm::vec3(length * 0.16f, height * 0.14f, length * 0.1f), col(head));
        m.box({-length * 0.1f, height * 1.03f, length * 0.42f}, glm::vec3(length * 0.07f, height * 0.12f, length * 0.05f),
              col(head));
        m.box({length * 0.1f, height * 1.03f, length * 0.42f}, glm::vec3(length * 0.07f, height * 0.12f, length * 0.05f),
              col(head));
        m.box({0, height * 0.7f, -length * 0.45f}, glm::vec3(length * 0.06f, length * 0.06f, length * 0.3f), col(body));
        return m;
    };
}

// ------------------------------------------------------------------ the catalogue

struct MeshItem {
    const char* name;
    Recipe make;
};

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
};

// Flat materials for floors, walls and the ground; "VertexColour" shows a mesh's own colours.
struct FlatMaterial {
    const char* name;
    int colour;
};
const FlatMaterial kFlats[] = {{"Grass", 0x7CC36B}, {"Floor", 0xD9B88F},    {"Wall", 0xF6E6D6}, {"Road", 0x8E8E96},
                               {"Water", 0x7DB7F0}, {"Sand", 0xF1DDAF},     {"Tiles", 0xE6E1D8}, {"WallBlue", 0xCFE3F2},
                               {"Roof", 0xC0504D},  {"Rug", 0xD97A9A}};

}  // namespace

void makeMeshes(Output& out) {
    for (const MeshItem& item : kMeshes) out.meshes[item.name] = item.make().json();
    out.materials["VertexColour"] = Json{{"color", {1, 1, 1, 1}}};
    for (const FlatMaterial& f : kFlats) {
        Rgba c = rgb(f.colour);
        out.materials[f.name] = Json{{"color", {c.r, c.g, c.b, 1}}};
    }
}

}  // namespace art
