// ApplovinInit: the AppLovin interstitial adapter; all state lives in the SDK.
#pragma once

#include <string>

namespace ovalune {

class AdsSequence;

class ApplovinInit {
public:
    explicit ApplovinInit(AdsSequence& hub) : hub_(&hub) {}

    void initialize(const std::string& id);
    bool ShowInterstitial();

private:
    AdsSequence* hub_;
};

}  // namespace ovalune
