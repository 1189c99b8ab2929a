// AdSandboxAudience: sandbox of the Audience Network SDK - interstitial and rewarded-video objects.
#pragma once

#include <memory>
#include <string>

#include "engine/packages/AdSandbox.h"

namespace ovalune {

class GameObject;

/// Shared by both ad kinds: placement, registration, did-load and did-fail, load and dispose.
class AudienceAdBase {
public:
    AdSdkEvent<> adDidLoad;
    AdSdkEvent<std::string> adDidFailWithError;
    AdSdkEvent<> adWillLogImpression;
    AdSdkEvent<> adDidClick;
    AdSdkEvent<> adDidClose;

    const std::string& placementId() const { return placementId_; }
    void registerForAdInteraction(GameObject* owner) { owner_ = owner; }
    bool isValid() const { return !disposed_; }
    bool isAdValid() const { return loaded_ && !disposed_; }
    /// Releases the object: callbacks of loads still running are dropped. A video already on
    /// screen plays to its end and reports to the handlers it had when shown.
    void dispose() { disposed_ = true; }
    /// Sandbox side: the running load filled.
    void markLoaded() { loaded_ = true; }

protected:
    std::string placementId_;
    GameObject* owner_ = nullptr;
    bool loaded_ = false;
    bool disposed_ = false;
};

class AudienceInterstitialAd : public AudienceAdBase, public std::enable_shared_from_this<AudienceInterstitialAd> {
public:
    static std::shared_ptr<AudienceInterstitialAd> create(const std::string& placementId);
    void loadAd();
    /// False when nothing is loaded.
    bool show();
};

class AudienceRewardedVideoAd : public AudienceAdBase,
                                public std::enable_shared_from_this<AudienceRewardedVideoAd> {
public:
    AdSdkEvent<> rewardedVideoAdComplete;

    static std::shared_ptr<AudienceRewardedVideoAd> create(const std::string& placementId);
    void loadAd();
    bool show();
};

}  // namespace ovalune
