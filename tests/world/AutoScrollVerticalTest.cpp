// AutoScrollVerticalTest: the selected entry of a list pulls the scroll view towards it.
#include "world/AutoScrollVertical.h"

#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiKit.h"

namespace ovalune {
namespace {

// A 200 x 200 viewport over a 200 x 600 content centred on its pivot, holding three 200 x 200
// entries at local heights 200, 0 and -200, and one more element outside the content.
class AutoScrollVerticalTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        RectTransform& view = element("View", *canvas, {.size = {200, 200}});
        content = &element("Content", view, {.size = {200, 600}});
        for (int i = 0; i < 3; ++i)
            entries[i] = &element("Entry" + std::to_string(i), *content, {.size = {200, 200}, .position = {0, 200.0f - 200 * i}})
                              .gameObject();
        outside = &element("Outside", view, {.size = {200, 200}, .position = {0, -500}}).gameObject();
        scroll = &view.gameObject().addComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->inertia = false;
        view.gameObject().addComponent<AutoScrollVertical>();
        scroll->setVerticalNormalizedPosition(1);
        frames(1);
    }
    void select(GameObject* g) { EventSystem::current()->setSelectedGameObject(g); }
    float p() const { return scroll->verticalNormalizedPosition(); }

    RectTransform* content = nullptr;
    GameObject* entries[3] = {};
    GameObject* outside = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(AutoScrollVerticalTest, EasesTowardsAnEntryOutOfViewAndLeavesAVisibleOneAlone) {
    const float ease = 10 * Time::fixedDeltaTime();
    struct Case {
        const char* name;
        float from;
        int entry;     // -1: nothing selected, 3: the element outside the content
        float target;  // where the view eases to; `from` when it stays
    };
    const Case cases[] = {
        {"visible entry at the top", 1, 0, 1},
        {"entry below the view", 1, 2, 0.25f},
        {"entry above the view", 0, 0, 1},
        {"nothing selected", 0.5f, -1, 0.5f},
        {"not an entry of the content", 1, 3, 1},
    };
    for (const Case& c : cases) {
        select(nullptr);
        scroll->setVerticalNormalizedPosition(c.from);
        select(c.entry < 0 ? nullptr : c.entry == 3 ? outside : entries[c.entry]);
        frames(1);
        EXPECT_NEAR(p(), c.from + (c.target - c.from) * ease, 1e-3f) << c.name;
        frames(200);
        EXPECT_NEAR(p(), c.target, 1e-3f) << c.name;
    }
}

}  // namespace
}  // namespace ovalune
