// h005_openDoor_S: a box trigger the player carries through the house. While the player moves it
// finds the doors and drawers around them, hangs a number label on each, and a typed digit k
// opens or closes door k (with "Fire2" held, the doors from the tenth on).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"

namespace ovalune {

class GameObject;

class h005_openDoor_S : public Behaviour {
    OVALUNE_COMPONENT(h005_openDoor_S)

    std::vector<Ref<GameObject>> allDoor;     // the doors and drawers found, in overlap order
    std::vector<Ref<GameObject>> keyNumbers;  // their labels, same order
    Ref<GameObject> keyNumberP;               // the label template (a 3D text)
    bool on = true;          // a search may run
    bool colliderOn = true;  // a movement sample may start

    void fields(Fields& f) override;

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider* other) override;

private:
    int keyCount = 0, allCount = 0;
    glm::vec3 triggerCollider{0};
    glm::vec3 half{0};  // half extents of the search box
    glm::vec3 parentNowPosition{0}, parentLastPosition{0};
    float dis = 0;  // how far the player moved over the last 0.2 s
    bool missingLabelReported_ = false;  // a missing template is logged once, not every step

    // What the search box overlapped, kept for the rest of one step: every trigger-stay call of a
    // step asks the same question, and the answer cannot change until the box or the world moves.
    struct OverlapCache {
        std::int64_t frame = -1;
        double fixedTime = -1;
        glm::vec3 at{0};
        std::vector<Collider*> found;
    } overlapCache_;
    const std::vector<Collider*>& overlapping();
    bool labelsShow(const std::vector<Collider*>& found) const;

    static bool isDoor(const Collider* c);
    glm::vec3 parentPosition() const;

    void keyEnter();
    Routine waitMoveCheck(float waitTime);
    void findDoor();
    void addFindDoor();
    void exitDoor();
    void destroy();
    void toggle(const Ref<GameObject>& door) const;
};

}  // namespace ovalune
