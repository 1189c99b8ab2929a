// AdSandboxAdmob: sandbox of the AdMob SDK - request builder, interstitial object, shared rewarded
// video, native ad loader and native ads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/packages/AdSandbox.h"
#include "engine/ui/UIEvent.h"

namespace ovalune {

class Button;
class GameObject;
class Texture2D;

struct AdmobRequest {
    bool childDirected = false;
    std::map<std::string, std::string> extras;
    class Builder;

    void fields(Fields& f);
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

namespace detail {
template <class Ad>
void admobLoad(const std::shared_ptr<Ad>& ad, const std::string& adUnitId, bool rewarded);
}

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
    void fields(Fields& f);

private:
    template <class Ad>
    friend void detail::admobLoad(const std::shared_ptr<Ad>&, const std::string&, bool);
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
    void fields(Fields& f);

private:
    template <class Ad>
    friend void detail::admobLoad(const std::shared_ptr<Ad>&, const std::string&, bool);
    bool loaded_ = false;
};

/// A loaded native ad whose parts the game lays out itself.
class AdmobUnifiedNativeAd : public std::enable_shared_from_this<AdmobUnifiedNativeAd> {
public:
    /// What the ad reads as in a log line.
    static constexpr const char* kTypeName = "AdmobUnifiedNativeAd";

    AdmobUnifiedNativeAd(std::string headline, std::string body, std::string callToAction,
                         std::shared_ptr<Texture2D> icon, std::vector<std::shared_ptr<Texture2D>> images);
    ~AdmobUnifiedNativeAd();
    AdmobUnifiedNativeAd(const AdmobUnifiedNativeAd&) = delete;
    AdmobUnifiedNativeAd& operator=(const AdmobUnifiedNativeAd&) = delete;

    const std::string& headlineText() const { return headline_; }
    const std::string& bodyText() const { return body_; }
    const std::string& callToActionText() const { return callToAction_; }
    std::shared_ptr<Texture2D> iconTexture() const { return icon_; }
    const std::vector<std::shared_ptr<Texture2D>>& imageTextures() const { return images_; }

    /// Makes taps on `object` the ad's call to action. Fails when the ad is destroyed or the
    /// object has nothing the pointer can hit (no raycast-target graphic, no collider).
    bool registerCallToAction(GameObject* object);
    /// Releases the ad; registrations end. A second call does nothing.
    void destroy();
    bool isDestroyed() const { return destroyed_; }
    /// Taps on the registered call to action so far.
    int clicks() const { return clicks_; }
    void fields(Fields& f);

private:
    void unregister();

    std::string headline_, body_, callToAction_;
    std::shared_ptr<Texture2D> icon_;
    std::vector<std::shared_ptr<Texture2D>> images_;
    Ref<Button> callToActionButton_;
    ListenerId clickListener_ = 0;
    int clicks_ = 0;
    bool destroyed_ = false;
};

/// The older app-install native format. The sandbox's loaders do not serve it.
struct AdmobNativeAppInstallAd {
    std::string headline, body, callToAction, store, price;
    double starRating = 0;
    void fields(Fields& f);
};

/// Loads native ads of the formats its builder asked for.
class AdmobNativeAdLoader : public std::enable_shared_from_this<AdmobNativeAdLoader> {
public:
    class Builder;

    AdSdkEvent<std::shared_ptr<AdmobUnifiedNativeAd>> OnNativeAdLoaded;
    AdSdkEvent<std::string> OnAdFailedToLoad;

    /// One load; the loader keeps itself alive until it has answered.
    void loadAd(const AdmobRequest& request);
    const std::string& adUnitId() const { return adUnitId_; }
    bool servesUnifiedNativeAds() const { return unified_; }

private:
    std::string adUnitId_;
    bool unified_ = false;
};

class AdmobNativeAdLoader::Builder {
public:
    explicit Builder(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    Builder& unifiedNativeAdsOnly() {
        unified_ = true;
        return *this;
    }
    std::shared_ptr<AdmobNativeAdLoader> build() const;

private:
    std::string adUnitId_;
    bool unified_ = false;
};

}  // namespace ovalune
