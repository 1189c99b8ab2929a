// UnityInit: the UNITYADS adapter, interstitial side (default placement) and rewarded side.
#pragma once

#include <string>

#include "engine/packages/AdSandboxUnityads.h"

namespace ovalune {

class AdsSequence;
class Fields;

class UnityInit {
public:
    explicit UnityInit(AdsSequence&) {}

    std::string Zone;

    /// Its state, for the hub's field visitor.
    void fields(Fields& f);

    void initialize(const std::string& id);
    bool Show();
    bool ShowRewardedAd(const std::string& zone);
    void Loadreward();
    void HandleShowResult(UnityadsShowResult result);
};

}  // namespace ovalune
