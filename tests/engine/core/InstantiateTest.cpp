// InstantiateTest: copies of object trees: field values, references remapped into the copy,
// placement, activation, and copies of content templates.
#include <gtest/gtest.h>

#include "EventLog.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using test::EventLog;

// The tests copy object trees with instantiate and compare values, references, placement and
// callbacks between original and copy. InstLink holds references that may point into the copied
// tree, out of it or at itself, so each can be checked for being redirected or kept. Its Awake and
// Start write to the static EventLog, which SetUp clears and most tests clear again just before
// copying, so the lines compared belong to the copy. Originals are built in code or, in the last
// test, come from a content template.
class InstLink : public Behaviour {
    OVALUNE_COMPONENT(InstLink)

    int count = 0;
    std::string label;
    Ref<GameObject> inner;
    Ref<InstLink> innerComp;
    Ref<Transform> outer;
    Ref<InstLink> self;
    std::vector<Ref<GameObject>> mixed;
    // What inner pointed to when Awake ran. It shows whether references were already redirected by
    // then, which looking at inner after the copy could not tell.
    GameObject* innerAtAwake = nullptr;

    void fields(Fields& f) override {
        f("count", count);
        f("label", label);
        f("inner", inner);
        f("innerComp", innerComp);
        f("outer", outer);
        f("self", self);
        f("mixed", mixed);
    }
    void Awake() override {
        innerAtAwake = inner.get();
        EventLog::add("Awake " + name());
    }
    void Start() override { EventLog::add("Start " + name()); }
};
// Needed for the content test, whose JSON names the component by string; the other tests add it by
// type.
OVALUNE_REGISTER_COMPONENT(InstLink)

class InstantiateTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EventLog::clear();
        EngineHarness::SetUp();
    }
};

TEST_F(InstantiateTest, RemapsReferencesInsideTheCopyAndKeepsThoseOutside) {
    loadBuilt("I", [] {});
    GameObject& world = GameObject::create("World");
    GameObject& crate = GameObject::create("Crate");
    GameObject& lid = GameObject::create("Lid");
    lid.transform().setParent(&crate.transform());
    InstLink& c = crate.addComponent<InstLink>();
    InstLink& l = lid.addComponent<InstLink>();
    c.count = 3;
    c.label = "x";
    c.inner = lid;
    c.innerComp = l;
    c.outer = world.transform();
    c.self = c;
    // One reference inside the tree, one outside and one null, to check that list elements are
    // handled one by one.
    c.mixed = {lid, world, nullptr};
    l.inner = crate;
    l.outer = world.transform();
    // Adding the components to active objects has already logged their Awake lines.
    EventLog::clear();

    GameObject& copy = instantiate(crate);
    ASSERT_EQ(copy.transform().childCount(), 1u);
    GameObject& copyLid = copy.transform().getChild(0).gameObject();
    InstLink& cc = *copy.getComponent<InstLink>();
    InstLink& cl = *copyLid.getComponent<InstLink>();

    EXPECT_EQ(copy.name(), "Crate(Clone)");
    // Only the root of the copy gets the "(Clone)" suffix.
    EXPECT_EQ(copyLid.name(), "Lid");
    EXPECT_EQ(cc.count, 3);
    EXPECT_EQ(cc.label, "x");
    EXPECT_EQ(cc.inner.get(), &copyLid);
    EXPECT_EQ(cc.innerComp.get(), &cl);
    // A reference to the component itself must lead to the copy's component, not back to the
    // original.
    EXPECT_EQ(cc.self.get(), &cc);
    EXPECT_EQ(cc.outer.get(), &world.transform());
    ASSERT_EQ(cc.mixed.size(), 3u);
    EXPECT_EQ(cc.mixed[0].get(), &copyLid);
    EXPECT_EQ(cc.mixed[1].get(), &world);
    EXPECT_EQ(cc.mixed[2].get(), nullptr);
    // The redirect works upwards too: the lid's reference to its crate becomes one to the copied
    // crate.
    EXPECT_EQ(cl.inner.get(), &copy);
    EXPECT_EQ(cl.outer.get(), &world.transform());
    // The original is untouched.
    EXPECT_EQ(c.inner.get(), &lid);
    // Guards against redirecting the source's own references while copying.
    EXPECT_EQ(l.inner.get(), &crate);

    // Awake at once, parents first, with the fields already in place; Start in the next frame.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake Crate(Clone)", "Awake Lid"}));
    // Had Awake run before the redirect, this would hold the original lid.
    EXPECT_EQ(cc.innerAtAwake, &copyLid);
    frames(1);
    EXPECT_EQ(EventLog::count("Start Crate(Clone)"), 1);
}

TEST_F(InstantiateTest, CopiesOfInactiveObjectsSleep) {
    loadBuilt("I", [] {});
    GameObject& g = GameObject::create("Off");
    // Added while the object is active, so the original's Awake is logged here and cleared below.
    g.addComponent<InstLink>();
    g.setActive(false);
    GameObject& child = GameObject::create("OffChild");
    child.transform().setParent(&g.transform());
    child.setActive(false);
    EventLog::clear();
    // The copy takes over the inactive flag, so its Awake waits until setActive(true).
    GameObject& copy = instantiate(g);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(EventLog::lines().empty());
    copy.setActive(true);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake Off(Clone)"}));
    // The child's own flag is copied as well, and waking the parent does not change it.
    EXPECT_FALSE(copy.transform().getChild(0).gameObject().activeSelf());
}

TEST_F(InstantiateTest, PlacementFollowsParentAndGivenPose) {
    loadBuilt("I", [] {});
    GameObject& holder = GameObject::create("Holder");
    // The holder is moved and turned so that local and world placement give different results.
    holder.transform().setPosition({10, 0, 0});
    holder.transform().setEulerAngles({0, 90, 0});
    GameObject& orig = GameObject::create("Orig");
    orig.transform().setPosition({1, 2, 3});

    GameObject& loose = instantiate(orig);
    EXPECT_EQ(loose.transform().parent(), nullptr);
    EXPECT_EQ(loose.transform().position(), glm::vec3(1, 2, 3));

    // Local values kept under the new parent, or the world placement kept.
    GameObject& local = instantiate(orig, &holder.transform(), false);
    EXPECT_EQ(local.transform().parent(), &holder.transform());
    EXPECT_EQ(local.transform().localPosition(), glm::vec3(1, 2, 3));
    // With true the copy stays at (1, 2, 3) in the world, so its local values are worked out
    // against the holder, hence the tolerance.
    GameObject& world = instantiate(orig, &holder.transform(), true);
    glm::vec3 wp = world.transform().position();
    EXPECT_NEAR(glm::distance(wp, glm::vec3(1, 2, 3)), 0, 1e-4);

    // The given pose is in world space even with a parent; read as local values, it would be
    // shifted and turned by the holder.
    GameObject& posed = instantiate(orig, glm::vec3(5, 5, 5), Mathf::euler({0, 0, 90}), &holder.transform());
    EXPECT_NEAR(glm::distance(posed.transform().position(), glm::vec3(5, 5, 5)), 0, 1e-4);
    EXPECT_NEAR(Mathf::angle(posed.transform().rotation(), Mathf::euler({0, 0, 90})), 0, 0.05);
}

TEST_F(InstantiateTest, ACopyUnderAnInactiveParentSleepsUntilItWakes) {
    loadBuilt("I", [] {});
    GameObject& holder = GameObject::create("Holder");
    holder.setActive(false);
    GameObject& orig = GameObject::create("Orig");
    orig.addComponent<InstLink>();
    EventLog::clear();
    GameObject& copy = instantiate(orig, &holder.transform());
    // The copy's own flag is on; it sleeps only because of the holder, so activating the holder is
    // enough to wake it.
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_FALSE(copy.activeInHierarchy());
    EXPECT_TRUE(EventLog::lines().empty());
    holder.setActive(true);
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake Orig(Clone)"}));
}

TEST_F(InstantiateTest, ContentTemplatesSleepAndTheirCopiesRemapPathsInsideTheTemplate) {
    // Gun refers to the template itself, while Bullet refers to its own child through "path". The
    // second reference is the one that must be redirected when Bullet is copied.
    loadContent("T", R"({
      "objects": [{"name": "Gun", "components": [{"type": "InstLink", "fields": {"inner": {"template": "Bullet"}}}]}],
      "templates": [{"name": "Bullet", "position": [0, 1, 0],
                     "components": [{"type": "InstLink", "fields": {
                         "label": "b", "inner": {"template": "Bullet", "path": "Trail"}}}],
                     "children": [{"name": "Trail"}]}]})");
    // The load has already run Gun as far as Start, and the template, which has an InstLink too,
    // logged nothing.
    EXPECT_EQ(EventLog::lines(), (std::vector<std::string>{"Awake Gun", "Start Gun"}));
    InstLink& gun = *GameObject::find("Gun")->getComponent<InstLink>();
    // Stops the test here if the template reference was not resolved, since the next line
    // dereferences it.
    ASSERT_TRUE(gun.inner);
    GameObject& bullet = *gun.inner;
    EXPECT_TRUE(bullet.isTemplate());
    EXPECT_FALSE(bullet.activeInHierarchy());
    EXPECT_EQ(GameObject::find("Bullet"), nullptr);
    EXPECT_EQ(GameObject::find("Trail"), nullptr);

    // Copying a template gives an ordinary live object, which wakes at once and can be found by
    // name.
    GameObject& shot = instantiate(bullet);
    InstLink& s = *shot.getComponent<InstLink>();
    EXPECT_TRUE(shot.activeInHierarchy());
    EXPECT_FALSE(shot.isTemplate());
    EXPECT_EQ(s.label, "b");
    // Must be the copy's own Trail, not the one that still sleeps in the template.
    EXPECT_EQ(s.inner.get(), &shot.transform().getChild(0).gameObject());
    EXPECT_EQ(shot.transform().position(), glm::vec3(0, 1, 0));
    EXPECT_EQ(GameObject::find("Bullet(Clone)/Trail"), &shot.transform().getChild(0).gameObject());
    EXPECT_EQ(EventLog::count("Awake Bullet(Clone)"), 1);
}

}  // namespace
}  // namespace ovalune
