// UIEventTest: widget events: listeners added and removed at run time (also from inside a call),
// content calls of named operations with fixed or dynamic arguments, and bad calls in content.
#include <gtest/gtest.h>

#include "UiKit.h"
#include "engine/ui/Slider.h"

namespace ovalune {
namespace {

using test::UiProbe;

}  // namespace
}  // namespace ovalune

namespace ovalune::test {
// Makes UiProbe known by name, so that scene documents can attach it and call its operations. The
// probe appends to one static list shared by all its instances; the fixture empties it before each
// test, and tests empty it again between steps. The first test drives UIEvent directly, while the
// later ones load scene text, trigger a click or a value change, and compare the list, in which
// order matters. The last test loads broken calls and reads the log instead, since those scenes
// must not become active.
OVALUNE_REGISTER_COMPONENT(UiProbe)
}

namespace ovalune {
namespace {

class UIEventTest : public test::UiFixture {};

TEST_F(UIEventTest, ListenersAddedAndRemovedAtRunTime) {
    UIEvent<int> e;
    std::vector<std::string> heard;
    ListenerId a = e.addListener([&](int v) { heard.push_back("a" + std::to_string(v)); });
    ListenerId b = e.addListener([&](int v) { heard.push_back("b" + std::to_string(v)); });
    e.addListener([&](int v) { heard.push_back("c" + std::to_string(v)); });
    EXPECT_NE(a, b);
    // Removal goes by the id that addListener returned. A second removal with the same id reports
    // false and changes nothing.
    EXPECT_TRUE(e.removeListener(b));
    EXPECT_FALSE(e.removeListener(b)) << "already gone";
    e.invoke(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "c1"})) << "in the order added";

    // From inside a call: a listener removed by an earlier one is skipped, one added waits.
    heard.clear();
    UIEvent<> f;
    // Declared ahead of the first listener, which captures it by reference: the id is filled in
    // below and read only when the event is invoked.
    ListenerId second = 0;
    f.addListener([&] {
        heard.push_back("first");
        f.removeListener(second);
        f.addListener([&] { heard.push_back("added"); });
    });
    second = f.addListener([&] { heard.push_back("second"); });
    f.addListener([&] { throw std::runtime_error("listener broke"); });
    f.addListener([&] { heard.push_back("last"); });
    f.invoke();
    // The first call removes "second" before its turn and adds "added", which must wait for a
    // later invoke. The third throws, which is logged, and "last" still runs.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "last"})) << "a throwing listener does not stop the rest";
    EXPECT_TRUE(logged("A UI event listener failed: listener broke")) << lastLog();
    heard.clear();
    f.removeAllListeners();
    // The count also covers the listener that was added during the call, so nothing of it may
    // remain.
    EXPECT_EQ(f.listenerCount(), 0);
    f.invoke();
    EXPECT_TRUE(heard.empty());
}

// Play carries three fixed calls: one with an int, one on the panel object itself through
// "GameObject", and one without arguments. Volume's call is marked dynamic, so it has no "arg" and
// takes the slider's value.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Receiver", "components": [{"type": "UiProbe"}]},
    {"name": "Panel", "components": [{"type": "Image"}]},
    {"name": "Play", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}},
       {"type": "Image"},
       {"type": "Button", "fields": {"onClick": [
          {"target": "/Canvas/Receiver", "component": "UiProbe", "method": "Take", "arg": 3},
          {"target": "/Canvas/Panel", "component": "GameObject", "method": "setActive", "arg": false},
          {"target": "/Canvas/Receiver", "component": "UiProbe", "method": "Hit"}]}}]},
    {"name": "Volume", "components": [
       {"type": "Slider", "fields": {"value": 0.25, "onValueChanged": [
          {"target": "/Canvas/Receiver", "component": "UiProbe", "method": "SetVolume", "dynamic": true}]}}]}]}]})";

TEST_F(UIEventTest, ContentCallsRunNamedOperationsBeforeCodeListeners) {
    loadContent("Menu", kScene);
    ASSERT_TRUE(GameObject::find("Play")) << lastLog();
    Button& play = *GameObject::find("Play")->getComponent<Button>();
    GameObject* panel = GameObject::find("/Canvas/Panel");
    ASSERT_TRUE(panel);
    play.onClick.addListener([] { UiProbe::calls().push_back("code"); });

    // This goes through the pointer, press and release, whereas the later clicks call the event
    // system directly. The panel's setActive leaves no entry in the list because only the probe
    // records, so it is checked on the panel.
    tap(kCentre);
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Take 3", "Hit Receiver", "code"}));
    EXPECT_FALSE(panel->activeSelf()) << "the object's own operations are reachable";

    // Removing every run-time listener leaves the content's calls.
    UiProbe::calls().clear();
    play.onClick.removeAllListeners();
    EXPECT_TRUE(EventSystem::click(play.gameObject()));
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Take 3", "Hit Receiver"}));

    // A dynamic call gets the event's value.
    UiProbe::calls().clear();
    Slider& volume = *GameObject::find("Volume")->getComponent<Slider>();
    // The slider was loaded at 0.25, so 0.5 is a change and is reported. The six decimals come
    // from std::to_string.
    volume.setValue(0.5f);
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"SetVolume 0.500000"}));

    // A target gone by the time of the click costs a log line; the other calls still run.
    UiProbe::calls().clear();
    // The panel is the target of the middle call, so the entries for the calls before and after it
    // show that the run went on.
    destroyImmediate(*panel);
    EXPECT_TRUE(EventSystem::click(play.gameObject()));
    EXPECT_TRUE(logged("UI event call GameObject.setActive: its target object has been destroyed")) << lastLog();
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Take 3", "Hit Receiver"}));
}

TEST_F(UIEventTest, CopiedButtonCallsIntoItsOwnCopy) {
    loadContent("Pages", R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Pages"}]},
        {"name": "Holder", "components": [{"type": "UiProbe"}]}],
      "templates": [{"name": "Icon", "components": [
        {"type": "UiProbe"}, {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
            {"target": {"template": "Icon"}, "component": "UiProbe", "method": "Hit"},
            {"target": "/Holder", "component": "UiProbe", "method": "Hit"}]}}]}]})");
    const Scene& scene = SceneManager::activeScene();
    ASSERT_TRUE(scene.findTemplate("Icon")) << lastLog();
    Transform& pages = GameObject::find("Pages")->transform();
    GameObject& one = instantiate(*scene.findTemplate("Icon"), &pages);
    GameObject& two = instantiate(*scene.findTemplate("Icon"), &pages);
    // The probe records its object's name at the time of the call, so distinct names tell the two
    // copies apart.
    one.setName("1");
    two.setName("2");
    // Clicking the second copy must reach its own probe, not the first copy's or the template's.
    // "/Holder" lies outside the template, so that call keeps its target.
    EXPECT_TRUE(EventSystem::click(two));
    EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"Hit 2", "Hit Holder"}))
        << "a call into the template goes to the copy; one out of it stays";
}

// The call is JSON text placed into a scene, and the message is a part of the log line it must
// cause.
struct BadCall {
    const char* name;
    const char* call;
    const char* message;
};

// Each entry spoils one thing in an otherwise good call. Take exists but needs one argument, so
// without "arg" the lookup by name and argument count fails.
const BadCall kBadCalls[] = {
    {"MisspeltMethod", R"({"target": "/R", "component": "UiProbe", "method": "Hitt"})", "UiProbe has no operation Hitt taking 0"},
    {"WrongArity", R"({"target": "/R", "component": "UiProbe", "method": "Take"})", "UiProbe has no operation Take taking 0"},
    {"UnknownClass", R"({"target": "/R", "component": "Nobody", "method": "Hit"})", "no class 'Nobody'"},
    {"MissingTarget", R"({"target": "/Nowhere", "component": "UiProbe", "method": "Hit"})", "no object at '/Nowhere'"},
    {"DynamicOnAClick", R"({"target": "/R", "component": "UiProbe", "method": "Hit", "dynamic": true})", "this event passes no value"},
    {"UnknownKey", R"({"target": "/R", "component": "UiProbe", "method": "Hit", "args": 1})", "unknown key 'args'"},
};

TEST_F(UIEventTest, BadCallsInContentFailTheLoadNamingTheField) {
    for (const BadCall& c : kBadCalls) {
        // The document holds its own probe at "/R", so a case fails only for its own reason. The
        // call is the sole entry of onClick, hence index 0 in the expected message.
        std::string doc = std::string(R"({"objects": [{"name": "R", "components": [{"type": "UiProbe"}]},
            {"name": "B", "components": [{"type": "Button", "fields": {"onClick": [)") + c.call + "]}}]}]}";
        // Without this, a line left by the previous case could pass for this one's.
        Log::clear();
        engine().addSceneSource(c.name, doc);
        SceneManager::loadScene(c.name);
        frames(2);
        // Each case loads under its own scene name, so a refused load shows in that name not
        // becoming the active one.
        EXPECT_NE(SceneManager::activeSceneName(), c.name) << c.name;
        std::string line = lastLog();
        EXPECT_NE(line.find("Button.onClick[0]"), std::string::npos) << c.name << ": " << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << c.name << ": " << line;
    }
}

}  // namespace
}  // namespace ovalune
