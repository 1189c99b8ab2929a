// FacebookInit: isLoaded describes the current ad object only, so a show never claims an ad
// that a re-created object has not loaded yet.
#include "ads/FacebookInit.h"

#include "ads/AdsSequence.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MoreFieldCodecs.h"

namespace ovalune {

// Keeps one interstitial ad object loaded for the next show. initialize remembers the unit id,
// disposes the old object and starts a load on a new one, whose callbacks set isLoaded or log the
// error. A miss and a logged impression both return to initialize with the remembered id, so the
// first call has to supply it.
FacebookInit::~FacebookInit() {
    if (interstitialAd) interstitialAd->dispose();
}

void FacebookInit::initialize(const std::string& id) {
    Unit_id = id;
    if (interstitialAd) interstitialAd->dispose();
    // Cleared before loadAd, so a load reported from within that call is not wiped out.
    isLoaded = false;
    interstitialAd = AudienceInterstitialAd::create(id);
    interstitialAd->registerForAdInteraction(&hub_->gameObject());
    interstitialAd->adDidLoad.add([this] { HandleInterstitialAdDidLoad(); });
    interstitialAd->adDidFailWithError.add([this](const std::string& e) { HandleInterstitialAdDidFailWithError(e); });
    interstitialAd->adWillLogImpression.add([this] { HandleInterstitialAdWillLogImpression(); });
    interstitialAd->adDidClick.add([this] { HandleInterstitialAdDidClick(); });
    interstitialAd->adDidClose.add([this] { HandleinterstitialAdDidClose(); });
    interstitialAd->loadAd();
}

bool FacebookInit::ShowInterstitial() {
    if (isLoaded) {
        Log::write("2");
        if (interstitialAd) interstitialAd->show();
        return true;
    }
    initialize(Unit_id);
    return false;
}

void FacebookInit::HandleInterstitialAdDidLoad() { isLoaded = true; }

// isLoaded is still false from initialize, so the next ShowInterstitial misses and retries the
// load.
void FacebookInit::HandleInterstitialAdDidFailWithError(const std::string& error) { Log::write(error); }

void FacebookInit::HandleInterstitialAdWillLogImpression() {
    initialize(Unit_id);
    Log::write("show");
}

void FacebookInit::fields(Fields& f) {
    f("interstitialAd", interstitialAd);
    f("isLoaded", isLoaded);
    f("Unit_id", Unit_id);
}

}  // namespace ovalune
