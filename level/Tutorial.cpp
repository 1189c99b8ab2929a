// Tutorial: tips in order; the last one hands over to the level.
#include "level/Tutorial.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "level/GamePlay.h"

namespace ovalune {

// Shows a chain of tips and starts the level when the chain ends. Start shows the tip at counter.
// Next and Last both run waitForDisable, which hides the dismissed tip's item after a delay and,
// for Next, brings up the tip that follows. The level starts through GamePlay::instance, either at
// once from Last or from waitForDisable when no tip follows.
OVALUNE_REGISTER_COMPONENT(Tutorial)

Ref<Tutorial> Tutorial::instance;

namespace {
void setOn(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}
void levelStarts() {
    if (GamePlay* g = GamePlay::instance.get())
        g->TutorialOff();
    else
        Log::write("Tutorial closed without a level controller: no level to start");
}
}  // namespace

void Tutorial::Tips::fields(Fields& f) {
    f("item", item);
    f("UI_Element", UI_Element);
    f("clear", clear);
}

void Tutorial::fields(Fields& f) {
    f("guide", guide);
    f("counter", counter);
}

void Tutorial::statics(Fields& f) { f("instance", instance); }

void Tutorial::operations(Operations<Tutorial>& o) {
    o.on("Next", &Tutorial::Next);
    o.on("Last", &Tutorial::Last);
    o.on("waitForDisable", &Tutorial::waitForDisable);
}

void Tutorial::Start() {
    instance = this;
    if (counter >= 0 && counter < static_cast<int>(guide.size())) {
        Tips& tip = guide[static_cast<std::size_t>(counter)];
        setOn(tip.item, true);
        setOn(tip.UI_Element, true);
    }
}

void Tutorial::OnDestroy() {
    // A newer Tutorial may have taken over instance in its Start, and that reference must survive
    // this one's end.
    if (instance.get() == this) instance = nullptr;
}

void Tutorial::Next(int index) {
    Log::write("Next");
    startRoutine(waitForDisable(0.5f, index, false));
}

void Tutorial::Last(int index) {
    startRoutine(waitForDisable(1, index, true));
    levelStarts();
}

Routine Tutorial::waitForDisable(float time, int index, bool last) {
    co_await seconds(time);
    // A button wired to a tip that does not exist is ignored rather than read out of range.
    if (index < 0 || index >= static_cast<int>(guide.size())) co_return;
    Tips& tip = guide[static_cast<std::size_t>(index)];
    if (!tip.clear) co_return;  // a second tap on the same tip
    // Two quick taps start two routines; the first to wake clears the flag here, so the second
    // stops above and cannot start the level again.
    tip.clear = false;
    setOn(tip.item, false);
    // Last has already called levelStarts; without this return, index 1 of two tips would give
    // next = 2 and start the level a second time.
    if (last) co_return;
    std::size_t next = static_cast<std::size_t>(index) + 1;
    if (next < guide.size()) {
        setOn(guide[next].item, true);
        setOn(guide[next].UI_Element, true);
    } else {
        levelStarts();
    }
}

}  // namespace ovalune
