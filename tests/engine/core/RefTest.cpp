// RefTest: weak references read empty once their target is destroyed (also from inside routines),
// compare like "destroyed equals null", and fail loudly but safely when dereferenced empty.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

class RefBox : public Behaviour {
    OVALUNE_COMPONENT(RefBox)
    int hits = 0;
};

/// Holds a reference and, from a routine, samples it every frame.
class RefWatcher : public Behaviour {
    OVALUNE_COMPONENT(RefWatcher)

    Ref<RefBox> target;
    Ref<GameObject> targetObject;
    std::vector<bool> seen;  // one entry per frame: did the routine see the target?

    Routine watch() {
        for (;;) {
            RefBox* t = target.get();
            seen.push_back(t != nullptr && static_cast<bool>(targetObject));
            if (t) ++t->hits;  // touches the target: ASan catches any read of a freed one
            co_await nextFrame();
        }
    }
};

/// Reaches through an empty reference in Update.
class RefCareless : public Behaviour {
    OVALUNE_COMPONENT(RefCareless)
    Ref<RefBox> target;
    int after = 0;
    void Update() override {
        target->hits++;
        ++after;
    }
};

class RefTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("Refs", [] {});
    }
};

TEST_F(RefTest, ReadsEmptyAfterTheDestroyTakesEffect) {
    GameObject& g = GameObject::create("T");
    RefBox& t = g.addComponent<RefBox>();
    Ref<GameObject> rg = g;
    Ref<RefBox> rt = t;
    Ref<Transform> rtr = g.transform();
    destroy(g);
    EXPECT_TRUE(rg) << "a destroy waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rt);
    EXPECT_FALSE(rtr);
    EXPECT_EQ(rg.get(), nullptr);
    EXPECT_TRUE(rt == nullptr);

    GameObject& h = GameObject::create("U");
    Ref<GameObject> rh = h;
    destroyImmediate(h);
    EXPECT_FALSE(rh);
}

TEST_F(RefTest, ASlotReusedByANewObjectDoesNotRevive_AnOldRef) {
    GameObject& a = GameObject::create("A");
    Ref<GameObject> ra = a;
    destroyImmediate(a);
    frames(1);
    GameObject& b = GameObject::create("B");  // likely reuses A's slot
    EXPECT_FALSE(ra);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(RefTest, ComparesByWhatItResolvesToNow) {
    GameObject& g = GameObject::create("T");
    RefBox& t = g.addComponent<RefBox>();
    Ref<RefBox> a = t, b = &t, none;
    Ref<Component> asBase = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(asBase == a);
    EXPECT_FALSE(a == none);
    EXPECT_TRUE(a == &t);
    destroyImmediate(g);
    EXPECT_TRUE(a == none) << "destroyed equals null";
    EXPECT_TRUE(a == nullptr);
    EXPECT_NE(a.id(), none.id()) << "it still remembers what it pointed at";
}

TEST_F(RefTest, DereferencingAnEmptyRefThrowsANullReferenceError) {
    Ref<RefBox> none;
    EXPECT_THROW(none->hits++, NullReferenceError);
    GameObject& g = GameObject::create("T");
    Ref<RefBox> gone = g.addComponent<RefBox>();
    destroyImmediate(g);
    try {
        (void)gone->hits;
        ADD_FAILURE() << "no throw";
    } catch (const NullReferenceError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The object of type 'RefBox' has been destroyed but you are still trying to access it.");
    }
}

TEST_F(RefTest, InsideARoutineOfAnotherComponentADestroyedTargetReadsEmpty) {
    GameObject& tg = GameObject::create("Target");
    RefBox& target = tg.addComponent<RefBox>();
    RefWatcher& w = GameObject::create("Watcher").addComponent<RefWatcher>();
    w.target = target;
    w.targetObject = tg;
    w.startRoutine(w.watch());
    frames(2);
    destroy(tg);
    frames(1);  // the routine still sees it in this frame: it goes at the end
    frames(2);
    EXPECT_EQ(w.seen, (std::vector<bool>{true, true, true, true, false, false}));

    // The same with an immediate destroy from inside a frame and with a component destroyed alone.
    GameObject& t2 = GameObject::create("Target2");
    w.target = t2.addComponent<RefBox>();
    w.targetObject = t2;
    w.seen.clear();
    frames(1);
    destroy(*w.target.get());  // the component only: the object stays
    frames(2);
    EXPECT_EQ(w.seen, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(w.targetObject);
}

TEST_F(RefTest, AnEmptyRefReachedInUpdateIsLoggedAndTheFrameGoesOn) {
    RefCareless& c = GameObject::create("Careless").addComponent<RefCareless>();
    GameObject& t = GameObject::create("T");
    c.target = t.addComponent<RefBox>();
    frames(2);
    destroy(t);
    frames(3);
    EXPECT_EQ(c.after, 3);
    EXPECT_TRUE(logged("RefCareless.Update on 'Careless': The object of type 'RefBox' has been destroyed but you "
                       "are still trying to access it."))
        << lastLog();
}

}  // namespace
}  // namespace ovalune
