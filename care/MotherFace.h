// MotherFace: the mother's five expressions in the home room and the clinic, a view over a manager's fields.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Ref.h"

namespace ovalune {

class GameObject;
class Sprite;

/// The objects that draw the mother's face and lips, and each expression's face sprite with its
/// matching lips. It holds references to the manager's own fields (which stay the data model), so
/// make one where it is used, with `of(*this)`, and keep it no longer than the call.
class MotherFace {
public:
    using Picture = std::shared_ptr<Sprite>;
    enum class Look { Normal, BigSmiley, Drink, Odd, NormalSmiley };
    /// One expression: the face and the lips that go with it.
    struct Pair {
        const Picture& face;
        const Picture& lips;
    };

    MotherFace(const Ref<GameObject>& faceObject, const Ref<GameObject>& lipsObject, Pair normal,
               Pair bigSmiley, Pair drink, Pair odd, Pair normalSmiley);

    /// The face of a room manager whose fields carry the given names (FaceExpressionObj, NormalFace, ...).
    template <class Room>
    static MotherFace of(const Room& r) {
        return {r.FaceExpressionObj,
                r.LipsExpressionObj,
                {r.NormalFace, r.NormalLips},
                {r.BigSmileyFace, r.BigSmileyLips},
                {r.DrinkFace, r.DrinkLips},
                {r.OddFace, r.OddLips},
                {r.NormalSmileyFace, r.NormalSmileyLips}};
    }

    /// Face `look`: its face sprite on the face object, its lips on the lips object.
    void show(Look look) const;
    /// True while the face object shows the normal face.
    bool isNormal() const;
    /// Shows `look` only over the normal face, as most reactions do; true when it did, so the
    /// caller can bring the normal face back.
    bool showFromNormal(Look look) const;

private:
    const Ref<GameObject>& face_;
    const Ref<GameObject>& lips_;
    std::array<Pair, 5> looks_;
};

}  // namespace ovalune
