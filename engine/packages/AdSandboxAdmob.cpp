// AdSandboxAdmob: loads and shows through the sandbox with AdMob's callbacks.
#include "engine/packages/AdSandboxAdmob.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MoreFieldCodecs.h"
#include "engine/packages/AdSandboxNative.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace ovalune {

namespace {
// Acts out AdMob's ad objects on top of the sandbox. A full-screen ad has to load first: admobLoad
// sets loaded_ when the sandbox fills, show() uses it up, raises OnAdOpening and hands over to
// present(), whose end callback raises OnAdClosed. Native ads go through post() instead and reach
// the listener as a newly built ad object. Callbacks of full-screen ads hold weak pointers, so a
// dropped ad stays silent, while a native loader keeps itself alive until it has answered. Without
// a sandbox, loads and shows do nothing.
constexpr const char* kNet = "admob";
constexpr Color kNativeTint{0.18f, 0.55f, 0.32f, 1};
}

namespace detail {
// Interstitials and rewarded videos answer a load the same way: loaded, or "No fill". The ad
// may be gone by the time the answer comes.
template <class Ad>
void admobLoad(const std::shared_ptr<Ad>& ad, const std::string& adUnitId, bool rewarded) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) return;
    std::weak_ptr<Ad> weak = ad;
    sb->simulateLoad(kNet, adUnitId, rewarded, [weak](bool filled) {
        auto self = weak.lock();
        if (!self) return;
        if (filled) {
            // Set before the event is raised, so a listener can call show() straight from
            // OnAdLoaded.
            self->loaded_ = true;
            self->OnAdLoaded.raise();
        } else {
            // An empty ad unit id ends here too, because simulateLoad never fills it. loaded_ is
            // left as it was, so an ad loaded earlier can still be shown.
            self->OnAdFailedToLoad.raise("No fill");
        }
    });
}
}  // namespace detail

std::shared_ptr<AdmobInterstitialAd> AdmobInterstitialAd::create(const std::string& adUnitId) {
    // The ad must be owned by a shared_ptr, since loadAd calls shared_from_this, which throws
    // otherwise.
    auto ad = std::make_shared<AdmobInterstitialAd>();
    ad->adUnitId_ = adUnitId;
    return ad;
}

void AdmobInterstitialAd::loadAd(const AdmobRequest& request) {
    if (!AdSandbox::current()) return;
    request_ = request;
    detail::admobLoad(shared_from_this(), adUnitId_, false);
}

void AdmobInterstitialAd::show() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || !loaded_) return;
    loaded_ = false;  // an ad is shown once
    // loaded_ is already false here, so a listener that calls show() again from this event is
    // turned away.
    OnAdOpening.raise();
    std::weak_ptr<AdmobInterstitialAd> weak = weak_from_this();
    sb->present("AdMob", "interstitial", sb->network(kNet).showSeconds, "closed", [weak](const std::string&) {
        if (auto self = weak.lock()) self->OnAdClosed.raise();
    });
}

std::shared_ptr<AdmobRewardedVideo> AdmobRewardedVideo::instance() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) {
        // Callers get a usable object even without an engine; its loads and shows simply return.
        static auto detached = std::make_shared<AdmobRewardedVideo>();
        return detached;
    }
    // The sandbox keeps one object under this key, so code that loads and code that shows meet the
    // same loaded_ flag and listeners.
    return sb->shared<AdmobRewardedVideo>("admob.rewarded");
}

void AdmobRewardedVideo::loadAd(const AdmobRequest&, const std::string& adUnitId) {
    detail::admobLoad(shared_from_this(), adUnitId, true);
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
        // The reward comes before the close, so a close listener can already know whether it was
        // earned. Any other outcome, such as "skipped" or "closed", raises only OnAdClosed.
        if (outcome == "finished") self->OnAdRewarded.raise();
        self->OnAdClosed.raise();
    });
}

AdmobUnifiedNativeAd::AdmobUnifiedNativeAd(std::string headline, std::string body, std::string callToAction,
                                           std::shared_ptr<Texture2D> icon,
                                           std::vector<std::shared_ptr<Texture2D>> images)
    : headline_(std::move(headline)),
      body_(std::move(body)),
      callToAction_(std::move(callToAction)),
      icon_(std::move(icon)),
      images_(std::move(images)) {}

// The button can outlive the ad, so its listener is taken off here.
AdmobUnifiedNativeAd::~AdmobUnifiedNativeAd() { unregister(); }

bool AdmobUnifiedNativeAd::registerCallToAction(GameObject* object) {
    if (destroyed_ || !object) return false;
    const Graphic* graphic = object->getComponent<Graphic>();
    // The object must be able to receive a hit: a graphic that is a raycast target, or a 3D or 2D
    // collider.
    bool hittable = (graphic && graphic->raycastTarget) || object->getComponent<Collider>() ||
                    object->getComponent<Collider2D>();
    if (!hittable) return false;
    // Done only after the checks, so a refused object leaves the earlier registration in place.
    // Registering the same button again removes the old listener first, and one click counts once.
    unregister();
    if (Button* button = object->getComponent<Button>()) {
        std::weak_ptr<AdmobUnifiedNativeAd> weak = weak_from_this();
        callToActionButton_ = button;
        clickListener_ = button->onClick.addListener([weak] {
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            ++self->clicks_;
            Log::write("AdSandbox: AdMob native ad clicked");
        });
    }
    // An object without a Button is accepted too, but its clicks are not counted.
    return true;
}

void AdmobUnifiedNativeAd::unregister() {
    // With nothing registered get() is null, so this can run again after destroy(), as it does
    // from the destructor.
    if (Button* button = callToActionButton_.get()) button->onClick.removeListener(clickListener_);
    callToActionButton_ = nullptr;
    clickListener_ = 0;
}

void AdmobUnifiedNativeAd::destroy() {
    if (destroyed_) return;
    // Permanent: registerCallToAction returns false from now on.
    destroyed_ = true;
    unregister();
}

std::shared_ptr<AdmobNativeAdLoader> AdmobNativeAdLoader::Builder::build() const {
    // The settings are copied, so changing the builder later does not affect a loader already
    // built.
    auto loader = std::make_shared<AdmobNativeAdLoader>();
    loader->adUnitId_ = adUnitId_;
    loader->unified_ = unified_;
    return loader;
}

void AdmobNativeAdLoader::loadAd(const AdmobRequest&) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) return;
    AdSandboxNetwork n = sb->network(kNet);
    // The first reason that applies wins: with no format requested, an empty id is not mentioned.
    // Even these errors arrive after the latency, through the same event as "No fill".
    std::string error = !unified_            ? "No native ad format requested"
                        : adUnitId_.empty()  ? "Invalid ad unit id"
                        : !n.nativeFills     ? "No fill"
                                             : "";
    // Capturing self keeps the loader alive until the answer, even if the caller drops it right
    // after loadAd.
    sb->post(n.latency, [self = shared_from_this(), error, images = n.nativeImages] {
        AdSandbox* sandbox = AdSandbox::current();
        if (!error.empty() || !sandbox) {
            self->OnAdFailedToLoad.raise(error.empty() ? "Internal error" : error);
            return;
        }
        AdSandboxCreative c = AdSandboxNative::nextCreative(*sandbox, kNativeTint, images);
        auto ad = std::make_shared<AdmobUnifiedNativeAd>(c.headline, c.body, c.callToAction, c.icon, c.images);
        // The loader keeps no reference, so the ad is gone after this call unless a listener
        // stores the pointer.
        self->OnNativeAdLoaded.raise(ad);
    });
}

// ---- fields ----

void AdmobRequest::fields(Fields& f) {
    f("childDirected", childDirected);
    f("extras", extras);
}

void AdmobInterstitialAd::fields(Fields& f) {
    f("adUnitId", adUnitId_);
    f("request", request_);
    f("loaded", loaded_);
}

void AdmobRewardedVideo::fields(Fields& f) { f("loaded", loaded_); }

void AdmobUnifiedNativeAd::fields(Fields& f) {
    f("headline", headline_);
    f("body", body_);
    f("callToAction", callToAction_);
    f("icon", icon_);
    f("images", images_);
    f("callToActionButton", callToActionButton_);
    f("clickListener", clickListener_);
    f("clicks", clicks_);
    f("destroyed", destroyed_);
}

void AdmobNativeAppInstallAd::fields(Fields& f) {
    f("headline", headline);
    f("body", body);
    f("callToAction", callToAction);
    f("store", store);
    f("price", price);
    f("starRating", starRating);
}

}  // namespace ovalune
