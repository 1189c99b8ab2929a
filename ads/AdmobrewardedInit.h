// AdmobrewardedInit: the AdMob rewarded adapter on the SDK's shared rewarded-video object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/packages/AdSandboxAdmob.h"

namespace ovalune {

class AdsSequence;
class Fields;

class AdmobrewardedInit {
public:
    explicit AdmobrewardedInit(AdsSequence&) {}
    ~AdmobrewardedInit();

    std::shared_ptr<AdmobRewardedVideo> rewarded;
    std::string adID;

    /// Its state, for the hub's field visitor (SDK objects read as records of theirs).
    void fields(Fields& f);

    void initialize(const std::string& id);
    void Requestrewarded(const std::string& adUnitId);
    bool ShowAdmob();
    void Loadreward();

    void HandlerewardedLoaded();
    void HandlerewardedFailedToLoad(const std::string& message);
    void HandlerewardedOpened();
    void HandleRewardBasedVideoRewarded();
    void HandlerewardedClosed();
    void HandlerewardedLeftApplication();

private:
    AdmobRequest freshRequest() const;
    // The shared object outlives this adapter: its subscriptions are taken back on destruction.
    struct Subscription {
        std::weak_ptr<AdmobRewardedVideo> video;
        int ids[6];
    };
    std::vector<Subscription> subscriptions_;
};

}  // namespace ovalune
