// Mesh: CPU-side triangle geometry, the built-in shapes and the "meshes" manifest loader.
#include "engine/render/Mesh.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace ovalune {

// Keeps triangle geometry as per-vertex arrays plus one index list per submesh, and builds it in
// two ways: shapes that Builder assembles at a default size and finish scales, and explicit arrays
// that load reads from a manifest entry. Indices are checked against the vertex count when they
// come in, so vertices must be filled before triangles; recalculateNormals then indexes without
// checking. Writing straight to an array such as vertices updates neither the bounds nor the
// change mark, so call recalculateBounds afterwards, which does both.
OVALUNE_REGISTER_ASSET(Mesh)

void Mesh::setSubMeshCount(int n) {
    if (n < 0) {
        Log::write("Mesh '" + name() + "': submesh count " + std::to_string(n) + " is negative; kept " +
                   std::to_string(subMeshCount()));
        return;
    }
    // Growing appends empty submeshes; shrinking drops the last ones with their indices. The
    // bounds stay valid because they come from the vertices alone.
    submeshes_.resize(static_cast<std::size_t>(n));
    markChanged();
}

const std::vector<int>& Mesh::getTriangles(int submesh) const {
    // Static, so that the returned reference outlives the call. A reference to a real submesh
    // lasts only until the submesh list is resized or cleared.
    static const std::vector<int> none;
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::write("Mesh '" + name() + "': no submesh " + std::to_string(submesh) + " (it has " +
                   std::to_string(subMeshCount()) + ")");
        return none;
    }
    return submeshes_[static_cast<std::size_t>(submesh)];
}

void Mesh::setTriangles(std::vector<int> tris, int submesh) {
    // Holds the first failed check; if it is set, the submesh keeps its old indices. An empty list
    // passes the checks and empties the submesh.
    std::string why;
    if (submesh < 0 || submesh >= subMeshCount())
        why = "there is no submesh " + std::to_string(submesh);
    else if (tris.size() % 3 != 0)
        why = std::to_string(tris.size()) + " indices do not make whole triangles";
    else
        for (int i : tris)
            if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
                why = "index " + std::to_string(i) + " is outside the " + std::to_string(vertices.size()) + " vertices";
                break;
            }
    if (!why.empty()) {
        Log::write("Mesh '" + name() + "': triangles rejected, " + why);
        return;
    }
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(tris);
    recalculateBounds();
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    // The submeshes share one vertex array, so their indices can be joined without an offset.
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
    } else {
        // Starting from a real vertex instead of zero keeps the box of a mesh far from the origin
        // from stretching to the origin.
        glm::vec3 lo = vertices[0], hi = vertices[0];
        for (const glm::vec3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_.setMinMax(lo, hi);
    }
    markChanged();
}

void Mesh::recalculateNormals() {
    // One sum per vertex: triangles that share an index are smoothed together, while vertices
    // duplicated at the same position keep separate normals and give a hard edge.
    std::vector<glm::vec3> sum(vertices.size(), glm::vec3(0));
    for (const auto& s : submeshes_)
        for (std::size_t t = 0; t + 2 < s.size(); t += 3) {
            int a = s[t], b = s[t + 1], c = s[t + 2];
            // Not normalised: larger triangles weigh more, so slivers don't tilt a smooth surface.
            glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            sum[a] += n;
            sum[b] += n;
            sum[c] += n;
        }
    normals.resize(vertices.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        float len = glm::length(sum[i]);
        // A vertex that no triangle uses, or whose face normals cancel out, gets an upward normal
        // instead of a division by zero.
        normals[i] = len > 1e-12f ? sum[i] / len : glm::vec3(0, 1, 0);
    }
    markChanged();
}

void Mesh::clear() {
    vertices.clear();
    normals.clear();
    tangents.clear();
    uv.clear();
    uv2.clear();
    colors.clear();
    // Removes the submeshes themselves, not just their indices, so setSubMeshCount has to make
    // room before setTriangles is called again.
    submeshes_.clear();
    bounds_ = Bounds();
    markChanged();
}

// ---------------------------------------------------------------- built-in shapes

namespace {

// Front faces wind so that cross(b - a, c - a) points out of the surface; each triangle is
// checked against the direction it should face, so the builders below cannot get it wrong.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::vector<int> tris;

    // Grows the three arrays together so that they stay equally long, and returns the index that
    // triangle and quad expect.
    int vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh->vertices.push_back(p);
        mesh->normals.push_back(n);
        mesh->uv.push_back(uv);
        return static_cast<int>(mesh->vertices.size()) - 1;
    }
    void triangle(int a, int b, int c, glm::vec3 outward) {
        const auto& v = mesh->vertices;
        glm::vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::length(n) < 1e-12f) return;  // collapsed at a pole
        // Only the sign matters, so `outward` need not be unit length. For a (0,0,0), b (1,0,0), c
        // (0,1,0) the cross product is +z; with outward -z the dot product is -1 and the triangle
        // is stored as a, c, b.
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }
    void quad(int a, int b, int c, int d, glm::vec3 outward) {  // a b / c d in a grid
        // Both triangles share the diagonal from a to d.
        triangle(a, b, d, outward);
        triangle(a, d, c, outward);
    }
    // Scales from the shape's default size to `size`; normals follow the inverse transpose.
    std::shared_ptr<Mesh> finish(glm::vec3 scale, const char* name) {
        // These products are the inverse scale times the determinant, so a zero in the scale
        // causes no division. Scale (2, 1, 1) gives (1, 2, 2): a normal along (1, 1, 0) turns to
        // (1, 2, 0), leaning away from the stretched axis.
        glm::vec3 cof(scale.y * scale.z, scale.x * scale.z, scale.x * scale.y);
        for (auto& p : mesh->vertices) p *= scale;
        for (auto& n : mesh->normals) {
            glm::vec3 m = n * cof;
            float len = glm::length(m);
            if (len > 1e-12f) n = m / len;
        }
        mesh->setName(name);
        // Has to follow the scaling, because setTriangles also computes the bounds from the
        // vertices.
        mesh->setTriangles(std::move(tris));
        return mesh;
    }
    // A surface of revolution about y: rings from top to bottom, each ring (radius, y, outward
    // normal's y share); texture v runs from 1 at the top to 0 at the bottom.
    void lathe(const std::vector<glm::vec3>& rings, int segments) {
        std::vector<int> prev;
        for (std::size_t r = 0; r < rings.size(); ++r) {
            float radius = rings[r].x, y = rings[r].y, ny = rings[r].z;
            // Needs at least two rings, since the divisor is their count less one. The cylinder's
            // two rings get v = 1 and v = 0.
            float v = 1.0f - static_cast<float>(r) / static_cast<float>(rings.size() - 1);
            std::vector<int> ring;
            // Runs to `segments` inclusive: the seam has two vertices at one place, with u = 0 and
            // u = 1. Without the second, the last strip would squeeze the texture backwards from
            // 23/24 to 0.
            for (int s = 0; s <= segments; ++s) {
                float phi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
                glm::vec3 radial(std::cos(phi), 0, std::sin(phi));
                // The horizontal share completes ny to unit length: ny = 0.6 leaves 0.8. The max
                // keeps a rounding error from putting a negative number under the root.
                glm::vec3 n = glm::normalize(radial * std::sqrt(std::max(0.0f, 1 - ny * ny)) + glm::vec3(0, ny, 0));
                ring.push_back(vertex(radial * radius + glm::vec3(0, y, 0), n,
                                      {static_cast<float>(s) / static_cast<float>(segments), v}));
            }
            if (!prev.empty())
                for (int s = 0; s < segments; ++s) {
                    const auto& vs = mesh->vertices;
                    glm::vec3 mid = (vs[prev[s]] + vs[ring[s + 1]]) * 0.5f;
                    // Normals of opposite corners, added up, tell triangle() which side is out.
                    // Where they cancel, the direction from the axis to the middle of the quad is
                    // used.
                    glm::vec3 out = mesh->normals[prev[s]] + mesh->normals[ring[s + 1]];
                    if (glm::length(out) < 1e-6f) out = glm::vec3(mid.x, 0, mid.z);
                    quad(prev[s], prev[s + 1], ring[s], ring[s + 1], out);
                }
            prev = std::move(ring);
        }
    }
    void cap(float y, float radius, int segments, float facing) {
        // The cap has its own rim vertices instead of sharing the wall's, so the edge is shaded
        // hard and the texture can be laid out as a disc around (0.5, 0.5).
        int centre = vertex({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
        std::vector<int> ring;
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec2 c(std::cos(phi), std::sin(phi));
            ring.push_back(vertex({c.x * radius, y, c.y * radius}, {0, facing, 0}, c * 0.5f + 0.5f));
        }
        for (int s = 0; s < segments; ++s) triangle(centre, ring[s], ring[s + 1], {0, facing, 0});
    }
};

constexpr int kSegments = 24;
// Must stay even: capsule splits its rings at kRings / 2, which is the equator only when the
// halves are equal (ring 8 of 16 has theta = PI / 2).
constexpr int kRings = 16;

}  // namespace

std::shared_ptr<Mesh> Mesh::cube(glm::vec3 size) {
    Builder b;
    // Each of the six faces gets four vertices of its own, 24 in total, so normals stay flat and
    // each face spans the whole texture.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n(0);
            n[axis] = sign;
            glm::vec3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            int c[4];
            for (int i = 0; i < 4; ++i) {
                // Bit 0 of i picks the side along u and bit 1 the side along v, which gives the
                // grid order that quad() expects: i = 3 is the corner at +0.5, +0.5 with texture
                // coordinate (1, 1).
                float s = (i & 1) ? 0.5f : -0.5f, t = (i & 2) ? 0.5f : -0.5f;
                c[i] = b.vertex(n * 0.5f + u * s + v * t, n, {s + 0.5f, t + 0.5f});
            }
            b.quad(c[0], c[1], c[2], c[3], n);
        }
    return b.finish(size, "Cube");
}

std::shared_ptr<Mesh> Mesh::quad(glm::vec2 size) {
    Builder b;
    glm::vec3 n(0, 0, -1);  // faces a camera looking along +z
    int c[4];
    for (int i = 0; i < 4; ++i) {
        float s = (i & 1) ? 0.5f : -0.5f, t = (i & 2) ? 0.5f : -0.5f;
        c[i] = b.vertex({s, t, 0}, n, {s + 0.5f, t + 0.5f});
    }
    b.quad(c[0], c[1], c[2], c[3], n);
    return b.finish({size.x, size.y, 1}, "Quad");
}

std::shared_ptr<Mesh> Mesh::plane(glm::vec2 size) {
    Builder b;
    constexpr int cells = 10;
    glm::vec3 n(0, 1, 0);
    // Must match the loop below, where x runs fastest: a row holds 11 vertices, so at(0, 1) is 11.
    auto at = [](int x, int z) { return z * (cells + 1) + x; };
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            glm::vec2 uv(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
            // The unscaled plane is 10 units wide, so `size` is a factor and not a length: size 2
            // gives 20 units.
            b.vertex({(uv.x - 0.5f) * 10, 0, (uv.y - 0.5f) * 10}, n, uv);
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) b.quad(at(x, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1), n);
    return b.finish({size.x, 1, size.y}, "Plane");
}

std::shared_ptr<Mesh> Mesh::sphere(glm::vec3 size) {
    Builder b;
    std::vector<glm::vec3> rings;
    for (int r = 0; r <= kRings; ++r) {
        float theta = Mathf::PI * static_cast<float>(r) / kRings;
        // On a sphere the normal's y share is simply cos(theta). The top ring has radius 0, so its
        // points coincide and one triangle of each quad there is dropped as collapsed.
        rings.push_back({0.5f * std::sin(theta), 0.5f * std::cos(theta), std::cos(theta)});
    }
    b.lathe(rings, kSegments);
    return b.finish(size, "Sphere");
}

std::shared_ptr<Mesh> Mesh::cylinder(glm::vec3 size) {
    Builder b;
    b.lathe({{0.5f, 1, 0}, {0.5f, -1, 0}}, kSegments);
    b.cap(1, 0.5f, kSegments, 1);
    b.cap(-1, 0.5f, kSegments, -1);
    // The profile runs from y = -1 to 1 and is 2 tall, hence the division: a height of 3 scales y
    // by 1.5 and gives -1.5 to 1.5.
    return b.finish(size / glm::vec3(1, 2, 1), "Cylinder");
}

std::shared_ptr<Mesh> Mesh::capsule(glm::vec3 size) {
    // The hemispheres keep their shape when the capsule is made taller; only the middle grows.
    float radius = 0.5f * std::max(size.x, size.z);
    // size.y is the full height with both ends: (1, 3, 1) gives radius 0.5 and half 1. A height
    // below the diameter clamps half to 0, and the two ends meet without a middle.
    float half = std::max(0.5f * size.y - radius, 0.0f);
    Builder b;
    std::vector<glm::vec3> rings;
    for (int r = 0; r <= kRings; ++r) {
        float theta = Mathf::PI * static_cast<float>(r) / kRings;
        // Lifts the upper hemisphere by half and lowers the other. The equator is needed once at
        // each height, so the extra ring below brings the count to 18.
        float y = std::cos(theta) * radius + (r <= kRings / 2 ? half : -half);
        rings.push_back({radius * std::sin(theta), y, std::cos(theta)});
        if (r == kRings / 2) rings.push_back({radius, -half, 0});  // the straight middle
    }
    b.lathe(rings, kSegments);
    glm::vec3 unit(2 * radius, 2 * (half + radius), 2 * radius);
    // The profile is round, with the larger of x and z as its diameter, so this flattens the
    // smaller one: (1, 3, 0.5) scales by (1, 1, 0.5). Height is already right, and a zero radius
    // avoids the division.
    glm::vec3 scale(unit.x > 0 ? size.x / unit.x : 0, 1, unit.z > 0 ? size.z / unit.z : 0);
    return b.finish(scale, "Capsule");
}

// ---------------------------------------------------------------- manifest

namespace {

template <int N>
glm::vec<N, float> vecOf(const Json& j, const std::string& what) {
    if (!j.is_array() || j.size() != N) throw ContentError(what + " must be an array of " + std::to_string(N) + " numbers");
    glm::vec<N, float> out(0);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) throw ContentError(what + " holds a non-number");
        out[i] = j[i].get<float>();
    }
    return out;
}

template <int N>
std::vector<glm::vec<N, float>> vecList(const Json& def, const char* key, const std::string& mesh) {
    std::vector<glm::vec<N, float>> out;
    auto it = def.find(key);
    // A missing key gives an empty list, which load takes as "not given".
    if (it == def.end()) return out;
    if (!it->is_array()) throw ContentError("mesh '" + mesh + "': \"" + key + "\" must be an array");
    for (std::size_t i = 0; i < it->size(); ++i)
        out.push_back(vecOf<N>((*it)[i], "mesh '" + mesh + "': \"" + key + "\"[" + std::to_string(i) + "]"));
    return out;
}

// Makes the same index checks as setTriangles but throws instead of logging, so a bad manifest
// entry fails to load rather than giving a mesh without triangles.
std::vector<int> indexList(const Json& j, const std::string& what, std::size_t vertexCount) {
    if (!j.is_array()) throw ContentError(what + " must be an array of vertex indices");
    if (j.size() % 3 != 0) throw ContentError(what + " holds " + std::to_string(j.size()) + " indices, not whole triangles");
    std::vector<int> out;
    for (const Json& i : j) {
        if (!i.is_number_integer()) throw ContentError(what + " holds a non-integer");
        int v = i.get<int>();
        if (v < 0 || static_cast<std::size_t>(v) >= vertexCount)
            throw ContentError(what + ": index " + std::to_string(v) + " is outside the " + std::to_string(vertexCount) +
                               " vertices");
        out.push_back(v);
    }
    return out;
}

}  // namespace

std::shared_ptr<Asset> Mesh::load(const std::string& name, const Json& def, const std::filesystem::path&) {
    if (!def.is_object()) throw ContentError("mesh '" + name + "' must be an object");
    std::shared_ptr<Mesh> m;
    // A primitive takes precedence: "vertices" and the other array keys are then not read.
    if (auto p = def.find("primitive"); p != def.end()) {
        if (!p->is_string()) throw ContentError("mesh '" + name + "': \"primitive\" must be a name");
        std::string kind = p->get<std::string>();
        // Cylinder and capsule have a default size of their own, so (1, 1, 1) must not be passed
        // to them when the entry gives no size.
        bool sized = def.contains("size");
        glm::vec3 size = sized ? vecOf<3>(def["size"], "mesh '" + name + "': \"size\"") : glm::vec3(1);
        if (kind == "cube") m = cube(size);
        else if (kind == "quad") m = quad({size.x, size.y});
        else if (kind == "plane") m = plane({size.x, size.z});
        else if (kind == "sphere") m = sphere(size);
        else if (kind == "cylinder") m = sized ? cylinder(size) : cylinder();
        else if (kind == "capsule") m = sized ? capsule(size) : capsule();
        else
            throw ContentError("mesh '" + name + "': unknown primitive '" + kind +
                               "' (cube, quad, plane, sphere, cylinder, capsule)");
    } else {
        m = std::make_shared<Mesh>();
        m->vertices = vecList<3>(def, "vertices", name);
        // Zero entries pass, since these arrays are optional. The vertices have to be read before
        // the first call, as their count is the measure.
        auto sameCount = [&](std::size_t n, const char* key) {
            if (n != 0 && n != m->vertices.size())
                throw ContentError("mesh '" + name + "': \"" + key + "\" has " + std::to_string(n) + " entries for " +
                                   std::to_string(m->vertices.size()) + " vertices");
        };
        m->uv = vecList<2>(def, "uv", name);
        sameCount(m->uv.size(), "uv");
        m->uv2 = vecList<2>(def, "uv2", name);
        sameCount(m->uv2.size(), "uv2");
        m->normals = vecList<3>(def, "normals", name);
        sameCount(m->normals.size(), "normals");
        for (const glm::vec4& c : vecList<4>(def, "colors", name)) m->colors.push_back({c.x, c.y, c.z, c.w});
        sameCount(m->colors.size(), "colors");
        // "triangles" comes first: when both keys are given it is submesh 0, and the first entry
        // of "submeshes" becomes submesh 1.
        std::vector<std::vector<int>> subs;
        if (auto t = def.find("triangles"); t != def.end())
            subs.push_back(indexList(*t, "mesh '" + name + "': \"triangles\"", m->vertices.size()));
        if (auto s = def.find("submeshes"); s != def.end()) {
            if (!s->is_array()) throw ContentError("mesh '" + name + "': \"submeshes\" must be an array of index arrays");
            for (std::size_t i = 0; i < s->size(); ++i)
                subs.push_back(indexList((*s)[i], "mesh '" + name + "': \"submeshes\"[" + std::to_string(i) + "]",
                                         m->vertices.size()));
        }
        m->submeshes_ = std::move(subs);
        // Generated only when the entry brings no normals, and only after the submeshes are in
        // place, because the sums are taken over their triangles.
        if (m->normals.empty() && !m->submeshes_.empty()) m->recalculateNormals();
        m->recalculateBounds();
    }
    // Replaces the shape name, such as "Cube", that finish gave a primitive.
    m->setName(name);
    return m;
}

}  // namespace ovalune
