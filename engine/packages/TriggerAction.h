// TriggerAction: an action spot: a trigger volume the character can use. Its animation name names
// the animation the character plays there (and, for the game, what happens); its prompt message
// is shown while the character stands in it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace ovalune {

class TriggerAction : public Behaviour {
    OVALUNE_COMPONENT(TriggerAction)

    std::string animationName;
    std::string promptMessage;
    /// Where the character is placed to play the action (optional).
    Ref<Transform> alignmentTarget;
    /// The character turns to this spot's rotation when it uses it.
    bool useTriggerRotation = false;
    /// The spot can be used only while the character faces the way the spot faces.
    bool forwardFacing = false;

    /// Largest distance between the character's forward vector and the spot's that still counts
    /// as facing the same way (about 47 degrees apart).
    static constexpr float kForwardTolerance = 0.8f;

    void fields(Fields& f) override;

    /// Whether `user` may use the spot now.
    bool canUse(const Transform& user) const;
};

}  // namespace ovalune
