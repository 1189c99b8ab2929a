// AdmobInit: the AdMob interstitial adapter - keeps one interstitial loaded and shows it.
#pragma once

#include <memory>
#include <string>

#include "engine/packages/AdSandboxAdmob.h"

namespace ovalune {

class AdsSequence;
class Fields;

class AdmobInit {
public:
    explicit AdmobInit(AdsSequence&) {}

    std::shared_ptr<AdmobInterstitialAd> interstitial;

    /// Its state, for the hub's field visitor (SDK objects read as records of theirs).
    void fields(Fields& f);

    void initialize(const std::string& id) { RequestInterstitial(id); }
    void RequestInterstitial(const std::string& adUnitId);
    bool ShowAdmob();
    AdmobRequest CreateAdRequest();

    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
};

}  // namespace ovalune
