// LoadRewarded: game time stands still at time scale 0, and so does the refresh.
#include "ads/LoadRewarded.h"

#include "ads/AdsSequence.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(LoadRewarded)

void LoadRewarded::fields(Fields& f) {
    Behaviour::fields(f);
    f("interval", interval);
}

void LoadRewarded::Start() { interval = 5; }

void LoadRewarded::Update() {
    if (interval > 0) {
        interval -= Time::deltaTime();
        return;
    }
    interval = 5;
    AdsSequence* hub = AdsSequence::instance;
    if (hub && !hub->NoInternet) hub->LoadRewarded();
}

void LoadRewarded::ConvertTimer() { interval -= Time::deltaTime(); }

}  // namespace ovalune
