// StartAppint: the StartApp interstitial adapter - a new ad object per attempt, shown when loaded.
#pragma once

#include <memory>

#include "engine/packages/AdSandboxStartApp.h"

namespace ovalune {

class AdsSequence;
class Fields;

class StartAppint {
public:
    explicit StartAppint(AdsSequence&) {}

    /// Its state, for the hub's field visitor: none, the SDK keeps it.
    void fields(Fields& f);

    std::shared_ptr<StartAppInterstitial> LoadInterstitial();
    /// True for every attempt that got an ad object: the ad shows later, if it loads.
    bool AddShowFullscreenButton();
};

}  // namespace ovalune
