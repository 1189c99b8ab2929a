// Rewarded_ad: asks whatever the reachability at start-up said; the hub finds no list offline.
#include "ads/Rewarded_ad.h"

#include "ads/AdsSequence.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

namespace ovalune {

// Enabling the component hooks OnClick to the Button on the same object, and a click passes argu
// to the hub's ShowRewardedAds if a hub instance exists then.
OVALUNE_REGISTER_COMPONENT(Rewarded_ad)

void Rewarded_ad::fields(Fields& f) {
    Behaviour::fields(f);
    f("argu", argu);
}

void Rewarded_ad::OnEnable() {
    auto* button = getComponent<Button>();
    if (!button) {
        Log::write("Rewarded_ad: no Button on " + name() + "; the ad button does nothing");
        return;
    }
    button->onClick.addListener([this] { OnClick(); });
}

void Rewarded_ad::OnDisable() {
    // Without this, an object disabled and enabled again would hold two listeners, and one click
    // would ask twice.
    if (auto* button = getComponent<Button>()) button->onClick.removeAllListeners();
}

void Rewarded_ad::OnClick() {
    AdsSequence* hub = AdsSequence::instance;
    if (hub) hub->ShowRewardedAds(argu);
}

}  // namespace ovalune
