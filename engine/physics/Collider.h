// Collider: the base of the 3D shapes that take part in triggers, contacts, rays and overlap tests.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Watched.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class btCollisionShape;

namespace ovalune {

class Rigidbody;
class Physics3DSystem;
struct RaycastHit;
struct ColliderBody;

/// A 3D shape at its object's transform. Without a Rigidbody on its object or a parent it is
/// static (moving it by code still moves it). A trigger reports overlaps (OnTriggerEnter/Stay/
/// Exit) and never blocks. A degenerate shape writes one log line and takes part in nothing
/// until it is fixed; the object goes on working without it.
class Collider : public Behaviour {
public:
    // Bumped by every visit of a collider's fields (loading, `set`, animation binding) and by
    // assigning isTrigger or a shape field, which change a shape without touching a transform.
    static inline std::uint64_t edits_ = 0;
    Watched<bool, edits_> isTrigger = false;

    Collider();
    ~Collider() override;
    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The Rigidbody this collider moves with (its object's or the nearest parent's), or null.
    Rigidbody* attachedRigidbody() const;
    /// World-space bounds of the shape as it stands now.
    virtual Bounds bounds() const = 0;
    /// A ray against this collider alone (triggers included).
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity());
    /// True while the shape is in the physics world (enabled, active and not degenerate).
    bool simulated() const;
    /// Creation order; queries that return several colliders sort by it.
    std::uint64_t serial() const { return serial_; }

    /// Everything the shape depends on besides the pose; the shape is rebuilt when it changes.
    struct ShapeKey {
        std::array<float, 8> values{};
        const void* mesh = nullptr;
        std::uint64_t meshVersion = 0;
        bool operator==(const ShapeKey&) const = default;
    };

protected:
    /// `scale` is the object's world scale (signs kept).
    virtual ShapeKey shapeKey(glm::vec3 scale) const = 0;
    /// The shape for the current key, centred on the collider's own origin and scaled; null
    /// (with `problem` set to the reason, for the log) when it is degenerate. `body` keeps what
    /// the shape points into.
    virtual std::unique_ptr<btCollisionShape> makeShape(glm::vec3 scale, ColliderBody& body, std::string& problem) = 0;
    /// Offset of the shape in the object's local space (before scale).
    virtual glm::vec3 shapeCenter() const { return glm::vec3(0); }
    /// False for shapes that stay upright whatever the object's rotation (the character).
    virtual bool followsRotation() const { return true; }
    /// Characters count as bodies for trigger callbacks even without a Rigidbody.
    virtual bool isCharacter() const { return false; }

    /// The transform's world pose (the scale with its signs).
    struct Pose {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
    };
    Pose worldPose() const;
    /// The same from a given transform (the collider's own; saves the lookup in hot loops).
    static Pose worldPose(const Transform& t);
    /// World bounds of a local box around `center` with `halfSize` (scaled and rotated).
    Bounds boxBounds(glm::vec3 center, glm::vec3 halfSize) const;
    /// A number as a log line shows it ("0", "-1", "0.25").
    static std::string number(float v);

private:
    friend class Physics3DSystem;
    friend struct ColliderAccess;
    friend class CharacterController;
    friend class MeshCollider;

    std::unique_ptr<ColliderBody> body_;
    Physics3DSystem* system_ = nullptr;  // set while registered
    int index_ = -1;                     // slot in the system's list
    std::uint64_t serial_;
    // Every Rigidbody that comes or goes bumps Rigidbody::changes(), so while the stamp and the
    // parent match, the pointer found then is still the answer (and still alive).
    mutable Rigidbody* attached_ = nullptr;
    mutable std::uint64_t attachedStamp_ = 0;
    mutable const Transform* attachedParent_ = nullptr;
};

// Composed without matrices, and inline: this runs for every collider before every query.
inline Collider::Pose Collider::worldPose(const Transform& t) {
    Pose p{t.localPosition(), t.localRotation(), t.localScale()};
    if (!t.parent()) return p;  // kept normalised by the transform
    for (const Transform* q = t.parent(); q; q = q->parent()) {
        p.position = q->localPosition() + q->localRotation() * (q->localScale() * p.position);
        p.rotation = q->localRotation() * p.rotation;
        p.scale *= q->localScale();
    }
    p.rotation = glm::normalize(p.rotation);
    return p;
}

inline Collider::Pose Collider::worldPose() const { return worldPose(transform()); }

}  // namespace ovalune
