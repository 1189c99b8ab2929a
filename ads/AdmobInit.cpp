// AdmobInit: loads again after every close and after every miss, so the next show finds an ad.
#include "ads/AdmobInit.h"

#include "engine/core/Log.h"
#include "engine/core/MoreFieldCodecs.h"

namespace ovalune {

// Holds one AdMob interstitial object and keeps it supplied with ads. RequestInterstitial creates
// the object, attaches the handlers and starts the first load; it has to run before ShowAdmob can
// succeed. ShowAdmob answers true only when it found a loaded ad and showed it, and the hub uses a
// false answer to move on to its next network.
void AdmobInit::RequestInterstitial(const std::string& adUnitId) {
    interstitial = AdmobInterstitialAd::create(adUnitId);
    interstitial->OnAdLoaded.add([this] { HandleInterstitialLoaded(); });
    interstitial->OnAdFailedToLoad.add([this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
    interstitial->OnAdOpening.add([this] { HandleInterstitialOpened(); });
    interstitial->OnAdClosed.add([this] { HandleInterstitialClosed(); });
    interstitial->OnAdLeavingApplication.add([this] { HandleInterstitialLeftApplication(); });
    // Loading comes after the subscriptions, so even an immediate answer reaches the handlers.
    interstitial->loadAd(CreateAdRequest());
}

AdmobRequest AdmobInit::CreateAdRequest() {
    return AdmobRequest::Builder().tagForChildDirectedTreatment(false).addExtra("color_bg", "9B30FF").build();
}

bool AdmobInit::ShowAdmob() {
    if (!interstitial) return false;
    if (interstitial->isLoaded()) {
        interstitial->show();
        return true;
    }
    // Starts a load for a later call and returns without waiting for it.
    interstitial->loadAd(CreateAdRequest());
    return false;
}

void AdmobInit::HandleInterstitialLoaded() { Log::write("HandleInterstitialLoaded event received"); }

// A failed load is not retried here; the next ShowAdmob that finds nothing ready asks again.
void AdmobInit::HandleInterstitialFailedToLoad(const std::string& message) {
    Log::write("HandleInterstitialFailedToLoad event received with message: " + message);
}

void AdmobInit::HandleInterstitialOpened() { Log::write("HandleInterstitialOpened event received"); }

void AdmobInit::HandleInterstitialClosed() {
    Log::write("HandleInterstitialClosed event received");
    // Reloads the same object, so its subscriptions stay in place.
    if (interstitial) interstitial->loadAd(CreateAdRequest());
}

void AdmobInit::HandleInterstitialLeftApplication() { Log::write("HandleInterstitialLeftApplication event received"); }

void AdmobInit::fields(Fields& f) {
    f("interstitial", interstitial);
}

}  // namespace ovalune
