// MeshCache: mesh upload.
#include "app/window/MeshCache.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace ovalune {

namespace {
constexpr std::int64_t kUnusedFrames = 300;
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
}  // namespace

MeshCache::~MeshCache() {
    for (auto& [_, e] : entries_) free(e.gl);
}

void MeshCache::free(GlMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    g = {};
}

const GlMesh* MeshCache::of(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    Entry& e = entries_[mesh.get()];
    if (e.mesh.lock() != mesh) {
        free(e.gl);
        e.mesh = mesh;
        e.version = ~0ull;
    }
    e.lastUsed = frame_;
    if (e.version != mesh->version()) {
        upload(*mesh, e);
        e.version = mesh->version();
    }
    return e.empty ? nullptr : &e.gl;
}

void MeshCache::upload(const Mesh& m, Entry& e) {
    const std::size_t n = m.vertices.size();
    std::vector<int> all;
    std::vector<GlMesh::Range> ranges;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const std::vector<int>& tri = m.getTriangles(s);
        GlMesh::Range r{static_cast<GLsizei>(all.size()), 0};
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            // Indices outside the vertex list never reach the GPU.
            if (tri[i] < 0 || tri[i + 1] < 0 || tri[i + 2] < 0 || static_cast<std::size_t>(tri[i]) >= n ||
                static_cast<std::size_t>(tri[i + 1]) >= n || static_cast<std::size_t>(tri[i + 2]) >= n)
                continue;
            all.insert(all.end(), {tri[i], tri[i + 1], tri[i + 2]});
        }
        r.count = static_cast<GLsizei>(all.size()) - r.first;
        ranges.push_back(r);
    }
    e.empty = all.empty();
    if (e.empty) return;

    std::vector<glm::vec3> normals = m.normals;
    if (normals.size() != n) {
        normals.assign(n, glm::vec3(0.0f));
        for (std::size_t i = 0; i + 2 < all.size(); i += 3) {
            glm::vec3 a = m.vertices[all[i]], b = m.vertices[all[i + 1]], c = m.vertices[all[i + 2]];
            glm::vec3 fn = glm::cross(b - a, c - a);
            normals[all[i]] += fn;
            normals[all[i + 1]] += fn;
            normals[all[i + 2]] += fn;
        }
        for (glm::vec3& v : normals) {
            float len = glm::length(v);
            v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
        }
    }
    std::vector<float> data(n * kFloatsPerVertex);
    for (std::size_t i = 0; i < n; ++i) {
        float* d = &data[i * kFloatsPerVertex];
        glm::vec3 p = m.vertices[i], nn = normals[i];
        glm::vec2 uv = i < m.uv.size() ? m.uv[i] : glm::vec2(0.0f);
        Color c = i < m.colors.size() ? m.colors[i] : Color::white();
        const float v[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::copy(v, v + kFloatsPerVertex, d);
    }
    GlMesh& g = e.gl;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    std::vector<GLuint> idx(all.begin(), all.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += sizes[a] * sizeof(float);
    }
    glBindVertexArray(0);
    g.submeshes = std::move(ranges);
}

void MeshCache::endFrame() {
    ++frame_;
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
