// AdSandboxAudience: sandbox of the Audience Network SDK - interstitial, rewarded-video and native
// ad objects.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/packages/AdSandbox.h"
#include "engine/ui/UIEvent.h"

namespace ovalune {

class Button;
class GameObject;
class Texture2D;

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
    /// The object's state; the object it is registered with is a plain pointer and is left out.
    void fields(Fields& f);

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

/// A native ad: the game lays out its texts; the SDK draws its media, icon and ad-choices badge
/// into the views registered for interaction. Callbacks run on the main thread, and only while
/// the object the ad was registered with lives; setting a callback replaces the previous one.
class AudienceNativeAd : public std::enable_shared_from_this<AudienceNativeAd> {
public:
    /// What the ad reads as in a log line.
    static constexpr const char* kTypeName = "AudienceNativeAd";

    static std::shared_ptr<AudienceNativeAd> create(const std::string& placementId);
    ~AudienceNativeAd();

    std::function<void()> nativeAdDidLoad;
    std::function<void()> nativeAdDidDownloadMedia;
    std::function<void(const std::string&)> nativeAdDidFailWithError;
    std::function<void()> nativeAdWillLogImpression;
    std::function<void()> nativeAdDidClick;

    const std::string& placementId() const { return placementId_; }
    /// The object whose life the callbacks follow: once it is gone they are no longer delivered.
    void registerOwner(GameObject* owner);
    void loadAd();
    /// The views the SDK draws into and takes taps on; any may be null.
    void registerViewsForInteraction(GameObject* mediaView, GameObject* callToAction, GameObject* iconView);

    bool isAdValid() const { return loaded_ && !disposed_; }
    bool mediaDownloaded() const { return mediaDownloaded_; }
    const std::string& advertiserName() const { return advertiserName_; }
    const std::string& socialContext() const { return socialContext_; }
    const std::string& body() const { return body_; }
    const std::string& sponsoredLabel() const { return sponsored_; }
    const std::string& callToAction() const { return callToAction_; }
    std::shared_ptr<Texture2D> media() const { return media_; }
    std::shared_ptr<Texture2D> icon() const { return icon_; }
    /// The sandbox's owner id of the views this ad draws.
    std::uint64_t viewOwner() const { return viewOwner_; }

    /// Releases the ad: its drawn views go, callbacks of a load still running are dropped.
    void dispose();
    bool isDisposed() const { return disposed_; }
    /// The ad's state (callbacks and the sandbox it came from are not values and are left out).
    void fields(Fields& f);

private:
    bool ownerAlive() const;
    void showViews();
    void watchImpression();
    void unregisterClicks();

    std::string placementId_;
    Ref<GameObject> owner_;
    bool ownerSet_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    bool mediaDownloaded_ = false;
    bool disposed_ = false;
    bool impressionLogged_ = false;
    bool watching_ = false;
    std::string advertiserName_, socialContext_, body_, sponsored_, callToAction_;
    std::shared_ptr<Texture2D> media_, icon_;
    Ref<GameObject> mediaView_, iconView_, callToActionView_;
    Ref<Button> clickButton_;
    ListenerId clickListener_ = 0;
    AdSandbox* sandbox_ = nullptr;  // the sandbox that made it; views are dropped only there
    std::uint64_t viewOwner_ = 0;
    std::uint64_t loadSeq_ = 0;
};

}  // namespace ovalune
