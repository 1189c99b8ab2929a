// ThirdPersonCamera: the character package's follow camera: keeps a camera at a fixed offset from
// its target in world axes, looking at it, and eases after it as it walks. The offset does not turn
// with the target, so steering relative to the camera means the same wherever the target goes.
// Pieces of scenery tagged for cutting away are hidden (or drawn faded) while they stand between
// the camera and the target.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Operations.h"
#include "engine/core/Transform.h"

namespace ovalune {

class Material;
class Renderer;

/// How a cut-away piece is drawn: whole, faded (in the way) or not at all (next to the camera).
OVALUNE_ENUM(CutAwayState, Shown, Faded, Hidden)

class ThirdPersonCamera : public Behaviour {
    OVALUNE_COMPONENT(ThirdPersonCamera)

    /// One renderer of a cut-away piece, with what it had before it was cut.
    struct CutRenderer {
        Ref<Renderer> renderer;
        bool enabled = true;                               // its switch before
        std::vector<std::shared_ptr<Material>> materials;  // its materials before
        bool switchedOff = false;                          // hidden by switching it off
        void fields(Fields& f);
    };
    /// An object of a cut-away piece with colliders, with its layer before it was cut.
    struct CutCollider {
        Ref<GameObject> object;
        int layer = 0;
        void fields(Fields& f);
    };
    /// An object carrying the cut-away tag: its renderers and those of its children, cut together.
    /// While cut, its colliders are on "Ignore Raycast": a press goes through to what is seen.
    struct CutPiece {
        Ref<GameObject> object;
        std::vector<CutRenderer> renderers;
        std::vector<CutCollider> colliders;
        Bounds bounds;  // around its renderers, world, as last tested
        /// The piece it lies within (a window in its wall), which it is cut with; -1: none.
        int host = -1;
        CutAwayState wanted = CutAwayState::Shown;  // by its own place, this frame
        CutAwayState state = CutAwayState::Shown;
        void fields(Fields& f);
    };
    /// A faded copy of a material, shared by every cut piece drawn with that material.
    struct FadedMaterial {
        std::shared_ptr<Material> original, faded;
        void fields(Fields& f);
    };

    Ref<Transform> target;           // the followed character; empty: nothing moves
    Ref<Transform> cameraTransform;  // the camera moved; empty: this object
    glm::vec3 offset{0, 4, -6};      // metres from the target to the camera, world axes
    glm::vec3 lookOffset{0, 1, 0};   // the point looked at, from the target's origin, world axes
    /// How quickly the camera closes the gap, per second (exponential easing); 0 follows at once.
    float followSpeed = 6;
    /// Keep the camera turned as at rest (from `offset` towards `lookOffset`) instead of aiming at
    /// the target every frame: while it eases, "up" on the stick stays the same way on the ground.
    bool fixedRotation = false;

    /// Objects with this tag are cut away while they hide the target; empty: nothing is.
    std::string cutAwayTag;
    /// How far round the lines of sight a piece still counts as in the way, metres.
    float cutAwayRadius = 0.3f;
    /// Pieces nearer to the camera than this are hidden, metres: they would fill the view.
    float cutAwayNear = 2;
    /// The opacity a piece in the way is drawn with, 0..1; 0 hides it.
    float cutAwayAlpha = 0;
    /// The target's height above its origin, metres: the lines of sight go to its feet, the point
    /// looked at and its head.
    float bodyHeight = 1.8f;

    void fields(Fields& f) override;
    static void operations(Operations<ThirdPersonCamera>& o);

    /// Each time it comes on, the camera jumps to its place instead of gliding from afar.
    void OnEnable() override { snap_ = true; }
    /// Shows every cut piece again: other cameras see the scenery whole.
    void OnDisable() override;
    /// After the target has moved this frame.
    void LateUpdate() override;

    /// The camera jumps to its place next frame (after a character is moved by a script).
    void SnapToTarget() { snap_ = true; }

private:
    /// Finds the tagged pieces once (no look-ups per frame), and which lie within which.
    void gatherPieces();
    /// Brings `piece.bounds` up to date; false when nothing of it is drawn.
    static bool measure(CutPiece& piece);
    /// Cuts the pieces standing between `eye` and the target at `at`, shows the others again.
    void updateCutAway(glm::vec3 eye, glm::vec3 at);
    void setState(CutPiece& piece, CutAwayState state);
    /// Puts back what cutting `piece` changed.
    void restore(CutPiece& piece);
    /// The faded copy of `original`, made on first use.
    std::shared_ptr<Material> fadedOf(const std::shared_ptr<Material>& original);
    /// The faded copy of `original` made earlier, or null.
    std::shared_ptr<Material> fadedCopy(const std::shared_ptr<Material>& original) const;
    void showAll();

    bool snap_ = true;
    bool reportedNoTarget_ = false;
    bool gathered_ = false;
    std::vector<CutPiece> pieces_;
    std::vector<FadedMaterial> faded_;
};

}  // namespace ovalune
