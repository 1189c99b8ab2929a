// Collider2D: the base of the 2D shapes that take part in contacts, triggers, queries and pointer hits.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Watched.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"

class b2Body;
class b2Fixture;

namespace ovalune {

class Rigidbody2D;
class Physics2DSystem;

/// A 2D shape in the plane of its object (z is ignored by the simulation). Without a Rigidbody2D
/// on its object or a parent it is static; moving its transform by code moves it all the same.
/// A trigger reports overlaps (OnTriggerEnter2D/Stay2D/Exit2D) instead of pushing back.
/// A degenerate shape writes one log line and takes part in nothing until it is fixed.
class Collider2D : public Behaviour {
public:
    // Bumped by every visit of a collider's fields (loading, `set`, animation binding) and by
    // assigning isTrigger or a shape field, which change a shape without touching a transform.
    static inline std::uint64_t edits_ = 0;
    Watched<bool, edits_> isTrigger = false;
    Watched<glm::vec2, edits_> offset{glm::vec2(0)};  // shape centre in the object's local space, units
    float friction = 0.4f;   // 0..1
    float bounciness = 0;    // 0..1

    void fields(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Collider2D() override;

    /// The Rigidbody2D this collider moves with (its object's or the nearest parent's), or null.
    Rigidbody2D* attachedRigidbody() const;
    /// World bounds of the shape as simulated now (at the object's position and size 0 when it
    /// has none). z is the object's.
    Bounds bounds() const;
    /// True when the world point lies inside the shape.
    bool overlapPoint(glm::vec2 point) const;
    /// True while the shape is in the simulation (enabled, active and not degenerate).
    bool simulated() const { return !fixtures_.empty(); }

protected:
    /// The shape in the object's local space (offset applied): a circle, or one outline of points
    /// (convex or not, either winding).
    struct Outline {
        bool circle = false;
        glm::vec2 center{0};
        float radius = 0;
        std::vector<glm::vec2> points;
    };
    virtual void outline(Outline& out) const = 0;
    /// Appends every value the outline depends on; the shape is rebuilt when any of them changes.
    virtual void appendShapeKey(std::vector<float>& key) = 0;
    /// The shape's own values for the log line of a degenerate shape ("size 0 x 0").
    virtual std::string describeShape() const = 0;
    /// A number as the log shows it ("0", "1.5").
    static std::string num(float v);

private:
    friend class Physics2DSystem;

    /// Replaces the fixtures on `body`; `toBody` maps the object's local plane into the body's
    /// frame. False (with the reason) when the shape is degenerate.
    bool buildFixtures(b2Body* body, const glm::mat3& toBody, std::string& problem);
    void destroyFixtures();

    b2Body* body_ = nullptr;     // the body the fixtures are on
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
    Rigidbody2D* attached_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::vector<float> key_;     // shape key the fixtures were built from
    glm::vec3 pushedPos_{0};     // own body: the transform pose last given to it
    glm::quat pushedRot_{1, 0, 0, 0};
    float z_ = 0;                // world z of the object at the last sync
    std::uint64_t syncedStamp_ = 0;  // the transform chain's stamp at the last sync; 0: not synced
    bool syncedTrigger_ = false;     // isTrigger at the last sync
    int index_ = -1;             // slot in the system's list; -1: not registered
    bool reported_ = false;      // the current degenerate shape has been logged
};

}  // namespace ovalune
