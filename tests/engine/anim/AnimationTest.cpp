// AnimationTest: the legacy player: the default clip plays on enable and stops at its end,
// component fields follow their curves, looping events fire each pass, unknown names log once.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Operations.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/anim/AnimFixture.h"

namespace ovalune {
namespace {

/// "Swung" arrives as a message; "Shoot" has no handler and is reached as an operation, whose
/// routine runs on this component.
class SwingProbe : public Behaviour {
    OVALUNE_COMPONENT(SwingProbe)
    static void messages(Messages<SwingProbe>& m) { m.on("Swung", &SwingProbe::Swung); }
    static void operations(Operations<SwingProbe>& o) { o.on("Shoot", &SwingProbe::Shoot); }
    void Swung() { ++swung; }
    Routine Shoot(int power) {
        co_await seconds(0.1);
        shots.push_back(power);
    }
    int swung = 0;
    std::vector<int> shots;
};
OVALUNE_REGISTER_CLASS(SwingProbe)

class AnimationTest : public test::AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        loadContent("Legacy", R"({"objects": [
          {"name": "Eye", "components": [{"type": "SpriteRenderer"}, {"type": "Animation", "fields": {"clip": "Blink"}}],
           "children": [{"name": "Lid"}]},
          {"name": "Swing", "components": [{"type": "Animation", "fields": {"clips": ["Swing"], "playAutomatically": false}}]}
        ]})");
        eye = GameObject::find("Eye")->getComponent<Animation>();
        swing = GameObject::find("Swing")->getComponent<Animation>();
        ASSERT_TRUE(eye && swing && eye->clip) << lastLog();
    }
    Animation* eye = nullptr;
    Animation* swing = nullptr;
};

TEST_F(AnimationTest, TheDefaultClipPlaysOnEnableDrivesFieldsAndStopsAtItsEnd) {
    SpriteRenderer& sr = *eye->getComponent<SpriteRenderer>();
    GameObject* lid = GameObject::find("Eye/Lid");
    ASSERT_TRUE(eye->isPlaying("Blink"));
    ASSERT_TRUE(sr.sprite);
    EXPECT_EQ(sr.sprite->name(), "open");
    EXPECT_EQ(sr.color, Color::white());

    runFor(0.25);  // colour halfway from "#FFFFFF" to transparent; the lid goes at 0.3
    EXPECT_NEAR(sr.color.a, 0.5f, 0.04f);
    EXPECT_TRUE(lid->activeSelf());
    runFor(0.2);
    EXPECT_EQ(sr.sprite->name(), "shut");
    EXPECT_FALSE(lid->activeSelf());
    EXPECT_TRUE(eye->isPlaying());
    runFor(0.1);
    EXPECT_FALSE(eye->isPlaying()) << "a clip that plays once stops after its length";
    EXPECT_FLOAT_EQ(sr.color.a, 0.0f) << "and rests on its last pose";

    EXPECT_TRUE(eye->play("Blink"));
    runFor(0.3);
    EXPECT_TRUE(eye->isPlaying());
    eye->stop();
    EXPECT_FALSE(eye->isPlaying());
}

TEST_F(AnimationTest, LoopingEventsFireOnEveryPassAndReachOperations) {
    SwingProbe& probe = swing->gameObject().addComponent<SwingProbe>();
    EXPECT_FALSE(swing->isPlaying());
    EXPECT_TRUE(swing->play("Swing"));
    runFor(2.2);
    EXPECT_EQ(probe.swung, 2);
    EXPECT_EQ(probe.shots, (std::vector<int>{2, 2}));
    EXPECT_TRUE(swing->isPlaying());
    EXPECT_TRUE(logLines().empty()) << lastLog();

    // The component's wrap mode overrides the clip's: played once, it ends after a pass.
    swing->stop();
    swing->wrapMode = WrapMode::Once;
    swing->play("Swing");
    runFor(0.9);
    EXPECT_TRUE(swing->isPlaying());
    runFor(0.2);
    EXPECT_FALSE(swing->isPlaying());
    EXPECT_NEAR(swing->transform().localPosition().y, 0.0f, 1e-5f);
}

TEST_F(AnimationTest, AnUnknownClipNameLogsOnceAndPlaysNothing) {
    EXPECT_FALSE(swing->play("Fly"));
    EXPECT_FALSE(swing->play("Fly"));
    EXPECT_FALSE(swing->isPlaying());
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "Animation.play: clip 'Fly' is not among the clips of 'Swing'; add it to its clips list or fix the name"}));
}

}  // namespace
}  // namespace ovalune
