// AICharacter: a computer-driven character with health; when it dies it writes "Enemy Died xD"
// and reports to the game, which scores it.
#pragma once

#include "engine/packages/HealthMotor.h"

namespace ovalune {

class AICharacter : public HealthMotor {
    OVALUNE_COMPONENT(AICharacter)

public:
    static void operations(Operations<AICharacter>& o) { o.inherit<HealthMotor>(); }

protected:
    void onDeath() override;
};

}  // namespace ovalune
