// UiKit: the UI test scene kit: an overlay canvas on a 1280 x 720 screen, builders for elements,
// buttons and sliders, pointer gestures in screen pixels, and a probe with operations that
// content calls can reach.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Operations.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

/// Records what content calls and listeners did to it.
class UiProbe : public Behaviour {
    OVALUNE_COMPONENT(UiProbe)

public:
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    void Hit() { calls().push_back("Hit " + name()); }
    void Take(int n) { calls().push_back("Take " + std::to_string(n)); }
    void SetVolume(float v) { calls().push_back("SetVolume " + std::to_string(v)); }
    static void operations(Operations<UiProbe>& o) {
        o.on("Hit", &UiProbe::Hit);
        o.on("Take", &UiProbe::Take);
        o.on("SetVolume", &UiProbe::SetVolume);
    }
};

struct Layout {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 size{100, 100};  // size delta
    glm::vec2 position{0};     // anchored position
    glm::vec2 pivot{0.5f};
};

class UiFixture : public EngineHarness {
protected:
    void SetUp() override {
        Screen::setSize(1280, 720);
        UiProbe::calls().clear();
        EngineHarness::SetUp();
        loadBuilt("UI", [] {});
        canvas = &makeCanvas("Canvas", 0);
    }
    void TearDown() override {
        EngineHarness::TearDown();
        Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    Canvas& makeCanvas(const std::string& name, int sortingOrder) {
        GameObject& g = GameObject::create(name);
        Canvas& c = g.addComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    /// An object with a rectangle under `parent`.
    RectTransform& element(const std::string& name, Component& parent, const Layout& l = {}) {
        GameObject& g = GameObject::create(name);
        g.transform().setParent(&parent.transform(), false);
        RectTransform& rt = g.addComponent<RectTransform>();
        rt.setAnchorMin(l.anchorMin);
        rt.setAnchorMax(l.anchorMax);
        rt.setPivot(l.pivot);
        rt.setSizeDelta(l.size);
        rt.setAnchoredPosition(l.position);
        return rt;
    }

    /// A button with an image, whose clicks are counted in `clicks` under its name.
    Button& button(const std::string& name, Component& parent, const Layout& l = {}) {
        RectTransform& rt = element(name, parent, l);
        rt.gameObject().addComponent<Image>();
        Button& b = rt.gameObject().addComponent<Button>();
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // Pointer gestures, in screen pixels; each takes one frame.
    void press(glm::vec2 at) {
        InputSource::pointerMove(at);
        InputSource::pointerButton(0, true);
        frames(1);
    }
    void moveTo(glm::vec2 at) {
        InputSource::pointerMove(at);
        frames(1);
    }
    void release(glm::vec2 at) {
        InputSource::pointerMove(at);
        InputSource::pointerButton(0, false);
        frames(1);
    }
    void tap(glm::vec2 at) {
        press(at);
        release(at);
    }

    static constexpr glm::vec2 kCentre{640, 360};
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace ovalune::test
