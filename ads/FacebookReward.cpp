// FacebookReward: like the interstitial adapter, isLoaded follows the current ad object.
#include "ads/FacebookReward.h"

#include "ads/AdsSequence.h"
#include "ads/adAvailable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MoreFieldCodecs.h"

namespace ovalune {

// Holds one rewarded video at a time and publishes its readiness through
// adAvailable::FbRewardLoaded. initialize replaces the ad object and starts its load; a miss, a
// readiness check that finds nothing loaded, and a logged impression all go through it again.
// Watching to the end is reported to the hub, separately from closing.
FacebookReward::~FacebookReward() {
    if (rewardedVideoAd) rewardedVideoAd->dispose();
}

void FacebookReward::initialize(const std::string& id) {
    Unit_id = id;
    if (rewardedVideoAd) rewardedVideoAd->dispose();
    isLoaded = false;
    rewardedVideoAd = AudienceRewardedVideoAd::create(id);
    rewardedVideoAd->registerForAdInteraction(&hub_->gameObject());
    rewardedVideoAd->adDidLoad.add([this] { HandleRewardedVideoAdDidLoad(); });
    rewardedVideoAd->adDidFailWithError.add([this](const std::string& e) { HandleRewardedVideoAdDidFailWithError(e); });
    rewardedVideoAd->adWillLogImpression.add([this] { HandleRewardedVideoAdWillLogImpression(); });
    rewardedVideoAd->adDidClick.add([this] { HandleRewardedVideoAdDidClick(); });
    rewardedVideoAd->adDidClose.add([this] { HandlerewardedVideoAdDidClose(); });
    rewardedVideoAd->rewardedVideoAdComplete.add([this] { HandlerewardedVideoAdComplete(); });
    rewardedVideoAd->loadAd();
}

bool FacebookReward::ShowReward() {
    if (!isLoaded) {
        initialize(Unit_id);
        return false;
    }
    Log::write("2");
    if (rewardedVideoAd) rewardedVideoAd->show();
    return true;
}

void FacebookReward::Loadreward() {
    if (!isLoaded) {
        initialize(Unit_id);
        adAvailable::FbRewardLoaded = false;
        // True here only if the load finished inside initialize. Otherwise the shared flag stays
        // false until a later call: the first call starts the load, the callback sets isLoaded,
        // and the second call publishes true.
        if (!isLoaded) return;
    }
    adAvailable::FbRewardLoaded = true;
}

void FacebookReward::HandleRewardedVideoAdDidLoad() { isLoaded = true; }

void FacebookReward::HandleRewardedVideoAdWillLogImpression() { initialize(Unit_id); }

// Goes through the static hub instance, not hub_; with none set, the completion is dropped.
void FacebookReward::HandlerewardedVideoAdComplete() {
    if (AdsSequence::instance) AdsSequence::instance->onRewardedVideoAdCompleted();
}

void FacebookReward::fields(Fields& f) {
    f("rewardedVideoAd", rewardedVideoAd);
    f("isLoaded", isLoaded);
    f("Unit_id", Unit_id);
}

}  // namespace ovalune
