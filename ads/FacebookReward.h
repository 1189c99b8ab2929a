// FacebookReward: the Audience Network rewarded adapter; its complete callback raises the
// hub's completion event.
#pragma once

#include <memory>
#include <string>

#include "engine/packages/AdSandboxAudience.h"

namespace ovalune {

class AdsSequence;
class Fields;

class FacebookReward {
public:
    explicit FacebookReward(AdsSequence& hub) : hub_(&hub) {}
    ~FacebookReward();

    std::shared_ptr<AudienceRewardedVideoAd> rewardedVideoAd;
    bool isLoaded = false;
    std::string Unit_id;

    /// Its state, for the hub's field visitor (SDK objects read as records of theirs).
    void fields(Fields& f);

    void initialize(const std::string& id);
    bool ShowReward();
    void Loadreward();

    void HandleRewardedVideoAdDidLoad();
    void HandleRewardedVideoAdDidFailWithError(const std::string&) {}
    void HandleRewardedVideoAdWillLogImpression();
    void HandleRewardedVideoAdDidClick() {}
    void HandlerewardedVideoAdDidClose() {}
    void HandlerewardedVideoAdComplete();

private:
    AdsSequence* hub_;
};

}  // namespace ovalune
