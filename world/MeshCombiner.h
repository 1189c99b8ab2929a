// MeshCombiner: merges every mesh below its object into one mesh on the object, so a room of
// still furniture draws as one piece; children of 65000 vertices or more are split in two
// groups, each merged on its own.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "world/CreateMesh.h"

namespace ovalune {

class MeshFilter;
class MeshRenderer;

/// The merged vertices are world positions (each child's local-to-world matrix is applied), so
/// the merging object is meant to stand at the origin, unturned and unscaled. The merged mesh
/// takes the materials of the first child's renderer for all of it: merge children drawn alike.
///
/// In the running game a combiner placed in content with `combineOnStart` merges on its first
/// frame (unless the environment sets OVALUNE_MESH_COMBINE=0) and switches the merged children's
/// renderers off; their objects and colliders stay as they were. A merged child that later moves,
/// goes or changes its mesh is drawn on its own again and the merged mesh is built without it.
class MeshCombiner : public Behaviour {
    OVALUNE_COMPONENT(MeshCombiner)
public:
    /// A merge whose children hold this many vertices or more is split.
    static constexpr int kVertexLimit = 65000;

    /// One child's share of a merge.
    struct MergeEntry {
        std::shared_ptr<Mesh> mesh;
        glm::mat4 transform{1.0f};  // the child's local-to-world matrix
        int subMeshCount = 0;       // of `mesh`, when there is one
    };
    /// A child merged at the first frame, with what it looked like then.
    struct MergedPiece {
        Ref<MeshRenderer> renderer;
        Ref<MeshFilter> filter;
        std::shared_ptr<Mesh> mesh;
        std::uint64_t worldStamp = 0;
        std::uint64_t meshVersion = 0;
        void fields(Fields& f);
    };

    bool combineToPrefab = false;  // hand the result to createEvent, to keep it as a template
    std::string folderPatch;       // the folder createEvent is told
    CreateMeshEvent createEvent;
    bool combineOnStart = false;   // merge on the first frame (placed in content for the game)

    void fields(Fields& f) override;
    static void operations(Operations<MeshCombiner>& o);

    void Start() override;
    void LateUpdate() override;

    /// Merges the meshes of the object's active descendants into the object's own mesh filter
    /// (added, with a renderer, when missing). A single child mesh removes this combiner and
    /// merges nothing; 65000 vertices or more are split (Split).
    void CombineChildren();
    /// The merged mesh "CombineMesh" of the entries that have a mesh, `vertexCount` vertices in
    /// all; null when none has. A mesh without vertices is left out with one log line.
    std::shared_ptr<Mesh> GetMesh(const std::vector<MergeEntry>& entries, int vertexCount);
    /// Moves the children of `filters` (element 0 is the object's own) under two new root
    /// objects named as this one, the first half under the first, merges each and destroys this
    /// object at once.
    void Split(const std::vector<MeshFilter*>& filters);
    /// Destroys at once the objects of every mesh filter below this object.
    void DestroyChildren();

    /// Copy `mesh`'s data, carried by `transform`, into `into` from element `offset` on:
    /// positions as points, normals as directions (normalised), tangents' directions
    /// (normalised, the fourth component kept). `into` must hold room for them.
    static void GetVertices(std::vector<glm::vec3>& into, std::size_t offset, const Mesh& mesh, const glm::mat4& transform);
    static void GetNormal(std::vector<glm::vec3>& into, std::size_t offset, const Mesh& mesh, const glm::mat4& transform);
    static void GetTangents(std::vector<glm::vec4>& into, std::size_t offset, const Mesh& mesh, const glm::mat4& transform);

    /// The createEvent subscription: the token removes exactly that subscription.
    CreateMeshEvent::Token add_createEvent(CreateMesh fn) { return createEvent.add(std::move(fn)); }
    bool remove_createEvent(const CreateMeshEvent::Token& token) { return createEvent.remove(token); }

    /// Whether combiners merge when the game asks them to at load (OVALUNE_MESH_COMBINE=0 in
    /// the environment turns it off, for comparison); CombineChildren called directly always merges.
    static void setCombineOnLoad(bool on);
    static bool combineOnLoad();

    /// Why the children cannot be merged in the running game (empty when they can): the object
    /// is not at the origin unturned and unscaled, or a child moves on its own, is drawn with
    /// other or see-through materials, on another layer, or not at all, or they are too many.
    std::string whyNotAtLoad() const;

private:
    std::vector<MergedPiece> _merged;  // what the first frame's merge switched off
    bool _combinedAtLoad = false;

    void CombineAtLoad();
    void rebuildWithoutLeavers();
};

}  // namespace ovalune
