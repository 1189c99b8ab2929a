// MeleeManager: the items the character holds for melee; the game uses its right-hand slot for
// whatever she carries.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Operations.h"

namespace ovalune {

class MeleeManager : public Behaviour {
    OVALUNE_COMPONENT(MeleeManager)

    /// The right-hand item (empty: nothing held).
    Ref<GameObject> rightWeapon;

    void fields(Fields& f) override { f("rightWeapon", rightWeapon); }
    static void operations(Operations<MeleeManager>& o);

    /// Registers `item` as the right-hand item (nullptr clears the slot).
    void setRightWeapon(GameObject* item) { rightWeapon = item; }
    void clearRightWeapon() { rightWeapon.reset(); }
    GameObject* currentRightWeapon() const { return rightWeapon.get(); }
};

}  // namespace ovalune
