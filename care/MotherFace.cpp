// MotherFace: an expression is two sprites set together; the normal face is told by its sprite.
#include "care/MotherFace.h"

#include "care/CareRoom.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

// Pairs each face sprite with its lips so that both change together. The pairs must stay in the
// order of the Look enumerators, because show() and isNormal() use the enumerator as the index
// into looks_.
MotherFace::MotherFace(const Ref<GameObject>& faceObject, const Ref<GameObject>& lipsObject, Pair normal,
                       Pair bigSmiley, Pair drink, Pair odd, Pair normalSmiley)
    : face_(faceObject), lips_(lipsObject), looks_{normal, bigSmiley, drink, odd, normalSmiley} {}

void MotherFace::show(Look look) const {
    const Pair& p = looks_[static_cast<std::size_t>(look)];
    care::showSprite(face_, p.face);
    care::showSprite(lips_, p.lips);
}

bool MotherFace::isNormal() const {
    auto* r = care::componentOf<SpriteRenderer>(face_);
    return r && r->sprite == looks_[static_cast<std::size_t>(Look::Normal)].face;
}

bool MotherFace::showFromNormal(Look look) const {
    // Leaves a reaction already on the face alone; false tells the caller that nothing was
    // changed.
    if (!isNormal()) return false;
    show(look);
    return true;
}

}  // namespace ovalune
