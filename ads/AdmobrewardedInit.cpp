// AdmobrewardedInit: loads at set-up, on a miss and as soon as a video opens; the reward
// callback raises the hub's completion event.
#include "ads/AdmobrewardedInit.h"

#include "ads/AdsSequence.h"
#include "ads/adAvailable.h"
#include "engine/core/Log.h"
#include "engine/core/MoreFieldCodecs.h"

namespace ovalune {

// Connects the hub to the one rewarded-video object that the AdMob SDK shares. initialize must
// come first: it stores the unit id that every later load needs, fetches the object and subscribes
// six handlers, whose ids the destructor uses to detach them. ShowAdmob reports whether a video
// was shown, while Loadreward keeps the shared adAvailable flag in step with what is ready.
AdmobrewardedInit::~AdmobrewardedInit() {
    for (auto& s : subscriptions_) {
        auto v = s.video.lock();
        if (!v) continue;
        // The indices follow the order in which initialize fills ids; a change in one place has to
        // be made in the other.
        v->OnAdLoaded.remove(s.ids[0]);
        v->OnAdFailedToLoad.remove(s.ids[1]);
        v->OnAdOpening.remove(s.ids[2]);
        v->OnAdRewarded.remove(s.ids[3]);
        v->OnAdClosed.remove(s.ids[4]);
        v->OnAdLeavingApplication.remove(s.ids[5]);
    }
}

AdmobRequest AdmobrewardedInit::freshRequest() const {
    return AdmobRequest::Builder().tagForChildDirectedTreatment(false).addExtra("color_bg", "9B30FF").build();
}

void AdmobrewardedInit::initialize(const std::string& id) {
    adID = id;
    // Has to come before the subscriptions, because it sets `rewarded`, which they dereference.
    Requestrewarded(id);
    // Subscribed on every initialise, as the SDK's shared object keeps what it had.
    Subscription s{rewarded, {}};
    s.ids[0] = rewarded->OnAdLoaded.add([this] { HandlerewardedLoaded(); });
    s.ids[1] = rewarded->OnAdFailedToLoad.add([this](const std::string& m) { HandlerewardedFailedToLoad(m); });
    s.ids[2] = rewarded->OnAdOpening.add([this] { HandlerewardedOpened(); });
    s.ids[3] = rewarded->OnAdRewarded.add([this] { HandleRewardBasedVideoRewarded(); });
    s.ids[4] = rewarded->OnAdClosed.add([this] { HandlerewardedClosed(); });
    s.ids[5] = rewarded->OnAdLeavingApplication.add([this] { HandlerewardedLeftApplication(); });
    // Each call adds an entry: after two calls the destructor has 2 x 6 = 12 handlers to remove.
    subscriptions_.push_back(s);
}

void AdmobrewardedInit::Requestrewarded(const std::string& adUnitId) {
    rewarded = AdmobRewardedVideo::instance();
    rewarded->loadAd(freshRequest(), adUnitId);
}

bool AdmobrewardedInit::ShowAdmob() {
    if (!rewarded) return false;
    if (rewarded->isLoaded()) {
        rewarded->show();
        return true;
    }
    rewarded->loadAd(freshRequest(), adID);
    return false;
}

// Does not wait for a load. With no video ready, a call starts one and sets the flag to false; a
// later call that finds the video ready sets it to true.
void AdmobrewardedInit::Loadreward() {
    if (!rewarded || !rewarded->isLoaded()) {
        Requestrewarded(adID);
        adAvailable::AdmobRewardLoaded = false;
    }
    // `rewarded` cannot be null here unless instance() returned null, since the branch above
    // fetches it when it is missing.
    if (rewarded->isLoaded()) adAvailable::AdmobRewardLoaded = true;
}

void AdmobrewardedInit::HandlerewardedLoaded() { Log::write("HandlerewardedLoaded event received"); }

void AdmobrewardedInit::HandlerewardedFailedToLoad(const std::string& message) {
    Log::write("HandlerewardedFailedToLoad event received with message: " + message);
}

void AdmobrewardedInit::HandlerewardedOpened() {
    Log::write("HandlerewardedOpened event received");
    if (rewarded) rewarded->loadAd(freshRequest(), adID);
}

// Tied to the reward event and not to closing, so a video closed without a reward completes
// nothing. With no hub the event is dropped.
void AdmobrewardedInit::HandleRewardBasedVideoRewarded() {
    if (AdsSequence::instance) AdsSequence::instance->onRewardedVideoAdCompleted();
}

void AdmobrewardedInit::HandlerewardedClosed() { Log::write("HandlerewardedClosed event received"); }

void AdmobrewardedInit::HandlerewardedLeftApplication() { Log::write("HandlerewardedLeftApplication event received"); }

void AdmobrewardedInit::fields(Fields& f) {
    f("rewarded", rewarded);
    f("adID", adID);
}

}  // namespace ovalune
