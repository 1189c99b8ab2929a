// UnityInit: loading is the SDK's own; a finished rewarded video raises the completion event.
#include "ads/UnityInit.h"

#include "ads/AdsSequence.h"
#include "ads/adAvailable.h"
#include "engine/core/MoreFieldCodecs.h"

namespace ovalune {

// Passes interstitial and rewarded requests to the UNITYADS SDK; a rewarded show comes back
// through HandleShowResult, which tells the hub.
void UnityInit::initialize(const std::string& id) { UnityadsSdk::initialize(id); }

bool UnityInit::Show() {
    if (!UnityadsSdk::isReady()) return false;
    UnityadsSdk::show();
    return true;
}

bool UnityInit::ShowRewardedAd(const std::string& zone) {
    Zone = zone;
    UnityadsShowOptions options;
    // Zone is already stored here, so Loadreward polls the last zone asked for even when this call
    // returns false.
    options.resultCallback = [this](UnityadsShowResult r) { HandleShowResult(r); };
    if (!UnityadsSdk::isReady(zone)) return false;
    UnityadsSdk::show(zone, options);
    return true;
}

void UnityInit::Loadreward() { adAvailable::UnityRewardLoaded = UnityadsSdk::isReady(Zone); }

void UnityInit::HandleShowResult(UnityadsShowResult result) {
    // A result other than Finished ends here with no completion event.
    if (result == UnityadsShowResult::Finished && AdsSequence::instance)
        AdsSequence::instance->onRewardedVideoAdCompleted();
}

void UnityInit::fields(Fields& f) {
    f("Zone", Zone);
}

}  // namespace ovalune
