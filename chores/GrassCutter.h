// GrassCutter: the mower of the lawn level. Cuts every tuft tagged "Booti" that enters its trigger;
// in the lawn level the twelfth tuft completes the level, once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class GrassCutter : public Behaviour {
    OVALUNE_COMPONENT(GrassCutter)

    /// Tufts that complete the lawn level.
    static constexpr int kTuftsToComplete = 12;

    void fields(Fields& f) override;

    void OnTriggerEnter(Collider* other) override;

private:
    int count = 0;            // tufts cut, in any level
    bool isComplete = false;  // the completion has been started
};

}  // namespace ovalune
