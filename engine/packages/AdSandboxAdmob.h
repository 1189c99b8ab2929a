// AdSandboxAdmob: sandbox of the AdMob SDK - request builder, interstitial object, shared rewarded video.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/packages/AdSandbox.h"

namespace ovalune {

struct AdmobRequest {
    bool childDirected = false;
    std::map<std::string, std::string> extras;
    class Builder;
};

class AdmobRequest::Builder {
public:
    Builder& tagForChildDirectedTreatment(bool on) {
        r_.childDirected = on;
        return *this;
    }
    Builder& addExtra(const std::string& key, const std::string& value) {
        r_.extras[key] = value;
        return *this;
    }
    AdmobRequest build() const { return r_; }

private:
    AdmobRequest r_;
};

class AdmobInterstitialAd : public std::enable_shared_from_this<AdmobInterstitialAd> {
public:
    static std::shared_ptr<AdmobInterstitialAd> create(const std::string& adUnitId);

    AdSdkEvent<> OnAdLoaded;
    AdSdkEvent<std::string> OnAdFailedToLoad;
    AdSdkEvent<> OnAdOpening;
    AdSdkEvent<> OnAdClosed;
    AdSdkEvent<> OnAdLeavingApplication;

    void loadAd(const AdmobRequest& request);
    bool isLoaded() const { return loaded_; }
    void show();
    const std::string& adUnitId() const { return adUnitId_; }
    const AdmobRequest& lastRequest() const { return request_; }

private:
    std::string adUnitId_;
    AdmobRequest request_;
    bool loaded_ = false;
};

/// The SDK's single rewarded-video object (one per engine run).
class AdmobRewardedVideo : public std::enable_shared_from_this<AdmobRewardedVideo> {
public:
    static std::shared_ptr<AdmobRewardedVideo> instance();

    AdSdkEvent<> OnAdLoaded;
    AdSdkEvent<std::string> OnAdFailedToLoad;
    AdSdkEvent<> OnAdOpening;
    AdSdkEvent<> OnAdRewarded;
    AdSdkEvent<> OnAdClosed;
    AdSdkEvent<> OnAdLeavingApplication;

    void loadAd(const AdmobRequest& request, const std::string& adUnitId);
    bool isLoaded() const { return loaded_; }
    void show();

private:
    bool loaded_ = false;
};

}  // namespace ovalune
