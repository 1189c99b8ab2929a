// RoutineTest: timed sequences: where in the frame each wait resumes, scaled time, nesting, and
// which deactivations, disables and destroys stop them.
#include <gtest/gtest.h>

#include <functional>

#include "EventLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using test::EventLog;

/// Runs a hook once in its next Update, and logs "Update N" / "Late N" when asked to.
class RoutineRunner : public Behaviour {
    OVALUNE_COMPONENT(RoutineRunner)

    std::function<void(RoutineRunner&)> nextUpdate;
    bool logFrames = false;
    void Update() override {
        // Logged before the hook runs, so "Update 10" comes ahead of anything a routine started by
        // the hook writes.
        if (logFrames) EventLog::add("Update " + std::to_string(Time::frameCount()));
        // The hook is moved out and the member cleared before the call, so it runs once and may
        // set a new nextUpdate for the following frame. The explicit nullptr is needed because a
        // moved-from std::function is left in an unspecified state.
        if (auto f = std::move(nextUpdate)) {
            nextUpdate = nullptr;
            f(*this);
        }
    }
    void LateUpdate() override {
        if (logFrames) EventLog::add("Late " + std::to_string(Time::frameCount()));
    }
};

/// Logs "NAME~" when the routine frame holding it is freed.
struct FrameGuard {
    std::string name;
    // As a local of a coroutine the guard lives in the coroutine frame, so this runs both when the
    // body ends and when a suspended routine is destroyed. The log thus shows when a frame was
    // freed, and how often.
    ~FrameGuard() { EventLog::add(name + "~"); }
};

std::string frameTag(const char* what) { return std::string(what) + " " + std::to_string(Time::frameCount()); }

Routine markThenWait(int* step) {
    *step = 1;
    co_await nextFrame();
    *step = 2;
}

Routine waitSeconds(double s, double* startedAt, double* resumedAt) {
    *startedAt = Time::timeAsDouble();
    co_await seconds(s);
    *resumedAt = Time::timeAsDouble();
}

// Counts once at the start and then once per frame, so after k frames n is 1 + k; it never ends by
// itself and has to be stopped. The name is taken by value because the frame must own it across
// waits.
Routine countFrames(int* n, std::string guardName) {
    FrameGuard g{std::move(guardName)};
    for (;;) {
        ++*n;
        co_await nextFrame();
    }
}

class RoutineTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EventLog::clear();
        EngineHarness::SetUp();
    }
    /// An active object with a runner, in a freshly loaded scene.
    RoutineRunner& runner(const char* name = "R", Transform* parent = nullptr) {
        GameObject& g = GameObject::create(name);
        if (parent) g.transform().setParent(parent, false);
        return g.addComponent<RoutineRunner>();
    }
    void loadEmpty() { loadBuilt("Empty", [] {}); }
};

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWait) {
    loadEmpty();
    int step = 0;
    runner().startRoutine(markThenWait(&step));
    EXPECT_EQ(step, 1);
    frames(1);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(engine().routines().count(), 0u);
}

struct SecondsCase {
    double dt;
    float timeScale;
};

class RoutineSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSecondsTest, ResumesWithinOneFrameOfItsScaledDelay) {
    const SecondsCase c = GetParam();
    loadEmpty();
    Time::setTimeScale(c.timeScale);
    double startedAt = -1, resumedAt = -1;
    RoutineRunner& r = runner();
    r.nextUpdate = [&](RoutineRunner& self) { self.startRoutine(waitSeconds(0.1, &startedAt, &resumedAt)); };
    for (int i = 0; i < 10000 && resumedAt < 0; ++i) frames(1, c.dt);
    ASSERT_GE(resumedAt, 0) << "never resumed";
    double scaledDt = c.dt * c.timeScale;
    EXPECT_GE(resumedAt - startedAt, 0.1 - 1e-6);
    // A wait can end only on a frame, so it may overshoot by less than one scaled step. With steps
    // of 0.007 it takes 15 frames, 0.105 seconds; at scale 3 and 60 frames a second a step is
    // 0.05, so the limit is 0.15.
    EXPECT_LT(resumedAt - startedAt, 0.1 + scaledDt + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineSecondsTest,
                         ::testing::Values(SecondsCase{1.0 / 60, 1.0f}, SecondsCase{1.0 / 30, 1.0f},
                                           SecondsCase{0.007, 1.0f}, SecondsCase{1.0 / 60, 0.5f},
                                           SecondsCase{1.0 / 60, 3.0f}));

TEST_F(RoutineTest, AtTimeScale000099ATenthOfASecondTakesLongerThanTenSecondsOfFrames) {
    loadEmpty();
    Time::setTimeScale(0.00099f);
    double startedAt = -1, resumedAt = -1;
    RoutineRunner& r = runner();
    r.startRoutine(waitSeconds(0.1, &startedAt, &resumedAt));
    runFor(10.0);
    // Ten seconds of frames add 10 * 0.00099 = 0.0099 scaled seconds, well short of 0.1. About
    // 0.09 is left, which the 0.2 seconds at normal scale cover.
    EXPECT_LT(resumedAt, 0);
    Time::setTimeScale(1.0f);
    runFor(0.2);
    EXPECT_GE(resumedAt, 0);
}

TEST_F(RoutineTest, RealSecondsIgnoreTheTimeScale) {
    loadEmpty();
    // At scale 0 the scaled clock stands still, so a wait on seconds() would never end. The two
    // runs check at 0.45 and 0.55, either side of the 0.5 delay.
    Time::setTimeScale(0.0f);
    bool done = false;
    runner().startRoutine([](bool* d) -> Routine {
        co_await realSeconds(0.5);
        *d = true;
    }(&done));
    runFor(0.45);
    EXPECT_FALSE(done);
    runFor(0.1);
    EXPECT_TRUE(done);
}

// Where in the frame each kind of wait resumes, relative to Update and LateUpdate of the frame.
struct WaitCase {
    const char* name;
    // A plain function that makes the routine: a coroutine can run through just once, so the table
    // holds the means to create one and not the object itself.
    Routine (*make)();
    int frames;
    std::vector<std::string> expected;  // after starting in Update of frame 10
};

// Awaits the wait as a nested routine. It goes on in the same frame in which the nested one ends,
// so the logged frame number is that of the wait itself.
Routine resumeAfter(Routine (*wait)()) {
    co_await wait();
    EventLog::add(frameTag("resumed"));
}

Routine waitNext() { co_await nextFrame(); }
Routine waitEnd() { co_await endOfFrame(); }
// Zero seconds still gives up the rest of the frame, and so does a condition that is already true:
// both resume after the next frame's Update, just as nextFrame() does.
Routine waitZeroSeconds() { co_await seconds(0); }
Routine waitUntilTrue() { co_await until([] { return true; }); }
Routine waitUntilFrame12() { co_await until([] { return Time::frameCount() >= 12; }); }

const WaitCase kWaitCases[] = {
    {"nextFrame", waitNext, 2, {"Update 10", "Late 10", "Update 11", "resumed 11", "Late 11"}},
    {"endOfFrame", waitEnd, 2, {"Update 10", "Late 10", "resumed 10", "Update 11", "Late 11"}},
    {"secondsZero", waitZeroSeconds, 2, {"Update 10", "Late 10", "Update 11", "resumed 11", "Late 11"}},
    {"untilAlreadyTrue", waitUntilTrue, 2, {"Update 10", "Late 10", "Update 11", "resumed 11", "Late 11"}},
    {"untilFrame12", waitUntilFrame12, 3,
     {"Update 10", "Late 10", "Update 11", "Late 11", "Update 12", "resumed 12", "Late 12"}},
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesAtItsPointInTheFrame) {
    const WaitCase& c = GetParam();
    loadEmpty();
    RoutineRunner& r = runner();
    while (Time::frameCount() < 9) frames(1);
    // Switched on once frame 9 is over, so the first logged frame is 10, the one in which the hook
    // starts the routine.
    r.logFrames = true;
    EventLog::clear();
    auto make = c.make;
    r.nextUpdate = [make](RoutineRunner& self) { self.startRoutine(resumeAfter(make)); };
    frames(c.frames);
    EXPECT_EQ(EventLog::lines(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoutineWaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With waits at 0 this never suspends and runs from start to end inside the caller's co_await. The
// guard is freed after the second line is logged, hence "c2" before "c~".
Routine child(int waits, std::string tag) {
    FrameGuard g{tag};
    EventLog::add(tag + "1");
    for (int i = 0; i < waits; ++i) co_await nextFrame();
    EventLog::add(tag + "2");
}

Routine parent(int childWaits) {
    EventLog::add("p1");
    co_await child(childWaits, "c");
    EventLog::add("p2");
    co_await child(0, "d");
    EventLog::add("p3");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItNestedAndGoesOnWhenItEnds) {
    loadEmpty();
    RoutineRunner& r = runner();
    r.startRoutine(parent(2));
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"p1", "c1"}));
    frames(1);
    EXPECT_EQ(EventLog::lines().size(), 2u);
    frames(1);
    // The second frame ends the child, and the parent goes on at once. The child "d" has no waits,
    // so everything from "c2" to "p3" happens in this one frame.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"p1", "c1", "c2", "c~", "p2", "d1", "d2", "d~", "p3"}));
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineStopsTheNestedOne) {
    loadEmpty();
    RoutineRunner& r = runner();
    RoutineHandle h = r.startRoutine(parent(100));
    // The outer routine and the nested one are counted separately; stopping the outer handle must
    // bring the count to 0 and not 1.
    EXPECT_EQ(engine().routines().count(), 2u);
    r.stopRoutine(h);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine().routines().count(), 0u);
    EXPECT_EQ(EventLog::count("c~"), 1);
    frames(2);
    EXPECT_EQ(EventLog::count("p2"), 0);
}

Routine awaitHandle(RoutineHandle h, bool* resumed) {
    co_await h;
    *resumed = true;
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForIt_AndAStoppedTargetReleasesTheWaiter) {
    loadEmpty();
    RoutineRunner& a = runner("A");
    RoutineRunner& b = runner("B");
    std::int64_t endedIn = -1, resumedIn = -1;
    RoutineHandle twoFrames = b.startRoutine([](std::int64_t* ended) -> Routine {
        co_await nextFrame();
        co_await nextFrame();
        *ended = Time::frameCount();
    }(&endedIn));
    a.startRoutine([](RoutineHandle h, std::int64_t* resumed) -> Routine {
        co_await h;
        *resumed = Time::frameCount();
    }(twoFrames, &resumedIn));
    frames(3);
    EXPECT_GT(endedIn, 0);
    EXPECT_EQ(resumedIn, endedIn) << "the waiter goes on in the frame its target ends";

    int n = 0;
    RoutineHandle target = b.startRoutine(countFrames(&n, "t"));
    bool resumed = false;
    a.startRoutine(awaitHandle(target, &resumed));
    frames(3);
    EXPECT_FALSE(resumed);
    b.gameObject().setActive(false);  // stops the target: the waiter goes on, in the next frame
    EXPECT_FALSE(resumed);
    frames(1);
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, DeactivatingAParentStopsChildRoutines_DisablingAComponentDoesNot) {
    loadEmpty();
    RoutineRunner& p = runner("P");
    RoutineRunner& c = runner("C", &p.transform());
    int np = 0, nc = 0;
    p.startRoutine(countFrames(&np, "p"));
    c.startRoutine(countFrames(&nc, "c"));
    frames(2);
    EXPECT_EQ(nc, 3);

    c.setEnabled(false);
    frames(2);
    EXPECT_EQ(nc, 5) << "a disabled component keeps its routines";

    // Takes C inactive along with P, so both routines end and both guards are freed here.
    // Switching P on again does not revive them: np stays at 1 + 2 + 2 = 5.
    p.gameObject().setActive(false);
    EXPECT_EQ(engine().routines().count(), 0u);
    EXPECT_EQ(EventLog::count("p~"), 1);
    EXPECT_EQ(EventLog::count("c~"), 1);
    p.gameObject().setActive(true);
    frames(3);
    EXPECT_EQ(np, 5);
    EXPECT_EQ(nc, 5);
}

TEST_F(RoutineTest, ARoutineStartedOnAnotherComponentBelongsToIt) {
    loadEmpty();
    RoutineRunner& caller = runner("Caller");
    RoutineRunner& owner = runner("Owner");
    int n = 0;
    caller.nextUpdate = [&](RoutineRunner&) { owner.startRoutine(countFrames(&n, "r")); };
    frames(2);
    caller.gameObject().setActive(false);
    frames(2);
    // The hook starts the routine in the first frame (1), the second frame makes 2, and the two
    // frames with the caller switched off make 4.
    EXPECT_EQ(n, 4);
    owner.gameObject().setActive(false);
    frames(2);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(EventLog::count("r~"), 1);
}

/// A component whose member routine another component runs (as the level flow's outcome runs on
/// the health motor's component): the routine touches `this` after every wait.
class Subject : public Behaviour {
    OVALUNE_COMPONENT(Subject)
public:
    int ticks = 0;
    // A member coroutine keeps the this pointer as a plain pointer, so it does not keep the
    // component alive. Resuming after the component is gone would touch freed memory at ++ticks,
    // which is why the routine has to end along with the component.
    Routine tick(int* n, std::string guardName) {
        FrameGuard g{std::move(guardName)};
        for (;;) {
            ++ticks;
            ++*n;
            co_await nextFrame();
        }
    }
};

struct ForCase {
    const char* what;
    std::function<void(RoutineRunner& host, Subject& subject)> act;
    bool runsOn;
};

class RoutineForTest : public RoutineTest, public ::testing::WithParamInterface<ForCase> {};

TEST_P(RoutineForTest, AMemberRoutineStartedElsewhereEndsWhenEitherComponentGoes) {
    loadEmpty();
    RoutineRunner& host = runner("Host");
    Subject& subject = GameObject::create("Subject").addComponent<Subject>();
    int n = 0;
    host.startRoutine(subject.tick(&n, "r"));
    frames(1);
    ASSERT_EQ(n, 2);
    GetParam().act(host, subject);
    frames(1);  // a destroy takes effect at the end of this frame
    // Sampled after that frame, because a deferred destroy still allows one more step, while the
    // immediate cases have already stopped by then.
    const int after = n;
    frames(2);
    if (GetParam().runsOn) {
        EXPECT_EQ(n, after + 2);
        EXPECT_EQ(subject.ticks, n);
    } else {
        EXPECT_EQ(n, after);
        // One "r~" shows that the frame was freed, and freed just once, even though its life
        // depends on two components.
        EXPECT_EQ(EventLog::count("r~"), 1);
        EXPECT_EQ(engine().routines().count(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineForTest,
    ::testing::Values(
        ForCase{"SubjectObjectDestroyed", [](RoutineRunner&, Subject& s) { destroy(s.gameObject()); }, false},
        ForCase{"SubjectComponentDestroyed", [](RoutineRunner&, Subject& s) { destroy(s); }, false},
        ForCase{"SubjectDestroyedAtOnce", [](RoutineRunner&, Subject& s) { destroyImmediate(s.gameObject()); }, false},
        ForCase{"HostDestroyed", [](RoutineRunner& h, Subject&) { destroy(h.gameObject()); }, false},
        ForCase{"HostSwitchedOff", [](RoutineRunner& h, Subject&) { h.gameObject().setActive(false); }, false},
        // The routine belongs to the host: switching the subject's object off leaves it running.
        ForCase{"SubjectSwitchedOff", [](RoutineRunner&, Subject& s) { s.gameObject().setActive(false); }, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RoutineTest, AMemberRoutineOfAComponentDestroyedBeforeItStartsDoesNotRun) {
    loadEmpty();
    RoutineRunner& host = runner("Host");
    Subject& subject = GameObject::create("Subject").addComponent<Subject>();
    int n = 0;
    // Calling the coroutine creates it without running its body, so n is still 0 when the subject
    // is destroyed.
    Routine r = subject.tick(&n, "r");
    destroyImmediate(subject.gameObject());
    // The host is alive, but the component whose member the routine would run is gone, so the
    // start must yield an empty handle.
    RoutineHandle h = host.startRoutine(std::move(r));
    frames(2);
    EXPECT_FALSE(h);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    loadEmpty();
    RoutineRunner& r = runner("Sleeper");
    r.gameObject().setActive(false);
    int step = 0;
    RoutineHandle h = r.startRoutine(markThenWait(&step));
    EXPECT_FALSE(h);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(engine().routines().count(), 0u);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Routine couldn't be started because the game object 'Sleeper' is inactive!"}));
}

TEST_F(RoutineTest, StopRoutineAndStopAllRoutines) {
    loadEmpty();
    RoutineRunner& r = runner();
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = r.startRoutine(countFrames(&a, "a"));
    r.startRoutine(countFrames(&b, "b"));
    r.startRoutine(countFrames(&c, "c"));
    runner("Other").stopRoutine(ha);  // not its routine: nothing happens
    EXPECT_TRUE(ha.running());
    r.stopRoutine(ha);
    EXPECT_FALSE(ha.running());
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    r.stopAllRoutines();
    frames(1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerFreesTheRoutineFrame) {
    loadEmpty();
    RoutineRunner& r = runner("Doomed");
    int n = 0;
    r.startRoutine(countFrames(&n, "g"));
    destroy(r.gameObject());
    EXPECT_EQ(EventLog::count("g~"), 0);
    frames(1);
    EXPECT_EQ(EventLog::count("g~"), 1);
    EXPECT_EQ(engine().routines().count(), 0u);
    frames(2);
    EXPECT_EQ(n, 2);  // one step at the start, one in the frame of the destroy
}

TEST_F(RoutineTest, ARoutineThatSwitchesOffItsOwnObjectEndsAtItsNextWait) {
    loadEmpty();
    RoutineRunner& r = runner("Self");
    r.startRoutine([](GameObject* g) -> Routine {
        FrameGuard guard{"self"};
        co_await nextFrame();
        // The routine cannot be freed while its own code is running, so it carries on to the next
        // co_await and is freed there instead of waiting. The line logged after this call depends
        // on that.
        g->setActive(false);
        EventLog::add("after setActive");
        co_await nextFrame();
        EventLog::add("never");
    }(&r.gameObject()));
    frames(3);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"after setActive", "self~"}));
    EXPECT_EQ(engine().routines().count(), 0u);
}

// With waitFirst false the owner goes off while startRoutine() is still on the stack; with true it
// happens when a frame resumes the routine.
Routine switchOff(GameObject* g, bool waitFirst) {
    if (waitFirst) co_await nextFrame();
    g->setActive(false);
}

Routine outerOf(GameObject* g, bool childWaits) {
    FrameGuard guard{"outer"};
    // The nested routine finishes normally, which would as a rule resume the outer one. Since the
    // owner is now off, the outer must be freed here without running its next line.
    co_await switchOff(g, childWaits);
    EventLog::add("outer went on");
}

class RoutineNestedStopTest : public RoutineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoutineNestedStopTest, AnOuterRoutineEndsWhenTheNestedOneSwitchesTheOwnerOff) {
    loadEmpty();
    RoutineRunner& r = runner("Owner");
    r.startRoutine(outerOf(&r.gameObject(), GetParam()));
    frames(2);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"outer~"}));
    EXPECT_EQ(engine().routines().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ChildWaitsFirst, RoutineNestedStopTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AfterAWait" : "AtOnce"; });

TEST_F(RoutineTest, AConditionThatSwitchesItsOwnerOffEndsTheRoutineSafely) {
    loadEmpty();
    RoutineRunner& r = runner("Owner");
    std::string big(200, 'x');  // a capture large enough to live outside the std::function
    r.startRoutine([](GameObject* g, std::string capture) -> Routine {
        // Named first: GCC 12 destroys a closure temporary with non-trivial captures twice when
        // it is built inside the co_await expression itself.
        auto condition = [g, capture] {
            g->setActive(false);
            // Reads the captured string after the owner was switched off. If that freed the
            // routine at once, the closure running here would go with it, and the size would come
            // from freed memory.
            EventLog::add("checked " + std::to_string(capture.size()));
            return false;
        };
        co_await until(condition);
        EventLog::add("never");
    }(&r.gameObject(), big));
    frames(3);
    // One "checked" line over three frames: the condition is not asked again once the owner is
    // off, even though it returned false.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"checked 200"}));
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST_F(RoutineTest, AnErrorInARoutineIsLoggedAndEndsIt) {
    loadEmpty();
    runner("Faulty").startRoutine([](int) -> Routine {
        // The error comes after a wait, so it is raised while the engine runs a frame and not
        // inside startRoutine(). The engine has to absorb it: frames(1) returns normally.
        co_await nextFrame();
        throw std::runtime_error("oops");
    }(0));
    frames(1);
    EXPECT_TRUE(logged("RoutineRunner on 'Faulty': routine stopped by an error: oops")) << lastLog();
    EXPECT_EQ(engine().routines().count(), 0u);
}

}  // namespace
}  // namespace ovalune
