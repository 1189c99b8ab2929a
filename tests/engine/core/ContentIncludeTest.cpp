// ContentIncludeTest: content files that include others (one file built in two places, its "~/"
// references following each copy), objects built from templates with overrides, and bad includes,
// which name both files and the object path while the game stays in its scene.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Loads content that pulls in other files and templates, then checks the objects that result and
// where their references point. IncProbe carries the evidence: n and label show which overrides
// arrived, and target shows which object a reference resolved to. SetUp writes a shared room and
// level, which the tests include at different places and compare by object address. The
// parameterised cases at the end feed in broken scenes and match the one log line each must leave.
class IncProbe : public Behaviour {
    OVALUNE_COMPONENT(IncProbe)

    int n = 0;
    std::string label;
    Ref<GameObject> target;

    void fields(Fields& f) override {
        f("n", n);
        f("label", label);
        f("target", target);
    }
};
OVALUNE_REGISTER_COMPONENT(IncProbe)

class ContentIncludeTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return dataDir() / "content"; }
    void SetUp() override {
        EngineHarness::SetUp();
        write("scenes/Good.json", R"({"objects": [{"name": "Keeper"}]})");
        // Bad and Solo are only listed here; the tests that load them write their files.
        write("build.json", R"({"scenes": ["Good", "Bad", "Solo"]})");
        // A room with a level inside it: two depths of includes, each with references to its own objects.
        write("rooms/Room.json", R"({
          "objects": [{"name": "Room", "components": [{"type": "IncProbe", "fields": {"target": "~/Room/Lvl"}}],
                       "children": [{"name": "Spot"}, {"include": "../levels/lvl.json"}]}],
          "templates": [{"name": "Crumb"}]})");
        // Spot is not in this file. "~/" starts at the object the file is included under, here
        // Room, so Lvl's target is the Spot beside it in the room.
        write("levels/lvl.json", R"({"objects": [
          {"name": "Lvl", "components": [{"type": "IncProbe", "fields": {"target": "~/Spot"}}]}]})");
        start();
    }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::path p = contentDir() / rel;
        // The parent folder must exist, since opening an ofstream does not create it.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string file(const std::string& rel) const { return (contentDir() / rel).string(); }
    // Returns null for a missing object, a missing probe or an unset target. The missing object is
    // also recorded as a failure, because a null result could otherwise equal a null from find and
    // let the comparison pass.
    static GameObject* target(const std::string& path) {
        GameObject* g = GameObject::find(path);
        if (!g) ADD_FAILURE() << "no object " << path;
        IncProbe* p = g ? g->getComponent<IncProbe>() : nullptr;
        return p ? p->target.get() : nullptr;
    }
};

TEST_F(ContentIncludeTest, OneFileIncludedInTwoPlacesResolvesItsReferencesInEachCopy) {
    ASSERT_TRUE(engine().startUp(kDt)) << lastLog();
    // In memory: includes are relative to the content folder.
    loadContent("Both", R"({"objects": [{"name": "Rooms", "children": [{"include": "rooms/Room.json"}]},
                                        {"include": "rooms/Room.json"}]})");
    EXPECT_TRUE(logLines().empty()) << lastLog();
    // The same file lands once under Rooms and once at the roots, and each copy must point into
    // itself.
    for (std::string at : {"/Rooms/Room", "/Room"}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(target(at), GameObject::find(at + "/Lvl"));
        EXPECT_EQ(target(at + "/Lvl"), GameObject::find(at + "/Spot")) << "the inner file resolves from its own point";
        // Spot and Lvl: the include entry is replaced by the object it brings in and leaves no
        // extra node.
        EXPECT_EQ(GameObject::find(at)->transform().childCount(), 2u);
    }
    // Rules out both copies sharing one Lvl.
    EXPECT_NE(target("/Room"), target("/Rooms/Room"));
    EXPECT_NE(SceneManager::activeScene().findTemplate("Crumb"), nullptr) << "an included file's templates join the scene's";
    EXPECT_EQ(SceneManager::activeScene().templates().size(), 1u) << "a file included twice gives its templates once";

    // The same room as a scene of its own, from a scene file: includes relative to that file.
    write("scenes/Solo.json", R"({"objects": [{"include": "../rooms/Room.json"}]})");
    loadAndStart("Solo");
    EXPECT_EQ(target("/Room/Lvl"), GameObject::find("/Room/Spot"));
}

TEST_F(ContentIncludeTest, AnIncludeTakesOverridesForTheObjectsOfItsFile) {
    ASSERT_TRUE(engine().startUp(kDt)) << lastLog();
    // The room's own scene shows it where its camera looks and leaves out a part; the game scene
    // includes the same file untouched.
    loadContent("Own", R"({"objects": [
      {"include": "rooms/Room.json", "overrides": {
         "Room": {"active": false, "position": [0, 0, 6.5], "fields": {"IncProbe": {"n": 7}}},
         "Room/Spot": {"active": false}}},
      {"name": "Rooms", "children": [{"include": "rooms/Room.json"}]}]})");
    ASSERT_TRUE(logLines().empty()) << lastLog();
    GameObject* room = SceneManager::activeScene().rootObjects()[0];
    ASSERT_EQ(room->name(), "Room");
    EXPECT_FALSE(room->activeSelf());
    EXPECT_EQ(room->transform().localPosition(), glm::vec3(0, 0, 6.5f));
    EXPECT_EQ(room->getComponent<IncProbe>()->n, 7);
    // Children keep the order of the file, so Spot is child 0 and Lvl, brought in by the inner
    // include, is child 1.
    EXPECT_EQ(room->getComponent<IncProbe>()->target.get(), &room->transform().getChild(1).gameObject())
        << "references in the file still resolve from the include point";
    EXPECT_FALSE(room->transform().getChild(0).gameObject().activeSelf());

    GameObject* plain = GameObject::find("/Rooms/Room");
    ASSERT_NE(plain, nullptr);
    // Overrides belong to one include point. A 7 here would mean they had leaked into the second
    // copy of the file.
    EXPECT_EQ(plain->getComponent<IncProbe>()->n, 0);
    EXPECT_NE(GameObject::find("/Rooms/Room/Spot"), nullptr);
}

TEST_F(ContentIncludeTest, ATemplateInstanceTakesItsOverridesAndReferencesItsOwnParts) {
    // The target names its part by template and path, not by a scene path. That lets each
    // instance, and the prototype too, resolve it to its own Label.
    write("ui/Widgets.json", R"({"templates": [
      {"name": "Btn", "components": [{"type": "IncProbe", "fields": {"n": 1, "label": "plain",
                                       "target": {"template": "Btn", "path": "Label"}}}],
       "children": [{"name": "Label", "position": [0, 1, 0], "components": [{"type": "IncProbe", "fields": {"label": "?"}}]}]}]})");
    ASSERT_TRUE(engine().startUp(kDt)) << lastLog();
    // Widgets.json holds only a template, so this include serves to make Btn known. Play changes
    // the root's label through "fields" and its part through "overrides", and adds a child; the
    // second instance changes nothing and shows the template's own values.
    loadContent("Menu", R"({"objects": [
      {"name": "Panel", "children": [
        {"include": "ui/Widgets.json"},
        {"template": "Btn", "name": "Play", "position": [5, 0, 0], "fields": {"IncProbe": {"label": "play"}},
         "overrides": {"Label": {"active": false, "fields": {"IncProbe": {"label": "Play!"}}}},
         "children": [{"name": "Badge"}]},
        {"template": "Btn"}]}]})");
    ASSERT_TRUE(logLines().empty()) << lastLog();

    GameObject& play = *GameObject::find("/Panel/Play");
    IncProbe& p = *play.getComponent<IncProbe>();
    EXPECT_EQ(play.transform().localPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(p.label, "play");
    EXPECT_EQ(p.n, 1) << "fields the instance leaves alone keep the template's values";
    GameObject* label = p.target.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label, &play.transform().getChild(0).gameObject()) << "the template's own part, in this instance";
    EXPECT_FALSE(label->activeSelf());
    // The override of Label sets only active and a field, so the position still comes from the
    // template.
    EXPECT_EQ(label->transform().localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(label->getComponent<IncProbe>()->label, "Play!");
    // Children given by the instance follow those of the template: Label is 0, Badge is 1.
    EXPECT_EQ(play.transform().getChild(1).gameObject().name(), "Badge");

    GameObject& plain = *GameObject::find("/Panel/Btn");
    EXPECT_EQ(plain.getComponent<IncProbe>()->label, "plain");
    EXPECT_EQ(plain.getComponent<IncProbe>()->target.get(), GameObject::find("/Panel/Btn/Label"));
    // The prototype must come through unchanged, or later instances would inherit Play's label.
    GameObject* prototype = SceneManager::activeScene().findTemplate("Btn");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->getComponent<IncProbe>()->label, "plain");
    EXPECT_EQ(prototype->getComponent<IncProbe>()->target.get(), &prototype->transform().getChild(0).gameObject());
}

// One broken scene with the files it needs and the pieces of text its log line must contain.
struct BadInclude {
    // Becomes part of the test's name, so it must be unique and hold only characters GoogleTest
    // accepts there.
    const char* name;
    const char* scene;                   // scenes/Bad.json
    std::vector<std::pair<const char*, const char*>> files;  // more files under content/
    std::vector<std::string> mentions;   // each must be in the log line; "@x" is the path of content/x
};

const BadInclude kBadIncludes[] = {
    {"Missing", R"({"objects": [{"name": "Rooms", "children": [{"include": "../rooms/Nope.json"}]}]})", {},
     {"@scenes/Bad.json", "/Rooms", "include \"../rooms/Nope.json\"", "@rooms/Nope.json is missing or unreadable"}},
    {"Circle", R"({"objects": [{"name": "A", "children": [{"include": "../x/a.json"}]}]})",
     {{"x/a.json", R"({"objects": [{"name": "B", "children": [{"include": "b.json"}]}]})"},
      {"x/b.json", R"({"objects": [{"include": "a.json"}]})"}},
     {"@x/b.json", "/A/B", "include \"a.json\"", "circle: @x/a.json -> @x/b.json -> @x/a.json"}},
    {"MalformedIncluded", R"({"objects": [{"name": "Rooms", "children": [{"include": "../rooms/Broken.json"}]}]})",
     {{"rooms/Broken.json", R"({"objects": [{"name": )"}},
     {"@rooms/Broken.json (included by @scenes/Bad.json at /Rooms)", "malformed JSON"}},
    {"BadFieldInIncluded", R"({"objects": [{"name": "Rooms", "children": [{"include": "../rooms/R.json"}]}]})",
     {{"rooms/R.json", R"({"objects": [{"name": "R", "components": [{"type": "IncProbe", "fields": {"n": "two"}}]}]})"}},
     {"@rooms/R.json (included by @scenes/Bad.json at /Rooms)", "/Rooms/R: IncProbe.n", "expected an integer"}},
    {"UnknownKeyInIncluded", R"({"objects": [{"include": "../rooms/R.json"}]})",
     {{"rooms/R.json", R"({"objects": [], "prefabs": []})"}},
     {"@rooms/R.json (included by @scenes/Bad.json at the roots)", "unknown key 'prefabs'"}},
    {"MissingReferenceInIncluded", R"({"objects": [{"name": "Rooms", "children": [{"include": "../rooms/R.json"}]}]})",
     {{"rooms/R.json", R"({"objects": [{"name": "R", "components": [{"type": "IncProbe", "fields": {"target": "~/R/Nope"}}]}]})"}},
     {"@rooms/R.json", "no object at '/Rooms/R/Nope' ('~/R/Nope')"}},
    {"UnknownTemplate", R"({"objects": [{"name": "P", "children": [{"template": "Nope"}]}]})", {},
     {"@scenes/Bad.json", "a child of /P", "no template 'Nope'"}},
    {"OverrideOfAMissingChild",
     R"({"objects": [{"template": "T", "overrides": {"Nope": {"active": false}}}], "templates": [{"name": "T"}]})", {},
     {"@scenes/Bad.json", "instance of 'T'", "no child 'Nope'"}},
    {"OverrideOfAMissingObjectInAnInclude",
     R"({"objects": [{"include": "../rooms/R.json", "overrides": {"R/Nope": {"active": false}}}]})",
     {{"rooms/R.json", R"({"objects": [{"name": "R"}]})"}},
     {"@scenes/Bad.json", "include \"../rooms/R.json\"", "no object 'R/Nope'"}},
    {"IncludeWithAnUnknownKey", R"({"objects": [{"include": "../rooms/R.json", "active": false}]})",
     {{"rooms/R.json", R"({"objects": [{"name": "R"}]})"}},
     {"@scenes/Bad.json", "an include is {\"include\""}},
};

// ContentIncludeTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadIncludeTest : public ContentIncludeTest, public ::testing::WithParamInterface<BadInclude> {};

TEST_P(BadIncludeTest, NamesTheFilesAndTheObjectPathAndTheGameStaysInItsScene) {
    const BadInclude& c = GetParam();
    write("scenes/Bad.json", c.scene);
    for (const auto& [rel, text] : c.files) write(rel, text);
    ASSERT_TRUE(engine().startUp(kDt)) << lastLog();
    GameObject* keeper = GameObject::find("Keeper");
    ASSERT_NE(keeper, nullptr);
    // Counted while Good is running, as the figure to return to once the failed load has been
    // cleaned up.
    std::size_t objects = engine().objectCount();
    Log::clear();

    // The load is only requested here; the frames after it give it time to run and fail.
    SceneManager::loadScene("Bad");
    frames(2);
    ASSERT_EQ(logLines().size(), 1u) << (logLines().empty() ? "" : logLines().back());
    const std::string& line = logLines()[0];
    EXPECT_EQ(line.rfind("Scene 'Bad' was not loaded: ", 0), 0u) << line;
    // Taken by value because the loop below rewrites the text.
    for (std::string m : c.mentions) {
        // Each pass turns one "@path" into the full path the log prints, the path ending at a
        // space, a ")" or the end of the text. "circle: @x/a.json -> @x/b.json -> @x/a.json" takes
        // three passes. The loop ends when no "@" is left, so the content folder's own path must
        // not contain one.
        for (std::size_t at; (at = m.find('@')) != std::string::npos;) {
            std::size_t end = m.find_first_of(" )", at);
            std::string rel = m.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            // The extra 1 covers the "@" itself, which rel leaves out.
            m.replace(at, rel.size() + 1, file(rel));
        }
        EXPECT_NE(line.find(m), std::string::npos) << m << "\n in: " << line;
    }
    EXPECT_EQ(SceneManager::activeSceneName(), "Good");
    // The same address as before, so the old object was kept and not rebuilt.
    EXPECT_EQ(GameObject::find("Keeper"), keeper);
    EXPECT_EQ(engine().objectCount(), objects) << "the half-built scene is freed";
}

// The lambda names each test after its case, so a failure reads as Circle or Missing and not as an
// index.
INSTANTIATE_TEST_SUITE_P(Cases, BadIncludeTest, ::testing::ValuesIn(kBadIncludes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ovalune
