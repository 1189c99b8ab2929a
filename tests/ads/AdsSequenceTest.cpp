// Mediation sequence: interstitial rotation with fall-through, rewarded fall-through, StartApp
// counted as shown, and the completion event.
#include <gtest/gtest.h>

#include "ads/AdsSequence.h"
#include "ads/FacebookInit.h"
#include "ads/Reader.h"
#include "app/FieldPath.h"
#include "app/ScenarioOperations.h"
#include "tests/ads/AdsTestSupport.h"

namespace ovalune::test {
namespace {

// Drives an ad hub against sandbox networks whose fill and outcome the tests choose, then checks
// which network came on screen, how the slot cursors moved and how often the completion event
// fired. The usual order is setNetwork, initAdapters, a list for a slot, then show requests
// through shownBy. Two suites run tables of cases, such as the rotation rows held by this struct,
// where cursor needs at least as many entries as shown. Later tests cover the statics, a second
// hub and access by field path.
struct RotationCase {
    const char* label;
    std::vector<std::string> list;
    std::vector<std::string> notReady;  // sandbox networks without fill
    std::vector<std::string> shown;     // network on screen per request ("" none)
    std::vector<int> cursor;            // Sub_scene of the slot after each request
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.label; }

class InterstitialRotation : public AdsFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(InterstitialRotation, ShowsInRotatingOrder) {
    const RotationCase& c = GetParam();
    for (const auto& n : c.notReady) setNetwork(n, false);
    initAdapters();
    // The list goes to slot 1 while slot 0 stays without one, which lets the last check show that
    // requests for one slot leave another's cursor at -1.
    hub->InspectorInterstitialAdsInit(c.list, 1);
    for (std::size_t r = 0; r < c.shown.size(); ++r) {
        EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(1); }), c.shown[r]) << c.label << " request " << r;
        EXPECT_EQ(hub->Sub_scene[1], c.cursor[r]) << c.label << " request " << r;
    }
    EXPECT_EQ(hub->Sub_scene[0], -1) << "another slot's cursor moved";
}

const std::vector<std::string> kThree = {"ADMOBINTERSTITIAL", "UNITYADS", "APPLOVININTERSTITIAL"};

// The cursor starts at -1 and steps before each try. With AdMob never ready, request 1 passes 0
// and stops at 1, request 2 stops at 2, and request 3 wraps to 0, fails and stops at 1 again. With
// nothing ready, three tries make a full round and end at 2. The last two rows pin that names are
// compared with case and blanks intact, and that a mismatch goes to Facebook.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialRotation,
    ::testing::Values(
        RotationCase{"all ready", kThree, {}, {"AdMob", "UNITYADS", "AppLovin", "AdMob", "UNITYADS"}, {0, 1, 2, 0, 1}},
        RotationCase{"AdMob never ready", kThree, {"admob"}, {"UNITYADS", "AppLovin", "UNITYADS"}, {1, 2, 1}},
        RotationCase{"nothing ready", kThree, {"admob", "unityads", "applovin"}, {"", "", ""}, {2, 2, 2}},
        RotationCase{"single entry", {"UNITYADS"}, {}, {"UNITYADS", "UNITYADS"}, {0, 0}},
        RotationCase{"CHARTBOOST is Facebook", {"CHARTBOOST"}, {}, {"Audience Network"}, {0}},
        RotationCase{"unknown name is Facebook", {"admobinterstitial"}, {}, {"Audience Network"}, {0}},
        RotationCase{"blank around a name is Facebook", {" UNITYADS"}, {}, {"Audience Network"}, {0}}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in case names, so "all ready" becomes
        // "all_ready". The cast matters because std::isalnum is undefined for negative char
        // values.
        std::string s = info.param.label;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(AdsFixture, EmptyListDoesNothingAndLaterListStartsAtFirst) {
    initAdapters();
    // An empty list must leave the slot at its -1 start values, so the list given afterwards
    // begins with its first entry and not its second.
    hub->InspectorInterstitialAdsInit({}, 0);
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(0); }), "");
    EXPECT_EQ(hub->sceneNumb[0], -1);
    EXPECT_EQ(hub->Sub_scene[0], -1);
    hub->InspectorInterstitialAdsInit({"ADMOBINTERSTITIAL", "UNITYADS"}, 0);
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(0); }), "AdMob");
}

TEST_F(AdsFixture, RequestsWithoutListsOrOutsideSlotsShowNothing) {
    initAdapters();
    // Several ways to have nothing to show: no list yet, a slot number without a list (7), and a
    // negative one. The rewarded request fails too, as the interstitial list does not count for
    // it.
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(0); }), "");
    hub->InspectorInterstitialAdsInit({"UNITYADS"}, 0);
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(7); }), "");
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(-1); }), "");
    EXPECT_EQ(shownBy([&] { hub->ShowRewardedAds(0); }), "");
}

TEST_F(AdsFixture, StartAppCountsAsShownEvenWithoutFill) {
    setNetwork("startapp", false);
    initAdapters();
    hub->InspectorInterstitialAdsInit({"STARTAPPINTERSTITIAL", "ADMOBINTERSTITIAL"}, 2);
    Log::clear();
    // StartApp loads on request, so whether an ad will come is not known yet; the hub counts the
    // request as shown and stops there, although AdMob is next in the list and has fill.
    hub->ShowInterstitialAds(2);
    EXPECT_TRUE(hub->run);
    EXPECT_FALSE(sandbox->screen()) << "AdMob must not be asked after StartApp";
    runFor(1.0);
    EXPECT_FALSE(sandbox->screen());
    int errors = 0;
    for (const auto& l : Log::lines()) errors += l == "Error No fill";
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(logged("Ad shown"));
}

TEST_F(AdsFixture, StartAppWithFillShowsWhenLoaded) {
    initAdapters();
    hub->InspectorInterstitialAdsInit({"STARTAPPINTERSTITIAL"}, 2);
    hub->ShowInterstitialAds(2);
    EXPECT_FALSE(sandbox->screen());
    runFor(0.3);
    ASSERT_TRUE(sandbox->screen());
    EXPECT_EQ(sandbox->screen()->network, "StartApp");
    EXPECT_TRUE(logged("Ad loaded"));
    EXPECT_TRUE(logged("Ad shown"));
}

TEST_F(AdsFixture, RewardedFallsThroughAndAlwaysStartsAtFirst) {
    setNetwork("unityads", true, false);
    initAdapters();
    hub->InspectorRewardAdsInit_Withoutnet();  // UNITYADS, AdMob, Facebook
    EXPECT_EQ(shownBy([&] { hub->ShowRewardedAds(3); }), "AdMob");
    setNetwork("unityads", true, true);  // the SDK keeps loading by itself
    runFor(1.0);
    // A rotating cursor would go on from AdMob to Facebook here; the return to Unity shows that
    // rewarded requests start over at the first entry.
    EXPECT_EQ(shownBy([&] { hub->ShowRewardedAds(3); }), "UNITYADS");
}

struct CompletionCase {
    const char* network;  // the only sandbox network with a rewarded fill
    const char* outcome;
    const char* shown;
    int completions;
};

void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.network << " " << c.outcome; }

class RewardedCompletion : public AdsFixture, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(RewardedCompletion, RaisedOncePerFinishedVideo) {
    const CompletionCase& c = GetParam();
    // Giving a rewarded fill to the one network under test makes the fall-through reach it
    // wherever it stands in the list; the outcome sets how its video ends.
    for (const char* n : {"admob", "audience", "unityads"})
        setNetwork(n, true, std::string(n) == c.network, c.outcome);
    initAdapters();
    hub->InspectorRewardAdsInit_Withoutnet();
    int raised = 0;
    auto token = AdsSequence::addRewardedVideoAdCompleted([&] { ++raised; });
    EXPECT_EQ(shownBy([&] { hub->ShowRewardedAds(3); }), c.shown);
    EXPECT_EQ(raised, c.completions);
    // The event is static and the handler refers to a local counter, so it must be removed before
    // that counter goes out of scope.
    AdsSequence::removeRewardedVideoAdCompleted(token);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardedCompletion,
                         ::testing::Values(CompletionCase{"unityads", "finished", "UNITYADS", 1},
                                           CompletionCase{"unityads", "skipped", "UNITYADS", 0},
                                           CompletionCase{"unityads", "failed", "UNITYADS", 0},
                                           CompletionCase{"admob", "finished", "AdMob", 1},
                                           CompletionCase{"admob", "skipped", "AdMob", 0},
                                           CompletionCase{"audience", "finished", "Audience Network", 1},
                                           CompletionCase{"audience", "skipped", "Audience Network", 0}),
                         [](const auto& info) {
                             return std::string(info.param.network) + "_" + info.param.outcome;
                         });

TEST_F(AdsFixture, SkipButtonOnFinishingVideoRaisesNothing) {
    // Without a rewarded fill from these two, the video can come from Unity alone. It would finish
    // if left to run, so a count of zero has to come from dismissing it early.
    for (const char* n : {"admob", "audience"}) setNetwork(n, true, false);
    initAdapters();
    hub->InspectorRewardAdsInit_Withoutnet();
    int raised = 0;
    auto token = AdsSequence::addRewardedVideoAdCompleted([&] { ++raised; });
    hub->ShowRewardedAds(3);
    ASSERT_TRUE(sandbox->screen());
    sandbox->dismiss();
    runFor(1.0);
    EXPECT_EQ(raised, 0);
    AdsSequence::removeRewardedVideoAdCompleted(token);
}

TEST_F(AdsFixture, DoubleAdmobRewardedInitialiseRaisesTwice) {
    for (const char* n : {"unityads", "audience"}) setNetwork(n, true, false);
    initAdapters();
    // One finished video is expected to raise the event once per initialisation, so the count
    // below is 2.
    initAdapters();  // a list with two identifier elements
    hub->InspectorRewardAdsInit_Withoutnet();
    int raised = 0;
    auto token = AdsSequence::addRewardedVideoAdCompleted([&] { ++raised; });
    EXPECT_EQ(shownBy([&] { hub->ShowRewardedAds(3); }), "AdMob");
    EXPECT_EQ(raised, 2);
    AdsSequence::removeRewardedVideoAdCompleted(token);
}

TEST_F(AdsFixture, CompletionEventSubscribers) {
    hub->onRewardedVideoAdCompleted();  // no subscriber: nothing happens
    std::vector<int> calls;
    auto a = AdsSequence::addRewardedVideoAdCompleted([&] { calls.push_back(1); });
    auto b = AdsSequence::addRewardedVideoAdCompleted([&] { calls.push_back(2); });
    hub->onRewardedVideoAdCompleted();
    // Handlers run in the order they were added. The extra parentheses keep the comma inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    AdsSequence::removeRewardedVideoAdCompleted(a);
    hub->onRewardedVideoAdCompleted();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    AdsSequence::removeRewardedVideoAdCompleted(b);
}

TEST_F(AdsFixture, NewEngineForgetsTheAdStatics) {
    // The handler, the ad list and the flag are left set up to the call of start(), which has to
    // clear them all; the assertion before it proves that the list was there to lose.
    AdsSequence::addRewardedVideoAdCompleted([] {});
    ReadContext ctx;
    FieldCodec<pugi::xml_node>::read(Json(R"(<Ads><IDs MainMenu="UNITYADS"/></Ads>)"), Reader::xmlObj, ctx);
    AdsSequence::initialize = true;
    ASSERT_TRUE(Reader::xmlObj);
    start();
    EXPECT_TRUE(AdsSequence::onRewardedVideoAdCompletedEvent()->empty());
    EXPECT_FALSE(Reader::xmlObj) << "the last run's ad list is still there";
    EXPECT_FALSE(AdsSequence::initialize);
    EXPECT_EQ(AdsSequence::instance, nullptr);
}

TEST_F(AdsFixture, FacebookShowAfterReCreationWaitsForTheNewLoad) {
    initAdapters();
    hub->InspectorInterstitialAdsInit({"FACEBOOKINTERSTITIAL", "UNITYADS"}, 0);
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(0); }), "Audience Network");
    EXPECT_TRUE(logged("show"));
    // The impression re-created the ad object; while it loads Facebook must answer false.
    setNetwork("audience", false);
    // Initialising again with the same identifier starts a new load, and with the network's fill
    // switched off just before, that load cannot succeed, so the show must answer false.
    hub->fb->initialize(hub->fb->Unit_id);
    EXPECT_FALSE(hub->fb->ShowInterstitial());
}

TEST_F(AdsFixture, SecondHubIsDestroyedAndFirstKeepsState) {
    initAdapters();
    hub->InspectorInterstitialAdsInit({"UNITYADS"}, 0);
    hub->ShowInterstitialAds(0);
    // The second hub has to go away during this load, while the first stays registered and keeps
    // its cursor (0 after one request) and its identifiers.
    loadBuilt("Other", [] { GameObject::create("AdsHub2").addComponent<AdsSequence>(); });
    EXPECT_EQ(AdsSequence::instance, hub);
    EXPECT_EQ(GameObject::find("AdsHub2"), nullptr);
    EXPECT_EQ(hub->Sub_scene[0], 0);
    EXPECT_EQ(hub->AdIdList.UnityadsAppID, "id5");
}

// Scenario field paths reach the hub's whole state - slots, identifiers, cursors, adapters and
// statics - and a value set through them is the one the sequence then uses.
class HubFieldPaths : public AdsFixture {
protected:
    Json get(const std::string& path) {
        FieldTarget t;
        FieldAccess f;
        Json out;
        std::string error;
        EXPECT_TRUE(parseFieldTarget(path, t, error) && f.resolve(t, error) && f.get(out, error))
            << path << ": " << error;
        return out;
    }
    // Returns an empty string on success, so a failure that gives no message is replaced by a text
    // and cannot pass for one.
    std::string set(const std::string& path, const std::string& value) {
        FieldTarget t;
        FieldAccess f;
        Json v;
        std::string error;
        if (!parseValue(value, v, error) || !parseFieldTarget(path, t, error) || !f.resolve(t, error) ||
            !f.set(v, error))
            return error.empty() ? "failed without a message" : error;
        return "";
    }
};

TEST_F(HubFieldPaths, ReadTheWholeStateAndWriteWhatTheSequenceUses) {
    initAdapters();
    hub->InspectorInterstitialAdsInit({"ADMOBINTERSTITIAL", "UNITYADS"}, 0);
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(0); }), "AdMob");
    auto token = AdsSequence::addRewardedVideoAdCompleted([] {});

    // What the paths read as: an unset list or scene is null, the hub instance its object path,
    // and the event its number of subscribers, 1 after the subscription above. Of the ten
    // sceneNumb entries just the first has left -1, since slot 0 alone got a list.
    const std::vector<std::pair<std::string, Json>> reads = {
        {"AdsSequence.scenesArray[0].interstialScene.interstitialAndVideoDetails",
         {"ADMOBINTERSTITIAL", "UNITYADS"}},
        {"AdsSequence.scenesArray[1].interstialScene.interstitialAndVideoDetails", nullptr},
        {"AdsSequence.scenesArray[3].rewardedScene", {{"RewardedVideoDetails", nullptr}}},
        {"AdsSequence.scenesArray[0].bannerScene", nullptr},
        {"AdsSequence.scenesArray[4].placeholderName", "MainMenu"},
        {"AdsSequence.Intads.interstitialAndVideoDetails", nullptr},
        {"AdsSequence.AdIdList.UnityadsAppID", "id5"},
        {"AdsSequence.AdIdList.AdmobBannerAdUnitID", ""},
        {"AdsSequence.sceneNumb", {0, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"AdsSequence.Sub_scene[0]", 0},
        {"AdsSequence.admob.interstitial.adUnitId", "id0"},
        {"AdsSequence.admob.interstitial.request.extras", {{"color_bg", "9B30FF"}}},
        {"AdsSequence.fb.Unit_id", "id7"},
        {"AdsSequence.fbRewarded.isLoaded", true},
        {"AdsSequence.admobrewarded.adID", "id1"},
        {"AdsSequence.instance", "/AdsHub"},
        {"AdsSequence.initialize", false},
        {"AdsSequence.onRewardedVideoAdCompletedEvent", 1},
    };
    for (const auto& [path, expected] : reads) EXPECT_EQ(get(path), expected) << path;

    // The live list and cursor: slot 1 gets a list of its own; slot 0's cursor is put on its
    // last entry, so its next request wraps to AdMob instead of going on to UNITYADS.
    auto slotList = [](int slot) {
        return "AdsSequence.scenesArray[" + std::to_string(slot) +
               "].interstialScene.interstitialAndVideoDetails";
    };
    EXPECT_EQ(set(slotList(1), "[\"UNITYADS\"]"), "");
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(1); }), "UNITYADS");
    EXPECT_EQ(set("AdsSequence.Sub_scene[0]", "1"), "");
    EXPECT_EQ(shownBy([&] { hub->ShowInterstitialAds(0); }), "AdMob");

    // A value that does not fit changes nothing.
    EXPECT_NE(set(slotList(0), "[\"NOPE\"]"), "");
    EXPECT_EQ(get(slotList(0)), (Json{"ADMOBINTERSTITIAL", "UNITYADS"}));
    EXPECT_NE(set("AdsSequence.unity", "null"), "");  // the hub's adapters stay for its life
    ASSERT_NE(hub->unity, nullptr);
    EXPECT_NE(set("AdsSequence.onRewardedVideoAdCompletedEvent", "3"), "");
    EXPECT_EQ(AdsSequence::onRewardedVideoAdCompletedEvent()->size(), 1u);
    // Writing 0 clears the subscribers, whereas 3 was refused and left the one in place. The
    // clearing also does the work of removing the token.
    EXPECT_EQ(set("AdsSequence.onRewardedVideoAdCompletedEvent", "0"), "");
    EXPECT_TRUE(AdsSequence::onRewardedVideoAdCompletedEvent()->empty());
}

}  // namespace
}  // namespace ovalune::test
