// SoundManagerTest: one source per operation, the rhyme wrap-around and its picture, the ten
// ultrasound beeps, the silent hub, and the one-hub rule across scene loads.
#include "audio/SoundManager.h"

#include <algorithm>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using SourceField = Ref<AudioSource> SoundManager::*;

// Ties a hub field to the name used for its child object. makeHub gives the child this name and
// playing() reports it, so a test can compare a report with the name of the object that owns the
// source.
struct SourceSlot {
    const char* name;
    SourceField field;
};

// The order here sets both the order in which makeHub creates the children and the order in which
// playing() lists them. RhymesSound has no row in kPlays, because PlayRhymesSound takes a step and
// is tested on its own.
const SourceSlot kSources[] = {
    {"RhymesSound", &SoundManager::RhymesSound},
    {"DeliciousVoiceSound", &SoundManager::DeliciousVoiceSound},
    {"MixtureMachineSound", &SoundManager::MixtureMachineSound},
    {"SoHungryVoiceSound", &SoundManager::SoHungryVoiceSound},
    {"JuicePourSound", &SoundManager::JuicePourSound},
    {"HeartBeatSound", &SoundManager::HeartBeatSound},
    {"ChildrenWOWSound", &SoundManager::ChildrenWOWSound},
    {"UltraSonoSound", &SoundManager::UltraSonoSound},
    {"OxygenSound", &SoundManager::OxygenSound},
    {"TubeSound", &SoundManager::TubeSound},
    {"MedicinePillSound", &SoundManager::MedicinePillSound},
    {"ButtonSound", &SoundManager::ButtonSound},
    {"BabyCrySound", &SoundManager::BabyCrySound},
    {"BabyLaughSound", &SoundManager::BabyLaughSound},
    {"BabyLaughShortSound", &SoundManager::BabyLaughShortSound},
    {"BackGroundMusic", &SoundManager::BackGroundMusic},
    {"TikSound", &SoundManager::TikSound},
    {"TouchOnBellySound", &SoundManager::TouchOnBellySound},
    {"AppleEatSound", &SoundManager::AppleEatSound},
    {"JuiceDrinkSound", &SoundManager::JuiceDrinkSound},
    {"MilkDrinkSound", &SoundManager::MilkDrinkSound},
    {"BabyMouthPieceSound", &SoundManager::BabyMouthPieceSound},
    {"PowderSound", &SoundManager::PowderSound},
};

// One row of the operation table: `play` calls the operation on a given hub, and `source` is the
// field that must be the sole one playing afterwards.
struct PlayCase {
    const char* operation;
    void (*play)(SoundManager&);
    SourceField source;
};

// Plain functions rather than member-function pointers: GCC 12's UBSan misreads calls through a
// member-function pointer kept in a table ("member access within misaligned address").
#define OVALUNE_PLAY(Op) [](SoundManager& h) { h.Op(); }

// Every plain operation and the one source it must start.
const PlayCase kPlays[] = {
    {"PlayDeliciousVoiceSound", OVALUNE_PLAY(PlayDeliciousVoiceSound), &SoundManager::DeliciousVoiceSound},
    {"PlayMixtureMachineSound", OVALUNE_PLAY(PlayMixtureMachineSound), &SoundManager::MixtureMachineSound},
    {"PlaySoHungryVoiceSound", OVALUNE_PLAY(PlaySoHungryVoiceSound), &SoundManager::SoHungryVoiceSound},
    {"PlayJuicePourSound", OVALUNE_PLAY(PlayJuicePourSound), &SoundManager::JuicePourSound},
    {"PlayHeartBeatSound", OVALUNE_PLAY(PlayHeartBeatSound), &SoundManager::HeartBeatSound},
    {"PlayChildrenWOWSound", OVALUNE_PLAY(PlayChildrenWOWSound), &SoundManager::ChildrenWOWSound},
    {"PlayUltraSonoSound", OVALUNE_PLAY(PlayUltraSonoSound), &SoundManager::UltraSonoSound},
    {"PlayOxygenSound", OVALUNE_PLAY(PlayOxygenSound), &SoundManager::OxygenSound},
    {"PlayTubeSound", OVALUNE_PLAY(PlayTubeSound), &SoundManager::TubeSound},
    {"PlayMedicinePillSound", OVALUNE_PLAY(PlayMedicinePillSound), &SoundManager::MedicinePillSound},
    {"PlayButtonSound", OVALUNE_PLAY(PlayButtonSound), &SoundManager::ButtonSound},
    {"PlayBabyCrySound", OVALUNE_PLAY(PlayBabyCrySound), &SoundManager::BabyCrySound},
    {"PlayBabyLaughSound", OVALUNE_PLAY(PlayBabyLaughSound), &SoundManager::BabyLaughSound},
    {"PlayBabyLaughShortSound", OVALUNE_PLAY(PlayBabyLaughShortSound), &SoundManager::BabyLaughShortSound},
    {"PlayBackgroundMusic", OVALUNE_PLAY(PlayBackgroundMusic), &SoundManager::BackGroundMusic},
    {"PlayTickSound", OVALUNE_PLAY(PlayTickSound), &SoundManager::TikSound},
    {"PlayBellySound", OVALUNE_PLAY(PlayBellySound), &SoundManager::TouchOnBellySound},
    {"PlayAppleEatSound", OVALUNE_PLAY(PlayAppleEatSound), &SoundManager::AppleEatSound},
    {"PlayJuiceDrinkSound", OVALUNE_PLAY(PlayJuiceDrinkSound), &SoundManager::JuiceDrinkSound},
    {"PlayDrinkMilkSound", OVALUNE_PLAY(PlayDrinkMilkSound), &SoundManager::MilkDrinkSound},
    {"PlayBabyMouthPieceSound", OVALUNE_PLAY(PlayBabyMouthPieceSound), &SoundManager::BabyMouthPieceSound},
    {"PlayPowderSound", OVALUNE_PLAY(PlayPowderSound), &SoundManager::PowderSound},
};

// Builds a constant tone at 1000 samples per second, so the length in seconds is exact enough to
// time against: 0.2 s becomes 200 samples.
std::shared_ptr<AudioClip> clip(const std::string& name, float seconds) {
    return AudioClip::create(name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.25f), 1000);
}

// A sprite with nothing but a name. The rhyme test compares sprites by pointer, so each call must
// return a new object.
std::shared_ptr<Sprite> picture(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    return s;
}

// `hub` and `photo` are set by openRoom alone. Tests that build their own scenes leave them null
// and must work with their own pointers.
class SoundManagerTest : public test::EngineHarness {
protected:
    /// A hub laid out as the scenes lay it out: tag "SoundManager", one child per source, the
    /// music child tagged "DontDestroyMusic", three rhymes with their pictures.
    SoundManager& makeHub(const std::string& name) {
        GameObject& g = GameObject::create(name);
        g.setTag("SoundManager");
        auto& hub = g.addComponent<SoundManager>();
        for (const SourceSlot& slot : kSources) {
            GameObject& child = GameObject::create(slot.name);
            child.transform().setParent(&g.transform());
            auto& s = child.addComponent<AudioSource>();
            // Without this the sources could start by themselves, and playing() would report
            // sounds that no operation asked for.
            s.playOnAwake = false;
            s.clip = clip(slot.name, 0.2f);
            // Comparing member pointers picks out the music row of the table. Just this child
            // loops and carries the tag, which sets it apart from the sources that fall silent at
            // a scene load.
            if (slot.field == &SoundManager::BackGroundMusic) {
                child.setTag("DontDestroyMusic");
                s.loop = true;
            }
            // `.*` binds more loosely than `.`, so this reads as hub.*(slot.field): the row
            // decides which field of the hub receives the new source.
            hub.*slot.field = &s;
        }
        // Clip and picture are pushed together, so index i in Rhymes and index i in RhymesPhoto
        // belong to the same rhyme. The 30 s length keeps a rhyme from running out in the middle
        // of a test.
        for (const char* r : {"Twinkle", "Baa", "Humpty"}) {
            hub.Rhymes.push_back(clip(r, 30));
            hub.RhymesPhoto.push_back(picture(std::string(r) + "Photo"));
        }
        // The two lists differ in length and in clips, so an operation that drew from the wrong
        // list would fail the variant test.
        hub.Cry = {clip("cry1", 1), clip("cry2", 1), clip("cry3", 1)};
        hub.Laugh = {clip("laugh1", 1), clip("laugh2", 1)};
        return hub;
    }

    SoundManager* hub = nullptr;
    SpriteRenderer* photo = nullptr;

    // The hub is built inside the loadBuilt callback and so takes part in that scene load. A hub
    // made after loadBuilt has returned has no instance set until a frame has run.
    void openRoom() {
        loadBuilt("Room", [this] {
            hub = &makeHub("SoundManager");
            GameObject& p = GameObject::create("Photo");
            p.setTag("RhymesPhoto");
            photo = &p.addComponent<SpriteRenderer>();
        });
    }

    // Lists the names of the running sources in table order. A field that is null is skipped, so a
    // hub with a missing source can still be examined.
    std::vector<std::string> playing(const SoundManager& h) const {
        std::vector<std::string> out;
        for (const SourceSlot& slot : kSources)
            if (AudioSource* s = (h.*slot.field).get(); s && s->isPlaying()) out.push_back(slot.name);
        return out;
    }
    void startAll(SoundManager& h) {
        for (const SourceSlot& slot : kSources)
            if (AudioSource* s = (h.*slot.field).get()) s->Play();
    }
};

// Each round starts from silence, so any source found running afterwards was started by the
// operation under test or is its own.
TEST_F(SoundManagerTest, EachOperationStartsItsOwnSourceFromTheBeginning) {
    openRoom();
    for (const PlayCase& c : kPlays) {
        for (const SourceSlot& slot : kSources) (hub->*slot.field)->Stop();
        AudioSource& mine = *(hub->*c.source);
        // The source is already running and a few frames in when the operation is called. An
        // operation that did nothing would leave time() above zero and fail the restart check
        // below.
        mine.Play();
        frames(3);
        ASSERT_GT(mine.time(), 0.0f) << c.operation;
        c.play(*hub);
        EXPECT_EQ(playing(*hub), std::vector<std::string>{mine.gameObject().name()}) << c.operation;
        EXPECT_EQ(mine.time(), 0.0f) << c.operation << " did not restart its source";
        hub->stopAllRoutines();  // the ultrasound countdown would beep into the next case
    }
}

// The second argument of find tells operations apart by how many parameters they take: 0 for the
// plain ones, 1 for the rhyme step.
TEST_F(SoundManagerTest, OperationsAreReachableByName) {
    const ClassInfo* info = ClassInfo::find("SoundManager");
    ASSERT_NE(info, nullptr);
    for (const PlayCase& c : kPlays) EXPECT_NE(info->operations.find(c.operation, 0), nullptr) << c.operation;
    EXPECT_NE(info->operations.find("PlayRhymesSound", 1), nullptr);
}

// The hub is added after the load, so no frame has run for it yet. The null check before frames(1)
// pins down that creating the component does not set the instance.
TEST_F(SoundManagerTest, InstanceIsSetOnTheFirstFrameNotAtCreation) {
    loadBuilt("Room", [] {});
    SoundManager& h = makeHub("LateHub");
    EXPECT_EQ(SoundManager::instance.get(), nullptr);
    frames(1);
    EXPECT_EQ(SoundManager::instance.get(), &h);
}

TEST_F(SoundManagerTest, RhymeStepsWrapAroundBothWaysAndShowTheirPicture) {
    openRoom();
    // Steps add up, each starting from the index the one before left. An overshoot does not wrap
    // by remainder: 5 from index 2 makes 7, whose remainder by 3 is 1, yet 0 is expected. Past the
    // end lands on the first rhyme, and below zero lands on the last, as -7 from 0 gives 2.
    struct Step {
        int number;
        int expected;
    };
    // From the start: replay, forwards past the last, backwards past the first, big jumps.
    const Step steps[] = {{0, 0}, {1, 1}, {1, 2}, {1, 0}, {-1, 2}, {-1, 1}, {-1, 0}, {-1, 2}, {5, 0}, {-7, 2}};
    for (const Step& s : steps) {
        hub->PlayRhymesSound(s.number);
        SCOPED_TRACE("step " + std::to_string(s.number) + " expecting " + std::to_string(s.expected));
        // This must stop the test on failure: `expected` indexes the lists below, and later steps
        // build on the index reached here.
        ASSERT_EQ(hub->rhymesClipCount(), s.expected);
        EXPECT_EQ(hub->RhymesSound->clip, hub->Rhymes[s.expected]);
        EXPECT_TRUE(hub->RhymesSound->isPlaying());
        EXPECT_EQ(hub->RhymesSound->time(), 0.0f);
        EXPECT_EQ(photo->sprite, hub->RhymesPhoto[s.expected]);
        // Lets the rhyme move on, so that the next step's check for time zero proves a restart,
        // also for a replay or a wrap.
        frames(2);
    }
}

// Membership in the list is checked on each play and the number of distinct clips at the end.
// Together they show that every variant came up and no foreign clip did.
TEST_F(SoundManagerTest, LaughAndCryPlayEveryVariantAndOnlyTheirOwn) {
    openRoom();
    struct Case {
        void (*play)(SoundManager&);
        SourceField source;
        std::vector<std::shared_ptr<AudioClip>> SoundManager::*clips;
    };
    const Case cases[] = {{OVALUNE_PLAY(PlayBabyLaughSound), &SoundManager::BabyLaughSound, &SoundManager::Laugh},
                          {OVALUNE_PLAY(PlayBabyCrySound), &SoundManager::BabyCrySound, &SoundManager::Cry}};
    for (const Case& c : cases) {
        const auto& variants = hub->*c.clips;
        std::set<const AudioClip*> seen;
        // Enough rounds for a random pick to reach every variant: with three equally likely clips,
        // the chance of missing one in 60 plays is below one in a billion.
        for (int i = 0; i < 60; ++i) {
            c.play(*hub);
            AudioSource& s = *(hub->*c.source);
            EXPECT_TRUE(s.isPlaying());
            ASSERT_NE(std::find(variants.begin(), variants.end(), s.clip), variants.end());
            seen.insert(s.clip.get());
        }
        EXPECT_EQ(seen.size(), variants.size());
    }
}

// The beep is sampled once per frame, and a start is noted when a silent source is found playing
// near its head. The log gives the countdown and the noted times give the spacing.
TEST_F(SoundManagerTest, UltrasoundBeepsTenTimesHalfASecondApartCountingDown) {
    openRoom();
    Log::clear();
    AudioSource& beep = *hub->UltraSonoSound;  // 0.2 s clip: each beep ends before the next
    std::vector<double> starts;
    bool was = false;
    // `was` follows isPlaying() alone, while a start also needs a position in the first half of
    // the 0.2 s clip. A beep that is still running is therefore not counted twice.
    auto watch = [&] {
        bool now = beep.isPlaying() && beep.time() < 0.1f;
        if (now && !was) starts.push_back(Time::timeAsDouble());
        was = beep.isPlaying();
    };
    hub->PlayUltraSonoSound();
    // The first beep sounds within the call itself, so it is sampled before any frame runs.
    // Otherwise the first start would be noted a frame late.
    watch();
    bool stoppedOnce = false;
    // Ten beeps need 4.5 s from first to last. Running on to seven seconds' worth of frames would
    // expose an eleventh.
    for (int i = 0; i < 7 * 60; ++i) {
        frames(1);
        // Stopping from outside silences the current beep only.
        if (!stoppedOnce && starts.size() == 3 && beep.isPlaying()) {
            // Cuts the third beep short. The ten starts expected below show that the countdown
            // does not depend on the source still playing.
            beep.Stop();
            stoppedOnce = true;
        }
        watch();
    }
    EXPECT_EQ(logLines(), (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    ASSERT_EQ(starts.size(), 10u);
    // Starts are seen at frame boundaries, so a gap may be off by about one frame.
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.5, 1.5 * kDt) << i;
    // Nine gaps of 0.5 s make 4.5 s. The tight bound on the sum catches drift: one frame lost per
    // gap would pass the check above but be nine frames out here.
    EXPECT_NEAR(starts.back() - starts.front(), 4.5, 2 * kDt);
}

TEST_F(SoundManagerTest, SilentHubPlaysNothingAndKeepsItsRhyme) {
    openRoom();
    // Moves to index 1 first, so that a kept rhyme can be told from one reset to the start.
    hub->PlayRhymesSound(1);
    for (const SourceSlot& slot : kSources) (hub->*slot.field)->Stop();
    const auto shown = photo->sprite;
    hub->canPlaySound = false;
    Log::clear();
    for (const PlayCase& c : kPlays) c.play(*hub);
    // Covers replay, forwards and backwards, since each could change the index or the picture even
    // without a sound.
    for (int step : {0, 1, -1}) hub->PlayRhymesSound(step);
    EXPECT_TRUE(playing(*hub).empty());
    EXPECT_EQ(hub->rhymesClipCount(), 1);
    EXPECT_EQ(photo->sprite, shown);
    // Longer than the whole 4.5 s countdown, so a beep routine started in spite of the silence
    // would have logged by now.
    runFor(6);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logLines().empty()) << logLines().front();  // no ultrasound countdown
    EXPECT_TRUE(playing(*hub).empty());
}

// The first hub has seen one load when the second scene arrives with a hub of its own. On that
// load the first removes the newcomer, stays the instance and stops its own sources except the
// music.
TEST_F(SoundManagerTest, HubThatSawALoadRemovesTheNewcomerAndKeepsOnlyTheMusic) {
    SoundManager* survivor = nullptr;
    loadBuilt("Home", [&] { survivor = &makeHub("HomeSounds"); });
    dontDestroyOnLoad(survivor->gameObject());  // the scene's set-up keeps the hub
    ASSERT_EQ(survivor->sceneLoadsSeen(), 1);
    startAll(*survivor);
    survivor->BackGroundMusic->Play();
    frames(1);

    // A Ref reads as null once its object is destroyed, which is what the check below relies on. A
    // raw pointer would be left dangling.
    Ref<SoundManager> newcomer;
    Log::clear();
    loadBuilt("Clinic", [&] { newcomer = &makeHub("ClinicSounds"); });
    EXPECT_EQ(newcomer.get(), nullptr);
    EXPECT_EQ(GameObject::find("ClinicSounds"), nullptr);
    EXPECT_TRUE(logged("ClinicSounds"));
    EXPECT_EQ(survivor->sceneLoadsSeen(), 2);
    EXPECT_EQ(SoundManager::instance.get(), survivor);
    EXPECT_EQ(playing(*survivor), std::vector<std::string>{"BackGroundMusic"});
    runFor(1);
    EXPECT_TRUE(survivor->BackGroundMusic->isPlaying());
}

// Both hubs arrive in the same load and end with a count of 1, and neither is removed. In the test
// above it is the hub reaching a count of 2 that clears the other away.
TEST_F(SoundManagerTest, HubsThatNeverSawALoadLeaveEachOtherAlone) {
    SoundManager* a = nullptr;
    SoundManager* b = nullptr;
    Log::clear();
    loadBuilt("Home", [&] {
        a = &makeHub("FirstSounds");
        b = &makeHub("SecondSounds");
    });
    EXPECT_NE(GameObject::find("FirstSounds"), nullptr);
    EXPECT_NE(GameObject::find("SecondSounds"), nullptr);
    EXPECT_FALSE(logged("FirstSounds"));
    EXPECT_FALSE(logged("SecondSounds"));
    EXPECT_EQ(a->sceneLoadsSeen(), 1);
    EXPECT_EQ(b->sceneLoadsSeen(), 1);
}

TEST_F(SoundManagerTest, MissingPiecesAreLoggedNotFatal) {
    openRoom();
    hub->ButtonSound = nullptr;
    hub->PlayButtonSound();
    EXPECT_TRUE(logged("SoundManager: ButtonSound has no audio source"));
    // From here on `photo` points to a destroyed component and must not be used in this test.
    destroyImmediate(*GameObject::find("Photo"));
    hub->PlayRhymesSound(1);
    EXPECT_TRUE(hub->RhymesSound->isPlaying());
    EXPECT_TRUE(logged("SoundManager: no object tagged RhymesPhoto to show the rhyme picture"));
    hub->Laugh.clear();
    hub->PlayBabyLaughSound();
    EXPECT_TRUE(logged("SoundManager: Laugh holds no clip"));
    // A child without a source does not keep the later children playing across a load.
    GameObject& bare = GameObject::create("Bare");
    bare.transform().setParent(&hub->transform());
    // Puts the child without a source ahead of the others, so the hub meets it before the sources
    // it still has to silence.
    bare.transform().setSiblingIndex(0);
    startAll(*hub);
    dontDestroyOnLoad(hub->gameObject());
    loadBuilt("Next", [] {});
    EXPECT_TRUE(logged("SoundManager: child Bare has no audio source"));
    EXPECT_EQ(playing(*hub), std::vector<std::string>{"BackGroundMusic"});
}

TEST_F(SoundManagerTest, HubLaidOutInContentPlaysAndSilencesAsTheScenesExpect) {
    // The content below refers to clips by name, so they are registered before it is loaded.
    Assets::add(clip("Click", 0.2f));
    Assets::add(clip("Lullaby", 30));
    Assets::add(clip("Song1", 30));
    Assets::add(clip("Song2", 30));
    loadContent("Care", R"({"objects": [
        {"name": "Sounds", "tag": "SoundManager",
         "components": [{"type": "SoundManager", "fields": {
             "ButtonSound": "/Sounds/Button", "BackGroundMusic": "/Sounds/Music",
             "RhymesSound": "/Sounds/Rhymes", "Rhymes": ["Song1", "Song2"]}}],
         "children": [
             {"name": "Button", "components": [{"type": "AudioSource", "fields": {"clip": "Click", "playOnAwake": false}}]},
             {"name": "Music", "tag": "DontDestroyMusic",
              "components": [{"type": "AudioSource", "fields": {"clip": "Lullaby", "loop": true}}]},
             {"name": "Rhymes", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}]}]})");
    auto* h = findObjectOfType<SoundManager>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(SoundManager::instance.get(), h);
    EXPECT_TRUE(h->canPlaySound);
    h->PlayButtonSound();
    EXPECT_TRUE(h->ButtonSound->isPlaying());
    h->PlayRhymesSound(-1);  // from the first rhyme back to the last
    EXPECT_EQ(h->RhymesSound->clip->name(), "Song2");
    EXPECT_TRUE(logged("SoundManager: no object tagged RhymesPhoto to show the rhyme picture"));
    // Carries the hub over the next load, which also keeps the raw pointer `h` valid for the
    // checks after it.
    dontDestroyOnLoad(h->gameObject());
    loadBuilt("Next", [] {});
    EXPECT_FALSE(h->ButtonSound->isPlaying());
    EXPECT_FALSE(h->RhymesSound->isPlaying());
    EXPECT_TRUE(h->BackGroundMusic->isPlaying());  // played on awake, and plays on
}

}  // namespace
}  // namespace ovalune
