// MoveClinicItems: the clinic's tool queue: only the front tool is usable, the rest glide forward after each.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class BoxCollider2D;

/// The tools stand in a row; after each check-up the used tool goes, the rest glide one slot forward
/// and the new front tool becomes usable (its greyed pictures turn opaque).
class MoveClinicItems : public Behaviour {
    OVALUNE_COMPONENT(MoveClinicItems)

    std::vector<Ref<GameObject>> ClinicItems;  // front first; the last is the ultrasound probe
    std::vector<float> XPos;                   // local x of each slot, taken on the first frame
    std::vector<Ref<BoxCollider2D>> ClinicUsableItems;  // one per tool, enabled when it is usable

    /// The clinic's one queue, set on its first frame.
    static Ref<MoveClinicItems> instance;

    static constexpr float kSlideFactor = 2;   // times the smoothed frame time, per frame
    static constexpr float kSlideGap = 0.2f;   // the slide ends when the next-to-last tool is this close
    static constexpr int kUltraSonoFrom = 4;   // tools used before the probe is held in place

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<MoveClinicItems>& o);

    void Start() override;

    /// Retires the front tool and hands usability to the next one (slides the row when tools are left to slide).
    void MoveItems();
    Routine MovePos();

    int usedTools() const { return count; }

private:
    /// Enables tool `count`'s collider and turns its pictures opaque white.
    void makeUsable();
    void holdUltraSono();

    int count = 0;    // tools used so far; ClinicItems[count] is the usable one
    int tracker = 1;  // one more than the slides done
    glm::vec3 UltraSonoFinalPos{0};
};

}  // namespace ovalune
