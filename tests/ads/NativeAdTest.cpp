// Native ad panels in the game scene: fallback between the two networks, the end state when both
// fail, one request per showing, the kept picture, the button that waits for the media, the
// releases by the level flow, and the two scene jumps for buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "ads/AdmobNativeAd.h"
#include "ads/AdsSequence.h"
#include "ads/FbNativeAd.h"
#include "app/window/AdSandboxPictures.h"
#include "engine/core/Scene.h"
#include "engine/packages/AdSandbox.h"
#include "engine/packages/AdSandboxAdmob.h"
#include "engine/packages/AdSandboxAudience.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "level/GamePlay.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Panels are driven only through the game: a test tunes the sandbox, calls play(), then opens a
// panel with Pause() or failLevel() and moves time on with runFor(). Turning a panel on is what
// starts its request, so network settings must be in place before that moment, though they may
// change between two showings.
class NativeAdTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }

    void SetUp() override {
        EngineHarness::SetUp();
        sandbox = AdSandbox::current();
        ASSERT_NE(sandbox, nullptr);
        // Both waits are 0.2 s, so runFor(0.3) covers one answer and 0.6 s covers a miss plus the
        // fallback's answer. Raising either value means redoing the waits in the tests.
        for (const char* n : {"admob", "audience"})
            tune(n, [](AdSandboxNetwork& net) {
                net.latency = 0.2f;
                net.nativeMediaSeconds = 0.2f;
            });
        // Written before any test calls play(), so the game scene finds both values in place when
        // it starts.
        SettingsStore::current().setInt("Tutorial", 1);
        SettingsStore::current().setInt("CurrentLevel", 1);
    }

    // Changes a copy of the current record and stores the whole of it back, so fields the callback
    // leaves alone, such as the 0.2 s latency from SetUp, survive.
    void tune(const std::string& network, const std::function<void(AdSandboxNetwork&)>& change) {
        AdSandboxNetwork n = sandbox->network(network);
        change(n);
        sandbox->setNetwork(network, n);
    }

    /// The game scene with a hub that holds both native identifiers (or none).
    void play(bool identifiers = true) {
        loadBuilt("Hub", [] { GameObject::create("AdsHub").addComponent<AdsSequence>(); });
        ASSERT_NE(AdsSequence::instance, nullptr);
        // The identifiers go in before the game scene loads, ahead of any panel request. Without
        // them both networks refuse with an invalid id instead of "No fill".
        if (identifiers) {
            AdsSequence::instance->AdIdList.AdmobNativeAdUnitID = "admob-native";
            AdsSequence::instance->AdIdList.FacebookNativeId = "fb-native";
        }
        loadAndStart("Game");
        game = GamePlay::instance.get();
        ASSERT_NE(game, nullptr);
        admobPanel = game->AdmobNativepnl.get();
        fbPanel = game->nativePnl.get();
        ASSERT_TRUE(admobPanel && fbPanel) << "the game scene lacks a native panel";
        // Both panels have to start inactive, since the tests read a panel turning active as the
        // sign that it was opened or fallen back to.
        ASSERT_FALSE(admobPanel->activeSelf());
        ASSERT_FALSE(fbPanel->activeSelf());
    }

    // Both accessors look the component up on each call and dereference it unchecked, so they need
    // a successful play() and a panel that still exists.
    AdmobNativeAd& admob() { return *admobPanel->getComponent<AdmobNativeAd>(); }
    FbNativeAd& fb() { return *fbPanel->getComponent<FbNativeAd>(); }

    /// The level-failed screen, which shows the Audience Network panel.
    void failLevel() {
        game->startRoutine(game->ILevelFailed());
        // The length matters to FacebookMedia, which waits 0.25 s more and must then find the ad
        // loaded (0.2 s) but its media still on the way (another 0.2 s). That holds at 2.30 s only
        // if the request began between about 1.90 and 2.05 s.
        runFor(2.05);
        ASSERT_TRUE(fbPanel->activeSelf());
    }

    // Matches whole lines, so count("in") ignores longer lines that merely contain those letters.
    int count(const std::string& line) const {
        return static_cast<int>(std::count(logLines().begin(), logLines().end(), line));
    }
    // Reads the object's own flag, not its parents'. A false result under a hidden panel therefore
    // shows that the text itself was switched off.
    static bool on(const Ref<Text>& t) { return t->gameObject().activeSelf(); }
    /// Graphics of a panel that draw something or take the pointer.
    static std::vector<std::string> showing(GameObject& panel) {
        std::vector<std::string> out;
        for (Graphic* g : panel.getComponentsInChildren<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            auto* text = dynamic_cast<Text*>(g);
            // Nearly transparent graphics and empty texts count as drawing nothing, but either is
            // still reported if it takes the pointer. An opaque Text holding "" is listed only
            // when raycastTarget is set.
            bool draws = g->color.a > 0.01f && (!text || !text->text.empty());
            if (draws || g->raycastTarget) out.push_back(g->transform().path() + ":" + g->typeName());
        }
        return out;
    }
    // Passing true lets the search reach the Text of a button that is still hidden. The result
    // refers into that Text, so it must not outlive it, and the button must have one.
    static const std::string& label(const Ref<Button>& b) { return b->getComponentInChildren<Text>(true)->text; }

    AdSandbox* sandbox = nullptr;
    // Borrowed pointers into the loaded scene, null until play() fills them in.
    GamePlay* game = nullptr;
    GameObject* admobPanel = nullptr;
    GameObject* fbPanel = nullptr;
};

// ---------------------------------------------------------------- fallback

struct FallbackCase {
    // Ends up as the suffix of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* label;
    const char* failing;  // the network without fill
    bool openWithPause;   // pause shows the AdMob panel, a failed level the Audience Network one
    const char* failureLine;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failure would print the case as raw bytes.
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the harness.
class NativeFallback : public NativeAdTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(NativeFallback, FailedRequestShowsTheOtherPanelWithItsAd) {
    const FallbackCase& c = GetParam();
    tune(c.failing, [](AdSandboxNetwork& n) { n.nativeFills = false; });
    play();
    if (c.openWithPause)
        game->Pause();
    else
        failLevel();
    // The miss arrives at 0.2 s and turns the other panel on, whose own request is then 0.1 s old.
    // Its answer comes at about 0.4 s, inside the second wait. The panel that failed stays active
    // throughout.
    runFor(0.3);
    EXPECT_TRUE(logged(c.failureLine));
    EXPECT_TRUE(admobPanel->activeSelf());
    EXPECT_TRUE(fbPanel->activeSelf());
    runFor(0.3);  // the other network answers
    if (c.openWithPause) {
        ASSERT_TRUE(fb().nativeAd);
        EXPECT_TRUE(fb().fbnativeLoaded);
        EXPECT_EQ(fb().advertiserName->text, fb().nativeAd->advertiserName());
        EXPECT_EQ(fb().body->text, fb().nativeAd->body());
        EXPECT_EQ(label(fb().callToActionButton), fb().nativeAd->callToAction());
    } else {
        EXPECT_FALSE(fb().fbnativeLoaded);
        ASSERT_TRUE(admob().contentAd);
        EXPECT_EQ(admob().Heading->text, admob().contentAd->headlineText());
        EXPECT_TRUE(on(admob().Heading));
        EXPECT_TRUE(admob().CallToAction->gameObject().activeSelf());
        EXPECT_EQ(label(admob().CallToAction), admob().contentAd->callToActionText());
    }
    // "in" marks an AdMob request and "Native ad loading..." an Audience Network one. One of each
    // means the fallback went across once and did not come back.
    EXPECT_EQ(count("in"), 1);
    EXPECT_EQ(count("Native ad loading..."), 1);
}

// In each case the failing network must be the one whose panel opens first. With "audience"
// failing and a pause opening the AdMob panel, AdMob would fill and no fallback would take place.
INSTANTIATE_TEST_SUITE_P(
    EachWay, NativeFallback,
    ::testing::Values(
        FallbackCase{"AdmobToAudience", "admob", true, "Admob Native ad failed to load: No fill"},
        FallbackCase{"AudienceToAdmob", "audience", false, "Native ad failed to load with error: No fill"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NativeAdTest, WithoutIdentifiersBothPanelsEndActiveAndEmptyWithoutFurtherRequests) {
    play(false);
    game->Pause();
    runFor(1.0);
    EXPECT_TRUE(logged("Admob Native ad failed to load: Invalid ad unit id"));
    EXPECT_TRUE(logged("Native ad failed to load with error: Invalid placement id"));
    EXPECT_TRUE(admobPanel->activeSelf());
    EXPECT_TRUE(fbPanel->activeSelf());
    // Three seconds hold fifteen latencies of 0.2 s, so two panels handing the failure back and
    // forth would push the counts above one.
    runFor(3.0);
    EXPECT_EQ(count("in"), 1);
    EXPECT_EQ(count("Native ad loading..."), 1);
    EXPECT_FALSE(admob().contentAd);
    EXPECT_TRUE(admob().Heading->text.empty());
    EXPECT_FALSE(admob().Logo->gameObject().activeSelf());
    EXPECT_FALSE(admob().image->gameObject().activeSelf());
    EXPECT_FALSE(admob().CallToAction->gameObject().activeSelf());
    EXPECT_FALSE(fb().fbnativeLoaded);
    EXPECT_TRUE(fb().advertiserName->text.empty());
    // Comparing with an empty list makes a failure print the paths of the offending graphics. The
    // check takes in the panel's own backdrop, and a leftover pointer target fails it even when
    // invisible.
    EXPECT_FALSE(fb().callToActionButton->gameObject().activeSelf());    EXPECT_EQ(showing(*admobPanel), std::vector<std::string>{}) << "an empty panel draws nothing";
    EXPECT_EQ(showing(*fbPanel), std::vector<std::string>{});
}

// ---------------------------------------------------------------- AdMob panel

TEST_F(NativeAdTest, EveryPauseRequestsAnAdAndResumeReleasesIt) {
    play();
    game->Pause();
    runFor(0.3);
    // This shared pointer keeps the ad object alive after the panel lets go of it, so its
    // destroyed state and headline can still be read below. It also keeps the address taken, which
    // makes the later comparison with the new ad meaningful.
    std::shared_ptr<AdmobUnifiedNativeAd> first = admob().contentAd;
    ASSERT_TRUE(first);
    EXPECT_EQ(admob().Heading->text, first->headlineText());
    EXPECT_EQ(admob().Logo->texture, first->iconTexture());
    EXPECT_TRUE(on(admob().Body));
    EXPECT_FALSE(logged("Handle failure to register ad asset"));
    EXPECT_TRUE(admobPanel->getComponent<Image>()->isEnabled()) << "a laid-out ad has its backdrop";

    game->Resume();
    EXPECT_FALSE(admobPanel->activeSelf());
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_FALSE(admob().contentAd);
    EXPECT_FALSE(on(admob().Heading));
    EXPECT_TRUE(logged("content ad AdmobUnifiedNativeAd"));

    game->Pause();
    runFor(0.3);
    EXPECT_EQ(count("in"), 2);
    ASSERT_TRUE(admob().contentAd);
    EXPECT_NE(admob().contentAd, first);
    EXPECT_EQ(admob().Heading->text, admob().contentAd->headlineText());
    EXPECT_NE(admob().Heading->text, first->headlineText());  // the sandbox rotates its creatives
}

TEST_F(NativeAdTest, AdWithoutImagesKeepsThePreviousPictureButShowsIt) {
    play();
    game->Pause();
    runFor(0.3);
    ASSERT_TRUE(admob().contentAd);
    std::shared_ptr<Texture> kept = admob().image->texture;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept, admob().contentAd->imageTextures().front());
    game->Resume();
    EXPECT_FALSE(admob().image->gameObject().activeSelf());

    // Takes effect on the next request. An ad without images leaves the old texture in the picture
    // and only switches the picture back on, while the logo is replaced by the new ad's icon.
    tune("admob", [](AdSandboxNetwork& n) { n.nativeImages = 0; });
    game->Pause();
    runFor(0.3);
    ASSERT_TRUE(admob().contentAd);
    EXPECT_TRUE(admob().contentAd->imageTextures().empty());
    EXPECT_EQ(admob().image->texture, kept);
    EXPECT_TRUE(admob().image->gameObject().activeSelf());
    EXPECT_EQ(admob().Logo->texture, admob().contentAd->iconTexture());
}

TEST_F(NativeAdTest, DestroyTwiceReleasesOnce) {
    play();
    game->Pause();
    runFor(0.3);
    std::shared_ptr<AdmobUnifiedNativeAd> ad = admob().contentAd;
    ASSERT_TRUE(ad);
    // Cleared so that the comparison below covers the complete log of the two calls. The first
    // names the ad it releases; the second finds none and logs the bare prefix.
    Log::clear();
    admob().destroy();
    EXPECT_TRUE(ad->isDestroyed());
    EXPECT_FALSE(admob().contentAd);
    admob().destroy();
    EXPECT_EQ(logLines(), (std::vector<std::string>{"content ad AdmobUnifiedNativeAd", "content ad "}));
    // A released ad refuses to register a button, even though the local pointer still holds it.
    EXPECT_FALSE(ad->registerCallToAction(&admob().CallToAction->gameObject()));
}

// ---------------------------------------------------------------- Audience Network panel

struct MediaCase {
    const char* label;
    bool downloads;
    std::size_t pictures;  // what the network draws: media, icon and badge; the badge alone without media
};

void PrintTo(const MediaCase& c, std::ostream* os) { *os << c.label; }

class FacebookMedia : public NativeAdTest, public ::testing::WithParamInterface<MediaCase> {};

TEST_P(FacebookMedia, ButtonAppearsOnlyOnceTheMediaIsThere) {
    const MediaCase& c = GetParam();
    tune("audience", [&](AdSandboxNetwork& n) { n.nativeMediaDownloads = c.downloads; });
    play();
    failLevel();
    // The ad is in but its media is not: texts and button label are already set, and the button
    // itself is still off.
    runFor(0.25);
    ASSERT_TRUE(fb().fbnativeLoaded);
    EXPECT_EQ(fb().sponsored->text, "Sponsored");
    EXPECT_EQ(fb().socialContext->text, fb().nativeAd->socialContext());
    EXPECT_EQ(label(fb().callToActionButton), fb().nativeAd->callToAction());  // set while still hidden
    EXPECT_FALSE(fb().callToActionButton->gameObject().activeSelf());

    // Ten times the media delay, so in the case without a download a button that is still hidden
    // is not merely late. The impression depends on the media too.
    runFor(2.0);
    EXPECT_EQ(fb().callToActionButton->gameObject().activeSelf(), c.downloads);
    EXPECT_EQ(logged("Native ad media downloaded"), c.downloads);
    EXPECT_EQ(logged("Native ad logged impression."), c.downloads);
    std::vector<AdPicture> pictures;
    AdSandboxPictures::picturesOf(*sandbox, pictures);
    EXPECT_EQ(pictures.size(), c.pictures);
    for (const AdPicture& p : pictures) {
        EXPECT_EQ(p.kind, AdPicture::Kind::NativeMedia);
        // A picture with an empty rectangle would still count towards the total without being
        // visible.
        EXPECT_GT(p.screenRect.width, 0);
    }
    if (c.downloads) {
        auto media = fb().nativeAd->media();
        EXPECT_TRUE(
            std::any_of(pictures.begin(), pictures.end(), [&](const AdPicture& p) { return p.image == media; }));
        fb().callToActionButton->onClick.invoke();
        EXPECT_TRUE(logged("Native ad clicked."));
    }
    // The panel is only hidden here, not released, so the pictures must follow the panel's
    // visibility and not just the ad's lifetime.
    fbPanel->setActive(false);
    pictures.clear();
    AdSandboxPictures::picturesOf(*sandbox, pictures);
    EXPECT_TRUE(pictures.empty()) << "drawn over a hidden panel";
}

INSTANTIATE_TEST_SUITE_P(Cases, FacebookMedia,
                         ::testing::Values(MediaCase{"MediaDownloads", true, 3},
                                           MediaCase{"MediaNeverDownloads", false, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(NativeAdTest, LevelFlowReleaseDisposesTheAudienceAdAndDropsItsCallbacks) {
    play();
    failLevel();
    runFor(0.5);
    std::shared_ptr<AudienceNativeAd> ad = fb().nativeAd;
    ASSERT_TRUE(ad && ad->isAdValid());
    // Hides the panel, disposes the ad and drops the panel's reference to it. The local pointer is
    // what allows isDisposed() to be read afterwards.
    game->NativeDestroy();
    EXPECT_FALSE(fbPanel->activeSelf());
    EXPECT_TRUE(ad->isDisposed());
    EXPECT_FALSE(fb().nativeAd);
    EXPECT_TRUE(logged("FbnativeAd AudienceNativeAd"));
    EXPECT_TRUE(logged("NativeAdTest was destroyed!"));
    EXPECT_TRUE(sandbox->nativeViews().empty());

    // Shown again without fill: nothing of the old ad stays, not even its button.
    tune("audience", [](AdSandboxNetwork& n) { n.nativeFills = false; });
    // Activation alone starts a new request, and the next two checks run before any answer. They
    // show that the old content is gone at once, not just after the miss.
    fbPanel->setActive(true);
    EXPECT_FALSE(fb().callToActionButton->gameObject().activeSelf());
    EXPECT_TRUE(fb().advertiserName->text.empty());
    runFor(0.3);
    EXPECT_TRUE(admobPanel->activeSelf());
    EXPECT_FALSE(fb().callToActionButton->gameObject().activeSelf());
    game->NativeDestroy();
    // Filling has to be back on for the next step. Otherwise "Native ad loaded." would be absent
    // simply because of a miss, and the test would prove nothing about dropped callbacks.
    tune("audience", [](AdSandboxNetwork& n) { n.nativeFills = true; });

    // Shown again and released before the network answers: the answer reaches nobody.
    fbPanel->setActive(true);
    // The panel holds the ad object from the moment it asks, so a non-null nativeAd does not mean
    // loaded; fbnativeLoaded tells that.
    std::shared_ptr<AudienceNativeAd> pending = fb().nativeAd;
    ASSERT_TRUE(pending);
    game->NativeDestroy();
    Log::clear();
    runFor(1.0);
    EXPECT_FALSE(logged("Native ad loaded."));
    EXPECT_FALSE(admobPanel->activeSelf());

    // The panel's own destruction releases its ad as well.
    fbPanel->setActive(true);
    // Copied before the panel is destroyed, because fb() goes through the panel. The log was
    // cleared above, so the release line checked last cannot come from an earlier release.
    pending = fb().nativeAd;
    destroy(fbPanel);
    frames(1);
    EXPECT_TRUE(pending->isDisposed());
    EXPECT_TRUE(logged("FbnativeAd AudienceNativeAd"));
}

// ---------------------------------------------------------------- sandbox configuration

class NativeSandboxConfig : public test::EngineHarness {};

TEST_F(NativeSandboxConfig, NativeKeysComeFromTheOverrideFileAndAWrongTypeKeepsThePrevious) {
    auto good = dataDir() / "native.json";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // start() reads it. The Audience Network entry leaves out nativeFills, which therefore stays
    // true.
    std::ofstream(good) << R"({"networks": {"admob": {"nativeFills": false, "nativeImages": 3},
        "audience": {"nativeMediaDownloads": false, "nativeMediaSeconds": 2.5}}})";
    start({"ads.sandbox=" + good.string()});
    AdSandboxNetwork admobNet = AdSandbox::current()->network("admob");
    AdSandboxNetwork audienceNet = AdSandbox::current()->network("audience");
    EXPECT_FALSE(admobNet.nativeFills);
    EXPECT_EQ(admobNet.nativeImages, 3);
    EXPECT_TRUE(audienceNet.nativeFills);
    EXPECT_FALSE(audienceNet.nativeMediaDownloads);
    EXPECT_FLOAT_EQ(audienceNet.nativeMediaSeconds, 2.5f);

    auto bad = dataDir() / "bad.json";
    // nativeFills is well formed here, yet true is expected below: one wrong type discards the
    // valid key beside it as well. The image count is 1, not the 3 from the earlier start, so
    // nothing carries over between starts.
    std::ofstream(bad) << R"({"networks": {"admob": {"nativeFills": false, "nativeImages": "three"}}})";
    start({"ads.sandbox=" + bad.string()});
    EXPECT_TRUE(AdSandbox::current()->network("admob").nativeFills);
    EXPECT_EQ(AdSandbox::current()->network("admob").nativeImages, 1);
    EXPECT_TRUE(std::any_of(logLines().begin(), logLines().end(), [](const std::string& l) {
        // rfind with position 0 tests for a prefix, leaving the rest of the message free to vary.
        return l.rfind("AdSandbox: malformed configuration", 0) == 0;
    }));
}

// ---------------------------------------------------------------- scene jumps

using Jump = std::pair<const char*, const char*>;  // operation, the scene it loads

class SceneJumps : public test::EngineHarness, public ::testing::WithParamInterface<Jump> {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }
};

TEST_P(SceneJumps, ButtonLoadsTheBuildListScene) {
    auto [method, scene] = GetParam();
    // The click is wired by name, as in scene content: the button targets its own object, where
    // the "test" component supplies the operation.
    Json call = {{"target", "/Jump"}, {"component", "test"}, {"method", method}};
    Json jump = {{"name", "Jump"},
                 {"components", Json::array({{{"type", "RectTransform"}},
                                             {{"type", "Image"}},
                                             {{"type", "Button"}, {"fields", {{"onClick", Json::array({call})}}}},
                                             {{"type", "test"}}})}};
    loadContent("Jumps", Json({{"objects", Json::array({jump})}}).dump());
    GameObject* button = GameObject::find("Jump");
    ASSERT_NE(button, nullptr);
    button->getComponent<Button>()->onClick.invoke();
    // The scene change is given one frame to take effect before the active scene is read.
    frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), scene) << lastLog();
}

// The operation's name serves as the test suffix, so each operation can appear only once in this
// list.
INSTANTIATE_TEST_SUITE_P(BuildIndex, SceneJumps,
                         ::testing::Values(std::make_pair("Scene", "Startup"),
                                           std::make_pair("Scene1", "RoomSelection")),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace ovalune
