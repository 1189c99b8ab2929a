// adAvailable: the readiness flags are shared by every button and set by the rewarded adapters.
#include "ads/adAvailable.h"

#include "ads/AdsSequence.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Selectable.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(adAvailable)

bool adAvailable::UnityRewardLoaded = false;
bool adAvailable::AdmobRewardLoaded = false;
bool adAvailable::FbRewardLoaded = false;

void adAvailable::statics(Fields& f) {
    f("UnityRewardLoaded", UnityRewardLoaded);
    f("AdmobRewardLoaded", AdmobRewardLoaded);
    f("FbRewardLoaded", FbRewardLoaded);
}

void adAvailable::Update() {
    AdsSequence* hub = AdsSequence::instance;
    if (!hub || hub->NoInternet) return;  // offline: the button keeps the state it had
    if (auto* button = getComponent<Selectable>())
        button->setInteractable(UnityRewardLoaded || AdmobRewardLoaded || FbRewardLoaded);
}

}  // namespace ovalune
