// Interstitial adapters: AdMob reloads on a miss and after a close; AppLovin waits for its
// preload; sandbox callbacks posted from another thread run on the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "ads/AdmobInit.h"
#include "ads/ApplovinInit.h"
#include "tests/ads/AdsTestSupport.h"

namespace ovalune::test {
namespace {

int count(const std::string& line) {
    int n = 0;
    for (const auto& l : Log::lines()) n += l == line;
    return n;
}

TEST_F(AdsFixture, AdmobMissStartsALoadAndCloseLoadsAgain) {
    initAdapters();
    Log::clear();
    hub->admob->RequestInterstitial("unit");
    EXPECT_FALSE(hub->admob->ShowAdmob());  // nothing loaded yet: a load starts
    runFor(0.3);
    EXPECT_GE(count("HandleInterstitialLoaded event received"), 1);
    EXPECT_TRUE(hub->admob->ShowAdmob());
    EXPECT_TRUE(logged("HandleInterstitialOpened event received"));
    Log::clear();
    runFor(1.0);  // closes by itself, then loads without any show request
    EXPECT_EQ(count("HandleInterstitialClosed event received"), 1);
    EXPECT_EQ(count("HandleInterstitialLoaded event received"), 1);
    EXPECT_TRUE(hub->admob->interstitial->isLoaded());
}

TEST_F(AdsFixture, AdmobEmptyIdNeverFills) {
    initAdapters();
    hub->admob->RequestInterstitial("");
    runFor(0.3);
    EXPECT_TRUE(logged("HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_FALSE(hub->admob->ShowAdmob());
}

TEST_F(AdsFixture, ApplovinFalseUntilPreloadedAndNoPreloadAfterShow) {
    hub->AdsIdsInit({"a", "b", "c", "d", "lovin"});
    EXPECT_FALSE(hub->applovin->ShowInterstitial());
    runFor(0.3);
    EXPECT_TRUE(hub->applovin->ShowInterstitial());
    runFor(2.0);
    EXPECT_FALSE(hub->applovin->ShowInterstitial());
}

TEST_F(AdsFixture, CallbackPostedFromAnotherThreadRunsOnMainThread) {
    std::thread::id ranOn;
    std::thread t([&] { sandbox->post(0.0f, [&] { ranOn = std::this_thread::get_id(); }); });
    t.join();
    EXPECT_EQ(ranOn, std::thread::id());  // nothing runs outside a frame
    frames(1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace ovalune::test
