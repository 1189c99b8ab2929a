// LoadingTest: the loading bar's timing and hand-over, and the panel that removes itself.
#include "screens/Loading.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/loadingPanel.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Follows the loading screen up to the scene it hands over to, and a panel that deletes itself
// after a fixed time. open registers the Target scene, then loads a screen whose bar names it and
// keeps pointers to the bar and its two texts. The tests step frames and compare texts, active
// scene and clock.
class LoadingTest : public test::EngineHarness {
protected:
    Loading* bar = nullptr;
    Text* percent = nullptr;
    Text* status = nullptr;
    void open(float speed) {
        engine().addSceneBuilder("Target", [] { GameObject::create("TargetRoot"); });
        loadBuilt("Loading", [this, speed] {
            GameObject& p = GameObject::create("Percent");
            percent = &p.addComponent<Text>();
            GameObject& s = GameObject::create("Status");
            status = &s.addComponent<Text>();
            GameObject& b = GameObject::create("Bar");
            b.addComponent<Image>();
            bar = &b.addComponent<Loading>();
            bar->speed = speed;
            bar->text = percent;
            bar->textNormal = status;
            bar->levelToLoad = "Target";
        });
    }
};

TEST_F(LoadingTest, SlowBarHoldsTheNewSceneBackUntilItIsFull) {
    open(0.5f);
    std::string firstGreen;
    double switchedAt = -1;
    // The -1 means not switched yet. The cap of 200 frames ends the loop if the bar never hands
    // over, and -1 then fails the lower bound.
    for (int i = 0; i < 200 && switchedAt < 0; ++i) {
        frames(1);
        // Checked before the text is read, because percent belongs to the scene that has just been
        // left.
        if (SceneManager::activeSceneName() == "Target") {
            switchedAt = Time::timeAsDouble();
            break;
        }
        int a = std::stoi(percent->text);
        EXPECT_LE(a, 100);
        if (a >= 1 && a <= 67) {
            EXPECT_EQ(status->text, "Loading...") << a;
        }
        // 67 and 68 are the two sides of the change of text; 0 is left unchecked.
        if (a >= 68) {
            EXPECT_EQ(status->text, "Please wait...") << a;
            EXPECT_EQ(status->color, (Color{0, 1, 0, 1}));
        }
    }
    // Speed is the share of the bar filled per second, so 0.5 takes 1 / 0.5 = 2 s. The margins
    // allow for whole frames.
    EXPECT_GE(switchedAt, 2.0 - 1.5 * kDt);
    EXPECT_LE(switchedAt, 2.0 + 3 * kDt);
}

TEST_F(LoadingTest, FastBarHandsOverAsSoonAsTheLoadIsDone) {
    open(200);
    // By the same measure speed 200 needs 0.005 s, so the first frame already shows a full bar.
    frames(1);
    EXPECT_EQ(percent->text, "100%");
    runFor(0.2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Target");
}

TEST_F(LoadingTest, PanelRemovesItselfSevenSecondsLater) {
    // Set to half beforehand, so that finding 1 after the load means something.
    Time::setTimeScale(0.5f);
    loadBuilt("Menu", [] { GameObject::create("Panel").addComponent<loadingPanel>(); });
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The removal is bracketed: still there at 6.8 s, gone at 7.1 s.
    runFor(6.8);
    EXPECT_NE(GameObject::find("Panel"), nullptr);
    runFor(0.3);
    EXPECT_EQ(GameObject::find("Panel"), nullptr);
}

}  // namespace
}  // namespace ovalune
