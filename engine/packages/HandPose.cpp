// HandPose: copies a finger pose onto the hand.
#include "engine/packages/HandPose.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(HandPose)

namespace {
void copyPose(const Transform& from, Transform& to, float w) {
    std::size_t n = std::min(from.childCount(), to.childCount());
    for (std::size_t i = 0; i < n; ++i) {
        const Transform& src = from.getChild(i);
        Transform& dst = to.getChild(i);
        dst.setLocalRotation(Mathf::slerp(dst.localRotation(), src.localRotation(), w));
        copyPose(src, dst, w);
    }
}
}  // namespace

void HandPose::fields(Fields& f) {
    f("poseRoot", poseRoot);
    f("weight", weight);
}

void HandPose::LateUpdate() {
    Transform* root = poseRoot.get();
    // A grip inside the hand's own hierarchy would copy itself onto itself.
    if (!root || root == &transform() || root->isChildOf(transform())) return;
    float w = Mathf::clamp01(weight);
    if (w > 0) copyPose(*root, transform(), w);
}

}  // namespace ovalune
