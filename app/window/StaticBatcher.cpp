// StaticBatcher: following the still meshes and building their merged buffers.
#include "app/window/StaticBatcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <limits>
#include <map>
#include <tuple>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace ovalune {

namespace {

// Members are laid out by 8 m cells of the ground plane, so that one buffer's parts lie together
// and the parts of it outside a camera's view form long runs the renderer can skip.
constexpr float kCell = 8.0f;

// OVALUNE_STATIC_MERGE is read once, at the first call. Only the exact text "0" turns merging off;
// an unset variable or other text leaves it on. The reference lets setEnabled() change the same
// flag later.
bool& enabledFlag() {
    static bool on = [] {
        const char* e = std::getenv("OVALUNE_STATIC_MERGE");
        return !(e && std::strcmp(e, "0") == 0);
    }();
    return on;
}

// dynamic_cast also matches classes derived from these, and gives null for an empty component
// slot, which then counts as not moving.
bool movesOnItsOwn(const GameObject& g) {
    for (const auto& c : g.components()) {
        const Component* p = c.get();
        if (dynamic_cast<const Rigidbody*>(p) || dynamic_cast<const Rigidbody2D*>(p) ||
            dynamic_cast<const Animator*>(p) || dynamic_cast<const Animation*>(p) ||
            dynamic_cast<const CharacterController*>(p))
            return true;
    }
    return false;
}

// Walks from the object itself up to the root, because a moving parent carries its children: a
// plain mesh below a Rigidbody counts as movable too.
bool movable(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (movesOnItsOwn(t->gameObject())) return true;
    return false;
}

// A material without a colour property counts as opaque. The threshold leaves room for rounding:
// an alpha of 0.9995 passes, 0.99 does not.
bool opaque(const Material& m) { return !m.hasProperty(Material::kColor) || m.color().a >= 0.999f; }

// Compares control blocks, not addresses. A weak_ptr keeps its control block after the object has
// died, so a new object at the old address still counts as different, and an expired pointer
// differs from a null one.
template <class T>
bool sameOwner(const std::weak_ptr<T>& a, const std::shared_ptr<T>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

bool sameMaterials(const std::vector<std::weak_ptr<Material>>& seen, const std::vector<std::shared_ptr<Material>>& now) {
    if (seen.size() != now.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!sameOwner(seen[i], now[i])) return false;
    return true;
}

// Interleaves the bits of the two cell numbers (offset to stay positive), so cells close on the
// ground are close in the order.
std::uint64_t cellOrder(glm::vec3 centre) {
    auto cell = [](float v) {
        // With 8 m cells a centre at x = 10 gives floor(1.25) = 1, stored as 32769, and x = -3
        // gives -1, stored as 32767. Floor rather than truncation keeps the cells on both sides of
        // zero apart. Positions beyond about 262 km share the outermost cell.
        double c = std::floor(static_cast<double>(v) / kCell) + 32768.0;
        return static_cast<std::uint32_t>(std::clamp(c, 0.0, 65535.0));
    };
    std::uint32_t x = cell(centre.x), z = cell(centre.z);
    std::uint64_t out = 0;
    // Bits of x go to the even places and bits of z to the odd ones: x = 3 and z = 1 give binary
    // 0111, which is 7.
    for (int b = 0; b < 16; ++b) out |= (static_cast<std::uint64_t>((x >> b) & 1) << (2 * b)) |
                                        (static_cast<std::uint64_t>((z >> b) & 1) << (2 * b + 1));
    return out;
}

}  // namespace

// Changes only the flag; existing buffers are freed by the next update().
void StaticBatcher::setEnabled(bool on) { enabledFlag() = on; }
bool StaticBatcher::enabled() { return enabledFlag(); }

// Deletes GL objects, so the GL context must still be current here.
StaticBatcher::~StaticBatcher() { clear(); }

void StaticBatcher::clear() {
    for (auto& b : batches_) {
        if (b->vao) glDeleteVertexArrays(1, &b->vao);
        if (b->vbo) glDeleteBuffers(1, &b->vbo);
        if (b->ebo) glDeleteBuffers(1, &b->ebo);
    }
    batches_.clear();
    tracked_.clear();
    frameTracked_.clear();
}

// Brings a renderer's entry up to date once per frame and counts how long it has stood still.
// After a change the count starts at 0 and grows by one per frame, so update() can merge the
// renderer kSettleFrames frames later at the earliest.
StaticBatcher::Tracked& StaticBatcher::track(const MeshItem& item) {
    auto [it, fresh] = tracked_.try_emplace(key(item.renderer->id()));
    Tracked& t = it->second;
    const auto& materials = item.renderer->sharedMaterials();
    if (fresh) {
        t.id = item.renderer->id();
        // Worked out once and kept for as long as the entry lives.
        t.movable = movable(item.renderer->gameObject());
    }
    const bool changed = fresh || t.stamp != item.stamp || !sameOwner(t.mesh, item.mesh) ||
                         t.meshVersion != item.mesh->version() || t.layer != item.layer ||
                         !sameMaterials(t.materials, materials);
    if (changed) {
        // A renderer that changes while merged leaves its buffers and is marked unsteady. Nothing
        // resets the mark while the entry lives, so an object that moves now and then does not
        // cause one rebuild after another.
        if (!t.in.empty()) {
            leave(t);
            t.unsteady = true;
        }
        t.stamp = item.stamp;
        t.mesh = item.mesh;
        t.meshVersion = item.mesh->version();
        t.layer = item.layer;
        t.materials.assign(materials.begin(), materials.end());
        t.still = 0;
        // The geometry is looked at only after a change; on the other frames the stored answer
        // serves.
        t.candidate = !t.movable && mergeable(item);
    } else if (t.seen != frame_ - 1) {
        t.still = 0;  // back after a while away: it settles again
    } else if (t.still < kSettleFrames) {
        ++t.still;
    }
    t.seen = frame_;
    // Points into the caller's list, so it is valid only during the update() in which seen equals
    // frame_. rebuild() checks that before using it.
    t.item = &item;
    return t;
}

// Tells whether all of the renderer can go into buffers. One missing material in a slot that a
// submesh uses keeps the whole renderer out, while materials beyond the last submesh do not
// matter. The vertex limit guarantees that each piece fits an empty buffer.
bool StaticBatcher::mergeable(const MeshItem& item) {
    const auto& materials = item.renderer->sharedMaterials();
    if (materials.empty()) return false;  // drawn as the missing-material stand-in
    const MeshGeometry& g = meshes_.geometry(item.mesh);
    if (g.indices.empty() || g.vertexCount() > kMaxVertices) return false;
    for (std::size_t s = 0; s < g.submeshes.size() && s < materials.size(); ++s)
        if (!materials[s]) return false;
    return true;
}

void StaticBatcher::leave(Tracked& t) {
    // Its part of each buffer is skipped from now on; the buffer is not rebuilt for it.
    for (Batch* b : t.in)
        for (Member& m : b->members)
            if (m.renderer == t.id && !m.gone) {
                m.gone = true;
                // Counted so that update() can tell when a rebuild pays: with 1000 vertices in the
                // buffer, 500 skipped ones leave it alone and 501 trigger the rebuild.
                b->goneVertices += m.vertices;
            }
    t.in.clear();
}

// Runs in a fixed order: follow the items, take out members that are gone, add the joiners,
// rebuild, destroy empty buffers, then set the merged flags. Joining comes before rebuilding so
// that a new member is already in the buffer when its flag is set.
void StaticBatcher::update(std::vector<MeshItem>& items) {
    ++frame_;
    if (!enabled()) {
        if (!batches_.empty() || !tracked_.empty()) clear();
        return;
    }
    std::vector<const MeshItem*> joiners;
    frameTracked_.assign(items.size(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MeshItem& item = items[i];
        if (item.skinned || !item.mesh) continue;
        Tracked& t = track(item);
        // The pointer is kept while later items add entries, so tracked_ must not move its
        // elements on insertion.
        frameTracked_[i] = &t;
        if (!t.candidate || t.unsteady || !t.in.empty() || t.still < kSettleFrames) continue;
        const auto& materials = item.renderer->sharedMaterials();
        // Opacity is tested here and not stored in candidate, because a material's colour can
        // change while the pointer to it stays the same. A see-through renderer stays settled and
        // joins once its materials are opaque.
        if (std::all_of(materials.begin(), materials.end(), [](const auto& m) { return m && opaque(*m); }))
            joiners.push_back(&item);
    }
    // What was not gathered this frame was switched off, disabled or destroyed.
    for (auto& b : batches_) {
        const bool dissolve = !opaque(*b->material);  // turned see-through: drawn sorted, alone
        for (Member& m : b->members) {
            if (m.gone) continue;
            auto it = tracked_.find(key(m.renderer));
            if (it == tracked_.end()) {
                m.gone = true;
                b->goneVertices += m.vertices;
            } else if (it->second.seen != frame_) {
                // Leaving clears the renderer's parts in all its buffers, not just this one; the
                // loop then passes over those by their gone mark.
                leave(it->second);
                it->second.unsteady = true;
            } else if (dissolve) {
                leave(it->second);
                // Not marked unsteady, so it can merge again after settling once the material is
                // opaque.
                it->second.still = 0;
            }
        }
    }
    if (!joiners.empty()) join(joiners);
    // A buffer is built again when something joins it, or once more than half of it is skipped.
    for (auto& b : batches_)
        if (b->dirty || b->goneVertices * 2 > b->vertexCount) rebuild(*b);
    for (auto& b : batches_)
        if (b->members.empty()) destroy(*b);
    std::erase_if(batches_, [](const std::unique_ptr<Batch>& b) { return b->members.empty(); });

    // Read after the rebuilds and removals, since these can still take a buffer out of a
    // renderer's list.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].merged = frameTracked_[i] && !frameTracked_[i]->in.empty();

    // Forgets renderers long out of sight: frame 240 drops those last seen before frame 120. The
    // unsteady mark goes with the entry, so a renderer that returns later starts afresh.
    if (frame_ % 120 == 0)
        std::erase_if(tracked_, [&](const auto& kv) { return kv.second.in.empty() && kv.second.seen < frame_ - 120; });
}

// Cuts each joiner into one piece per submesh and assigns the pieces to buffers. Only the
// membership is recorded here; rebuild() copies the vertices.
void StaticBatcher::join(const std::vector<const MeshItem*>& joiners) {
    struct Piece {
        const MeshItem* item;
        int submesh;
        std::size_t vertices;
        std::uint64_t cell;
    };
    // Grouped by what one buffer shares: material, layer and whether its meshes are closed.
    using Key = std::tuple<const Material*, int, bool>;
    std::map<Key, std::vector<Piece>> groups;
    std::vector<char> used;
    for (const MeshItem* item : joiners) {
        const MeshGeometry& g = meshes_.geometry(item->mesh);
        const auto& materials = item->renderer->sharedMaterials();
        glm::vec3 centre = glm::vec3(item->model * glm::vec4(g.bounds.center, 1.0f));
        for (std::size_t s = 0; s < g.submeshes.size() && s < materials.size(); ++s) {
            const MeshGeometry::Range r = g.submeshes[s];
            if (r.count == 0) continue;
            // Counts the distinct vertices the submesh uses: a quad indexed 0 1 2 0 2 3 has six
            // indices but counts as four. A vertex shared by two submeshes counts once in each.
            used.assign(g.vertexCount(), 0);
            std::size_t n = 0;
            for (GLsizei i = r.first; i < r.first + r.count; ++i)
                if (!used[g.indices[i]]) used[g.indices[i]] = 1, ++n;
            // Closed meshes of either winding share a group, because rebuild() turns them all
            // counter-clockwise.
            groups[{materials[s].get(), item->layer, g.faces != FaceSide::Both}].push_back(
                {item, static_cast<int>(s), n, cellOrder(centre)});
        }
    }
    for (auto& [k, pieces] : groups) {
        // Sorts only the pieces joining now; they are appended behind the members a buffer already
        // has. Pieces of the same cell keep their order.
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.cell < b.cell; });
        const auto& [material, layer, closed] = k;
        const FaceSide faces = closed ? FaceSide::CounterClockwise : FaceSide::Both;
        Batch* target = nullptr;
        for (auto& b : batches_)
            if (b->material.get() == material && b->layer == layer && b->faces == faces) target = b.get();
        for (const Piece& p : pieces) {
            // vertexCount still includes skipped members until the next rebuild, so the room left
            // is never overestimated.
            if (!target || target->vertexCount + p.vertices > kMaxVertices) {
                auto b = std::make_unique<Batch>();
                b->material = p.item->renderer->sharedMaterials()[p.submesh];
                b->layer = layer;
                b->faces = faces;
                target = b.get();
                batches_.push_back(std::move(b));
            }
            Member m;
            m.renderer = p.item->renderer->id();
            m.submesh = p.submesh;
            m.vertices = p.vertices;
            target->members.push_back(m);
            target->vertexCount += p.vertices;
            target->dirty = true;
            // Buffers are held by unique_ptr, so this raw pointer stays valid when batches_ grows.
            // A renderer with several submeshes in one buffer lists it once.
            std::vector<Batch*>& in = tracked_[key(p.item->renderer->id())].in;
            if (std::find(in.begin(), in.end(), target) == in.end()) in.push_back(target);
        }
    }
}

void StaticBatcher::rebuild(Batch& b) {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Member> kept;
    std::vector<int> remap;
    glm::vec3 allLo(std::numeric_limits<float>::max()), allHi(-std::numeric_limits<float>::max());
    for (const Member& m : b.members) {
        auto t = tracked_.find(key(m.renderer));
        if (m.gone || t == tracked_.end() ||
            std::find(t->second.in.begin(), t->second.in.end(), &b) == t->second.in.end())
            continue;  // it left
        const MeshItem* item = t->second.seen == frame_ ? t->second.item : nullptr;
        const MeshGeometry* g = item ? &meshes_.geometry(item->mesh) : nullptr;
        const std::size_t base = vertices.size() / kFloatsPerVertex;
        if (!g || m.submesh >= static_cast<int>(g->submeshes.size()) || base + m.vertices > kMaxVertices) {
            std::erase(t->second.in, &b);  // cannot be placed: drawn alone
            continue;
        }
        const glm::mat4& model = item->model;
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
        // where the model matrix itself would tilt them.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
        // Closed meshes are stored with their outer faces counter-clockwise in world space, so
        // one cull setting serves the whole buffer.
        const bool flip = b.faces != FaceSide::Both &&
                          ((glm::determinant(glm::mat3(model)) < 0) != (g->faces == FaceSide::Clockwise));
        const MeshGeometry::Range r = g->submeshes[m.submesh];
        // Maps the mesh's vertex numbers to places in the merged buffer, with -1 for not copied
        // yet. Each vertex the submesh uses is copied once, and the rest of the mesh is left out.
        remap.assign(g->vertexCount(), -1);
        Member out = m;
        out.first = static_cast<GLsizei>(indices.size());
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        // An incomplete triangle at the end is dropped: seven indices give two triangles.
        for (GLsizei i = r.first; i + 2 < r.first + r.count; i += 3) {
            GLuint tri[3] = {g->indices[i], g->indices[i + 1], g->indices[i + 2]};
            // Swapping two corners reverses the winding. A counter-clockwise mesh scaled by -1 on
            // x has a negative determinant and is flipped; a clockwise one mirrored the same way
            // already comes out counter-clockwise.
            if (flip) std::swap(tri[1], tri[2]);
            for (GLuint v : tri) {
                if (remap[v] < 0) {
                    remap[v] = static_cast<int>(vertices.size() / kFloatsPerVertex);
                    const float* src = &g->vertices[static_cast<std::size_t>(v) * kFloatsPerVertex];
                    glm::vec3 p = glm::vec3(model * glm::vec4(src[0], src[1], src[2], 1.0f));
                    glm::vec3 n = normalMatrix * glm::vec3(src[3], src[4], src[5]);
                    float len = glm::length(n);
                    // A normal without a usable length cannot be normalised, so it points up
                    // instead.
                    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
                    const float dst[kFloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z, src[6], src[7],
                                                         src[8], src[9], src[10], src[11]};
                    vertices.insert(vertices.end(), dst, dst + kFloatsPerVertex);
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                // Indices count from the start of the whole buffer, so drawing needs no base
                // vertex. The 16-bit cast relies on the kMaxVertices test above.
                indices.push_back(static_cast<std::uint16_t>(remap[v]));
            }
        }
        out.count = static_cast<GLsizei>(indices.size()) - out.first;
        // Replaces the count from join() with the number really copied, which is lower when a
        // dropped incomplete triangle had vertices of its own.
        out.vertices = vertices.size() / kFloatsPerVertex - base;
        if (out.count == 0) {
            std::erase(t->second.in, &b);
            continue;
        }
        out.bounds.setMinMax(lo, hi);
        allLo = glm::min(allLo, lo);
        allHi = glm::max(allHi, hi);
        kept.push_back(out);
    }
    b.members = std::move(kept);
    b.goneVertices = 0;
    b.vertexCount = vertices.size() / kFloatsPerVertex;
    b.indexCount = static_cast<GLsizei>(indices.size());
    b.dirty = false;
    // With nothing kept there is nothing to upload; update() destroys the empty buffer right
    // afterwards.
    if (b.members.empty()) return;
    b.bounds.setMinMax(allLo, allHi);
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ebo);
    }
    bindVertexLayout(b.vao, b.vbo, b.ebo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    // The index buffer binding belongs to the vertex array, so leaving this one bound would let a
    // later bind elsewhere replace its index buffer.
    glBindVertexArray(0);
    ++rebuilds_;
}

// Takes the buffer out of its members' lists before update() frees it, so that no entry keeps a
// dangling pointer. Zeroed names and an empty member list mark it for removal.
void StaticBatcher::destroy(Batch& b) {
    for (const Member& m : b.members)
        if (auto t = tracked_.find(key(m.renderer)); t != tracked_.end()) std::erase(t->second.in, &b);
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.ebo) glDeleteBuffers(1, &b.ebo);
    b.vao = b.vbo = b.ebo = 0;
    b.members.clear();
}

}  // namespace ovalune
