// StartAppint: the loaded handler shows the same object; a failed load ends in one log line.
#include "ads/StartAppint.h"

#include "engine/core/Log.h"

namespace ovalune {

std::shared_ptr<StartAppInterstitial> StartAppint::LoadInterstitial() {
    auto ad = StartAppInterstitial::create();
    StartAppInterstitial* raw = ad.get();  // handlers live in the object; no cycle
    ad->OnLoaded.add([raw] {
        Log::write("Ad loaded");
        raw->showAd();
    });
    ad->OnLoadingFailed.add([](const std::string& message) { Log::write("Error " + message); });
    ad->OnShown.add([] { Log::write("Ad shown"); });
    ad->OnClosed.add([] { Log::write("Ad closed"); });
    ad->OnClicked.add([] { Log::write("Ad clicked"); });
    return ad;
}

bool StartAppint::AddShowFullscreenButton() {
    auto ad = LoadInterstitial();
    Log::write(ad ? "StartAppInterstitial" : "null");
    if (!ad) return false;
    ad->loadAd(StartAppAdType::FullScreen);
    return true;
}

void StartAppint::fields(Fields&) {}

}  // namespace ovalune
