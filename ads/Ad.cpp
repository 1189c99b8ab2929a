// Ad: nothing is asked while the device was offline at start-up.
#include "ads/Ad.h"

#include "ads/AdsSequence.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

namespace ovalune {

// Links the Button on the same object to the ad hub: enabling adds one click listener and
// disabling clears them, so switching the object off and on does not stack requests.
OVALUNE_REGISTER_COMPONENT(Ad)

void Ad::fields(Fields& f) {
    Behaviour::fields(f);
    f("argu", argu);
}

void Ad::OnEnable() {
    auto* button = getComponent<Button>();
    if (!button) {
        Log::write("Ad: no Button on " + name() + "; the ad button does nothing");
        return;
    }
    button->onClick.addListener([this] { OnClick(); });
}

void Ad::OnDisable() {
    if (auto* button = getComponent<Button>()) button->onClick.removeAllListeners();
}

void Ad::OnClick() {
    // Looked up on each click, because the hub may appear after this button or be gone.
    AdsSequence* hub = AdsSequence::instance;
    if (hub && !hub->NoInternet) hub->ShowInterstitialAds(argu);
}

}  // namespace ovalune
