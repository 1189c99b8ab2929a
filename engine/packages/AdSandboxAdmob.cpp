// AdSandboxAdmob: loads and shows through the sandbox with AdMob's callbacks.
#include "engine/packages/AdSandboxAdmob.h"

namespace ovalune {

namespace {
constexpr const char* kNet = "admob";
}

std::shared_ptr<AdmobInterstitialAd> AdmobInterstitialAd::create(const std::string& adUnitId) {
    auto ad = std::make_shared<AdmobInterstitialAd>();
    ad->adUnitId_ = adUnitId;
    return ad;
}

void AdmobInterstitialAd::loadAd(const AdmobRequest& request) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) return;
    request_ = request;
    std::weak_ptr<AdmobInterstitialAd> weak = weak_from_this();
    sb->simulateLoad(kNet, adUnitId_, false, [weak](bool filled) {
        auto self = weak.lock();
        if (!self) return;
        if (filled) {
            self->loaded_ = true;
            self->OnAdLoaded.raise();
        } else {
            self->OnAdFailedToLoad.raise("No fill");
        }
    });
}

void AdmobInterstitialAd::show() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || !loaded_) return;
    loaded_ = false;  // an ad is shown once
    OnAdOpening.raise();
    std::weak_ptr<AdmobInterstitialAd> weak = weak_from_this();
    sb->present("AdMob", "interstitial", sb->network(kNet).showSeconds, "closed", [weak](const std::string&) {
        if (auto self = weak.lock()) self->OnAdClosed.raise();
    });
}

std::shared_ptr<AdmobRewardedVideo> AdmobRewardedVideo::instance() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) {
        static auto detached = std::make_shared<AdmobRewardedVideo>();
        return detached;
    }
    return sb->shared<AdmobRewardedVideo>("admob.rewarded");
}

void AdmobRewardedVideo::loadAd(const AdmobRequest&, const std::string& adUnitId) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) return;
    std::weak_ptr<AdmobRewardedVideo> weak = weak_from_this();
    sb->simulateLoad(kNet, adUnitId, true, [weak](bool filled) {
        auto self = weak.lock();
        if (!self) return;
        if (filled) {
            self->loaded_ = true;
            self->OnAdLoaded.raise();
        } else {
            self->OnAdFailedToLoad.raise("No fill");
        }
    });
}

void AdmobRewardedVideo::show() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || !loaded_) return;
    loaded_ = false;
    OnAdOpening.raise();
    AdSandboxNetwork n = sb->network(kNet);
    std::weak_ptr<AdmobRewardedVideo> weak = weak_from_this();
    sb->present("AdMob", "rewarded", n.videoSeconds, n.rewardedOutcome, [weak](const std::string& outcome) {
        auto self = weak.lock();
        if (!self) return;
        if (outcome == "finished") self->OnAdRewarded.raise();
        self->OnAdClosed.raise();
    });
}

}  // namespace ovalune
