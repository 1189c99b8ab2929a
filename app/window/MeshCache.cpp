// MeshCache: mesh upload, and which side of a closed mesh faces out.
#include "app/window/MeshCache.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numeric>

#include "engine/render/Mesh.h"

namespace ovalune {

namespace {

// Turns an engine mesh into interleaved vertices and one index list, decides whether culling may
// skip a side, and keeps the GL buffers for it. A mesh's version number tells when its buffers or
// its CPU copy are stale, and an upload reuses the CPU copy if that is of the current version.
// Entries are keyed by address but hold only a weak pointer, so the cache keeps no mesh alive.
// endFrame advances the frame count by which unused entries age.
constexpr std::int64_t kUnusedFrames = 300;

// Mixes the three cell coordinates in unsigned arithmetic, where overflow wraps. The map still
// compares whole keys, so a collision costs time but never welds two corners.
struct KeyHash {
    std::size_t operator()(const glm::i64vec3& k) const {
        std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// Finds the representative of i's connected part. Each step also points the node at its
// grandparent, which shortens the chain for later lookups, so parent changes even though this is
// only a query.
int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// A closed surface seen from outside shows only the faces turned towards the viewer, so the
// others can be culled. Closed here means every edge, matched by position (flat-shaded meshes
// split their corners per face), is walked once in each direction; each connected part must then
// enclose a volume of the same sign, which says whether its outward faces wind clockwise.
FaceSide facesOf(const std::vector<glm::vec3>& pos, const std::vector<GLuint>& idx, const Bounds& bounds) {
    if (idx.size() < 12) return FaceSide::Both;  // fewer than four triangles close nothing
    const float size = std::max({bounds.extents.x, bounds.extents.y, bounds.extents.z}) * 2.0f;
    // Written as !(size > 0) so that NaN is refused along with zero.
    if (!(size > 0) || !std::isfinite(size)) return FaceSide::Both;
    // For a mesh 2 units across, grid is 50,000 cells per unit, so a cell is 0.00002 units wide.
    const double grid = 1.0e5 / size;  // weld corners closer than a 100,000th of the mesh
    std::unordered_map<glm::i64vec3, int, KeyHash> welded;
    std::vector<int> id(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        glm::dvec3 p = glm::dvec3(pos[i] - bounds.center) * grid;
        glm::i64vec3 k(std::llround(p.x), std::llround(p.y), std::llround(p.z));
        // emplace leaves an existing cell's number alone, and a new cell gets the next one. The
        // numbers therefore run from 0 without gaps and can index parent.
        id[i] = welded.emplace(k, static_cast<int>(welded.size())).first->second;
    }
    std::unordered_map<std::uint64_t, int> edges;
    // Start corner in the high 32 bits, end corner in the low ones: 1 to 2 is 0x0000000100000002,
    // a different key from 2 to 1.
    auto edge = [](int a, int b) { return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b); };
    std::vector<int> parent(welded.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<std::size_t> kept;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        int a = id[idx[t]], b = id[idx[t + 1]], c = id[idx[t + 2]];
        if (a == b || b == c || a == c) continue;  // degenerate: covers no pixels
        ++edges[edge(a, b)];
        ++edges[edge(b, c)];
        ++edges[edge(c, a)];
        // Joining a with b and b with c puts all three corners in one part.
        parent[findRoot(parent, a)] = findRoot(parent, b);
        parent[findRoot(parent, b)] = findRoot(parent, c);
        kept.push_back(t);
    }
    for (const auto& [e, n] : edges) {
        // Swapping the halves gives the same edge walked backwards. Counts are compared because
        // several faces may share an edge; a border edge has no partner at all.
        auto back = edges.find((e << 32) | (e >> 32));
        if (back == edges.end() || back->second != n) return FaceSide::Both;
    }
    std::unordered_map<int, double> volume;  // six times each part's signed volume
    for (std::size_t t : kept) {
        glm::dvec3 a = pos[idx[t]] - bounds.center, b = pos[idx[t + 1]] - bounds.center,
                   c = pos[idx[t + 2]] - bounds.center;
        // Each term is six times the signed volume of the tetrahedron from the centre to the
        // triangle. Over a closed part these add up to the enclosed volume, positive when fronts
        // face outwards: a unit cube gives 6, or -6 wound the other way. The parts must all be
        // joined before this, or one part's sum would be split between roots.
        volume[findRoot(parent, id[idx[t]])] += glm::dot(a, glm::cross(b, c));
    }
    // Scales with the cube of the size, so the test does not depend on the mesh's units; a size of
    // 2 gives 0.000008.
    const double tiny = 1.0e-6 * static_cast<double>(size) * size * size;
    int sign = 0;
    for (const auto& [_, v] : volume) {
        int s = v > tiny ? 1 : v < -tiny ? -1 : 0;
        // A flat part has no outside, and parts of opposite sign, such as a hollow shell's inner
        // and outer skins, would need different culling.
        if (s == 0 || (sign != 0 && s != sign)) return FaceSide::Both;
        sign = s;
    }
    return sign > 0 ? FaceSide::CounterClockwise : sign < 0 ? FaceSide::Clockwise : FaceSide::Both;
}

}  // namespace

MeshGeometry MeshGeometry::of(const Mesh& m) {
    MeshGeometry g;
    const std::size_t n = m.vertices.size();
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const std::vector<int>& tri = m.getTriangles(s);
        Range r{static_cast<GLsizei>(g.indices.size()), 0};
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            // Indices outside the vertex list never reach the GPU.
            if (tri[i] < 0 || tri[i + 1] < 0 || tri[i + 2] < 0 || static_cast<std::size_t>(tri[i]) >= n ||
                static_cast<std::size_t>(tri[i + 1]) >= n || static_cast<std::size_t>(tri[i + 2]) >= n)
                continue;
            g.indices.insert(g.indices.end(), {static_cast<GLuint>(tri[i]), static_cast<GLuint>(tri[i + 1]),
                                               static_cast<GLuint>(tri[i + 2])});
        }
        r.count = static_cast<GLsizei>(g.indices.size()) - r.first;
        // Added even when the count is 0, so that range s still belongs to submesh s.
        g.submeshes.push_back(r);
    }
    if (g.indices.empty()) return g;

    std::vector<glm::vec3> normals = m.normals;
    // A normal list of the wrong length is dropped as a whole, not filled up.
    if (normals.size() != n) {
        normals.assign(n, glm::vec3(0.0f));
        for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            glm::vec3 a = m.vertices[g.indices[i]], b = m.vertices[g.indices[i + 1]], c = m.vertices[g.indices[i + 2]];
            // Left unnormalised: its length is twice the triangle's area, so large faces weigh
            // more in the smooth normal.
            glm::vec3 fn = glm::cross(b - a, c - a);
            normals[g.indices[i]] += fn;
            normals[g.indices[i + 1]] += fn;
            normals[g.indices[i + 2]] += fn;
        }
        for (glm::vec3& v : normals) {
            float len = glm::length(v);
            // Corners no triangle uses, or whose face normals cancel out, would divide by zero;
            // they point up instead.
            v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
        }
    }
    g.vertices.resize(n * kFloatsPerVertex);
    glm::vec3 lo(0), hi(0);
    for (std::size_t i = 0; i < n; ++i) {
        float* d = &g.vertices[i * kFloatsPerVertex];
        glm::vec3 p = m.vertices[i], nn = normals[i];
        glm::vec2 uv = i < m.uv.size() ? m.uv[i] : glm::vec2(0.0f);
        Color c = i < m.colors.size() ? m.colors[i] : Color::white();
        const float v[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::copy(v, v + kFloatsPerVertex, d);
        // The first vertex seeds both corners; starting from zero would stretch the bounds to the
        // origin.
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
    }
    g.bounds.setMinMax(lo, hi);
    g.faces = facesOf(m.vertices, g.indices, g.bounds);
    return g;
}

void bindVertexLayout(GLuint vao, GLuint vbo, GLuint ebo) {
    // Bound first, because the vertex array records the index buffer and the attribute pointers
    // set below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    // The offsets come to 0, 12, 24 and 32 bytes within a stride of 48, and must match the order
    // MeshGeometry::of writes.
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += sizes[a] * sizeof(float);
    }
}

MeshCache::~MeshCache() {
    for (auto& [_, e] : entries_) free(e.gl);
}

void MeshCache::free(GlMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    // With the names back at 0, freeing again does nothing and the next upload makes new buffers.
    g = {};
}

MeshCache::Entry& MeshCache::entry(const std::shared_ptr<Mesh>& mesh) {
    Entry& e = entries_[mesh.get()];
    // A freshly created entry also takes this path, as its weak pointer locks to null.
    if (e.mesh.lock() != mesh) {  // a new mesh at the address of one that is gone
        free(e.gl);
        e.mesh = mesh;
        e.version = ~0ull;
        e.data.reset();
        e.dataVersion = ~0ull;
    }
    e.lastUsed = frame_;
    return e;
}

const GlMesh* MeshCache::of(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    Entry& e = entry(mesh);
    if (e.version != mesh->version()) {
        if (e.data && e.dataVersion == mesh->version()) {
            upload(*e.data, e);
        } else {
            // The new data is uploaded and dropped, so only meshes requested through geometry hold
            // a CPU copy.
            e.data.reset();
            upload(MeshGeometry::of(*mesh), e);
        }
        // Recorded for an empty mesh too, so it is not rebuilt on every call.
        e.version = mesh->version();
    }
    return e.empty ? nullptr : &e.gl;
}

// Unlike of, this needs a non-null mesh. The reference lasts until either method meets a newer
// version of the mesh or endFrame drops the entry.
const MeshGeometry& MeshCache::geometry(const std::shared_ptr<Mesh>& mesh) {
    Entry& e = entry(mesh);
    if (!e.data || e.dataVersion != mesh->version()) {
        e.data = std::make_unique<MeshGeometry>(MeshGeometry::of(*mesh));
        e.dataVersion = mesh->version();
    }
    return *e.data;
}

void MeshCache::upload(const MeshGeometry& data, Entry& e) {
    e.empty = data.indices.empty();
    if (e.empty) return;
    GlMesh& g = e.gl;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    bindVertexLayout(g.vao, g.vbo, g.ebo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(GLuint)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.submeshes = data.submeshes;
    g.bounds = data.bounds;
    g.faces = data.faces;
}

void MeshCache::endFrame() {
    ++frame_;
    // Sweeps every 60th frame only. An entry last used at frame 10 survives the sweep at 300 (290
    // frames idle) and goes at 360 (350 idle).
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired() || frame_ - it->second.lastUsed > kUnusedFrames) {
            free(it->second.gl);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ovalune
