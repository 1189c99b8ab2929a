// SOmobileFX_Abstract: the shared base of the small menu effects: keeps the own transform and
// renderer when created, for the effect steps of the subclasses.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class Renderer;

class SOmobileFX_Abstract : public Behaviour {
    OVALUNE_COMPONENT(SOmobileFX_Abstract)

    void fields(Fields& f) override;
    /// The creation step; subclasses that add their own call this first.
    void Awake() override;

    Transform* singleTransform() const;
    Renderer* singleRenderer() const;

protected:
    void setSingleTransform(Transform* t);
    void setSingleRenderer(Renderer* r);

private:
    Ref<Transform> _singleTransform;
    Ref<Renderer> _singleRenderer;
};

}  // namespace ovalune
