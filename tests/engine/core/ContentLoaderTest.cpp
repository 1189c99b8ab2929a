// ContentLoaderTest: scenes from content files: every field kind and the object tree, and bad files,
// which name file, object and field in one log line while the game stays in its scene.
#include <gtest/gtest.h>

#include <fstream>

#include "EventLog.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

using test::EventLog;

// These tests write scene files as JSON into a content directory, let the engine load them, and
// compare the resulting objects, log lines and active scene with what the text asked for. CntAll
// holds a member for each form of field under test, and its fields() ties those members to JSON
// keys for both loading and dumping. The fixture writes a working scene, Good, and a build list
// before start(); a test then rewrites Good before startUp, or writes Bad before loadScene,
// because the text has to be on disk when the load happens. Awake calls go to the static EventLog,
// which outlives a single test and is therefore cleared in SetUp.
OVALUNE_ENUM(CntKind, small, medium = 5, large)

struct CntRecord {
    int n = 0;
    std::string s;
    Ref<GameObject> who;
    // The strings are the JSON keys, and they also form the path in error lines: a 1.5 given for n
    // in the second element is reported as records[1].n.
    void fields(Fields& f) {
        f("n", n);
        f("s", s);
        f("who", who);
    }
};

class CntAll : public Behaviour {
    OVALUNE_COMPONENT(CntAll)

    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string text;
    // Starts at small so that a field left alone can be told from one that was read: after the
    // unknown name "huge" it must still be small.
    CntKind kind = CntKind::small;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    // Two written forms of one type: colour is read from an array of numbers, hex from a
    // "#RRGGBBAA" string.
    Color colour, hex;
    // glm's constructor takes w first, so both start as the identity. In JSON, euler is an array
    // of degrees, while quat is an object whose list ends with w: [0, 0, 0, 1] is the identity
    // too.
    glm::quat euler{1, 0, 0, 0}, quat{1, 0, 0, 0};
    Ref<GameObject> obj;
    Ref<CntAll> comp;
    Ref<Transform> tr;
    // Filled from {"template": name} instead of a path, since templates are not part of the
    // scene's object tree.
    Ref<GameObject> templ;
    std::vector<int> nums;
    std::vector<CntRecord> records;

    // A key in the scene text that is not listed here fails the load as an unknown field, so a new
    // member needs its line here before a scene can set it.
    void fields(Fields& f) override {
        f("flag", flag);
        f("count", count);
        f("speed", speed);
        f("text", text);
        f("kind", kind);
        f("v2", v2);
        f("v3", v3);
        f("colour", colour);
        f("hex", hex);
        f("euler", euler);
        f("quat", quat);
        f("obj", obj);
        f("comp", comp);
        f("tr", tr);
        f("templ", templ);
        f("nums", nums);
        f("records", records);
    }
    // Logs the object's name, so a test can prove that a template or a rejected scene never woke.
    void Awake() override { EventLog::add("Awake " + name()); }
};
// Scene text names the component by string; without registration the loader would report an
// unknown component type.
OVALUNE_REGISTER_COMPONENT(CntAll)

class ContentLoaderTest : public test::EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return dataDir() / "content"; }
    // The files are written before start() because the build list is read there. The list names
    // Bad, but no such file is written yet, which the missing-file test depends on.
    void SetUp() override {
        EventLog::clear();
        EngineHarness::SetUp();
        std::filesystem::create_directories(contentDir() / "scenes");
        writeScene("Good", R"({"objects": [{"name": "Keeper", "components": [{"type": "CntAll"}]}]})");
        std::ofstream(contentDir() / "build.json") << R"({"scenes": ["Good", "Bad"]})";
        start();
    }
    // Replaces any earlier text of that scene. The temporary stream closes at the end of the
    // statement, so the text is on disk before the engine is asked to read it.
    void writeScene(const std::string& name, const std::string& text) {
        std::ofstream(contentDir() / "scenes" / (name + ".json")) << text;
    }
    std::string sceneFile(const std::string& name) const { return (contentDir() / "scenes" / (name + ".json")).string(); }
};

TEST_F(ContentLoaderTest, ReadsEveryFieldKindAndTheObjectTree) {
    // Good was already written by SetUp; replacing it here still works because the scene is read
    // in startUp, not in start().
    writeScene("Good", R"({"objects": [
      {"name": "Root", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "CntAll", "fields": {
          "flag": true, "count": -7, "speed": 2.5, "text": "hi", "kind": "medium",
          "v2": [1, 2], "v3": [1, 2, 3], "colour": [1, 0.5, 0], "hex": "#FF000080",
          "euler": [0, 0, 90], "quat": {"quat": [0, 0, 0, 1]},
          "obj": "/Root/Child", "comp": "/Root", "tr": "/Other", "templ": {"template": "Ghost"},
          "nums": [1, 2, 3],
          "records": [{"n": 1, "s": "a", "who": "/Other"}, {"n": 2}]}}],
       "children": [{"name": "Child", "active": false}]},
      {"name": "Other"}],
     "templates": [{"name": "Ghost", "components": [{"type": "CntAll"}]}]})");
    ASSERT_TRUE(engine().startUp(kDt)) << lastLog();
    EXPECT_TRUE(logLines().empty()) << lastLog();

    GameObject& root = *GameObject::find("/Root");
    CntAll& a = *root.getComponent<CntAll>();
    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.layer(), 3);
    EXPECT_EQ(root.transform().localPosition(), glm::vec3(1, 2, 3));
    // Compared with a tolerance because the angle is converted to a rotation and back.
    EXPECT_NEAR(root.transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(root.transform().localScale(), glm::vec3(2));
    // Reached through the parent, because find() skips inactive objects and Child is inactive.
    GameObject& child = root.transform().getChild(0).gameObject();
    EXPECT_FALSE(child.activeSelf());

    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.count, -7);
    EXPECT_FLOAT_EQ(a.speed, 2.5f);
    EXPECT_EQ(a.text, "hi");
    EXPECT_EQ(a.kind, CntKind::medium);
    // medium is second in the list but declared as 5, so this proves that the name maps to the
    // declared value and not to its position.
    EXPECT_EQ(static_cast<int>(a.kind), 5);
    EXPECT_EQ(a.v2, glm::vec2(1, 2));
    EXPECT_EQ(a.v3, glm::vec3(1, 2, 3));
    // The text gives three numbers; the missing alpha becomes 1.
    EXPECT_EQ(a.colour, (Color{1, 0.5f, 0, 1}));
    // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.502.
    EXPECT_EQ(a.hex, (Color{1, 0, 0, 128 / 255.0f}));
    // Rotations are compared by the angle between them, which tolerates rounding in the single
    // components.
    EXPECT_NEAR(Mathf::angle(a.euler, Mathf::euler({0, 0, 90})), 0, 1e-3);
    EXPECT_NEAR(Mathf::angle(a.quat, glm::quat(1, 0, 0, 0)), 0, 1e-3);
    EXPECT_EQ(a.obj.get(), &child) << "references reach inactive objects";
    // The path names an object and the reference takes the CntAll on it, which here is the very
    // component that holds the reference.
    EXPECT_EQ(a.comp.get(), &a);
    EXPECT_EQ(a.tr.get(), &GameObject::find("Other")->transform());
    ASSERT_TRUE(a.templ);
    EXPECT_TRUE(a.templ->isTemplate());
    EXPECT_EQ(a.nums, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.records[0].s, "a");
    EXPECT_EQ(a.records[0].who.get(), GameObject::find("Other"));
    EXPECT_EQ(a.records[1].n, 2);
    // count() matches whole lines, and this is the line that Ghost's CntAll would have logged on
    // waking.
    EXPECT_EQ(EventLog::count("Awake Ghost"), 0);

    // Dumps write the same forms back.
    Json dumped = fieldsToJson(a);
    // The dump holds the enum's name, not its number 5, as the loader accepts names only.
    EXPECT_EQ(dumped["kind"], "medium");
    EXPECT_EQ(dumped["obj"], "/Root/Child");
    EXPECT_EQ(dumped["templ"], Json({{"template", "Ghost"}}));
    EXPECT_EQ(dumped["records"][0]["who"], "/Other");
}

struct BadCase {
    // Also becomes the gtest case name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string doc;
    std::vector<std::string> mentions;  // besides the file, every one must be in the log line
};

// Takes the text of a JSON object and sets it as the fields of a CntAll at /Root/Child, so errors
// must show a nested path. Plain has no components, which gives the wrong-kind reference something
// to point at.
std::string childWith(const std::string& fields) {
    return R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [
               {"type": "CntAll", "fields": )" +
           fields + R"(}]}]}, {"name": "Plain"}]})";
}

// Each document must be refused as a whole with one log line. EnumAsANumber shows how strict this
// is: 5 is the value of medium, yet a number is not taken in place of a name, and the line lists
// the valid names.
const BadCase kBadCases[] = {
    {"WrongFieldType", childWith(R"({"count": "three"})"), {"/Root/Child", "CntAll", "count", "expected an integer"}},
    {"WrongTypeInARecord", childWith(R"({"records": [{"n": 1}, {"n": 1.5}]})"),
     {"/Root/Child", "records[1].n", "expected an integer"}},
    {"EnumAsANumber", childWith(R"({"kind": 5})"), {"/Root/Child", "kind", "small, medium, large"}},
    {"WrongObjectKey", R"({"objects": [{"name": "Root", "active": "yes"}]})", {"/Root", "active", "true or false"}},
    {"MalformedJson", R"({"objects": [{"name": "Root",)", {"malformed JSON"}},
    {"UnknownComponent", R"({"objects": [{"name": "Root", "components": [{"type": "NoSuchThing"}]}]})",
     {"/Root", "unknown component type 'NoSuchThing'"}},
    {"UnknownField", childWith(R"({"spede": 1})"), {"/Root/Child", "CntAll", "unknown field 'spede'"}},
    {"MissingObject", childWith(R"({"obj": "/Nowhere"})"), {"/Root/Child", "CntAll.obj", "no object at '/Nowhere'"}},
    {"MissingTemplate", childWith(R"({"templ": {"template": "Nope"}})"), {"CntAll.templ", "template Nope"}},
    {"ReferenceOfTheWrongKind", childWith(R"({"comp": "/Plain"})"), {"CntAll.comp", "'/Plain' has no CntAll"}},
    {"ObjectNotAnObject", R"({"objects": [{"name": "Root", "children": [3]}]})",
     {"a child of /Root must be a JSON object, got 3"}},
    {"NameNotAString", R"({"objects": [{"name": 7}]})", {"a root object: \"name\" must be a string, got 7"}},
    // Forms an instance's overrides meet in its template, which once escaped as JSON library errors
    // naming no file (found by fuzzing the loader).
    {"TemplateListNotAnArray",
     R"({"objects": [{"template": "T", "components": [{"type": "CntAll"}]}], "templates": [{"name": "T", "components": "x"}]})",
     {"instance of 'T'", "\"components\" of T must be an array, got \"x\""}},
    {"NestedInstanceFieldsNotAMap",
     R"({"objects": [{"template": "T", "overrides": {"Child": {"fields": {"CntAll": {"count": 1}}}}}],
         "templates": [{"name": "T", "children": [{"template": "U", "name": "Child", "fields": [1]}]}, {"name": "U"}]})",
     {"instance of 'T': Child", "\"fields\" of Child must be an object, got [1]"}},
    {"NestedInstanceOverridesNotAMap",
     R"({"objects": [{"template": "T", "overrides": {"Child/Part": {"active": false}}}],
         "templates": [{"name": "T", "children": [{"template": "U", "name": "Child", "overrides": [1]}]}, {"name": "U"}]})",
     {"instance of 'T'", "\"overrides\" of Child must be an object, got [1]"}},
    {"ComponentTypeNotAString",
     R"({"objects": [{"template": "T", "fields": {"CntAll": {"count": 1}}}], "templates": [{"name": "T", "components": [{"type": 5}]}]})",
     {"instance of 'T'", "T has no CntAll whose fields could be set"}},
};

class ContentErrorTest : public ContentLoaderTest, public ::testing::WithParamInterface<BadCase> {};

// Runs Good, asks for the broken scene, then checks both the log line and that the running scene
// is the same as before.
TEST_P(ContentErrorTest, NamesFileObjectAndFieldInOneLineAndStaysInTheScene) {
    const BadCase& c = GetParam();
    ASSERT_TRUE(engine().startUp(kDt));
    // The pointer is kept to check identity later; finding some object called Keeper would not
    // rule out that Good had been loaded again.
    GameObject* keeper = GameObject::find("Keeper");
    ASSERT_NE(keeper, nullptr);
    std::size_t objects = engine().objectCount();
    writeScene("Bad", c.doc);
    // Drops what start-up recorded, such as "Awake Keeper", which would otherwise spoil the checks
    // on line count and on an empty event log.
    Log::clear();
    EventLog::clear();

    SceneManager::loadScene("Bad");
    frames(2);
    ASSERT_EQ(logLines().size(), 1u) << (logLines().empty() ? "" : logLines().back());
    const std::string& line = logLines()[0];
    // rfind with position 0 can match only at the start, so this is a prefix test: the scene name
    // and full file path must open the line.
    EXPECT_EQ(line.rfind("Scene 'Bad' was not loaded: " + sceneFile("Bad"), 0), 0u) << line;
    for (const std::string& m : c.mentions) EXPECT_NE(line.find(m), std::string::npos) << m << " in: " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);

    EXPECT_EQ(SceneManager::activeSceneName(), "Good");
    EXPECT_EQ(GameObject::find("Keeper"), keeper);
    EXPECT_EQ(GameObject::find("Root"), nullptr);
    EXPECT_EQ(engine().objectCount(), objects) << "the half-built scene is freed";
    EXPECT_TRUE(EventLog::lines().empty()) << "nothing of the bad scene woke";
}

// The row's name ends the test's name, as in
// Cases/ContentErrorTest.NamesFileObjectAndFieldInOneLineAndStaysInTheScene/WrongFieldType.
INSTANTIATE_TEST_SUITE_P(Cases, ContentErrorTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a number given for an enum, which refuses the scene, an unknown name is logged and
// skipped while the rest loads.
TEST_F(ContentLoaderTest, AnEnumMemberThatDoesNotExistCostsItsFieldNotTheScene) {
    // The bad name sits between two good fields and is followed by a second CntAll, so reading
    // must go on both within the component and after it.
    writeScene("Bad", R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [
        {"type": "CntAll", "fields": {"count": 3, "kind": "huge", "records": [{"n": 4}]}},
        {"type": "CntAll", "fields": {"kind": "large"}}]}]}, {"name": "Plain"}]})");
    ASSERT_TRUE(engine().startUp(kDt));
    Log::clear();
    SceneManager::loadScene("Bad");
    frames(2);

    ASSERT_EQ(logLines().size(), 1u) << lastLog();
    EXPECT_EQ(logLines()[0], sceneFile("Bad") +
                                 ": /Root/Child: CntAll.kind: expected one of small, medium, large, got \"huge\"; "
                                 "the field keeps its value");
    EXPECT_EQ(SceneManager::activeSceneName(), "Bad");
    GameObject* child = GameObject::find("/Root/Child");
    ASSERT_NE(child, nullptr);
    auto parts = child->getComponents<CntAll>();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->kind, CntKind::small);
    EXPECT_EQ(parts[0]->count, 3) << "the fields around it are read";
    ASSERT_EQ(parts[0]->records.size(), 1u);
    EXPECT_EQ(parts[0]->records[0].n, 4);
    EXPECT_EQ(parts[1]->kind, CntKind::large);
    EXPECT_NE(GameObject::find("Plain"), nullptr);
    // Both components sit on Child and log the same text, hence 2.
    EXPECT_EQ(EventLog::count("Awake Child"), 2);
}

TEST_F(ContentLoaderTest, AMissingSceneFileIsOneLogLine) {
    ASSERT_TRUE(engine().startUp(kDt));
    Log::clear();
    SceneManager::loadScene("Bad");  // in the build list, no file
    frames(1);
    // Comparing the whole vector checks the text and that there is no second line.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Scene 'Bad' was not loaded: " + sceneFile("Bad") +
                                                    ": the scene file is missing or unreadable"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "Good");
}

// SetUp has already started with a valid list, so the file is damaged and start() called again to
// have it read. The failure shows as an empty list and a log line, and startUp then returns false.
TEST_F(ContentLoaderTest, ADamagedBuildListIsLoggedAndTheGameDoesNotStart) {
    std::ofstream(contentDir() / "build.json") << R"({"scenes": "Good"})";
    Log::clear();
    start();
    EXPECT_TRUE(engine().buildList().empty());
    ASSERT_FALSE(logLines().empty());
    EXPECT_NE(logLines()[0].find("build.json: the build list could not be read"), std::string::npos) << logLines()[0];
    EXPECT_FALSE(engine().startUp(kDt));
}

}  // namespace
}  // namespace ovalune
