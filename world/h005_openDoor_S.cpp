// h005_openDoor_S: finding, labelling and opening the numbered doors around the player.
#include "world/h005_openDoor_S.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/TextMesh.h"

namespace ovalune {

// Samples the parent's position about every 0.2 seconds and uses the distance between two samples,
// dis, to decide when to search for doors. Update reads the keyboard, runs the sampling and lets
// exitDoor clear the lists, while trigger-stay calls search through findDoor or addFindDoor.
// allDoor and keyNumbers are parallel lists: slot n holds a door and the label reading n + 1,
// which is how a typed digit finds its door. The flag on is true while a search is still wanted
// and goes false once one has found a door. Start must run first, since it sets the extents of the
// search box.
OVALUNE_REGISTER_COMPONENT(h005_openDoor_S)

void h005_openDoor_S::fields(Fields& f) {
    f("allDoor", allDoor);
    f("keyNumbers", keyNumbers);
    f("keyNumberP", keyNumberP);
    f("on", on);
    f("colliderOn", colliderOn);
    f("keyCount", keyCount);
    f("allCount", allCount);
    f("triggerCollider", triggerCollider);
    f("half", half);
    f("parentNowPosition", parentNowPosition);
    f("parentLastPosition", parentLastPosition);
    f("dis", dis);
    f("missingLabelReported", missingLabelReported_);
}

bool h005_openDoor_S::isDoor(const Collider* c) {
    return c && (c->compareTag("DOOR") || c->compareTag("DRAWER"));
}

// Movement is measured on the parent; an object without one is measured by its own position.
glm::vec3 h005_openDoor_S::parentPosition() const {
    const Transform* p = transform().parent();
    return p ? p->position() : transform().position();
}

void h005_openDoor_S::Start() {
    triggerCollider = transform().localScale();
    half = triggerCollider * 0.5f;
}

void h005_openDoor_S::Update() {
    keyEnter();
    if (colliderOn) {
        // Cleared before the routine starts and set again at its end, so a second sample can't
        // start during the wait and overwrite parentNowPosition.
        colliderOn = false;
        startRoutine(waitMoveCheck(0.2f));
    }
    // Samples at x = 2.0 and then x = 2.3 give 0.3, which passes the 0.1 threshold; a move of 0.1
    // or less counts as standing still.
    dis = glm::distance(parentNowPosition, parentLastPosition);
    exitDoor();
}

void h005_openDoor_S::OnTriggerStay(Collider* other) {
    if (on && dis > 0.1f) findDoor();
    if (isDoor(other) && dis > 0.1f) addFindDoor();
}

Routine h005_openDoor_S::waitMoveCheck(float waitTime) {
    parentNowPosition = parentPosition();
    co_await seconds(waitTime);
    // From here both positions are equal, so dis means something again only when the next run has
    // stored a new parentNowPosition.
    parentLastPosition = parentNowPosition;
    colliderOn = true;
}

void h005_openDoor_S::toggle(const Ref<GameObject>& door) const {
    if (!door) return;
    door->sendMessage("sandAnimOpen");
    door->sendMessage("sandAnimOn", true);
}

void h005_openDoor_S::keyEnter() {
    const std::string& typed = Input::inputString();
    if (typed.empty()) return;
    // Just the first character typed since the last read counts; the rest are dropped.
    char c = typed[0];
    int count = static_cast<int>(allDoor.size());
    if (!Input::getButton("Fire2")) {
        for (int k = 1; k <= 9 && k <= count; ++k)
            if (c == static_cast<char>('0' + k)) toggle(allDoor[k - 1]);
        return;
    }
    // With "Fire2" held the digit picks among the doors from the tenth on.
    for (int i = 0; i < count; ++i) {
        if (std::to_string(i)[0] != c) continue;
        // With 12 doors, digit 2 reaches index 11, the door labelled 12, while digit 3 would need
        // index 12 and is logged instead.
        if (i + 9 < count)
            toggle(allDoor[i + 9]);
        else
            Log::write("Out of range");
    }
}

const std::vector<Collider*>& h005_openDoor_S::overlapping() {
    OverlapCache& c = overlapCache_;
    const glm::vec3 at = transform().position();
    // half is not part of the key, so a change to it shows only after the next refill.
    if (c.frame != Time::frameCount() || c.fixedTime != Time::fixedTime() || c.at != at) {
        c.frame = Time::frameCount();
        c.fixedTime = Time::fixedTime();
        c.at = at;
        c.found = Physics::overlapBox(at, half);
    }
    return c.found;
}

bool h005_openDoor_S::labelsShow(const std::vector<Collider*>& found) const {
    std::size_t k = 0;
    for (Collider* c : found) {
        if (!isDoor(c)) continue;
        if (k >= allDoor.size() || allDoor[k].get() != &c->gameObject()) return false;
        if (keyNumberP && (k >= keyNumbers.size() || !keyNumbers[k])) return false;
        ++k;
    }
    // Catches a door that dropped off the end: with three listed and the first two found, k stops
    // at 2 and the labels count as stale.
    return k == allDoor.size();
}

void h005_openDoor_S::exitDoor() {
    if (dis <= 0.1f) return;
    const std::vector<Collider*>& found = overlapping();
    int doors = 0;
    for (std::size_t i = 1; i < found.size(); ++i)
        if (isDoor(found[i])) ++doors;
    if (doors == 0) destroy();
}

void h005_openDoor_S::addFindDoor() {
    const std::vector<Collider*>& found = overlapping();
    for (Collider* c : found) {
        if (!isDoor(c)) continue;
        // The same doors in the same order already carry their labels: labelling them again
        // would hang the very same numbers.
        if (!on && labelsShow(found)) return;
        destroy();
        on = true;
        findDoor();
        return;
    }
}

// No old label is destroyed here, so none may be left when the lists are overwritten:
// OnTriggerStay calls this while on is true, and addFindDoor calls destroy() first.
void h005_openDoor_S::findDoor() {
    // A copy: the labels instantiated below must not meet a cache refilled under them.
    const std::vector<Collider*> found = overlapping();
    allCount = 0;
    for (Collider* c : found)
        if (isDoor(c)) ++allCount;
    // An empty result leaves on as it was, so the next trigger-stay call can search again.
    if (allCount > 0) on = false;
    allDoor.assign(allCount, Ref<GameObject>());
    // Sized even without a template, because destroy() takes an empty keyNumbers to mean there is
    // nothing to clear.
    keyNumbers.assign(allCount, Ref<GameObject>());
    keyCount = 0;
    for (Collider* c : found) {
        if (!isDoor(c)) continue;
        GameObject& door = c->gameObject();
        allDoor[keyCount] = &door;
        if (keyNumberP) {
            GameObject& label = instantiate(*keyNumberP, door.transform().position(), door.transform().rotation(),
                                            &door.transform());
            glm::vec3 centre(0), size(0);
            if (const BoxCollider* box = door.getComponent<BoxCollider>()) {
                centre = box->center;
                size = box->size;
            }
            // Half the width along x from the box centre: centre (0.5, 1, 0) and width 1 put the
            // label at (1, 1, 0). Without a BoxCollider both values stay zero.
            label.transform().setLocalPosition(centre + glm::vec3(size.x * 0.5f, 0, 0));
            if (TextMesh* text = label.getComponentInChildren<TextMesh>(true))
                text->text = std::to_string(keyCount + 1);
            keyNumbers[keyCount] = &label;
        }
        ++keyCount;
    }
    if (allCount > 0 && !keyNumberP && !missingLabelReported_) {
        missingLabelReported_ = true;
        Log::write("h005_openDoor_S '" + name() + "': no keyNumberP label template; the doors open by number unlabelled");
    }
}

void h005_openDoor_S::destroy() {
    if (keyNumbers.empty()) return;
    // The qualified call is needed because plain destroy would find this member function, which
    // takes no argument.
    for (Ref<GameObject>& label : keyNumbers)
        if (label) ovalune::destroy(*label);
    keyNumbers.clear();
    allDoor.clear();
    on = true;
}

}  // namespace ovalune
