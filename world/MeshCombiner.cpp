// MeshCombiner: gathering the child meshes, merging them in world space, splitting what is too
// large for one mesh, and keeping the merge true while the game runs.
#include "world/MeshCombiner.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MoreFieldCodecs.h"
#include "engine/core/Operations.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace ovalune {

// Two paths lead into one mesh builder. CombineChildren gathers entries from the filters below the
// object and hands them to GetMesh or, from kVertexLimit vertices on, calls Split, which sets up
// two new combiners that run CombineChildren themselves. In the running game Start goes through
// CombineAtLoad, which asks whyNotAtLoad first, merges, and then keeps in _merged the pieces whose
// renderers it switched off. LateUpdate compares those records with the live pieces and calls
// rebuildWithoutLeavers when one no longer matches. CombineChildren and Split can destroy the
// combiner, so a caller has to check for that before it touches members again.
OVALUNE_REGISTER_COMPONENT(MeshCombiner)

namespace {

// The environment is read once, on the first call; later calls return the same variable, which is
// how setCombineOnLoad can write through the reference. Just the exact text "0" turns merging off:
// unset, empty or "false" leaves it on.
bool& combineOnLoadFlag() {
    static bool on = [] {
        const char* e = std::getenv("OVALUNE_MESH_COMBINE");
        return !(e && std::strcmp(e, "0") == 0);
    }();
    return on;
}

// A zero-length direction stays zero, since dividing by its length would put NaN into the merged
// data.
glm::vec3 directionOrZero(glm::vec3 d) {
    float len = glm::length(d);
    return len > 0 ? d / len : glm::vec3(0);
}

/// What on `g` moves it by itself, or null.
const char* moverOn(const GameObject& g) {
    if (g.getComponent<Rigidbody>() || g.getComponent<Rigidbody2D>()) return "a Rigidbody";
    if (g.getComponent<Animator>()) return "an Animator";
    if (g.getComponent<Animation>()) return "an Animation";
    if (g.getComponent<CharacterController>()) return "a CharacterController";
    return nullptr;
}

// A material without a colour property counts as opaque. The bound forgives rounding but not real
// transparency: alpha 0.9995 passes, 0.99 does not.
bool opaque(const Material& m) { return !m.hasProperty(Material::kColor) || m.color().a >= 0.999f; }

/// The mesh filters of `g`'s active descendants, `g`'s own excluded.
std::vector<MeshFilter*> childFilters(const GameObject& g) {
    std::vector<MeshFilter*> out;
    for (MeshFilter* f : g.getComponentsInChildren<MeshFilter>(false))
        if (&f->gameObject() != &g) out.push_back(f);
    return out;
}

}  // namespace

void MeshCombiner::MergedPiece::fields(Fields& f) {
    f("renderer", renderer);
    f("filter", filter);
    f("mesh", mesh);
    f("worldStamp", worldStamp);
    f("meshVersion", meshVersion);
}

// The private state is listed beside the settings because the two belong together: _combinedAtLoad
// keeps Start from merging again, and _merged is the record of which renderers are switched off
// and must come back on.
void MeshCombiner::fields(Fields& f) {
    f("combineToPrefab", combineToPrefab);
    f("folderPatch", folderPatch);
    f("createEvent", createEvent);
    f("combineOnStart", combineOnStart);
    f("_merged", _merged);
    f("_combinedAtLoad", _combinedAtLoad);
}

void MeshCombiner::operations(Operations<MeshCombiner>& o) {
    o.on("CombineChildren", &MeshCombiner::CombineChildren);
    o.on("DestroyChildren", &MeshCombiner::DestroyChildren);
}

void MeshCombiner::setCombineOnLoad(bool on) { combineOnLoadFlag() = on; }
bool MeshCombiner::combineOnLoad() { return combineOnLoadFlag(); }

// ---------------------------------------------------------------- the merge

void MeshCombiner::CombineChildren() {
    // The object gets its own filter and renderer before the search, so that filters[0] is its own
    // and the children start at index 1. Leaving index 0 out of the merge also keeps an earlier
    // result from being merged into the next one.
    GameObject& g = gameObject();
    MeshFilter* own = g.getComponent<MeshFilter>();
    if (!own) own = &g.addComponent<MeshFilter>();
    MeshRenderer* ownRenderer = g.getComponent<MeshRenderer>();
    if (!ownRenderer) ownRenderer = &g.addComponent<MeshRenderer>();

    // Hierarchy order: the object's own filter comes first.
    std::vector<MeshFilter*> filters = g.getComponentsInChildren<MeshFilter>(false);
    if (filters.size() == 2) {
        // One child mesh: there is nothing to gain.
        destroyImmediate(*this);
        // The combiner no longer exists here, so nothing may touch its members. The filter and
        // renderer added above stay on the object.
        return;
    }
    if (filters.size() < 2) return;
    GameObject& first = filters[1]->gameObject();
    // The materials come from the first child in hierarchy order, even if that child has no mesh.
    // If it has neither kind of renderer, nothing is merged and the object's present mesh stays.
    if (auto* r = first.getComponent<MeshRenderer>()) ownRenderer->setSharedMaterials(r->sharedMaterials());
    else if (auto* s = first.getComponent<SkinnedMeshRenderer>()) ownRenderer->setSharedMaterials(s->sharedMaterials());
    else return;

    std::vector<MergeEntry> entries;
    int vertexCount = 0;
    for (std::size_t i = 1; i < filters.size(); ++i) {
        MergeEntry e;
        e.mesh = filters[i]->sharedMesh;
        e.transform = filters[i]->transform().localToWorldMatrix();
        if (e.mesh) {
            e.subMeshCount = e.mesh->subMeshCount();
            vertexCount += static_cast<int>(e.mesh->vertices.size());
        }
        entries.push_back(std::move(e));
    }
    // The limit itself already splits: 64999 vertices are merged here, 65000 go to Split. Split
    // ends by destroying this object, hence the immediate return.
    if (vertexCount >= kVertexLimit) {
        Split(filters);
        return;
    }
    // The empty mesh goes in first, so when GetMesh returns null the filter shows nothing rather
    // than an earlier merge. CombineAtLoad recognises that case by the missing vertices.
    own->setMesh(std::make_shared<Mesh>());
    if (std::shared_ptr<Mesh> merged = GetMesh(entries, vertexCount)) own->setMesh(std::move(merged));
    if (combineToPrefab) createEvent.invoke(g, folderPatch);
}

// Works in two passes: the first picks the usable meshes and counts their vertices, the second
// appends each mesh's data at a running offset. The counted total sizes the buffers; vertexCount
// is merely compared with it for the log, so a wrong count cannot cut the result short.
std::shared_ptr<Mesh> MeshCombiner::GetMesh(const std::vector<MergeEntry>& entries, int vertexCount) {
    std::vector<const MergeEntry*> kept;
    std::size_t total = 0;
    for (const MergeEntry& e : entries) {
        if (!e.mesh) continue;
        if (e.mesh->vertices.empty()) {
            Log::write("MeshCombiner on '" + transform().path() + "': the mesh '" + e.mesh->name() +
                       "' has no vertices; it is left out of the merge.");
            continue;
        }
        // These are pointers into `entries`, so that vector must not change while `kept` is in
        // use.
        kept.push_back(&e);
        total += e.mesh->vertices.size();
    }
    if (kept.empty()) return nullptr;
    if (total != static_cast<std::size_t>(vertexCount))
        Log::write("MeshCombiner on '" + transform().path() + "': told " + std::to_string(vertexCount) +
                   " vertices, the meshes hold " + std::to_string(total) + "; merged all of them.");

    std::vector<glm::vec3> vertices(total), normals(total);
    std::vector<glm::vec4> tangents;
    bool anyTangents = false, anyUv = false;
    for (const MergeEntry* e : kept) {
        anyTangents = anyTangents || !e->mesh->tangents.empty();
        anyUv = anyUv || !e->mesh->uv.empty();
    }
    // Once one mesh has tangents the array must cover every vertex; a mesh without them leaves
    // zeros in its range.
    if (anyTangents) tangents.resize(total, glm::vec4(0));

    // The first kept mesh sets the number of sub-meshes. Sub-mesh s of each mesh goes into merged
    // sub-mesh s, and those past that count are not copied: if the first has 1, a later mesh with
    // 3 adds just its sub-mesh 0.
    const int subMeshes = kept.front()->subMeshCount;
    std::vector<std::vector<int>> triangles(static_cast<std::size_t>(std::max(subMeshes, 0)));
    std::vector<glm::vec2> u1, u2, u3;
    std::vector<Color> colours;
    std::size_t offset = 0;
    for (const MergeEntry* e : kept) {
        const Mesh& m = *e->mesh;
        const std::size_t n = m.vertices.size();
        GetVertices(vertices, offset, m, e->transform);
        GetNormal(normals, offset, m, e->transform);
        if (anyTangents) GetTangents(tangents, offset, m, e->transform);
        // A mirroring matrix turns the faces inside out; swapping two corners turns them back.
        const bool mirrored = glm::determinant(glm::mat3(e->transform)) < 0;
        for (int s = 0; s < subMeshes && s < m.subMeshCount(); ++s) {
            const std::vector<int>& src = m.getTriangles(s);
            std::vector<int>& dst = triangles[static_cast<std::size_t>(s)];
            // Indices are shifted by the vertices already placed. With offset 24, the triangle 0,
            // 1, 2 becomes 24, 25, 26, or 24, 26, 25 when the matrix mirrors. The bound on t + 2
            // skips an incomplete triple at the end.
            for (std::size_t t = 0; t + 2 < src.size(); t += 3) {
                int a = src[t], b = src[t + 1], c = src[t + 2];
                if (mirrored) std::swap(b, c);
                for (int i : {a, b, c}) dst.push_back(i + static_cast<int>(offset));
            }
        }
        // Every mesh should have a first uv set; one without keeps the others' in step.
        if (anyUv) {
            if (m.uv.size() == n) u1.insert(u1.end(), m.uv.begin(), m.uv.end());
            else u1.resize(u1.size() + n, glm::vec2(0));
        }
        u2.insert(u2.end(), m.uv2.begin(), m.uv2.end());
        u3.insert(u3.end(), m.uv2.begin(), m.uv2.end());
        colours.insert(colours.end(), m.colors.begin(), m.colors.end());
        // The offset moves on by the vertex count, whatever other data the mesh had, so the next
        // mesh's positions, normals, tangents and indices share one starting point.
        offset += n;
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->setName("CombineMesh");
    mesh->vertices = std::move(vertices);
    mesh->normals = std::move(normals);
    mesh->tangents = std::move(tangents);
    mesh->setSubMeshCount(subMeshes);
    mesh->uv = std::move(u1);
    mesh->recalculateBounds();
    for (int s = 0; s < subMeshes; ++s) mesh->setTriangles(std::move(triangles[static_cast<std::size_t>(s)]), s);
    // A second uv set (and the third, the same data, which meshes here do not keep apart) and the
    // colours come only when every mesh had them.
    if (u2.size() == total) mesh->uv2 = std::move(u2);
    if (colours.size() == total) mesh->colors = std::move(colours);
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    mesh->markChanged();
    return mesh;
}

// The fourth component of 1 makes the matrix's translation apply to positions. The buffer grows if
// it is too short but never shrinks, so data already written past this range is kept.
void MeshCombiner::GetVertices(std::vector<glm::vec3>& into, std::size_t offset, const Mesh& mesh, const glm::mat4& transform) {
    if (into.size() < offset + mesh.vertices.size()) into.resize(offset + mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        into[offset + i] = glm::vec3(transform * glm::vec4(mesh.vertices[i], 1.0f));
}

void MeshCombiner::GetNormal(std::vector<glm::vec3>& into, std::size_t offset, const Mesh& mesh, const glm::mat4& transform) {
    if (into.size() < offset + mesh.normals.size()) into.resize(offset + mesh.normals.size());
    // Cutting the matrix to 3x3 drops the translation, which must not affect a direction.
    const glm::mat3 m(transform);
    for (std::size_t i = 0; i < mesh.normals.size(); ++i) into[offset + i] = directionOrZero(m * mesh.normals[i]);
}

void MeshCombiner::GetTangents(std::vector<glm::vec4>& into, std::size_t offset, const Mesh& mesh, const glm::mat4& transform) {
    if (into.size() < offset + mesh.tangents.size()) into.resize(offset + mesh.tangents.size());
    const glm::mat3 m(transform);
    for (std::size_t i = 0; i < mesh.tangents.size(); ++i) {
        const glm::vec4& t = mesh.tangents[i];
        // The fourth component is carried over as it is, outside both the matrix and the
        // normalising.
        into[offset + i] = glm::vec4(directionOrZero(m * glm::vec3(t)), t.w);
    }
}

void MeshCombiner::Split(const std::vector<MeshFilter*>& filters) {
    if (filters.empty()) return;
    GameObject& self = gameObject();
    self.setName(filters[0]->gameObject().name());
    GameObject* halves[2] = {&GameObject::create(self.name()), &GameObject::create(self.name())};
    MeshCombiner* combiners[2];
    for (int h = 0; h < 2; ++h) {
        // combineOnStart is not copied: it keeps its default of false, so the halves do not merge
        // a second time from Start.
        MeshCombiner& c = halves[h]->addComponent<MeshCombiner>();
        // The halves are saved as this one would have been.
        c.combineToPrefab = combineToPrefab;
        c.folderPatch = folderPatch;
        c.createEvent = createEvent;
        combiners[h] = &c;
    }
    const std::size_t n = filters.size();
    // The halving counts element 0, which is not moved itself. With 8 filters, 1 to 3 go to the
    // first object and 4 to 7 to the second.
    for (std::size_t i = 1; i < n; ++i) filters[i]->transform().setParent(&halves[i < n / 2 ? 0 : 1]->transform(), true);
    // Either may split again or remove itself; neither touches the other.
    Ref<MeshCombiner> second(combiners[1]);
    combiners[0]->CombineChildren();
    if (second) second->CombineChildren();
    // This comes last because it ends the combiner too; by now the children hang under the new
    // objects and are not destroyed with it.
    destroyImmediate(self);
}

void MeshCombiner::DestroyChildren() {
    // The objects are collected before any is destroyed, so the hierarchy does not change during
    // the search. Inactive descendants are not in the list and survive.
    std::vector<Ref<GameObject>> doomed;
    for (MeshFilter* f : childFilters(gameObject())) doomed.emplace_back(&f->gameObject());
    // A filter below another one goes with it: its reference then reads empty.
    for (const Ref<GameObject>& g : doomed)
        if (g) destroyImmediate(*g);
}

// ---------------------------------------------------------------- in the running game

void MeshCombiner::Start() {
    if (combineOnStart && !_combinedAtLoad) CombineAtLoad();
}

std::string MeshCombiner::whyNotAtLoad() const {
    // Returns the first obstacle found, as text for the log, and changes nothing. With no pieces
    // at all it returns empty too, and CombineChildren then finds nothing to merge.
    const Transform& t = transform();
    const glm::vec3 p = t.position(), s = t.lossyScale();
    const glm::quat q = t.rotation();
    // The renderer applies the object's own matrix to vertices that are already in world space, so
    // an object at x = 2 would show the merge 2 units off. |w| is compared because q and -q are
    // the same rotation; the tolerance allows a turn of about 0.16 degrees.
    if (glm::length(p) > 1e-4f || std::abs(std::abs(q.w) - 1.0f) > 1e-6f || glm::length(s - glm::vec3(1)) > 1e-4f)
        return "the merged vertices are world positions, so the object must stand at the origin, unturned and unscaled";
    std::vector<MeshFilter*> pieces = childFilters(gameObject());
    const MeshRenderer* firstRenderer = nullptr;
    std::size_t vertices = 0;
    for (MeshFilter* f : pieces) {
        const GameObject& g = f->gameObject();
        const std::string path = "'" + g.transform().path() + "'";
        // The climb starts at the piece and runs past the combiner up to the root, since a mover
        // on any ancestor carries the piece along.
        for (const Transform* up = &g.transform(); up; up = up->parent())
            if (const char* mover = moverOn(up->gameObject()))
                return path + " moves (" + mover + (up == &g.transform() ? " on it" : " above it") + "); merge only still pieces";
        const MeshRenderer* r = g.getComponent<MeshRenderer>();
        if (!r || !r->enabled()) return path + " is not drawn by a mesh renderer";
        if (g.layer() != gameObject().layer()) return path + " is on another layer";
        for (const auto& m : r->sharedMaterials())
            if (!m || !opaque(*m)) return path + " has a missing or see-through material";
        if (!firstRenderer) firstRenderer = r;
        else if (r->sharedMaterials() != firstRenderer->sharedMaterials())
            return path + " is drawn with other materials than the first piece; the merge takes the first piece's for all";
        if (f->sharedMesh) vertices += f->sharedMesh->vertices.size();
    }
    // This is the same bound as in CombineChildren, so a merge that passes here does not reach
    // Split.
    if (vertices >= static_cast<std::size_t>(kVertexLimit))
        return std::to_string(vertices) + " vertices would be split, which moves the pieces to new objects";
    return {};
}

void MeshCombiner::CombineAtLoad() {
    // Set before the checks, so a combiner that is switched off or refused does not try again.
    _combinedAtLoad = true;
    if (!combineOnLoad()) return;
    if (std::string why = whyNotAtLoad(); !why.empty()) {
        Log::write("MeshCombiner on '" + transform().path() + "': " + why + "; nothing merged.");
        return;
    }
    // The records are taken before the merge, while the pieces are as they go into it. Skipping
    // pieces without a mesh also means that p.mesh is never null in _merged, which LateUpdate and
    // rebuildWithoutLeavers rely on.
    std::vector<MergedPiece> pieces;
    for (MeshFilter* f : childFilters(gameObject())) {
        if (!f->sharedMesh || f->sharedMesh->vertices.empty()) continue;  // nothing of it is merged
        MergedPiece p;
        p.renderer = f->gameObject().getComponent<MeshRenderer>();
        p.filter = f;
        p.mesh = f->sharedMesh;
        p.worldStamp = f->transform().worldStamp();
        p.meshVersion = f->sharedMesh->version();
        pieces.push_back(std::move(p));
    }
    CombineChildren();
    if (isDestroyed()) return;  // a single piece: the combiner removed itself
    MeshFilter* own = getComponent<MeshFilter>();
    // Without a merged mesh to show, the children's renderers stay on; switching them off first
    // would make the pieces vanish.
    if (!own || !own->sharedMesh || own->sharedMesh->vertices.empty()) return;
    for (MergedPiece& p : pieces)
        if (p.renderer) p.renderer->setEnabled(false);
    _merged = std::move(pieces);
}

void MeshCombiner::LateUpdate() {
    if (_merged.empty()) return;
    bool left = false;
    for (auto it = _merged.begin(); it != _merged.end();) {
        const MergedPiece& p = *it;
        // The order matters: both references are tested before they are followed, and the mesh's
        // version is read after the filter is known to hold that same mesh. Any single difference
        // makes the piece a leaver.
        const bool stays = p.renderer && p.filter && p.renderer->gameObject().activeInHierarchy() &&
                           p.filter->sharedMesh == p.mesh && p.mesh->version() == p.meshVersion &&
                           p.filter->transform().worldStamp() == p.worldStamp;
        if (stays) {
            ++it;
            continue;
        }
        // Drawn on its own again, wherever it went and whatever it now shows.
        if (p.renderer) p.renderer->setEnabled(true);
        // erase returns the next element, so the iterator is not advanced here. A leaver is not
        // added again later, even if it returns to its old place.
        it = _merged.erase(it);
        left = true;
    }
    // Several leavers in one frame cost a single rebuild.
    if (left) rebuildWithoutLeavers();
}

// Builds from _merged rather than through CombineChildren, which would take the leavers in again
// and remove the combiner when one child is left. The filters can be followed because LateUpdate
// has just dropped the dead ones.
void MeshCombiner::rebuildWithoutLeavers() {
    MeshFilter* own = getComponent<MeshFilter>();
    if (!own) return;
    std::vector<MergeEntry> entries;
    int vertexCount = 0;
    for (const MergedPiece& p : _merged) {
        entries.push_back({p.mesh, p.filter->transform().localToWorldMatrix(), p.mesh->subMeshCount()});
        vertexCount += static_cast<int>(p.mesh->vertices.size());
    }
    // When the last piece has left, the filter gets no mesh, so no copy of it stays behind.
    own->setMesh(entries.empty() ? nullptr : GetMesh(entries, vertexCount));
}

}  // namespace ovalune
