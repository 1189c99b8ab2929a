// privacy: the privacy-policy consent panel, shown until the player agrees ("Policy" = 2).
#pragma once

#include "engine/core/Component.h"

namespace ovalune {

class privacy : public Behaviour {
    OVALUNE_COMPONENT(privacy)

    Ref<GameObject> priv_Policy;

    void fields(Fields& f) override;
    static void operations(Operations<privacy>& o);

    void Start() override;
    void Agree();
    /// Opens the privacy-policy address (setting links.privacy; empty opens nothing).
    void link();
    void Exit();
};

}  // namespace ovalune
