// FindTest: finding objects by name, path and tag, and components by type, sees active objects only.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// The tests look up objects by name, path and tag, and components by type, in one small tree that
// SetUp builds anew each time. A holds B, which holds C; a second B stands at the root, and an
// inactive Hidden holds HiddenChild. FindMark sits on A's B, on C and on HiddenChild, while
// FindOther is on nothing, so type searches have hits, a hidden hit and a sure miss. Results
// follow hierarchy order, which is why the order of creation matters.
class FindMark : public Behaviour {
    OVALUNE_COMPONENT(FindMark)
};
class FindOther : public Behaviour {
    OVALUNE_COMPONENT(FindOther)
};

class FindTest : public test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("F", [] {});
        a = &make("A");
        ab = &make("B", a);
        abc = &make("C", ab);
        b = &make("B");  // a second B, at the root, after A's
        hidden = &make("Hidden");
        hiddenChild = &make("HiddenChild", hidden);
        // HiddenChild keeps its own active flag and is inactive only through this parent, yet
        // searches must skip it as well.
        hidden->setActive(false);
        // The hidden object gets the tag too, so a tag search that ignored activity would return
        // three objects instead of two.
        for (GameObject* g : {ab, b, hiddenChild}) g->setTag("Enemy");
        ab->addComponent<FindMark>();
        abc->addComponent<FindMark>();
        hiddenChild->addComponent<FindMark>();
    }
    static GameObject& make(const char* name, GameObject* parent = nullptr) {
        GameObject& g = GameObject::create(name);
        if (parent) g.transform().setParent(&parent->transform(), false);
        return g;
    }
    // Plain pointers, valid only while their objects live; after destroying ab a test must not use
    // ab or abc.
    GameObject *a, *ab, *abc, *b, *hidden, *hiddenChild;
};

TEST_F(FindTest, ByNameAndPath) {
    EXPECT_EQ(GameObject::find("A"), a);
    EXPECT_EQ(GameObject::find("B"), ab) << "hierarchy order: A's child comes before the later root";
    // A leading slash ties the path to a root object; without it the path may start at any depth,
    // as "B/C" does below.
    EXPECT_EQ(GameObject::find("/B"), b);
    EXPECT_EQ(GameObject::find("A/B/C"), abc);
    EXPECT_EQ(GameObject::find("B/C"), abc);
    EXPECT_EQ(GameObject::find("/A/B/C"), abc);
    // The root B has no children, and the B that holds C is not a root.
    EXPECT_EQ(GameObject::find("/B/C"), nullptr);
    EXPECT_EQ(GameObject::find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::find("HiddenChild"), nullptr);
    EXPECT_EQ(GameObject::find("Nobody"), nullptr);
    // Hides C along with B, so the search for "B" falls through to the root one.
    ab->setActive(false);
    EXPECT_EQ(GameObject::find("B"), b);
    EXPECT_EQ(GameObject::find("C"), nullptr);
}

TEST_F(FindTest, ByTagSeesActiveObjectsOnly) {
    EXPECT_EQ(GameObject::findWithTag("Enemy"), ab);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{ab, b}));
    ab->setActive(false);
    EXPECT_EQ(GameObject::findWithTag("Enemy"), b);
    EXPECT_EQ(GameObject::findWithTag("Friend"), nullptr);
    EXPECT_TRUE(GameObject::findGameObjectsWithTag("Friend").empty());
}

TEST_F(FindTest, ComponentsByTypeInTheScenesOnAnObjectItsChildrenAndParents) {
    EXPECT_EQ(findObjectOfType<FindMark>(), ab->getComponent<FindMark>());
    EXPECT_EQ(findObjectsOfType<FindMark>().size(), 2u);
    EXPECT_EQ(findObjectOfType<FindOther>(), nullptr);

    EXPECT_EQ(a->getComponent<FindMark>(), nullptr);
    EXPECT_EQ(a->getComponentInChildren<FindMark>(), ab->getComponent<FindMark>());
    EXPECT_EQ(a->getComponentsInChildren<FindMark>().size(), 2u);
    // The search starts at the object itself and climbs to B only once C's own mark is gone, as
    // checked further down.
    EXPECT_EQ(abc->getComponentInParent<FindMark>(), abc->getComponent<FindMark>());
    EXPECT_EQ(hidden->getComponentInChildren<FindMark>(), nullptr);
    EXPECT_EQ(hidden->getComponentInChildren<FindMark>(true), hiddenChild->getComponent<FindMark>());
    EXPECT_EQ(abc->getComponent<Transform>(), &abc->transform());

    destroyImmediate(*abc->getComponent<FindMark>());
    EXPECT_EQ(abc->getComponent<FindMark>(), nullptr);
    EXPECT_EQ(abc->getComponentInParent<FindMark>(), ab->getComponent<FindMark>());
    EXPECT_EQ(findObjectsOfType<FindMark>().size(), 1u);
    // Takes C with it. The one mark left is on HiddenChild, which the search does not see.
    destroyImmediate(*ab);
    EXPECT_EQ(findObjectOfType<FindMark>(), nullptr);
    EXPECT_EQ(GameObject::find("C"), nullptr);
}

TEST_F(FindTest, ObjectsKeptAcrossLoadsAreFoundToo) {
    // Keeps A's whole subtree, so C is the same object after the load, while the root B goes with
    // its scene.
    dontDestroyOnLoad(*a);
    loadBuilt("G", [] {});
    EXPECT_EQ(GameObject::find("A/B/C"), abc);
    EXPECT_EQ(GameObject::find("/B"), nullptr);
}

}  // namespace
}  // namespace ovalune
