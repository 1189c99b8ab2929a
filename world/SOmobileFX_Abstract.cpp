// SOmobileFX_Abstract: the creation step shared by the menu effects.
#include "world/SOmobileFX_Abstract.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(SOmobileFX_Abstract)

void SOmobileFX_Abstract::fields(Fields& f) {
    f("_singleTransform", _singleTransform);
    f("_singleRenderer", _singleRenderer);
}

void SOmobileFX_Abstract::Awake() {
    _singleTransform = &transform();
    _singleRenderer = getComponent<Renderer>();  // none on a menu element: left empty
}

Transform* SOmobileFX_Abstract::singleTransform() const { return _singleTransform.get(); }
Renderer* SOmobileFX_Abstract::singleRenderer() const { return _singleRenderer.get(); }
void SOmobileFX_Abstract::setSingleTransform(Transform* t) { _singleTransform = t; }
void SOmobileFX_Abstract::setSingleRenderer(Renderer* r) { _singleRenderer = r; }

}  // namespace ovalune
