// Rewarded readiness refresh, the ad buttons, and the sandbox configuration sources.
#include <gtest/gtest.h>

#include <fstream>

#include "ads/Ad.h"
#include "ads/LoadRewarded.h"
#include "ads/adAvailable.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "tests/ads/AdsTestSupport.h"

namespace ovalune::test {
namespace {

// Follows a rewarded video's readiness from the sandbox networks to a menu button, then checks an
// ad button's online test and the sandbox's JSON settings. The rewarded tests share one scene
// object carrying the button, the availability flags and the refresher, built after the networks
// are configured and the adapters initialised. Simulated time then drives the refresh, and the
// tests read the static flags and the button's state. The sandbox tests restart the engine
// instead, because the settings file is named in its start configuration.
class RewardedFlow : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        setNetwork("unityads", false, false);  // its refresh asks the default placement first
        setNetwork("audience", true, false);
        initAdapters();
        loadBuilt("Menu", [] {
            auto& g = GameObject::create("WatchVideo");
            g.addComponent<Button>();
            g.addComponent<adAvailable>();
            g.addComponent<LoadRewarded>();
        });
        button = GameObject::find("WatchVideo")->getComponent<Button>();
    }
    Button* button = nullptr;
};

TEST_F(RewardedFlow, RefreshAfterFiveSecondsEnablesTheButton) {
    // Stops half a second short of the refresh; the further 1.0 s makes 5.5 s, so the two checks
    // bracket the five-second mark.
    runFor(4.5);
    EXPECT_FALSE(adAvailable::AdmobRewardLoaded);
    EXPECT_FALSE(button->interactable());
    runFor(1.0);
    EXPECT_TRUE(adAvailable::AdmobRewardLoaded);
    EXPECT_FALSE(adAvailable::UnityRewardLoaded);
    EXPECT_TRUE(button->interactable());
    // Watching the video does not clear the flag.
    hub->ShowRewardedAds(3);
    // Brings the total to 11.5 s, past the ten-second mark too, so the flag has to survive a later
    // refresh as well as the video.
    runFor(6.0);
    EXPECT_TRUE(adAvailable::AdmobRewardLoaded);
}

TEST_F(RewardedFlow, NoRefreshWhileTimeScaleIsZero) {
    Time::setTimeScale(0);
    runFor(10.0);
    EXPECT_FALSE(adAvailable::AdmobRewardLoaded);
    // The scale is static state. The check above is an EXPECT, so its failure would not skip this
    // reset.
    Time::setTimeScale(1);
}

TEST_F(RewardedFlow, OfflineRunsNoRefreshAndKeepsTheButton) {
    hub->NoInternet = true;
    // The button would otherwise be off before a refresh, and a run that wrongly switched it off
    // could not be told from one that left it alone.
    button->setInteractable(true);
    runFor(11.0);
    EXPECT_FALSE(adAvailable::AdmobRewardLoaded);
    EXPECT_TRUE(button->interactable());
}

TEST_F(AdsFixture, AdButtonAsksOnlyWhenOnline) {
    initAdapters();
    hub->InspectorInterstitialAdsInit({"UNITYADS"}, 4);
    loadBuilt("Loading", [] {
        auto& g = GameObject::create("AdButton");
        g.addComponent<Button>();
        g.addComponent<Ad>().argu = 4;
    });
    Button* b = GameObject::find("AdButton")->getComponent<Button>();
    hub->NoInternet = true;
    b->onClick.invoke();
    EXPECT_FALSE(sandbox->screen());
    hub->NoInternet = false;
    b->onClick.invoke();
    ASSERT_TRUE(sandbox->screen());
    EXPECT_EQ(sandbox->screen()->network, "UNITYADS");
}

class SandboxConfig : public EngineHarness {};

TEST_F(SandboxConfig, SettingFileOverridesAndMalformedKeepsPrevious) {
    auto good = dataDir() / "good.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // start reads it.
    std::ofstream(good) << R"({"networks": {"audience": {"fills": false, "latency": 2}}})";
    start({"ads.sandbox=" + good.string()});
    AdSandboxNetwork n = AdSandbox::current()->network("audience");
    EXPECT_FALSE(n.fills);
    EXPECT_FLOAT_EQ(n.latency, 2.0f);
    EXPECT_TRUE(AdSandbox::current()->network("admob").fills);

    auto bad = dataDir() / "bad.json";
    std::ofstream(bad) << R"({"networks": {"audience": {"fills": false, "rewardedOutcome": "maybe"}}})";
    start({"ads.sandbox=" + bad.string()});
    // The valid "fills": false beside the bad outcome is dropped too: one bad value rejects the
    // whole file.
    EXPECT_TRUE(AdSandbox::current()->network("audience").fills);
    bool logged = false;
    for (const auto& l : Log::lines()) logged |= l.find("AdSandbox: malformed configuration") == 0;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace ovalune::test
