// ContentDepthTest: content nested past the limits (objects in objects, across includes and
// templates; deep values; hostile documents a hundred thousand levels deep) fails the load with
// one short log line naming the file and the place, instead of exhausting the stack.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "support/EngineHarness.h"

namespace ovalune {
namespace {

// Builds scene text nested to a chosen depth, writes it to disk, loads it through SceneManager and
// judges the result by the log and the active scene. DepthProbe gives deep values a field to land
// in, while chain, nested and withValue produce the JSON. The fixture puts a good scene in place
// first, so a refused load has a scene to fall back on. Each test writes Deep.json before it asks
// for that scene, then steps frames so the load can take effect.
class DepthProbe : public Behaviour {
    OVALUNE_COMPONENT(DepthProbe)

    std::vector<int> nums;

    void fields(Fields& f) override { f("nums", nums); }
};
OVALUNE_REGISTER_COMPONENT(DepthProbe)

/// `levels` objects named L, each the only child of the one before; `inner` goes into the last one's
/// children.
std::string chain(int levels, const std::string& inner = "") {
    // chain(2, X) yields {"name": "L", "children": [{"name": "L", "children": [X]}]}, and chain(0,
    // X) is X itself.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "L", "children": [)";
    s += inner;
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

// nested(3, '[', ']') is [[[]]]. The middle is at index `levels`, where a caller can insert
// content for the innermost pair.
std::string nested(int levels, char open, char close) {
    return std::string(levels, open) + std::string(levels, close);
}

// The value is pasted in as raw JSON, so a string would have to bring its own quotes.
std::string withValue(const std::string& value) {
    return R"({"objects": [{"name": "R", "components": [{"type": "DepthProbe", "fields": {"nums": )" + value +
           "}}]}]}";
}

class ContentDepthTest : public test::EngineHarness {
  protected:
    std::filesystem::path contentDir() const override { return dataDir() / "content"; }
    void SetUp() override {
        EngineHarness::SetUp();
        write("scenes/Good.json", R"({"objects": [{"name": "Keeper"}]})");
        // Deep is listed here, but its file is written later by the tests.
        write("build.json", R"({"scenes": ["Good", "Deep"]})");
        start();
    }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::path p = contentDir() / rel;
        // An ofstream does not create folders, so the parent has to exist first.
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load. It also truncates, which lets each case replace Deep.json.
        std::ofstream(p) << text;
    }
    std::string file(const std::string& rel) const { return (contentDir() / rel).string(); }
};

TEST_F(ContentDepthTest, TooDeepFailsTheLoadWithOneShortLineNamingFileAndPlace) {
    const std::string deepScene = file("scenes/Deep.json");
    // 100001 elements but a single level: this value is wide, not deep, and checks that the
    // message cuts off what it quotes.
    std::string hugeArray = "[";
    for (int i = 0; i < 100000; ++i) hugeArray += "1,";
    hugeArray += "1]";
    struct Case {
        const char* what;
        std::string scene;
        std::vector<std::pair<std::string, std::string>> extraFiles;
        std::vector<std::string> mentions;
    };
    // The first three cases each reach 257 objects, one past the limit, by another route: 257 in
    // the scene itself; 200 in the scene plus 57 from the included file; 250 in the scene, the
    // template instance, and 6 below it. Depth therefore has to be counted across files and
    // templates, not afresh in each.
    const Case cases[] = {
        {"objects one level past the limit",
         "{\"objects\": [" + chain(257) + "]}",
         {},
         {deepScene + ": /L/L/L", "/L/L: objects nest deeper than 256 levels"}},
        {"levels added by an included file",
         "{\"objects\": [" + chain(200, R"({"include": "../parts/Part.json"})") + "]}",
         {{"parts/Part.json", "{\"objects\": [" + chain(57) + "]}"}},
         {file("parts/Part.json") + " (included by " + deepScene + " at /L/L/L",
          "objects nest deeper than 256 levels"}},
        {"levels added by a template",
         "{\"objects\": [" + chain(250, R"({"template": "T"})") + R"(], "templates": [{"name": "T", "children": [)" +
             chain(6) + "]}]}",
         {},
         {deepScene + ": /L/L/L", "objects nest deeper than 256 levels"}},
        {"a child list a hundred thousand deep",
         "{\"objects\": [" + chain(100000) + "]}",
         {},
         {deepScene + ": nested deeper than 592 levels at /objects/0/children/0/children/0/",
          "/children/0/children"}},
        {"an array a hundred thousand deep in a child list",
         R"({"objects": [{"name": "R", "children": )" + nested(100000, '[', ']') + "}]}",
         {},
         {deepScene + ": nested deeper than 592 levels at /objects/0/children/0/0/0/...(", "more)/0/0/0/0/0/0 "}},
        {"a field value past the limit",
         withValue(nested(65, '[', ']')),
         {},
         {deepScene + ": /R: DepthProbe.nums: the value nests deeper than 64 levels"}},
        {"a huge element where an object belongs",
         R"({"objects": [{"name": "R", "children": [)" + hugeArray + "]}]}",
         {},
         {"a child of /R must be a JSON object, got [1,1,1,1,"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [rel, text] : c.extraFiles) write(rel, text);
        write("scenes/Deep.json", c.scene);
        ASSERT_TRUE(engine().startUp(kDt)) << lastLog();
        // Looked up after startUp, so the pointer belongs to this round's scene and can be
        // compared after the failed load.
        GameObject* keeper = GameObject::find("Keeper");
        // Drops what startUp logged, so the single line counted below comes from the load.
        Log::clear();
        SceneManager::loadScene("Deep");
        frames(2);
        ASSERT_EQ(logLines().size(), 1u) << lastLog();
        const std::string& line = logLines()[0];
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(line.rfind("Scene 'Deep' was not loaded: ", 0), 0u) << line;
        for (const std::string& m : c.mentions)
            EXPECT_NE(line.find(m), std::string::npos) << m << "\n in: " << line;
        EXPECT_LT(line.size(), 600u) << line;  // the place is cut short, not the whole subtree
        EXPECT_EQ(SceneManager::activeSceneName(), "Good");
        EXPECT_EQ(GameObject::find("Keeper"), keeper);
        // Leaves the engine as SetUp did, because the next round calls startUp itself.
        start();
    }
}

// The chain of 255 plus the instance makes 256 objects. For the value, 63 brackets with [1, 2]
// inserted at index 63, their middle, make 64 levels.
TEST_F(ContentDepthTest, ContentAtTheLimitsLoads) {
    // 256 objects deep, the last a template instance whose value is 64 levels deep.
    write("scenes/Deep.json",
          "{\"objects\": [" + chain(255, R"({"template": "T"})") +
              R"(], "templates": [{"name": "T", "components": [{"type": "DepthProbe", "fields": {"nums": )" +
              nested(63, '[', ']').insert(63, "[1, 2]") + "}}]}]}");
    ASSERT_TRUE(engine().startUp(kDt)) << lastLog();
    Log::clear();
    SceneManager::loadScene("Deep");
    frames(2);
    // The value is a list of lists, which the field cannot take: that, not the depth, is the error.
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(lastLog().find("DepthProbe.nums[0]: expected an integer"), std::string::npos) << lastLog();

    // Same object depth, now with a value the field accepts, so the load has to succeed. The
    // engine keeps running, so the scene file is read again.
    write(
        "scenes/Deep.json",
        "{\"objects\": [" + chain(255, R"({"template": "T"})") +
            R"(], "templates": [{"name": "T", "components": [{"type": "DepthProbe", "fields": {"nums": [1, 2]}}]}]})");
    Log::clear();
    SceneManager::loadScene("Deep");
    frames(2);
    EXPECT_TRUE(logLines().empty()) << lastLog();
    EXPECT_EQ(SceneManager::activeSceneName(), "Deep");
    std::string path;
    // The instance gives no name of its own and goes by the template's, so the path is 255 times
    // /L and then /T.
    for (int i = 0; i < 255; ++i) path += "/L";
    GameObject* deepest = GameObject::find(path + "/T");
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->getComponent<DepthProbe>()->nums, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace ovalune
