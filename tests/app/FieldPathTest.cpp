// FieldPathTest: scenario paths to objects, components and fields, and calls through operation tables.
#include "app/FieldPath.h"

#include <gtest/gtest.h>

#include "app/ScenarioOperations.h"
#include "app/ScenarioProbe.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

// Checks the text paths with which a scenario reads, writes and calls into live objects. Parsing
// and value matching are tested without an engine. The other tests load one small scene and use
// the fixture's get, set and call, which chain the parse, resolve and access steps and hand back a
// result or an error text. Results are then compared with the probe component itself, so a
// reported success must have reached the real field. Error texts are pinned too, since they tell a
// scenario's author what does exist.
int ScenarioProbe::sCount = 0;
std::string ScenarioProbe::sName = "probe";
OVALUNE_REGISTER_COMPONENT(ScenarioProbe)

// A subclass takes over its base's operations and replaces one of them.
class ScenarioProbeChild : public ScenarioProbe {
    OVALUNE_COMPONENT(ScenarioProbeChild)
  public:
    static void operations(Operations<ScenarioProbeChild>& o) {
        // Brings in the base's table, so Rename and the text reader work on the child; the line
        // below then gives Add a new handler under the same name.
        o.inherit<ScenarioProbe>();
        o.on("Add", &ScenarioProbeChild::AddTwice);
    }
    // Doubling shows which version ran: Add with 1 raises count by 2 here, where the base raises
    // it by 1.
    void AddTwice(int n) { count += 2 * n; }
};
OVALUNE_REGISTER_COMPONENT(ScenarioProbeChild)

// A class that is not a component, reachable by name through its statics and static operations.
struct ProbeSettings {
    static float volume;
    static void statics(Fields& f) { f("volume", volume); }
    static void operations(Operations<ProbeSettings>& o) { o.onStatic("Louder", &ProbeSettings::Louder); }
    static void Louder(float by) { volume += by; }
};
// 0.5, 0.25 and their sum 0.75 are exact in binary, so the tests can compare this float with plain
// equality.
float ProbeSettings::volume = 0.5f;
OVALUNE_REGISTER_CLASS(ProbeSettings)

namespace {

// The lookup tests lean on this layout. The probe's references name objects that stand later in
// the text, so they can be resolved only once those exist. levels[0] has no panel, which gives an
// empty reference; Deep sits under an inactive parent; and the first of the two Dup roots is
// inactive while only the second has a Leaf.
const char* kScene = R"({
  "objects": [
    {"name": "Root",
     "components": [{"type": "ScenarioProbe", "fields": {
        "count": 3, "kind": "_3d", "Stars": [1, 2, 3],
        "levels": [{"kind": "_2d", "stars": 1}, {"kind": "_3d", "stars": 2, "panel": "/Root/Panel"}],
        "target": "/Root/Panel", "targets": ["/Root/Panel", "/Other"]}}],
     "children": [
        {"name": "Panel"},
        {"name": "Hidden", "active": false, "children": [{"name": "Deep"}]}]},
    {"name": "Other"},
    {"name": "Dup", "active": false},
    {"name": "Dup", "children": [{"name": "Leaf"}]}
  ]
})";

class FieldPathTest : public EngineHarness {
  protected:
    void SetUp() override {
        EngineHarness::SetUp();
        loadContent("Probe", kScene);
        probe = findObjectOfType<ScenarioProbe>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use probe
        // without checking it.
        ASSERT_NE(probe, nullptr);
    }

    // For paths that are expected to work: the first step to fail is reported with the path and
    // its message, and the test carries on with whatever out holds.
    Json get(const std::string& path) {
        FieldTarget t;
        FieldAccess f;
        Json out;
        std::string error;
        EXPECT_TRUE(parseFieldTarget(path, t, error) && f.resolve(t, error) && f.get(out, error))
            << path << ": " << error;
        return out;
    }
    // Sets and returns the error ("" on success).
    std::string set(const std::string& path, const std::string& value) {
        FieldTarget t;
        FieldAccess f;
        Json v;
        std::string error;
        // The first step to fail ends the chain, so a malformed value is reported before a bad
        // path. The fallback text keeps a failure that left no message from passing as the empty
        // string that means success.
        if (!parseValue(value, v, error) || !parseFieldTarget(path, t, error) || !f.resolve(t, error) ||
            !f.set(v, error))
            return error.empty() ? "failed without a message" : error;
        return "";
    }
    std::string call(const std::string& path, const std::string& op, std::vector<std::string> args = {}) {
        OperationArgs values;
        std::string error;
        for (const auto& a : args) {
            Json v;
            // Arguments go through the same parser as set values, so "2" arrives as a number and
            // "/Other" as a string.
            if (!parseValue(a, v, error)) return error;
            values.push_back(v);
        }
        return callOperation(path, op, values, error) ? ""
                                                      : (error.empty() ? "failed without a message" : error);
    }

    ScenarioProbe* probe = nullptr;
};

TEST(FieldSteps, ParsesNamesIndexesAndRejectsMalformedOnes) {
    struct Case {
        const char* text;
        // Each step is either a name with index -1 or an empty name with an index, so "Stars[1]"
        // becomes two steps.
        std::vector<FieldStep> steps;  // empty: an error containing `error`
        const char* error;
    };
    // Positions in the messages count from 1: in "a..b" the missing name is noticed at the second
    // dot, position 3.
    const Case cases[] = {
        {"levelNo", {{"levelNo", -1}}, ""},
        {"Stars[1]", {{"Stars", -1}, {"", 1}}, ""},
        {"levels[0].lvlType", {{"levels", -1}, {"", 0}, {"lvlType", -1}}, ""},
        {"grid[2][10].cell_1", {{"grid", -1}, {"", 2}, {"", 10}, {"cell_1", -1}}, ""},
        {"", {}, "missing"},
        {"[0]", {}, "expected a field name at position 1"},
        {"Stars[", {}, "'[' without ']'"},
        {"Stars[x]", {}, "an index must be a number"},
        {"Stars[-1]", {}, "an index must be a number"},
        {"a..b", {}, "expected a field name at position 3"},
        {"a.", {}, "expected a field name"},
        {"a b", {}, "unexpected ' '"},
        {"9lives", {}, "expected a field name"},
    };
    for (const Case& c : cases) {
        std::vector<FieldStep> steps;
        std::string error;
        bool ok = parseFieldSteps(c.text, steps, error);
        if (c.steps.empty()) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        } else {
            EXPECT_TRUE(ok) << c.text << ": " << error;
            EXPECT_EQ(steps, c.steps) << c.text;
        }
    }
}

TEST(FieldTargets, SplitObjectClassAndField) {
    struct Case {
        const char* text;
        const char* object;
        const char* className;
        const char* field;  // nullptr: error
    };
    // With a colon present, the object is what stands before it, so dots there do not start the
    // field. Without one the text must read Class.field, which is why "/Canvas.alpha" is refused
    // although it has a dot.
    const Case cases[] = {
        {"GamePlay.levelNo", "", "GamePlay", "levelNo"},
        {"GamePlay._lvlScore", "", "GamePlay", "_lvlScore"},
        {"/Canvas/Menu:GamePlay.Stars[1]", "/Canvas/Menu", "GamePlay", "Stars[1]"},
        {"Menu.v2:GamePlay.x", "Menu.v2", "GamePlay", "x"},  // a dot in an object name
        {"@NewLevelManager.lvlPrefab[3]:Panel.alpha", "@NewLevelManager.lvlPrefab[3]", "Panel", "alpha"},
        {"GamePlay", nullptr, nullptr, nullptr},
        {"/Canvas.alpha", nullptr, nullptr, nullptr},
        {":GamePlay.x", nullptr, nullptr, nullptr},
        {"/A//B:GamePlay.x", nullptr, nullptr, nullptr},
        {"@GamePlay:Panel.alpha", nullptr, nullptr, nullptr},  // '@' needs a field
    };
    for (const Case& c : cases) {
        FieldTarget t;
        std::string error;
        bool ok = parseFieldTarget(c.text, t, error);
        if (!c.field) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(ok) << c.text << ": " << error;
        EXPECT_EQ(t.object, c.object) << c.text;
        EXPECT_EQ(t.className, c.className) << c.text;
        // fieldText turns the parsed steps back into text, so "Stars[1]" must survive the round
        // trip with its index.
        EXPECT_EQ(t.fieldText(), c.field) << c.text;
    }
}

TEST_F(FieldPathTest, ObjectPathsResolveOrSayWhatIsMissing) {
    struct Case {
        const char* path;
        const char* found;  // the object's path, or nullptr for an error containing `error`
        const char* error;
    };
    // An '@' path reads a reference field and goes on to the object it holds. The failures stay
    // distinct: count is no reference, targets[5] is past the end, and levels[0].panel is a
    // reference that was never set. A failed absolute path lists the children of the last object
    // reached, or the root objects.
    const Case cases[] = {
        {"/Root/Panel", "/Root/Panel", ""},
        {"Panel", "/Root/Panel", ""},
        {"Root/Panel", "/Root/Panel", ""},
        {"/Root/Hidden/Deep", "/Root/Hidden/Deep", ""},  // inactive objects are found by path
        {"Deep", "/Root/Hidden/Deep", ""},               // and by name when no active one exists
        {"@ScenarioProbe.target", "/Root/Panel", ""},
        {"@ScenarioProbe.targets[1]", "/Other", ""},
        {"@ScenarioProbe.levels[1].panel", "/Root/Panel", ""},
        {"@/Root:ScenarioProbe.target", "/Root/Panel", ""},
        {"/Root/Nope", nullptr, "no object at /Root/Nope (/Root has children: Panel, Hidden)"},
        {"/Nope", nullptr, "(root objects: Root, Other, Dup, Dup)"},
        {"Nope", nullptr, "no object named 'Nope'"},
        {"@ScenarioProbe.count", nullptr, "ScenarioProbe.count is not a reference (it holds 3)"},
        {"@ScenarioProbe.targets[5]", nullptr, "index out of range (2 elements)"},
        {"@ScenarioProbe.levels[0].panel", nullptr, "ScenarioProbe.levels[0].panel is empty"},
        {"@ScenarioProbe.nothing", nullptr, "has no field 'nothing' (fields: count, speed"},
        {"@Missing.x", nullptr, "no component class named Missing"},
        {"/Root:ScenarioProbe", nullptr, "not an object path"},
    };
    for (const Case& c : cases) {
        std::string error;
        GameObject* g = findObject(c.path, error);
        if (c.found) {
            ASSERT_NE(g, nullptr) << c.path << ": " << error;
            // Comparing full paths shows which object was picked, as a bare name such as "Panel"
            // says nothing of its parent.
            EXPECT_EQ(g->transform().path(), c.found) << c.path;
        } else {
            EXPECT_EQ(g, nullptr) << c.path;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.path << " -> " << error;
        }
    }
}

TEST_F(FieldPathTest, ABareNamePrefersTheActiveObjectAndRefsReadEmptyOnceDestroyed) {
    std::string error;
    GameObject* dup = findObject("Dup", error);
    ASSERT_NE(dup, nullptr);
    EXPECT_TRUE(dup->activeInHierarchy());
    // Only the second Dup has a Leaf, so the walk must not settle for the inactive first one.
    EXPECT_EQ(findObject("/Dup/Leaf", error), &dup->transform().getChild(0).gameObject());

    destroy(*GameObject::find("/Other"));
    // Lets the destruction take effect. The array keeps its slot, so the reference reads as empty
    // and not as out of range.
    frames(1);
    EXPECT_EQ(findObject("@ScenarioProbe.targets[1]", error), nullptr);
    EXPECT_NE(error.find("ScenarioProbe.targets[1] is empty"), std::string::npos) << error;
}

TEST_F(FieldPathTest, ComponentsByClassOrByObject) {
    std::string error;
    EXPECT_EQ(findComponent("ScenarioProbe", error), probe);
    EXPECT_EQ(findComponent("/Root:ScenarioProbe", error), probe);
    EXPECT_EQ(findComponent("Root:ScenarioProbe", error), probe);
    EXPECT_EQ(findComponent("/Other:ScenarioProbe", error), nullptr);
    EXPECT_EQ(error, "/Other has no ScenarioProbe (components: Transform)");
    EXPECT_EQ(findComponent("NoSuchClass", error), nullptr);
    EXPECT_NE(error.find("no component class named NoSuchClass"), std::string::npos);

    // A second live probe makes the bare class name ambiguous, and the lookup must refuse it
    // instead of picking one.
    GameObject::find("/Other")->addComponent<ScenarioProbe>();
    EXPECT_EQ(findComponent("ScenarioProbe", error), nullptr);
    EXPECT_EQ(
        error,
        "2 live components of class ScenarioProbe (on /Root, /Other): name one as OBJECTPATH:ScenarioProbe");

    // With its object switched off, the other one is the single live component again.
    GameObject::find("/Other")->setActive(false);
    EXPECT_EQ(findComponent("ScenarioProbe", error), probe);
}

TEST_F(FieldPathTest, FieldsReadAsContentValues) {
    EXPECT_EQ(get("ScenarioProbe.count"), 3);
    // Enums are read by name and references as object paths, the same forms that the scene text
    // uses.
    EXPECT_EQ(get("ScenarioProbe.kind"), "_3d");
    EXPECT_EQ(get("ScenarioProbe.Stars[2]"), 3);
    EXPECT_EQ(get("ScenarioProbe.levels[1].kind"), "_3d");
    EXPECT_EQ(get("ScenarioProbe.levels[1].panel"), "/Root/Panel");
    EXPECT_EQ(get("ScenarioProbe.target"), "/Root/Panel");
    EXPECT_EQ(get("/Root:ScenarioProbe.targets"), Json::parse(R"(["/Root/Panel", "/Other"])"));
    // A static is reached through the class like a field, with no mark in the path to tell them
    // apart.
    EXPECT_EQ(get("ScenarioProbe.sName"), "probe");
    // Transform is not listed in the scene text, yet its fields can be read like those of a
    // component that is.
    EXPECT_EQ(get("/Root/Panel:Transform.localScale"), Json::parse("[1.0, 1.0, 1.0]"));
}

TEST_F(FieldPathTest, SetWritesNestedValuesAndStatics) {
    EXPECT_EQ(set("ScenarioProbe.levels[0].kind", "_3d"), "");
    EXPECT_EQ(probe->levels[0].kind, ProbeKind::_3d);
    EXPECT_EQ(probe->levels[1].panel.get(), GameObject::find("/Root/Panel"))
        << "siblings keep their references";
    EXPECT_EQ(set("ScenarioProbe.Stars[1]", "9"), "");
    EXPECT_EQ(probe->Stars, (std::vector<int>{1, 9, 3}));
    EXPECT_EQ(set("ScenarioProbe.target", "/Other"), "");
    EXPECT_EQ(probe->target.get(), GameObject::find("/Other"));
    // The value is itself an '@' path, followed when the set is made. It gives /Other because the
    // step above has just pointed target there.
    EXPECT_EQ(set("ScenarioProbe.targets[0]", "@ScenarioProbe.target"), "");
    EXPECT_EQ(probe->targets[0].get(), GameObject::find("/Other"));
    EXPECT_EQ(set("ScenarioProbe.target", "null"), "");
    EXPECT_FALSE(probe->target);
    EXPECT_EQ(set("ScenarioProbe.current", R"({"stars": 5})"), "");
    EXPECT_EQ(probe->current.stars, 5);
    EXPECT_EQ(set("ScenarioProbe.tint", R"("#FF000080")"), "");
    // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(probe->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(set("ScenarioProbe.sCount", "7"), "");
    EXPECT_EQ(ScenarioProbe::sCount, 7);
    // The inner quotes are needed, as parseValue refuses bare text with a space in it.
    EXPECT_EQ(set("/Root:ScenarioProbe.label", R"("two words")"), "");
    EXPECT_EQ(probe->label, "two words");
}

TEST_F(FieldPathTest, ABadSetNamesTheProblemAndChangesNothing) {
    struct Case {
        const char* path;
        const char* value;
        const char* error;
    };
    // The case with "nope" also carries a valid "stars": 1. levels[1].stars must stay 2, so a
    // value is checked in full before a part of it is written.
    const Case cases[] = {
        {"ScenarioProbe.levels[1].kind", "bogus",
         "ScenarioProbe.levels[1].kind: expected one of _2d, _3d, got \"bogus\""},
        {"ScenarioProbe.levels[1].stars", "1.5", "expected an integer"},
        {"ScenarioProbe.levels[1]", R"({"stars": 1, "nope": 2})", "unknown field 'nope'"},
        {"ScenarioProbe.Stars[7]", "1", "ScenarioProbe.Stars[7]: index out of range (3 elements)"},
        {"ScenarioProbe.count", "abc", "expected an integer, got \"abc\""},
        {"ScenarioProbe.count[0]", "1", "ScenarioProbe.count is not an array (it holds 3)"},
        {"ScenarioProbe.target", "/Nope", "no object at '/Nope'"},
        {"ScenarioProbe.nosuch", "1", "ScenarioProbe has no field 'nosuch' (fields: count, speed, ready"},
        {"/Other:ScenarioProbe.count", "1", "/Other has no ScenarioProbe"},
    };
    // A snapshot of the probe's registered fields, compared after each case, so a stray write to a
    // different field shows up as well.
    Json before = fieldsToJson(*probe);
    for (const Case& c : cases) {
        std::string error = set(c.path, c.value);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << " = " << c.value << " -> " << error;
        EXPECT_EQ(fieldsToJson(*probe), before) << c.path << " = " << c.value;
    }
    // Looks at the live pointer itself, beyond the path text in the snapshot.
    EXPECT_EQ(probe->levels[1].panel.get(), GameObject::find("/Root/Panel"));
}

TEST(ScenarioValues, MatchLikeContentValues) {
    struct Case {
        const char* actual;
        const char* expected;
        bool match;
    };
    // Numbers match within a small tolerance that 0.001 already exceeds. A colour without alpha
    // digits counts as opaque, so an alpha of 0.5 does not match "#FF0000". Arrays need equal
    // lengths, but an object is compared only on the keys that the expected side names. A boolean
    // never equals a number here.
    const Case cases[] = {
        {"0.10000000149011612", "0.1", true},  // a float field against its decimal
        {"2.0", "2", true},
        {"2.001", "2", false},
        {"[1.0, 0.0, 0.0, 1.0]", "\"#FF0000\"", true},
        {"[1.0, 0.0, 0.0, 0.5]", "\"#FF0000\"", false},
        {"[1.0, 2.0]", "[1, 2, 3]", false},
        {R"({"kind": "_2d", "stars": 1})", R"({"stars": 1})", true},
        {R"({"kind": "_2d", "stars": 1})", R"({"stars": 2})", false},
        {"\"_2d\"", "\"_2d\"", true},
        {"true", "1", false},
        {"null", "null", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valuesMatch(Json::parse(c.actual), Json::parse(c.expected)), c.match)
            << c.actual << " vs " << c.expected;

    struct Text {
        const char* text;
        const char* json;  // nullptr: an error
    };
    // A bare word or path becomes a string without needing quotes. Text with a space must be
    // quoted, and an unclosed quote or bracket is an error, as is an empty text.
    const Text texts[] = {
        {"2", "2"},         {"-0.5", "-0.5"},     {"true", "true"},       {"null", "null"},
        {"_2d", "\"_2d\""}, {"/A/B", "\"/A/B\""}, {"\"a b\"", "\"a b\""}, {"[1, 2]", "[1, 2]"},
        {"a b", nullptr},   {"\"open", nullptr},  {"[1,", nullptr},       {"", nullptr},
    };
    for (const Text& t : texts) {
        Json v;
        std::string error;
        bool ok = parseValue(t.text, v, error);
        EXPECT_EQ(ok, t.json != nullptr) << t.text << ": " << error;
        if (ok && t.json) {
            EXPECT_EQ(v, Json::parse(t.json)) << t.text;
        }
    }
}

TEST_F(FieldPathTest, CallsFindOperationsStaticsAndMessages) {
    EXPECT_EQ(call("ScenarioProbe", "Add", {"2"}), "");
    // With no class named, the call looks through the operations of the object's components.
    EXPECT_EQ(call("/Root", "Add", {"1"}), "");
    EXPECT_EQ(call("Root:ScenarioProbe", "Rename", {"\"new name\""}), "");
    EXPECT_EQ(call("ScenarioProbe", "Aim", {"/Other"}), "");
    // 3 from the scene, plus 2, plus 1. The static sCount reads 2 after the same two calls.
    EXPECT_EQ(probe->count, 6);
    EXPECT_EQ(probe->label, "new name");
    EXPECT_EQ(probe->target.get(), GameObject::find("/Other"));
    EXPECT_EQ(ScenarioProbe::sCount, 2);
    EXPECT_EQ(call("ScenarioProbe", "ResetCount"), "");
    EXPECT_EQ(ScenarioProbe::sCount, 0);

    // A message handler answers when no operation has the name.
    EXPECT_EQ(call("/Root", "Bump", {"10"}), "");
    EXPECT_EQ(call("ScenarioProbe", "Bump", {"10"}), "");
    // Bump was sent once by object and once by class: 6 + 10 + 10.
    EXPECT_EQ(probe->count, 26);

    EXPECT_EQ(call("/Root/Panel", "setActive", {"false"}), "");
    // This find passes over inactive objects, unlike findObject, so a null result shows that the
    // call took effect.
    EXPECT_FALSE(GameObject::find("/Root/Panel"));
}

TEST_F(FieldPathTest, AClassThatIsNotAComponentIsReachedByName) {
    EXPECT_EQ(get("ProbeSettings.volume"), 0.5);
    // No object is involved: the class name alone leads to the static operation.
    EXPECT_EQ(call("ProbeSettings", "Louder", {"0.25"}), "");
    EXPECT_EQ(ProbeSettings::volume, 0.75f);
    EXPECT_EQ(set("ProbeSettings.volume", "1"), "");
    EXPECT_EQ(ProbeSettings::volume, 1.0f);
    // A class that is not a component has only statics to offer, so the message lists those; a
    // component's message, below, lists its fields first.
    EXPECT_EQ(set("ProbeSettings.loudness", "1"), "ProbeSettings has no static 'loudness' (statics: volume)");
    EXPECT_EQ(set("ScenarioProbe.sLoud", "1"),
              "ScenarioProbe has no field 'sLoud' (fields: count, speed, ready, label, kind, Stars, levels, "
              "current, "
              "target, targets, offset, tint; statics: sCount, sName)");
}

TEST_F(FieldPathTest, ASubclassInheritsOperationsTextAndStatics) {
    auto& child = GameObject::find("/Other")->addComponent<ScenarioProbeChild>();
    EXPECT_EQ(call("ScenarioProbeChild", "Add", {"1"}), "");
    EXPECT_EQ(call("/Other:ScenarioProbeChild", "Rename", {"kid"}), "");
    // 2 and not 1, so the child's Add ran in place of the inherited one.
    EXPECT_EQ(child.count, 2);
    EXPECT_EQ(child.label, "kid");
    std::string text, error;
    ASSERT_TRUE(readShownText(child.gameObject(), text, error)) << error;
    EXPECT_EQ(text, "kid: 2");
    EXPECT_EQ(set("ScenarioProbeChild.sName", "shared"), "");
    // The child has no sName of its own, so writing through its name changes the static that the
    // base class shares.
    EXPECT_EQ(ScenarioProbe::sName, "shared");
}

TEST_F(FieldPathTest, ARoutineOperationRunsAsARoutineOfItsComponent) {
    EXPECT_EQ(call("ScenarioProbe", "IPulse", {"0.1"}), "");
    EXPECT_FALSE(probe->ready);
    // Ends one step before the routine's 0.1 s are up. Two more frames then leave a step to spare
    // for rounding.
    runFor(0.1 - kDt);
    EXPECT_FALSE(probe->ready);
    frames(2);
    EXPECT_TRUE(probe->ready);

    // Switching the object off stops it, as for any routine of the component.
    EXPECT_EQ(call("ScenarioProbe", "IPulse", {"0.1"}), "");
    probe->gameObject().setActive(false);
    // Switching the object back on must not resume the routine, or ready would turn true within
    // the 0.5 s below.
    probe->gameObject().setActive(true);
    runFor(0.5);
    // ready was true before the second call, so false means that the new routine cleared it on
    // starting and did not reach its end.
    EXPECT_FALSE(probe->ready);

    probe->gameObject().setActive(false);
    // Named by object path, because a bare class name finds live components only and Root is now
    // inactive.
    std::string error = call("/Root:ScenarioProbe", "IPulse", {"0.1"});
    EXPECT_EQ(error, "ScenarioProbe.IPulse(float): the routine could not start because 'Root' is inactive");
    EXPECT_TRUE(logged("Routine couldn't be started because the game object 'Root' is inactive!"));
}

TEST_F(FieldPathTest, BadCallsSayWhatExists) {
    struct Case {
        const char* path;
        const char* op;
        std::vector<std::string> args;
        const char* error;
    };
    // Operations are matched by name and number of arguments, so Add with none is unknown, while
    // Add with 0.5 is found and then refused for its type. Bump is a message handler, not an
    // operation, so it fails on the limit of one argument.
    const Case cases[] = {
        {"ScenarioProbe",
         "Jump",
         {},
         "ScenarioProbe has no operation Jump taking 0 arguments and no message handler of that name "
         "(operations: Add(int), Rename(string), Aim(reference), IPulse(float), Fail(), ResetCount()"},
        {"ScenarioProbe", "Add", {}, "has no operation Add taking 0 arguments"},
        {"ScenarioProbe", "Add", {"0.5"}, "ScenarioProbe.Add(int): argument 1: expected an integer, got 0.5"},
        {"ScenarioProbe", "Aim", {"/Nope"}, "ScenarioProbe.Aim(reference): argument 1: no object at '/Nope'"},
        {"ScenarioProbe", "Fail", {}, "ScenarioProbe.Fail() failed: boom"},
        {"ScenarioProbe", "Bump", {"1", "2"}, "a message takes at most one argument"},
        {"/Other",
         "Add",
         {"1"},
         "/Other has no operation Add taking 1 argument and no message handler of that name (operations: "
         "GameObject: setActive(bool)"},
        {"/Nope", "Add", {"1"}, "no object at /Nope"},
        {"Nobody", "Add", {"1"}, "no object named 'Nobody'"},
        {"Application", "openURL", {}, "Application has no operation openURL taking 0 arguments"},
    };
    for (const Case& c : cases) {
        std::string error = call(c.path, c.op, c.args);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << " " << c.op << " -> " << error;
    }
    // Still the scene's value: a refused call changes nothing, and 0.5 was not rounded into an
    // Add.
    EXPECT_EQ(probe->count, 3);
}

TEST_F(FieldPathTest, TextComesFromTheClassTextReader) {
    std::string text, error;
    ASSERT_TRUE(readShownText(probe->gameObject(), text, error)) << error;
    // The 3 is the scene's count. The scene sets no label, so "probe" comes from the class.
    EXPECT_EQ(text, "probe: 3");
    // Other has nothing but its Transform, so the reader must report an error and not return an
    // empty text as success.
    EXPECT_FALSE(readShownText(*GameObject::find("/Other"), text, error));
    EXPECT_EQ(error,
              "/Other shows no text: none of its components (Transform) has a text reader "
              "(a class registers one with o.text(...) in its operations)");
}

}  // namespace
}  // namespace ovalune::test
