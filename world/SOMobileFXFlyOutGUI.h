// SOMobileFXFlyOutGUI: the end of a menu element's fly-out: when the fly-out animation reports its
// end, another object's animation plays and the element goes away shortly after.
#pragma once

#include "world/SOmobileFX_Abstract.h"

namespace ovalune {

class SOMobileFXFlyOutGUI : public SOmobileFX_Abstract {
    OVALUNE_COMPONENT(SOMobileFXFlyOutGUI)

    Ref<GameObject> animatedObject;  // plays its default animation when the fly-out ends

    void fields(Fields& f) override;
    static void operations(Operations<SOMobileFXFlyOutGUI>& o);

    /// Called by an animation event at the end of the fly-out.
    void FlyOutEnded();
};

}  // namespace ovalune
