// FacebookInit: the Audience Network interstitial adapter; a fresh ad object after every
// impression and every miss.
#pragma once

#include <memory>
#include <string>

#include "engine/packages/AdSandboxAudience.h"

namespace ovalune {

class AdsSequence;
class Fields;

class FacebookInit {
public:
    explicit FacebookInit(AdsSequence& hub) : hub_(&hub) {}
    ~FacebookInit();

    std::shared_ptr<AudienceInterstitialAd> interstitialAd;
    bool isLoaded = false;
    std::string Unit_id;

    /// Its state, for the hub's field visitor (SDK objects read as records of theirs).
    void fields(Fields& f);

    void initialize(const std::string& id);
    bool ShowInterstitial();

    void HandleInterstitialAdDidLoad();
    void HandleInterstitialAdDidFailWithError(const std::string& error);
    void HandleInterstitialAdWillLogImpression();
    void HandleInterstitialAdDidClick() {}
    void HandleinterstitialAdDidClose() {}

private:
    AdsSequence* hub_;
};

}  // namespace ovalune
