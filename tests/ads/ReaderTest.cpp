// Reader: the remote ad list fetched from a real HTTP server on loopback, and every way it can go wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <map>
#include <thread>
#include <tuple>

#include "ads/AdsSequence.h"
#include "ads/Reader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/SettingsStore.h"
#include "engine/packages/AdSandboxStartApp.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/LoopbackHttpServer.h"

namespace ovalune::test {
namespace {

using Attrs = std::vector<std::pair<std::string, std::string>>;

Attrs fullIds() {
    return {{"MainMenu", "ADMOBINTERSTITIAL,UNITYADS,FACEBOOKINTERSTITIAL"},
            {"OnSuccess", "ADMOBINTERSTITIAL, UNITYADS"},  // the blank makes the second piece unknown
            {"OnFailure", "UNITYADS,"},                   // the trailing comma adds an entry
            {"LoadingScene1", "APPLOVININTERSTITIAL"},
            {"onReward", "FACEBOOKREWARDED,ADMOBREWARDEDVIDEO"},
            {"onNative", "AdmobNative"},
            {"AdmobInterstitialAdUnitID", "id-0"},
            {"AdmobRewardedVideoAdUnitID", "id-1"},
            {"AdmobBannerAdUnitID", "id-2"},
            {"AdmobNativeAdUnitID", "id-3"},
            {"ApplovinID", "id-4"},
            {"UnityadsAppID", "id-5"},
            {"StartappApplicationId", "id-6"},
            {"FacebookInterstitialUnitId", "id-7"},
            {"FacebookRewardedUnitId", "id-8"},
            {"FacebookNativeId", "id-9"},
            {"FacebookBannerId", "id-10"},
            {"ChartboostAppID", "id-11"},
            {"ChartboostAppSignature", "id-12"}};
}

std::string idsElement(const Attrs& attrs, const std::string& without = "") {
    std::string s = "<IDs";
    for (const auto& [k, v] : attrs)
        if (k != without) s += " " + k + "=\"" + v + "\"";
    return s + "/>";
}

using I = MyInterstitialAdsMediation;

class ReaderTest : public EngineHarness {
protected:
    static void SetUpTestSuite() { server_ = new LoopbackHttpServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        EngineHarness::SetUp();
        ASSERT_TRUE(server_->ready()) << "python3 http.server did not start";
    }

    /// Restarts the engine with `config` and loads a start scene holding the hub and the Reader.
    void runStartScene(std::vector<std::string> config) {
        start(std::move(config));
        loadBuilt("Start", [] {
            GameObject& go = GameObject::create("Ads");
            go.addComponent<AdsSequence>();
            go.addComponent<Reader>();
        });
    }
    std::vector<std::string> online(const std::string& bundle, const std::string& server = "") {
        return {"ads.server=" + (server.empty() ? server_->base() : server), "app.bundleId=" + bundle,
                "net.reachability=lan"};
    }
    /// Steps frames (with real time passing for the download) until `done` or `limitMs`.
    bool frameUntil(const std::function<bool()>& done, int limitMs = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < end) {
            frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool loggedStarting(const std::string& prefix) const {
        for (const auto& l : logLines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    AdsSequence& hub() { return *AdsSequence::instance; }
    std::optional<std::vector<I>> interstitials(int slot) {
        return hub().scenesArray[slot].interstialScene->interstitialAndVideoDetails;
    }
    SettingsStore& store() { return SettingsStore::current(); }
    Reader& reader() { return *findObjectOfType<Reader>(); }

    static LoopbackHttpServer* server_;
};

LoopbackHttpServer* ReaderTest::server_ = nullptr;

TEST_F(ReaderTest, ServedDocumentSetsListsStoresIdentifiersAndLastElementWins) {
    Attrs first = fullIds();
    first[0].second = "STARTAPPINTERSTITIAL";
    first[6].second = "first-0";
    server_->put("AdsXML/test.good.xml",
                 "<?xml version=\"1.0\"?>\n<AnyRoot>" + idsElement(first) + idsElement(fullIds()) + "</AnyRoot>");
    runStartScene(online("test.good"));
    EXPECT_EQ(reader().url, server_->base() + "AdsXML/test.good.xml");
    ASSERT_TRUE(frameUntil([&] { return store().hasKey("ID_0") && logged("id-0"); })) << lastLog();

    EXPECT_FALSE(hub().NoInternet);
    EXPECT_NE(server_->requestLog().find("GET /AdsXML/test.good.xml"), std::string::npos);
    EXPECT_TRUE(logged("first-0"));  // each element is applied in full, in turn
    // Adapters are initialised once per element, and they exist by then (the wait spans a frame).
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "AdmobInit"), 2);
    EXPECT_FALSE(loggedStarting("AdsSequence: identifiers arrived before the adapters exist"));
    EXPECT_EQ(interstitials(0), (std::vector<I>{I::ADMOBINTERSTITIAL, I::UNITYADS, I::FACEBOOKINTERSTITIAL}));
    EXPECT_EQ(interstitials(1), (std::vector<I>{I::ADMOBINTERSTITIAL, I::FACEBOOKINTERSTITIAL}));
    EXPECT_EQ(interstitials(2), (std::vector<I>{I::UNITYADS, I::FACEBOOKINTERSTITIAL}));
    EXPECT_EQ(interstitials(4), (std::vector<I>{I::APPLOVININTERSTITIAL}));
    EXPECT_EQ(hub().scenesArray[3].rewardedScene->RewardedVideoDetails,
              (std::vector<MyRewardedVideoAdsMediation>{MyRewardedVideoAdsMediation::FACEBOOKREWARDED,
                                                        MyRewardedVideoAdsMediation::ADMOBREWARDEDVIDEO}));
    EXPECT_EQ(hub().scenesArray[3].nativeAdScene->NativeDetails,
              (std::vector<MyNativeAdsMediation>{MyNativeAdsMediation::AdmobNative}));

    const AdNetworkIDs& ids = hub().AdIdList;
    EXPECT_EQ(ids.AdmobInterstitialAdUnitID, "id-0");
    EXPECT_EQ(ids.AdmobRewardedVideoAdUnitID, "id-1");
    EXPECT_EQ(ids.AdmobNativeAdUnitID, "id-3");
    EXPECT_EQ(ids.ApplovinID, "id-4");
    EXPECT_EQ(ids.UnityadsAppID, "id-5");
    EXPECT_EQ(ids.StartappApplicationId, "id-6");
    EXPECT_EQ(ids.FacebookInterstitialUnitId, "id-7");
    EXPECT_EQ(ids.FacebookRewardedUnitId, "id-8");
    EXPECT_EQ(ids.FacebookNativeId, "id-9");
    EXPECT_EQ(ids.AdmobBannerAdUnitID, "");  // slot 2 goes to the store only
    for (int p = 0; p <= 12; ++p) EXPECT_EQ(store().getString("ID_" + std::to_string(p)), "id-" + std::to_string(p));
    for (int p : {13, 14}) {
        EXPECT_TRUE(store().hasKey("ID_" + std::to_string(p)));
        EXPECT_EQ(store().getString("ID_" + std::to_string(p), "x"), "");
    }

    // A later run whose download fails uses what this one stored and does not rewrite it.
    Log::clear();
    runStartScene(online("test.absent"));
    ASSERT_TRUE(frameUntil([&] { return logged("Error"); })) << lastLog();
    EXPECT_EQ(hub().AdIdList.AdmobInterstitialAdUnitID, "id-0");
    EXPECT_EQ(hub().AdIdList.FacebookNativeId, "id-9");
    EXPECT_EQ(store().getString("ID_2"), "id-2");
    EXPECT_TRUE(interstitials(0).has_value());
}

TEST_F(ReaderTest, ServedDocumentInitialisesTheAdaptersInOrder) {
    server_->put("AdsXML/test.order.xml", "<R>" + idsElement(fullIds()) + "</R>");
    runStartScene(online("test.order"));
    ASSERT_TRUE(frameUntil([&] { return store().hasKey("ID_0"); })) << lastLog();

    // What each network was asked to load, in the order asked: each adapter's first load comes
    // from its initialisation with its own identifier.
    using Load = std::tuple<std::string, std::string, bool>;
    std::vector<Load> asked;
    for (const auto& r : AdSandbox::current()->loadRequests()) asked.emplace_back(r.network, r.id, r.rewarded);
    const std::vector<Load> expected = {
        {"admob", "id-0", false},     // AdMob interstitial
        {"admob", "id-1", true},      // AdMob rewarded
        {"unityads", "id-5", false},  // UNITYADS, which loads both its placements
        {"unityads", "id-5", true},
        {"applovin", "id-4", false},  // AppLovin
        {"audience", "id-7", false},  // Facebook interstitial
        {"audience", "id-8", true},   // Facebook rewarded
    };
    ASSERT_GE(asked.size(), expected.size());
    asked.resize(expected.size());  // anything later is a network retrying by itself
    EXPECT_EQ(asked, expected);
    // StartApp comes last and loads nothing yet: its application id was set before its first
    // interstitial object, which took the SDK's set-up.
    EXPECT_EQ(StartAppSdk::instance().setUpWith, "id-6");
}

TEST_F(ReaderTest, FailedDownloadTakesTheFallbackWithEmptyIdentifiersOnAFreshDevice) {
    struct Case {
        const char* what;
        std::string server;
        std::string bundle;
    };
    const std::vector<Case> cases = {
        {"404", server_->base(), "test.absent"},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::freePort()) + "/", "x"},
        {"no server configured", "", "x"},
        {"not a web address", "file:///etc/", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        store().deleteAll();
        std::vector<std::string> cfg = {"ads.server=" + c.server, "app.bundleId=" + c.bundle, "net.reachability=lan"};
        runStartScene(cfg);
        ASSERT_TRUE(frameUntil([&] { return logged("Error"); })) << lastLog();
        EXPECT_TRUE(loggedStarting("Reader: ad list download failed ("));
        EXPECT_FALSE(hub().NoInternet);
        for (int s : {0, 1, 2, 4}) {
            ASSERT_TRUE(interstitials(s).has_value()) << "slot " << s;
            EXPECT_FALSE(interstitials(s)->empty());
        }
        EXPECT_TRUE(hub().scenesArray[3].rewardedScene->RewardedVideoDetails.has_value());
        EXPECT_TRUE(hub().scenesArray[3].nativeAdScene->NativeDetails.has_value());
        EXPECT_EQ(hub().AdIdList.AdmobInterstitialAdUnitID, "");
        EXPECT_FALSE(store().hasKey("ID_0"));  // the fallback reads the store, never writes it
    }
}

TEST_F(ReaderTest, OfflineStartMarksTheRunAndNeverDownloads) {
    server_->put("AdsXML/test.offline.xml", "<R>" + idsElement(fullIds()) + "</R>");
    runStartScene({"ads.server=" + server_->base(), "app.bundleId=test.offline", "net.reachability=none"});
    EXPECT_TRUE(logged("Internet Not Available..."));
    EXPECT_TRUE(hub().NoInternet);
    frameUntil([] { return false; }, 500);  // give a stray download time to land
    EXPECT_EQ(server_->requestLog().find("test.offline"), std::string::npos);
    EXPECT_FALSE(interstitials(0).has_value());
    EXPECT_FALSE(store().hasKey("ID_0"));
    EXPECT_FALSE(logged("Error"));
    EXPECT_TRUE(hub().NoInternet);
}

TEST_F(ReaderTest, MalformedDocumentOrOneWithoutIdsAppliesNothing) {
    struct Case {
        std::string bundle, body;
        bool parseError;
    };
    const std::vector<Case> cases = {
        {"test.malformed", "<R><IDs MainMenu=\"UNITYADS\" OnSuccess=", true},
        {"test.empty", "", true},
        {"test.noids", "<R><ids MainMenu=\"UNITYADS\"/><Other/></R>", false},  // names are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        Log::clear();
        server_->put("AdsXML/" + c.bundle + ".xml", c.body);
        runStartScene(online(c.bundle));
        std::string parseError = "Reader: the ad list is not well-formed XML";
        if (c.parseError)
            ASSERT_TRUE(frameUntil([&] { return loggedStarting(parseError); })) << lastLog();
        else
            ASSERT_TRUE(frameUntil([&] { return logged(c.body); })) << lastLog();  // the text is logged, then applied
        frames(2);
        EXPECT_EQ(loggedStarting(parseError), c.parseError);
        EXPECT_FALSE(interstitials(0).has_value());
        EXPECT_FALSE(store().hasKey("ID_0"));
        EXPECT_FALSE(logged("Error"));
    }
}

TEST_F(ReaderTest, DoctypeEntitiesAreNotExpanded) {
    // An entity declared in the document's DTD stays literal text, so it names no network.
    Attrs attrs = fullIds();
    attrs[0].second = "&n;";
    server_->put("AdsXML/test.doctype.xml",
                 "<!DOCTYPE R [<!ENTITY n \"UNITYADS\">]><R>" + idsElement(attrs) + "</R>");
    runStartScene(online("test.doctype"));
    ASSERT_TRUE(frameUntil([&] { return store().hasKey("ID_0"); })) << lastLog();
    EXPECT_EQ(interstitials(0), (std::vector<I>{I::FACEBOOKINTERSTITIAL}));
}

TEST_F(ReaderTest, LongDocumentIsLoggedCutShortAndStillApplied) {
    // A server decides how much it sends: the log keeps the start of it, the list is applied whole.
    std::string padding = "<!--" + std::string(20000, 'x') + "-->";
    server_->put("AdsXML/test.long.xml", "<R>" + padding + idsElement(fullIds()) + "</R>");
    runStartScene(online("test.long"));
    ASSERT_TRUE(frameUntil([&] { return store().hasKey("ID_0"); })) << lastLog();
    bool cut = false;
    for (const auto& l : logLines()) {
        EXPECT_LT(l.size(), 5000u);
        if (l.rfind("<R><!--", 0) == 0 && l.find("more bytes not shown)") != std::string::npos) cut = true;
    }
    EXPECT_TRUE(cut);
}

TEST_F(ReaderTest, MissingAttributeStopsThereKeepingEarlierSteps) {
    struct Case {
        std::string missing;
        bool slot2Set, slot4Set;
    };
    for (const Case& c : {Case{"OnFailure", false, false}, Case{"ChartboostAppSignature", true, true}}) {
        SCOPED_TRACE(c.missing);
        Log::clear();
        std::string bundle = "test.missing." + c.missing;
        // The complete element after the broken one must not be applied.
        server_->put("AdsXML/" + bundle + ".xml", "<R>" + idsElement(fullIds(), c.missing) + idsElement(fullIds()) + "</R>");
        runStartScene(online(bundle));
        std::string line = "Reader: an \"IDs\" element of the ad list lacks the attribute \"" + c.missing + "\"";
        ASSERT_TRUE(frameUntil([&] { return loggedStarting(line); })) << lastLog();
        EXPECT_EQ(interstitials(0), (std::vector<I>{I::ADMOBINTERSTITIAL, I::UNITYADS, I::FACEBOOKINTERSTITIAL}));
        EXPECT_TRUE(interstitials(1).has_value());
        EXPECT_EQ(interstitials(2).has_value(), c.slot2Set);
        EXPECT_EQ(interstitials(4).has_value(), c.slot4Set);
        EXPECT_FALSE(store().hasKey("ID_0"));
        EXPECT_EQ(hub().AdIdList.AdmobInterstitialAdUnitID, "");
    }
}

TEST_F(ReaderTest, SampleDocumentInContentIsComplete) {
    std::ifstream in(std::string(OVALUNE_CONTENT_DIR) + "/ads/sample-ads.xml");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    server_->put("AdsXML/test.sample.xml", text.str());
    runStartScene(online("test.sample"));
    ASSERT_TRUE(frameUntil([&] { return store().hasKey("ID_12"); })) << lastLog();
    EXPECT_EQ(store().getString("ID_12"), "sandbox-chartboost-signature");
    EXPECT_EQ(interstitials(0), (std::vector<I>{I::ADMOBINTERSTITIAL, I::UNITYADS, I::FACEBOOKINTERSTITIAL}));
}

// The game's own scenes: the splash leaves for the main menu after 1 s whatever the download does,
// and the download still ends in the served list or the fallback, within its own 10 s limit.
class SlowServerThroughTheScenes : public EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    /// Frames of the fixed step, paced so that game time never runs ahead of the wall clock,
    /// until `done` or `seconds` of both have passed. Returns `done()`.
    bool playRealTime(double seconds, const std::function<bool()>& done = [] { return false; }) {
        using Clock = std::chrono::steady_clock;
        const auto begin = Clock::now();
        for (double t = kDt; t <= seconds + 1e-9; t += kDt) {
            std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(t)));
            frames(1);
            if (done()) return true;
        }
        return done();
    }
    AdsSequence& hub() { return *AdsSequence::instance; }
};

TEST_F(SlowServerThroughTheScenes, DownloadOutlivesTheSplashAndEndsInTheListOrTheFallback) {
    struct Case {
        const char* what;
        double answerAfter;  // seconds the server takes
        bool served;
    };
    // 4 s: the frames of the first 1.5 s may fall behind the clock on a loaded machine, and the
    // answer must still come after them.
    const Case cases[] = {{"answers after 4 s", 4.0, true}, {"never answers within 10 s", 30.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server(c.answerAfter);
        ASSERT_TRUE(server.ready()) << "python3 http.server did not start";
        server.put("AdsXML/test.slow.xml", "<R>" + idsElement(fullIds()) + "</R>");
        SettingsStore::current().deleteAll();
        Log::clear();
        start({"ads.server=" + server.base(), "app.bundleId=test.slow", "net.reachability=lan"});
        ASSERT_TRUE(engine().startUp(kDt)) << lastLog();
        ASSERT_NE(AdsSequence::instance, nullptr);

        // The game flow is unchanged: the main menu comes after the splash, the download goes on.
        playRealTime(1.5);
        EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
        Reader* reader = findObjectOfType<Reader>();
        ASSERT_NE(reader, nullptr) << "the Reader went with the start-up scene";
        EXPECT_FALSE(SettingsStore::current().hasKey("ID_0"));
        EXPECT_FALSE(hub().scenesArray[0].interstialScene->interstitialAndVideoDetails.has_value());

        const bool ended = playRealTime(12, [&] { return logged(c.served ? "AdmobInit" : "Error"); });
        ASSERT_TRUE(ended) << lastLog();
        EXPECT_EQ(server.requestLog().find("GET /AdsXML/test.slow.xml") != std::string::npos, c.served);
        if (c.served) {
            EXPECT_EQ(SettingsStore::current().getString("ID_5"), "id-5");
            EXPECT_EQ(hub().AdIdList.UnityadsAppID, "id-5");
            EXPECT_EQ(hub().scenesArray[0].interstialScene->interstitialAndVideoDetails,
                      (std::vector<I>{I::ADMOBINTERSTITIAL, I::UNITYADS, I::FACEBOOKINTERSTITIAL}));
            EXPECT_EQ(hub().scenesArray[3].nativeAdScene->NativeDetails,
                      (std::vector<MyNativeAdsMediation>{MyNativeAdsMediation::AdmobNative}));
        } else {
            EXPECT_FALSE(SettingsStore::current().hasKey("ID_0"));
            for (int slot : {0, 1, 2, 4})
                EXPECT_EQ(hub().scenesArray[slot].interstialScene->interstitialAndVideoDetails->size(), 4u);
            using R = MyRewardedVideoAdsMediation;
            EXPECT_EQ(hub().scenesArray[3].rewardedScene->RewardedVideoDetails,
                      (std::vector<R>{R::UNITYADSREWARDEDVIDEO, R::ADMOBREWARDEDVIDEO, R::FACEBOOKREWARDED}));
        }
        EXPECT_FALSE(hub().NoInternet);
        // Done, the Reader's object goes; the player is still where the flow took them.
        frames(2);
        EXPECT_EQ(findObjectOfType<Reader>(), nullptr);
        EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
    }
}

TEST(ReaderUrl, BaseAddressJoinsTheFolderAndBundleFile) {
    EXPECT_EQ(Reader::documentUrl("https://ads.example/cfg/", "com.quorvel.ovalune"),
              "https://ads.example/cfg/AdsXML/com.quorvel.ovalune.xml");
    EXPECT_EQ(Reader::documentUrl("https://ads.example", "com.quorvel.ovalune"),
              "https://ads.example/AdsXML/com.quorvel.ovalune.xml");
    EXPECT_EQ(Reader::documentUrl("https://ads.example/", "a b/../c"), "https://ads.example/AdsXML/a%20b%2F..%2Fc.xml");
    EXPECT_EQ(Reader::documentUrl("", "com.quorvel.ovalune"), "AdsXML/com.quorvel.ovalune.xml");
}

}  // namespace
}  // namespace ovalune::test
