// ApplovinInit: the AppLovin interstitial adapter; all state lives in the SDK.
#pragma once

#include <string>

namespace ovalune {

class AdsSequence;
class Fields;

class ApplovinInit {
public:
    explicit ApplovinInit(AdsSequence& hub) : hub_(&hub) {}

    /// Its state, for the hub's field visitor: none, the SDK keeps it.
    void fields(Fields& f);

    void initialize(const std::string& id);
    bool ShowInterstitial();

private:
    AdsSequence* hub_;
};

}  // namespace ovalune
