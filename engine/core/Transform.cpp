/*
 * Stores placement relative to the parent and derives world values on demand by walking up the
 * parent chain, so moving a parent needs no update of its children. World setters convert their
 * input into the parent's space and then write the local fields. The hierarchy is held twice, as
 * parent pointers and as ordered child or scene root lists, and setParent keeps both in step along
 * with scene membership and active state.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflection.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(Transform)

void Transform::fields(Fields& f) {
    touch();  // a visit may write the placement (loading, `set`, instantiate)
    f("localPosition", localPosition_);
    f("localRotation", localRotation_);
    f("localScale", localScale_);
}

glm::vec3 Transform::localEulerAngles() const { return Mathf::eulerAngles(localRotation_); }
void Transform::setLocalEulerAngles(glm::vec3 d) {
    localRotation_ = Mathf::euler(d);
    touch();
}

// Scale applies first, then rotation, then translation, and the parent's matrix last. With scale
// 2, no rotation and position (5,0,0), the local point (1,0,0) lands at (7,0,0) in the parent's
// space.
glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Only the parent's matrix is needed: an object's own rotation and scale do not move its origin.
glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(glm::vec3 p) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
    touch();
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(glm::quat q) {
    q = glm::normalize(q);
    // Solves parent * local = q for the local rotation, the inverse of what rotation() computes.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    touch();
}

glm::vec3 Transform::eulerAngles() const { return Mathf::eulerAngles(rotation()); }
void Transform::setEulerAngles(glm::vec3 d) { setRotation(Mathf::euler(d)); }

// Multiplies scales per axis and ignores rotations, so under a rotated parent with uneven scale it
// is only an approximation. Scales of 2 and 3 along the chain give 6.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::setForward(glm::vec3 f) { setRotation(Mathf::lookRotation(f, glm::vec3(0, 1, 0))); }

glm::vec3 Transform::transformPoint(glm::vec3 p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

// In Self space the offset is turned by the world rotation but not scaled, so its length stays in
// world units.
void Transform::translate(glm::vec3 d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
    glm::quat r = Mathf::euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left to turn about the world's axes.
        localRotation_ = glm::normalize(localRotation_ * r);
        touch();
    } else
        setRotation(r * rotation());
}

void Transform::rotate(glm::vec3 axis, float degrees, Space space) {
    glm::quat r = Mathf::angleAxis(degrees, axis);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * r);
        touch();
    } else
        setRotation(r * rotation());
}

// Swings the offset from the point, then turns the object by the same rotation, so it keeps the
// same side towards the point.
void Transform::rotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
    glm::quat r = Mathf::angleAxis(degrees, axis);
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    glm::vec3 d = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(d) < 1e-6f) return;
    setRotation(Mathf::lookRotation(d, worldUp));
}

void Transform::lookAt(const Transform& target, glm::vec3 worldUp) { lookAt(target.position(), worldUp); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Roots are counted in their scene's root list. A root without a scene reports 0.
int Transform::siblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    Scene* s = gameObject().scene();
    if (!s) return 0;
    auto& r = s->rootObjects();
    return static_cast<int>(std::find(r.begin(), r.end(), &gameObject()) - r.begin());
}

void Transform::setSiblingIndex(int index) {
    auto move = [&](auto& v, auto* item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end()) return;
        v.erase(it);
        // Clamp after the erase, against the shortened list. Moving A to 2 in [A,B,C] leaves
        // [B,C], where 2 is the end, giving [B,C,A].
        int i = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + i, item);
    };
    if (parent_)
        move(parent_->children_, this);
    else if (Scene* s = gameObject().scene())
        move(s->roots_, &gameObject());
}

// Relies on the clamp in setSiblingIndex to turn the huge index into the end of the list.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

// Counts a transform as a child of itself, which setParent relies on to refuse parenting to itself
// as well as to a descendant.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Descends one name per path segment, so "Arm/Hand" looks for Arm among the children and then Hand
// below it. The first live match is taken without backtracking: a second Arm is not tried when the
// first has no Hand. An empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part && !c->gameObject().destroyed()) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

std::string Transform::path() const {
    std::string p;
    // Names are prepended while climbing, giving a result such as "/Root/Arm/Hand".
    for (const Transform* t = this; t; t = t->parent_) p = "/" + t->gameObject().name() + p;
    return p;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    GameObject& g = gameObject();
    // World placement and active state must be read before unlinking, as all of them depend on the
    // old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    bool wasActive = g.activeInHierarchy();

    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    } else if (Scene* s = g.scene()) {
        auto& r = s->roots_;
        r.erase(std::remove(r.begin(), r.end(), &g), r.end());
    }
    parent_ = newParent;
    touch();
    if (newParent) {
        newParent->children_.push_back(this);
        // Children live in their parent's scene.
        Scene* ns = newParent->gameObject().scene();
        if (ns != g.scene()) {
            // Walk the moved subtree so that each descendant names the new scene too.
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->gameObject().scene_ = ns;
                for (Transform* c : t->children_) stack.push_back(c);
            }
        }
    } else if (Scene* s = g.scene()) {
        s->roots_.push_back(&g);
    }

    // The setters convert through parent_, so they can run only once the new parent is in place.
    // Without this step the local values stay and the object shifts with its new parent.
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        touch();
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3. An
        // axis on which the parent's scale is 0 gets 0 instead of a division by zero.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    }

    // Templates and destroyed objects are relinked without any activation change.
    if (!Engine::running() || g.destroyed() || g.template_) return;
    // A root counts as having an active parent unless it has no scene or sits in the staging
    // scene, whose objects must not wake before the commit.
    bool parentActive = newParent ? newParent->gameObject().activeInHierarchy()
                                  : (g.scene() && g.scene() != Engine::current().stagingScene());
    bool nowActive = g.activeSelf() && parentActive;
    // Act only on a change, so moving between two active parents does not activate the tree again.
    if (nowActive && !wasActive)
        Engine::current().activateTree(g);
    else if (!nowActive && wasActive)
        Engine::current().deactivateTree(g);
}

}  // namespace ovalune
