// ApplovinInit: one preload at set-up; a show or a miss asks for no further preload.
#include "ads/ApplovinInit.h"

#include "ads/AdsSequence.h"
#include "engine/core/GameObject.h"
#include "engine/packages/AdSandboxAppLovin.h"

namespace ovalune {

void ApplovinInit::initialize(const std::string& id) {
    AppLovinSdk::setSdkKey(id);
    AppLovinSdk::initializeSdk();
    AppLovinSdk::setAdEventReceiver(hub_->gameObject().name());
    AppLovinSdk::preloadInterstitial();
}

bool ApplovinInit::ShowInterstitial() {
    if (!AppLovinSdk::hasPreloadedInterstitial()) return false;
    AppLovinSdk::showInterstitial();
    return true;
}

void ApplovinInit::fields(Fields&) {}

}  // namespace ovalune
