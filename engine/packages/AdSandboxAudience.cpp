// AdSandboxAudience: loads and shows through the sandbox with the Audience Network callbacks.
#include "engine/packages/AdSandboxAudience.h"

namespace ovalune {

namespace {
constexpr const char* kNet = "audience";

template <class Ad>
void load(const std::shared_ptr<Ad>& ad, const std::string& placement, bool rewarded) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) return;
    std::weak_ptr<Ad> weak = ad;
    sb->simulateLoad(kNet, placement, rewarded, [weak](bool filled) {
        auto self = weak.lock();
        if (!self || !self->isValid()) return;
        if (filled) {
            self->markLoaded();
            self->adDidLoad.raise();
        } else {
            self->adDidFailWithError.raise("No fill");
        }
    });
}
}  // namespace

std::shared_ptr<AudienceInterstitialAd> AudienceInterstitialAd::create(const std::string& placementId) {
    auto ad = std::make_shared<AudienceInterstitialAd>();
    ad->placementId_ = placementId;
    return ad;
}

void AudienceInterstitialAd::loadAd() {
    if (disposed_) return;
    loaded_ = false;
    load(shared_from_this(), placementId_, false);
}

bool AudienceInterstitialAd::show() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || !isAdValid()) return false;
    auto keep = shared_from_this();  // the impression handler may drop the owner's reference
    loaded_ = false;
    // Handlers as they are now: the impression handler may dispose this object.
    AdSdkEvent<> close = adDidClose;
    sb->present("Audience Network", "interstitial", sb->network(kNet).showSeconds, "closed",
                [close](const std::string&) { close.raise(); });
    adWillLogImpression.raise();
    return true;
}

std::shared_ptr<AudienceRewardedVideoAd> AudienceRewardedVideoAd::create(const std::string& placementId) {
    auto ad = std::make_shared<AudienceRewardedVideoAd>();
    ad->placementId_ = placementId;
    return ad;
}

void AudienceRewardedVideoAd::loadAd() {
    if (disposed_) return;
    loaded_ = false;
    load(shared_from_this(), placementId_, true);
}

bool AudienceRewardedVideoAd::show() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || !isAdValid()) return false;
    auto keep = shared_from_this();  // the impression handler may drop the owner's reference
    loaded_ = false;
    AdSandboxNetwork n = sb->network(kNet);
    AdSdkEvent<> complete = rewardedVideoAdComplete;
    AdSdkEvent<> close = adDidClose;
    AdSdkEvent<std::string> fail = adDidFailWithError;
    sb->present("Audience Network", "rewarded", n.videoSeconds, n.rewardedOutcome,
                [complete, close, fail](const std::string& outcome) {
                    if (outcome == "finished") complete.raise();
                    if (outcome == "failed") fail.raise("Video playback failed");
                    close.raise();
                });
    adWillLogImpression.raise();
    return true;
}

}  // namespace ovalune
