// StaticBatcher: merges the meshes of objects that stand still into a few large vertex buffers
// per material, in world space, so the house, its furniture and the streets draw in a handful of
// calls instead of one each.
//
// A mesh renderer joins once it has stood still and stayed drawn for kSettleFrames frames (its
// transform's world stamp unchanged), when nothing above it can move it on its own (a Rigidbody,
// an Animator or Animation, a CharacterController: the mother, the family and the animals) and
// its materials are opaque. Whatever moves, is switched off, destroyed, changes mesh, materials
// or layer afterwards leaves its buffer: its part of the buffer is skipped (the buffer is built
// again once more than half of it is), and it is drawn alone from then on. Buffers hold at most
// kMaxVertices vertices (16-bit indices) and are filled in spatial order, so the renderer can
// skip the parts of a buffer outside the view.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/window/MeshCache.h"
#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

namespace ovalune {

class Material;
class Mesh;
class Renderer;

/// A mesh renderer the frame draws, as SceneRenderer gathers it.
struct MeshItem {
    const Renderer* renderer = nullptr;
    std::shared_ptr<Mesh> mesh;
    glm::mat4 model{1.0f};
    int layer = 0;
    std::uint64_t stamp = 0;  // the transform's world stamp
    bool skinned = false;
    bool merged = false;  // set by StaticBatcher::update: a merged buffer draws it this frame
};

class StaticBatcher {
public:
    /// Frames a mesh must stand still and stay drawn before it is merged.
    static constexpr int kSettleFrames = 10;
    /// Vertices in one merged buffer at most.
    static constexpr std::size_t kMaxVertices = 65000;

    /// One submesh of one renderer in a merged buffer.
    struct Member {
        ObjectId renderer;
        int submesh = 0;
        std::size_t vertices = 0;  // how many it adds to the buffer
        GLsizei first = 0;         // its indices in the buffer
        GLsizei count = 0;
        Bounds bounds;      // world space
        bool gone = false;  // it left: its part of the buffer is no longer drawn
    };
    /// A merged vertex buffer: world-space vertices of one material on one layer.
    struct Batch {
        GLuint vao = 0, vbo = 0, ebo = 0;
        std::shared_ptr<Material> material;
        int layer = 0;
        /// CounterClockwise: every member is a closed mesh, wound so that its outer faces are
        /// counter-clockwise. Both: open meshes, drawn from both sides.
        FaceSide faces = FaceSide::Both;
        std::vector<Member> members;  // in buffer order
        std::size_t vertexCount = 0;
        std::size_t goneVertices = 0;  // of members that left
        GLsizei indexCount = 0;
        Bounds bounds;
        bool dirty = true;
    };

    explicit StaticBatcher(MeshCache& meshes) : meshes_(meshes) {}
    ~StaticBatcher();
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    /// Takes this frame's mesh renderers (all of them, drawn or not by a camera): follows what
    /// moved, left or settled, rebuilds the buffers that changed, and marks the items that a
    /// buffer draws (`merged`). Needs the GL context.
    void update(std::vector<MeshItem>& items);
    /// Frees every buffer and forgets every renderer.
    void clear();

    const std::vector<std::unique_ptr<Batch>>& batches() const { return batches_; }
    /// Buffers built since the start (a figure for tests and the draw statistics).
    std::size_t rebuilds() const { return rebuilds_; }

    /// Merging on or off for every renderer of the process (on unless the environment sets
    /// OVALUNE_STATIC_MERGE=0); off draws every mesh on its own, for comparison.
    static void setEnabled(bool on);
    static bool enabled();

private:
    struct Tracked {
        ObjectId id;
        std::uint64_t stamp = 0;
        std::weak_ptr<Mesh> mesh;  // compared by owner: a new mesh at a freed one's address differs
        std::uint64_t meshVersion = 0;
        std::vector<std::weak_ptr<Material>> materials;
        int layer = 0;
        int still = 0;           // frames seen unchanged
        bool movable = false;    // something on it or above moves it: never merged
        bool unsteady = false;   // moved or left after joining: drawn alone from now on
        bool candidate = false;  // its materials and size allow merging
        std::vector<Batch*> in;  // the buffers holding its submeshes
        std::int64_t seen = -1;  // frame it was last gathered in
        const MeshItem* item = nullptr;  // this frame's item (valid while seen == the frame)
    };
    static std::uint64_t key(ObjectId id) { return (static_cast<std::uint64_t>(id.slot) << 32) | id.gen; }
    Tracked& track(const MeshItem& item);
    bool mergeable(const MeshItem& item);
    void leave(Tracked& t);
    void join(const std::vector<const MeshItem*>& joiners);
    void rebuild(Batch& b);
    void destroy(Batch& b);

    MeshCache& meshes_;
    std::unordered_map<std::uint64_t, Tracked> tracked_;
    std::vector<Tracked*> frameTracked_;  // per item of this frame (null: not followed)
    std::vector<std::unique_ptr<Batch>> batches_;
    std::int64_t frame_ = 0;
    std::size_t rebuilds_ = 0;
};

}  // namespace ovalune
