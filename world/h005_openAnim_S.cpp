// h005_openAnim_S: the easing of a numbered door or drawer.
#include "world/h005_openAnim_S.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace ovalune {

// Eases a door's rotation or a drawer's position towards a target pose worked out anew each frame.
// Start stores the closed pose, from which both target methods derive the open one. Two messages
// steer it: one flips which pose is the target, the other switches the movement on or off.
OVALUNE_REGISTER_COMPONENT(h005_openAnim_S)

void h005_openAnim_S::fields(Fields& f) {
    f("Type", Type);
    f("Direction", Direction);
    f("open", open);
    f("animOn", animOn);
    f("drawerRange", drawerRange);
    f("doorRange", doorRange);
    f("firstPosition", firstPosition);
    f("firstRotation", firstRotation);
}

void h005_openAnim_S::messages(Messages<h005_openAnim_S>& m) {
    m.on("sandAnimOpen", &h005_openAnim_S::sandAnimOpen);
    m.on("sandAnimOn", &h005_openAnim_S::sandAnimOn);
}

// Flips the target only: nothing moves until animOn is set, while a flip in mid-movement turns the
// piece back from where it is.
void h005_openAnim_S::sandAnimOpen() { open = !open; }
void h005_openAnim_S::sandAnimOn(bool aOn) { animOn = aOn; }

void h005_openAnim_S::Start() {
    firstPosition = transform().localPosition();
    firstRotation = transform().localRotation();
}

glm::vec3 h005_openAnim_S::boxSize() const {
    const BoxCollider* box = gameObject().getComponent<BoxCollider>();
    return box ? glm::vec3(box->size) : glm::vec3(0);
}

glm::quat h005_openAnim_S::targetRotation() const {
    if (!open) return firstRotation;
    // The closed rotation's quaternion parts stand in as angles: for an unturned door (the
    // identity) that is a plain turn about the vertical axis, or the forward one for Middle.
    float x = firstRotation.x, y = firstRotation.y, z = firstRotation.z;
    switch (Direction) {
        case enumDir::Left: return Mathf::euler({x, doorRange, z});
        case enumDir::Right: return Mathf::euler({x, -doorRange, z});
        case enumDir::Middle: return Mathf::euler({x, y, doorRange});
    }
    return firstRotation;
}

glm::vec3 h005_openAnim_S::targetPosition() const {
    if (!open) return firstPosition;
    // The open target takes the two axes it does not slide along from the current position, so
    // easing leaves them alone.
    glm::vec3 p = transform().localPosition();
    glm::vec3 size = boxSize();
    switch (Direction) {
        // drawerRange divides, so a larger value opens less: a box 0.6 deep with 1.2 slides 0.5.
        case enumDir::Left: return {p.x, p.y, firstPosition.z + size.z / drawerRange};
        case enumDir::Right: return {p.x, p.y, firstPosition.z - size.z / drawerRange};
        case enumDir::Middle: return {firstPosition.x + size.x / drawerRange, p.y, p.z};
    }
    return firstPosition;
}

void h005_openAnim_S::Update() {
    if (!animOn) return;
    // Used as the share of the remaining gap to cover: 0.04 in a 0.02 s frame, so the movement
    // slows as it nears the target.
    float t = 2 * Time::deltaTime();
    switch (Type) {
        case enumType::Door:
            transform().setLocalRotation(Mathf::slerp(transform().localRotation(), targetRotation(), t));
            break;
        case enumType::Drawer:
            // Without a box the size would be zero and the open target would match the closed one
            // on the sliding axis.
            if (!gameObject().getComponent<BoxCollider>()) {
                Log::write("h005_openAnim_S '" + name() +
                           "': a drawer needs a BoxCollider to know how far it slides; it stays shut");
                // Switching off here keeps the message to one per sandAnimOn(true) instead of one
                // per frame.
                animOn = false;
                break;
            }
            transform().setLocalPosition(Mathf::lerp(transform().localPosition(), targetPosition(), t));
            break;
        default: animOn = false; break;
    }
}

}  // namespace ovalune
