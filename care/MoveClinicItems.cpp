// MoveClinicItems: the slots of the row, the slide after each check-up and the hand-over to the next tool.
#include "care/MoveClinicItems.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Operations.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace ovalune {

// Keeps a row of tools in step with how many have been used. Start records the slot positions and
// enables the first tool; each MoveItems call then starts a routine that slides the row towards
// its new slots, advances count and enables the tool at that index. The slide derives its slots
// from count and tracker, so both change only after it has ended.
OVALUNE_REGISTER_COMPONENT(MoveClinicItems)

Ref<MoveClinicItems> MoveClinicItems::instance;

void MoveClinicItems::fields(Fields& f) {
    f("ClinicItems", ClinicItems);
    f("XPos", XPos);
    f("ClinicUsableItems", ClinicUsableItems);
    f("count", count);
    f("tracker", tracker);
    f("UltraSonoFinalPos", UltraSonoFinalPos);
}

void MoveClinicItems::statics(Fields& f) { f("instance", instance); }

void MoveClinicItems::operations(Operations<MoveClinicItems>& o) {
    o.on("MoveItems", &MoveClinicItems::MoveItems);
    o.on("MovePos", &MoveClinicItems::MovePos);
}

void MoveClinicItems::Start() {
    instance = this;
    if (XPos.size() != ClinicItems.size()) {
        Log::write("MoveClinicItems: XPos holds " + std::to_string(XPos.size()) + " slots for " +
                   std::to_string(ClinicItems.size()) + " tools; using one slot per tool");
        XPos.resize(ClinicItems.size());
    }
    // The slots are read before anything moves, since later slides aim at these fixed positions.
    // An empty entry keeps the value XPos already had.
    for (std::size_t i = 0; i < ClinicItems.size(); ++i)
        if (GameObject* item = ClinicItems[i].get()) XPos[i] = item->transform().localPosition().x;
    if (ClinicItems.size() < 3)
        Log::write("MoveClinicItems: the row needs at least 3 tools, it has " + std::to_string(ClinicItems.size()));
    makeUsable();
    UltraSonoFinalPos = {1, 0.14f, 0};
}

void MoveClinicItems::MoveItems() { startRoutine(MovePos()); }

// Works on the tool at the current count, so count must be advanced first. Once count passes the
// last tool, the call only logs.
void MoveClinicItems::makeUsable() {
    const auto i = static_cast<std::size_t>(count);
    if (i < ClinicUsableItems.size()) {
        if (BoxCollider2D* c = ClinicUsableItems[i].get()) c->setEnabled(true);
    } else {
        Log::write("MoveClinicItems: no collider in ClinicUsableItems for tool " + std::to_string(count));
    }
    if (i < ClinicItems.size())
        if (GameObject* item = ClinicItems[i].get())
            for (SpriteRenderer* r : item->getComponentsInChildren<SpriteRenderer>()) r->color = Color::white();
}

void MoveClinicItems::holdUltraSono() {
    if (count < kUltraSonoFrom || ClinicItems.empty()) return;
    if (GameObject* probe = ClinicItems.back().get()) probe->transform().setLocalPosition(UltraSonoFinalPos);
}

Routine MoveClinicItems::MovePos() {
    const int L = static_cast<int>(ClinicItems.size());
    // With 6 tools and tracker 1 this is slot 3: tool 4 moves from slot 4 to slot 3. The following
    // slides give 2, 1 and 0, and the fifth call gets -1.
    const int target = L - tracker - 2;  // the slot the next-to-last tool glides to
    if (target < 0) {
        // Nothing left to slide: the last tool is already in place.
        ++count;
        makeUsable();
        co_return;
    }
    if (!ClinicItems[static_cast<std::size_t>(L - 2)] || static_cast<std::size_t>(target) >= XPos.size()) {
        Log::write("MoveClinicItems: tool " + std::to_string(L - 2) + " of the row is missing; the row does not slide");
    } else {
        auto gap = [&] {
            GameObject* g = ClinicItems[static_cast<std::size_t>(L - 2)].get();
            // A tool that vanishes during the slide yields 0, which ends the loop.
            return g ? g->transform().localPosition().x - XPos[static_cast<std::size_t>(target)] : 0.0f;
        };
        while (gap() >= kSlideGap) {
            // Each frame covers a share of the remaining distance, so the tools slow down and
            // never quite arrive; kSlideGap ends the slide. The small remainder does not add up,
            // because the next slide aims at recorded slots again.
            const float t = kSlideFactor * Time::smoothDeltaTime();
            for (int j = 0; j < L; ++j) {
                GameObject* item = ClinicItems[static_cast<std::size_t>(j)].get();
                if (!item) continue;
                // At count 0, tool 1 goes to slot 0 and tool 0 gets -1, which marks it as used.
                const int slot = j - 1 - count;
                if (slot < 0) {
                    item->setActive(false);  // a used tool
                    continue;
                }
                Transform& tr = item->transform();
                glm::vec3 p = tr.localPosition();
                p.x = Mathf::lerp(p.x, XPos[static_cast<std::size_t>(slot)], t);
                tr.setLocalPosition(p);
            }
            // Must follow the loop above, which also moves the last tool; from the fourth used
            // tool on, this puts it back at its fixed place.
            holdUltraSono();
            co_await nextFrame();
        }
    }
    // Also reached when the slide was skipped for a missing tool, so the queue still moves on.
    ++count;
    ++tracker;
    holdUltraSono();
    makeUsable();
}

}  // namespace ovalune
