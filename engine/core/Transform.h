// Transform: position, rotation and scale of an object, and its place among parent and children.
#pragma once

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace ovalune {

enum class Space { Self, World };

/// Positions in world units, angles in degrees. Rotations about z, then x, then y for Euler angles.
class Transform final : public Component {
    OVALUNE_COMPONENT(Transform)

    void fields(Fields& f) override;

    // Local placement (relative to the parent).
    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        touch();
    }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s) {
        localScale_ = s;
        touch();
    }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    // World placement.
    glm::vec3 position() const;
    void setPosition(glm::vec3 p);
    glm::quat rotation() const;
    void setRotation(glm::quat q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    /// The world scale as far as a scale can describe it (ignores skew).
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void setForward(glm::vec3 f);

    glm::vec3 transformPoint(glm::vec3 p) const;
    glm::vec3 inverseTransformPoint(glm::vec3 p) const;
    glm::vec3 transformDirection(glm::vec3 d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

    void translate(glm::vec3 delta, Space space = Space::Self);
    /// Rotates by Euler angles about the object's own axes (Self) or the world's (World).
    void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
    /// Rotates position and rotation about `axis` through the world point `point`.
    void rotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
    /// Turns forward towards the world point; up is the world's up unless given.
    void lookAt(glm::vec3 worldPoint, glm::vec3 worldUp = glm::vec3(0, 1, 0));
    void lookAt(const Transform& target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    /// Re-parents (nullptr: to the scene root). With worldPositionStays the world placement is
    /// kept, otherwise the local values are. Activation follows the new parent.
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& getChild(std::size_t i) const { return *children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }
    /// A descendant by name or by path "A/B" below this transform (active or not), or nullptr.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    /// "/Root/Child/..." from the scene root.
    std::string path() const;

    // Change stamps: caches of world poses (physics worlds, layout) compare these instead of the
    // poses themselves, so what stands still costs nothing.
    /// Stamp of the last change of this transform's local placement or parent.
    std::uint64_t stamp() const { return stamp_; }
    /// The newest stamp on the chain up to the root: it moves whenever the world pose may have.
    std::uint64_t worldStamp() const {
        std::uint64_t s = stamp_;
        for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
        return s;
    }
    /// The newest stamp of any transform: unchanged means nothing has moved anywhere.
    static std::uint64_t latestStamp() { return clock_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class ContentBuilder;

    void touch() { stamp_ = ++clock_; }

    // Monotonic across engines, so a stamp never repeats and nothing needs resetting.
    static inline std::uint64_t clock_ = 0;
    std::uint64_t stamp_ = ++clock_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace ovalune
