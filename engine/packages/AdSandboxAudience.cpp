// AdSandboxAudience: loads and shows through the sandbox with the Audience Network callbacks.
#include "engine/packages/AdSandboxAudience.h"

#include "engine/core/GameObject.h"
#include "engine/core/MoreFieldCodecs.h"
#include "engine/packages/AdSandboxNative.h"
#include "engine/ui/Button.h"

namespace ovalune {

namespace {
// Simulates loading and showing of interstitial, rewarded and native ads through callbacks handed
// to the current sandbox. Loads hold the ad weakly, so an ad the game has dropped gets no answer,
// while shows copy the closing handlers, so these still run after the ad is disposed. A native ad
// passes through a load, a media download and drawing into its registered views. Views may be
// registered before or after the download, and the impression waits for both.
constexpr const char* kNet = "audience";
constexpr const char* kLabel = "Audience Network";
constexpr Color kNativeTint{0.23f, 0.35f, 0.75f, 1};

template <class Ad>
void load(const std::shared_ptr<Ad>& ad, const std::string& placement, bool rewarded) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) return;
    std::weak_ptr<Ad> weak = ad;
    sb->simulateLoad(kNet, placement, rewarded, [weak](bool filled) {
        auto self = weak.lock();
        if (!self || !self->isValid()) return;
        if (filled) {
            // Marked before the event, so an adDidLoad handler can call show at once and pass its
            // isAdValid test.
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
    // The previous ad stops being showable when the reload starts, not when its answer arrives.
    loaded_ = false;
    load(shared_from_this(), placementId_, false);
}

bool AudienceInterstitialAd::show() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || !isAdValid()) return false;
    auto keep = shared_from_this();  // the impression handler may drop the owner's reference
    // Showing spends the ad: a second show without another filled load returns false.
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
                    // "finished" raises complete and then close, "failed" raises the error and
                    // then close, and any other outcome raises close alone, so no reward is
                    // reported.
                    if (outcome == "finished") complete.raise();
                    if (outcome == "failed") fail.raise("Video playback failed");
                    close.raise();
                });
    adWillLogImpression.raise();
    return true;
}

std::shared_ptr<AudienceNativeAd> AudienceNativeAd::create(const std::string& placementId) {
    auto ad = std::make_shared<AudienceNativeAd>();
    ad->placementId_ = placementId;
    // viewOwner_ is an id issued by this sandbox, so later calls check that the same sandbox is
    // still current before they use it.
    ad->sandbox_ = AdSandbox::current();
    if (ad->sandbox_) ad->viewOwner_ = ad->sandbox_->newNativeOwner();
    return ad;
}

AudienceNativeAd::~AudienceNativeAd() {
    unregisterClicks();
    // The pointer is compared before it is followed, because the sandbox may have ended before the
    // ad.
    if (sandbox_ && sandbox_ == AdSandbox::current()) sandbox_->dropNativeViews(viewOwner_);
}

void AudienceNativeAd::registerOwner(GameObject* owner) {
    owner_ = owner;
    ownerSet_ = true;
}

// An ad that never had an owner registered counts as alive. ownerSet_ tells that case from an
// owner that is gone, since both leave owner_ null; registering null therefore silences the
// callbacks.
bool AudienceNativeAd::ownerAlive() const { return !ownerSet_ || owner_.get() != nullptr; }

void AudienceNativeAd::loadAd() {
    AdSandbox* sb = AdSandbox::current();
    if (disposed_ || !sb || sb != sandbox_) return;
    sb->dropNativeViews(viewOwner_);
    // watching_ is left alone: a poll that is still running carries on and picks up the new load's
    // media.
    loaded_ = mediaDownloaded_ = impressionLogged_ = false;
    const std::uint64_t seq = ++loadSeq_;  // a newer load makes this one's answer stale
    AdSandboxNetwork n = sb->network(kNet);
    // An empty placement is reported ahead of a missing fill, and an empty string here means the
    // load succeeds. The settings in n are those at the time of the call, for the media step too.
    std::string error = placementId_.empty() ? "Invalid placement id" : !n.nativeFills ? "No fill" : "";
    std::weak_ptr<AudienceNativeAd> weak = weak_from_this();
    sb->post(n.latency, [weak, seq, error, n] {
        auto self = weak.lock();
        AdSandbox* sandbox = AdSandbox::current();
        // A disposed ad, a newer load or a lost owner ends the answer silently, without a failure
        // callback. After two loads from a fresh ad the first answer holds 1 against a loadSeq_ of
        // 2 and stops here.
        if (!self || self->disposed_ || seq != self->loadSeq_ || !self->ownerAlive() || !sandbox) return;
        if (!error.empty()) {
            // The handler is copied before it is called, here and for the other callbacks, because
            // it may call dispose, which clears the member and would destroy the function while it
            // runs.
            if (auto fail = self->nativeAdDidFailWithError) fail(error);
            return;
        }
        AdSandboxCreative c = AdSandboxNative::nextCreative(*sandbox, kNativeTint, 1);
        self->advertiserName_ = c.advertiser;
        self->socialContext_ = c.socialContext;
        self->body_ = c.body;
        self->sponsored_ = "Sponsored";
        self->callToAction_ = c.callToAction;
        self->icon_ = c.icon;
        // front needs at least one image, which the count of 1 passed to nextCreative provides.
        self->media_ = c.images.front();
        self->loaded_ = true;
        // Texts, icon and loaded_ are set by now, so the handler can lay out the ad, but
        // mediaDownloaded_ is still false and the views stay undrawn.
        if (auto loaded = self->nativeAdDidLoad) loaded();
        // With media downloads off the ad stays valid and takes taps, but its views are not drawn
        // and no impression is logged.
        if (!n.nativeMediaDownloads) return;
        sandbox->post(n.nativeMediaSeconds, [weak, seq] {
            auto ad = weak.lock();
            if (!ad || ad->disposed_ || seq != ad->loadSeq_ || !ad->ownerAlive()) return;
            // Set before showViews, which returns early without it.
            ad->mediaDownloaded_ = true;
            ad->showViews();
            if (auto media = ad->nativeAdDidDownloadMedia) media();
        });
    });
}

void AudienceNativeAd::registerViewsForInteraction(GameObject* mediaView, GameObject* callToAction,
                                                   GameObject* iconView) {
    if (disposed_) return;
    mediaView_ = mediaView;
    iconView_ = iconView;
    callToActionView_ = callToAction;
    // The earlier listener goes first, so registering again does not report one tap twice.
    unregisterClicks();
    if (Button* button = callToAction ? callToAction->getComponent<Button>() : nullptr) {
        std::weak_ptr<AudienceNativeAd> weak = weak_from_this();
        clickButton_ = button;
        // The button's listener holds the ad weakly, so a button that outlives the ad does not
        // keep it alive. Taps before a filled load are ignored by the isAdValid test.
        clickListener_ = button->onClick.addListener([weak] {
            auto self = weak.lock();
            if (!self || !self->isAdValid() || !self->ownerAlive()) return;
            if (auto click = self->nativeAdDidClick) click();
        });
    }
    showViews();
    watchImpression();
}

// Called both on registration and after the download; whichever comes second draws. The icon waits
// for the media as well, although the load has already supplied it.
void AudienceNativeAd::showViews() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || sb != sandbox_ || disposed_ || !mediaDownloaded_) return;
    if (mediaView_) sb->showNativeView({viewOwner_, kLabel, mediaView_, media_});
    if (iconView_) sb->showNativeView({viewOwner_, kLabel, iconView_, icon_});
}

// The impression counts once the media is on screen: the first frame the media view shows it.
void AudienceNativeAd::watchImpression() {
    AdSandbox* sb = AdSandbox::current();
    // One poll at a time, and one impression per load. After an impression is logged, a reload
    // clears impressionLogged_ but starts no poll, so the views must be registered again for the
    // next impression.
    if (!sb || watching_ || impressionLogged_) return;
    watching_ = true;
    std::weak_ptr<AudienceNativeAd> weak = weak_from_this();
    // The function posts itself again, so it captures itself only weakly; a strong capture would
    // form a cycle that is never freed. The posted task owns it between runs, and it goes away
    // once a run ends without posting another.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [weak, weakPoll = std::weak_ptr<std::function<void()>>(poll)] {
        auto self = weak.lock();
        if (!self || self->disposed_ || !self->ownerAlive()) return;
        GameObject* view = self->mediaView_.get();
        // A view that is missing or inactive does not end the poll, so registering or activating
        // it later still leads to the impression.
        if (self->mediaDownloaded_ && view && view->activeInHierarchy()) {
            self->watching_ = false;
            self->impressionLogged_ = true;
            if (auto impression = self->nativeAdWillLogImpression) impression();
            return;
        }
        AdSandbox* sandbox = AdSandbox::current();
        if (auto again = weakPoll.lock(); again && sandbox) sandbox->post(0, [again] { (*again)(); });
    };
    sb->post(0, [poll] { (*poll)(); });
}

void AudienceNativeAd::unregisterClicks() {
    // The listener id belongs to this button, so the two are kept and cleared together. Calling
    // this with nothing registered is harmless.
    if (Button* button = clickButton_.get()) button->onClick.removeListener(clickListener_);
    clickButton_ = nullptr;
    clickListener_ = 0;
}

void AudienceNativeAd::dispose() {
    if (disposed_) return;
    // Set before the clean-up so that repeated calls return early, and pending load, media and
    // poll tasks stop when they next run.
    disposed_ = true;
    loaded_ = false;
    unregisterClicks();
    if (sandbox_ && sandbox_ == AdSandbox::current()) sandbox_->dropNativeViews(viewOwner_);
    // The handlers hold the game's component: let them go with the ad.
    nativeAdDidLoad = nullptr;
    nativeAdDidDownloadMedia = nullptr;
    nativeAdDidFailWithError = nullptr;
    nativeAdWillLogImpression = nullptr;
    nativeAdDidClick = nullptr;
}

// ---- fields ----

void AudienceAdBase::fields(Fields& f) {
    f("placementId", placementId_);
    f("loaded", loaded_);
    f("disposed", disposed_);
}

void AudienceNativeAd::fields(Fields& f) {
    f("placementId", placementId_);
    f("owner", owner_);
    f("ownerSet", ownerSet_);
    f("loaded", loaded_);
    f("loading", loading_);
    f("mediaDownloaded", mediaDownloaded_);
    f("disposed", disposed_);
    f("impressionLogged", impressionLogged_);
    f("watching", watching_);
    f("advertiserName", advertiserName_);
    f("socialContext", socialContext_);
    f("body", body_);
    f("sponsored", sponsored_);
    f("callToAction", callToAction_);
    f("media", media_);
    f("icon", icon_);
    f("mediaView", mediaView_);
    f("iconView", iconView_);
    f("callToActionView", callToActionView_);
    f("clickButton", clickButton_);
    f("clickListener", clickListener_);
    f("viewOwner", viewOwner_);
    f("loadSeq", loadSeq_);
}

}  // namespace ovalune
