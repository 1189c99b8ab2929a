// CareHelpersTest: the lamp flicker and the blinking, the clinic's tool queue, the rhyme progress bar.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/SoundManager.h"
#include "care/InteractiveManager.h"
#include "care/MoveClinicItems.h"
#include "care/RhymesLengthShow.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/GUITexture.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

/// A field as the field visitor (and so `expect field`) shows it.
template <class C>
Json field(C& c, const char* name) {
    // The component is turned into JSON anew on each call, so the value is a snapshot; a test has
    // to call again after running frames to see a change.
    return fieldsToJson(c).at(name);
}

// ---------------------------------------------------------------- lamps and blinking

class CareLightsTest : public test::EngineHarness {
protected:
    InteractiveManager* im = nullptr;
    SpriteRenderer *lamp = nullptr, *dimmed = nullptr, *face = nullptr;
    GUITexture* texture = nullptr;
    GameObject* eyes = nullptr;
    // Both sprites have the same default contents, so only their identity tells the normal face
    // from the eating one.
    std::shared_ptr<Sprite> normal = std::make_shared<Sprite>(), eating = std::make_shared<Sprite>();

    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("Home", [this] {
            lamp = &GameObject::create("Lamp").addComponent<SpriteRenderer>();
            // The lamp starts disabled, so finding it enabled after a touch proves that the
            // flicker switched it on.
            lamp->setEnabled(false);
            dimmed = &GameObject::create("Sofa").addComponent<SpriteRenderer>();
            dimmed->color = {1, 0.9f, 0.8f, 1};
            texture = &GameObject::create("Window").addComponent<GUITexture>();
            face = &GameObject::create("Face").addComponent<SpriteRenderer>();
            face->sprite = normal;
            eyes = &GameObject::create("ClosedEye");
            eyes->setActive(false);
            im = &GameObject::create("Manager").addComponent<InteractiveManager>();
            im->TexturesInLightOff = {texture};
            im->SpritesInLightOff = {dimmed};
            im->ClosedEye = eyes;
            im->FaceExpression = &face->gameObject();
            im->NormalFaceExpression = normal;
        });
    }

    // The message carries no argument: the lamp's name reaches the manager through the settings,
    // so it has to be stored before the message is sent.
    void touch(const std::string& lampName) {
        SettingsStore::current().setString("CurrentToolName", lampName);
        im->gameObject().sendMessage("LightsMouseDown");
    }
    bool lightOff() { return field(*im, "LightOff").get<bool>(); }
};

// Two full runs on the same scene show that a finished run leaves nothing behind that would block
// or shift the next one.
TEST_F(CareLightsTest, FlickerRunIgnoresTouchesAndRestoresTheRoom) {
    // These colours are taken before the first touch and serve both runs, so an alpha that lost a
    // little in each flicker would be noticed. The sofa starts at alpha 1 and therefore dims to
    // 0.8.
    const Color sofa = dimmed->color, window = texture->color;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        touch("Lamp");
        EXPECT_TRUE(lightOff());
        EXPECT_TRUE(lamp->enabled());
        // Dimmed for 0.2 s, lit for 0.2 s, four times; a touch in any phase starts nothing new.
        for (int flicker = 0; flicker < 4; ++flicker) {
            SCOPED_TRACE(flicker);
            EXPECT_NEAR(dimmed->color.a, sofa.a - 0.2f, 1e-5f);
            EXPECT_NEAR(texture->color.a, window.a - 0.2f, 1e-5f);
            EXPECT_EQ(dimmed->color.r, sofa.r);
            EXPECT_EQ(lamp->color, (Color{0, 0, 0, 0.3f}));
            // The count goes up only after a whole dimmed and lit pair, so it reads 0 to 3 in the
            // four dimmed phases.
            EXPECT_EQ(field(*im, "count").get<int>(), flicker);
            touch("Lamp");
            runFor(0.2);
            EXPECT_NEAR(dimmed->color.a, sofa.a, 1e-5f);
            EXPECT_NEAR(texture->color.a, window.a, 1e-5f);
            EXPECT_EQ(lamp->color, (Color{0, 0, 0, 0}));
            touch("Lamp");
            // Stopping one frame short of the phase's end pins down when the run finishes. In the
            // fourth flicker this is 1.6 s minus one frame, with the light still off; the single
            // frame below then completes the run.
            runFor(0.2 - kDt);
            EXPECT_TRUE(lightOff());
            frames(1);
        }
        // The run ends 1.6 s after the touch: lamp off again, every colour back where it was.
        EXPECT_FALSE(lightOff());
        EXPECT_FALSE(lamp->enabled());
        // The count must be back at 0 here, or the second run would fail its first count check and
        // flicker fewer than four times.
        EXPECT_EQ(field(*im, "count").get<int>(), 0);
        EXPECT_NEAR(dimmed->color.a, sofa.a, 1e-5f);
        EXPECT_NEAR(texture->color.a, window.a, 1e-5f);
        // The reference to the lamp outlives the run, and the field visitor shows it as the
        // object's path.
        EXPECT_EQ(field(*im, "CurrentLight").get<std::string>(), "/Lamp");
    }
}

TEST_F(CareLightsTest, LampThatNoActiveObjectCarriesIsSkipped) {
    GameObject::find("Lamp")->setActive(false);
    // The two names cover both ways to have no lamp: "Lamp" exists but is inactive, while
    // "Chandelier" was never created. Both have to give the same log line.
    for (const char* name : {"Lamp", "Chandelier"}) {
        SCOPED_TRACE(name);
        touch(name);
        EXPECT_FALSE(lightOff());
        EXPECT_TRUE(logged(std::string("InteractiveManager: no active lamp named \"") + name +
                           "\" to flicker; give the lamp a unique name"));
        // 0.1 s lies in the middle of what would be the first dimmed phase, where a flicker
        // started by mistake would show alpha 0.8.
        runFor(0.1);
        EXPECT_EQ(dimmed->color.a, 1.0f);
    }
}

TEST_F(CareLightsTest, BlinksEveryFiveSecondsUntilTheFaceIsNotNormalAtACheck) {
    // The blink check falls due 5 s after the first frame; eyes shut for 0.5 s; then every 5.5 s.
    int shutFrames = 0, firstShut = -1;
    // 5.6 s covers the first check at 5 s and the eyes opening again at 5.5 s, but ends well
    // before the next check. Counting from 1 makes i the number of frames run so far.
    for (int i = 1; i <= static_cast<int>(5.6 / kDt); ++i) {
        frames(1);
        // The flag adds 1 for each frame that ends with the eyes shut, so the sum divided by the
        // frame rate is the length of the blink.
        shutFrames += eyes->activeSelf();
        if (eyes->activeSelf() && firstShut < 0) firstShut = i;
    }
    EXPECT_FALSE(eyes->activeSelf());
    EXPECT_NEAR(firstShut, 5 / kDt, 1);
    EXPECT_NEAR(shutFrames, 0.5 / kDt, 1);

    face->sprite = eating;  // the next check (at 10.5 s) finds another face
    runFor(5.5);
    // About 11.1 s have passed, so the check at 10.5 s has already seen the eating face. The
    // normal face returns to show that this check ended the blinking for good and did not just
    // skip one blink.
    face->sprite = normal;
    // 12 s more reach about 23.1 s, past the 16 s and 21.5 s at which blinks would fall due if the
    // 5.5 s rhythm had gone on.
    for (int i = 0; i < static_cast<int>(12 / kDt); ++i) {
        frames(1);
        ASSERT_FALSE(eyes->activeSelf()) << "blinked again at frame " << i;
    }
}

// ---------------------------------------------------------------- the clinic's tool queue

class ClinicToolQueueTest : public test::EngineHarness {
protected:
    static constexpr int kTools = 6;
    MoveClinicItems* q = nullptr;
    // The three vectors run in parallel: index i is the same tool, its collider and its grey
    // overlay.
    std::vector<GameObject*> tools;
    std::vector<BoxCollider2D*> colliders;
    std::vector<SpriteRenderer*> greyed;

    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("Clinic", [this] {
            GameObject& row = GameObject::create("Row");
            q = &GameObject::create("Queue").addComponent<MoveClinicItems>();
            for (int i = 0; i < kTools; ++i) {
                GameObject& t = GameObject::create("Tool" + std::to_string(i));
                t.transform().setParent(&row.transform());
                // Each tool's x equals its index, so slots are one unit apart and slot k lies at x
                // = k.
                t.transform().setLocalPosition({static_cast<float>(i), 0.14f, 0});
                t.addComponent<SpriteRenderer>();
                BoxCollider2D& c = t.addComponent<BoxCollider2D>();
                // Colliders start disabled and overlays grey, so whatever expectUsable finds
                // enabled or white was changed by the queue.
                c.setEnabled(false);
                GameObject& tint = GameObject::create("Grey");
                tint.transform().setParent(&t.transform());
                SpriteRenderer& g = tint.addComponent<SpriteRenderer>();
                g.color = {0.4f, 0.4f, 0.4f, 0.5f};
                tools.push_back(&t);
                colliders.push_back(&c);
                greyed.push_back(&g);
                q->ClinicItems.push_back(&t);
                q->ClinicUsableItems.push_back(&c);
            }
            // Only the size is given here. The zeros let the first test see that the queue itself
            // fills in the positions 0 to 5.
            q->XPos.assign(kTools, 0);
        });
    }

    float x(int tool) const { return tools[static_cast<std::size_t>(tool)]->transform().localPosition().x; }
    int used() { return field(*q, "count").get<int>(); }
    /// Runs frames until the queue has handed over to the next tool.
    int settle(int before) {
        // The limit of 600 frames keeps a stuck queue from hanging the test; the caller's check of
        // the count then fails instead.
        int n = 0;
        while (used() == before && n < 600) frames(1), ++n;
        return n;
    }
    // For tool 2, tools 0 and 1 must be inactive and 2 to 5 active, while the colliders and white
    // overlays must be those of 0 to 2.
    void expectUsable(int tool) {
        for (int i = 0; i < kTools; ++i) {
            SCOPED_TRACE(i);
            // Used tools keep their collider and colour; they are switched off instead.
            EXPECT_EQ(tools[static_cast<std::size_t>(i)]->activeSelf(), i >= tool);
            EXPECT_EQ(colliders[static_cast<std::size_t>(i)]->enabled(), i <= tool);
            EXPECT_EQ(greyed[static_cast<std::size_t>(i)]->color == Color::white(), i <= tool);
        }
    }
};

TEST_F(ClinicToolQueueTest, FirstFrameTakesTheSlotsAndMakesTheFrontToolUsable) {
    EXPECT_EQ(MoveClinicItems::instance.get(), q);
    EXPECT_EQ(q->XPos, (std::vector<float>{0, 1, 2, 3, 4, 5}));
    // This is where tool 1 stood at the start, {1, 0.14, 0}, and it is also where the last tool
    // comes to rest after the fourth move.
    EXPECT_EQ(field(*q, "UltraSonoFinalPos"), (Json{1.0f, 0.14f, 0.0f}));
    // The tracker runs one ahead of the count through the first four moves; only the fifth call
    // brings both to 5.
    EXPECT_EQ(field(*q, "tracker").get<int>(), 1);
    EXPECT_EQ(used(), 0);
    expectUsable(0);

    // A new engine starts without the last one's queue.
    start();
    EXPECT_EQ(MoveClinicItems::instance.get(), nullptr);
}

TEST_F(ClinicToolQueueTest, SixToolsSlideFourTimesThenTheLastIsOnlyEnabled) {
    for (int call = 1; call <= 4; ++call) {
        SCOPED_TRACE(call);
        // Before this call, call - 1 tools are used up, so the tool with index call is the one
        // about to become the front.
        const float probeBefore = x(5), second = x(call);
        q->MoveItems();
        // The first step runs at once: 2 x the smoothed frame time of the remaining way.
        EXPECT_NEAR(x(call), second - 2 * kDt * (second - q->XPos[0]), 1e-4);  // the new front tool, to slot 0
        // The count changes only when the glide ends, so waiting for it to leave call - 1 measures
        // the glide's length in frames.
        EXPECT_GT(settle(call - 1), 10);  // a glide, not a jump
        EXPECT_EQ(used(), call);
        EXPECT_EQ(field(*q, "tracker").get<int>(), call + 1);
        // Every remaining tool glided one slot forward and stopped short of it (no snap); the
        // next-to-last ends within 0.2 of its slot.
        const float gap = x(4) - q->XPos[static_cast<std::size_t>(4 - call)];
        EXPECT_LT(gap, 0.2f);
        EXPECT_GT(gap, 0.0f);
        // After the first call tools 1, 2 and 3 belong in slots 0, 1 and 2. Tool 4 is covered by
        // the gap above, so on the fourth call this loop has nothing left to check.
        for (int j = call; j < 4; ++j) EXPECT_NEAR(x(j), q->XPos[static_cast<std::size_t>(j - call)], 0.2f) << j;
        // In the first three moves the last tool follows the row, and the bound is 0.7 and not a
        // whole slot because glides stop short. The fourth move puts it exactly on its final
        // position, hence the exact comparison.
        if (call < 4) {
            EXPECT_LT(x(5), probeBefore - 0.7f);
            EXPECT_EQ(tools[5]->transform().localPosition().y, 0.14f);
        } else {
            EXPECT_EQ(tools[5]->transform().localPosition(), (glm::vec3{1, 0.14f, 0}));
        }
        expectUsable(call);
    }

    // The fifth call only hands over to the probe: nothing moves, at once.
    const float front = x(4);
    q->MoveItems();
    EXPECT_EQ(used(), 5);
    EXPECT_EQ(field(*q, "tracker").get<int>(), 5);
    frames(30);
    EXPECT_EQ(x(4), front);
    // The fifth call leaves tool 4 switched on, unlike the used tools before it, so
    // expectUsable(5) would not hold here.
    EXPECT_TRUE(tools[4]->activeSelf());
    EXPECT_EQ(tools[5]->transform().localPosition(), (glm::vec3{1, 0.14f, 0}));
    EXPECT_TRUE(colliders[5]->enabled());
    EXPECT_EQ(greyed[5]->color, Color::white());
}

// ---------------------------------------------------------------- rhyme progress

class RhymeProgressTest : public test::EngineHarness {
protected:
    RhymesLengthShow* bar = nullptr;
    AudioSource* rhymes = nullptr;
    Animator* player = nullptr;
    Transform* progress = nullptr;
    std::shared_ptr<AudioClip> twoSeconds = clip(2), fourAndAHalf = clip(4.5);

    static std::shared_ptr<AudioClip> clip(double seconds) {
        // At 100 samples a second the sample count sets the length: 4.5 s gives 450 samples, all
        // silent.
        return AudioClip::create("rhyme", std::vector<float>(static_cast<std::size_t>(seconds * 100)), 100);
    }

    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("Home", [this] {
            GameObject& ipod = GameObject::create("iPod");
            ipod.setTag("iPodSystem");
            player = &ipod.addComponent<Animator>();
            // The animator starts disabled, so the tests can tell that enabling the bar component
            // turns it on.
            player->setEnabled(false);
            GameObject& hub = GameObject::create("SoundManager");
            SoundManager& sm = hub.addComponent<SoundManager>();
            rhymes = &GameObject::create("Rhymes").addComponent<AudioSource>();
            rhymes->clip = twoSeconds;
            sm.RhymesSound = rhymes;
            progress = &GameObject::create("Bar").transform();
            // A starting x other than 0 makes the reset visible, and y = 0.5 shows that only x is
            // driven.
            progress->setLocalScale({0.6f, 0.5f, 1});
            GameObject& show = GameObject::create("ProgressShow");
            // The object stays inactive until ProgressBar is set, so the component is first
            // enabled with its bar in place.
            show.setActive(false);
            bar = &show.addComponent<RhymesLengthShow>();
            bar->ProgressBar = progress;
            show.setActive(true);
        });
    }
    float barX() const { return progress->localScale().x; }
    float lastScale() { return field(*bar, "Scale").get<float>(); }
};

TEST_F(RhymeProgressTest, FollowsTheClipAndKeepsTheLastScaleOnTheFrameTheClipChanges) {
    EXPECT_TRUE(player->enabled());
    EXPECT_TRUE(logged("2"));
    EXPECT_EQ(progress->localScale(), (glm::vec3{0, 0.5f, 1}));
    runFor(1.0);
    EXPECT_NEAR(barX(), 0.5f, 0.01f);
    EXPECT_EQ(barX(), lastScale());
    EXPECT_EQ(progress->localScale().y, 0.5f);

    const float before = lastScale();
    // Only the clip is swapped here; noticing the change and starting the progress over is left to
    // the component.
    rhymes->clip = fourAndAHalf;
    frames(1);
    EXPECT_TRUE(logged("4.5"));
    EXPECT_EQ(field(*bar, "ClipLength").get<float>(), 4.5f);
    EXPECT_EQ(barX(), before);  // not recomputed on the change frame
    frames(1);
    // One frame of a 4.5 s clip is kDt / 4.5, so the new clip is being followed from its
    // beginning.
    EXPECT_NEAR(barX(), kDt / 4.5, 1e-4);
    runFor(2.25);
    EXPECT_NEAR(barX(), 0.5f, 0.01f);
}

TEST_F(RhymeProgressTest, FullBarStartsOverAndShowsTheLastScaleOnTheFrameAfterTheReset) {
    // Run until the frame that finds the bar full and puts it back to 0.
    float last = 0;
    int n = 0;
    // The bar also stands at 0 before the clip starts, so 0 alone would end the loop at once; the
    // previous frame must also have shown at least 0.999.
    while (barX() != 0 || last < 0.999f) {
        last = barX();
        frames(1);
        ASSERT_LT(++n, 200);
    }
    EXPECT_NEAR(n * kDt, 2.0, 2 * kDt);
    EXPECT_TRUE(field(*bar, "FirstFrame").get<bool>());
    // The reset clears the bar but not Scale, which still holds the last fraction and is what the
    // next frame shows.
    const float full = lastScale();
    frames(1);
    EXPECT_EQ(barX(), full);  // the frame after the reset shows the last fraction, over 0.999
    frames(1);
    EXPECT_EQ(barX(), 0);  // so it is found full once more
    frames(1);
    EXPECT_EQ(barX(), lastScale());
    EXPECT_LT(barX(), 0.05f);
    // From there it follows the clip anew.
    runFor(1.0);
    EXPECT_NEAR(barX(), 0.5f, 0.02f);
}

TEST_F(RhymeProgressTest, DisablingStopsThePlayerAnimationAndEnablingRestartsTheBar) {
    runFor(1.0);
    bar->setEnabled(false);
    EXPECT_FALSE(player->enabled());
    EXPECT_NEAR(barX(), 0.5f, 0.01f);
    // Time passes while the bar is disabled, so that carrying on from the old position could be
    // told from a restart.
    runFor(0.5);
    bar->setEnabled(true);
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(barX(), 0);
    EXPECT_EQ(field(*bar, "ClipLength").get<float>(), 2.0f);
    frames(1);
    runFor(1.0);
    // 0.5 means the clip began anew: running on from 1.0 s through the pause would have brought it
    // to 2.5 s, beyond its 2 s length.
    EXPECT_NEAR(barX(), 0.5f, 0.02f);
}

// ---------------------------------------------------------------- content

TEST(CareMarkerComponents, BehaviourlessComponentsExistForContent) {
    // Both types must stay registered under these exact names, with no fields and no message
    // handlers, or content that names them could not create them.
    for (const char* name : {"FaceExpressionManager", "BabyController"}) {
        SCOPED_TRACE(name);
        auto c = ComponentRegistry::create(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(fieldsToJson(*c), Json::object());
        EXPECT_TRUE(c->messageTable().empty());
    }
}

}  // namespace
}  // namespace ovalune
