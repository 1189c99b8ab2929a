// CliTest: where the executable finds the game's content, and what it says when there is none.
#include "app/Cli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace ovalune::test {
namespace {

namespace fs = std::filesystem;

// Checks how the game's content folder is chosen and how the command line fails when there is
// none. Each test works in a temporary folder of its own, so the files it writes are the only
// candidates there. One test calls findContentDir directly and compares both the folder found and
// the ordered list of folders tried. The other goes through runCli with the error stream captured,
// to pin the exit status and the exact message.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The process id and a random number keep runs that share the system's temporary folder
        // apart.
        root_ = fs::temp_directory_path() / ("ovalune-cli-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(root_, ec);
    }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    // An exit status and what went to the error stream.
    std::pair<int, std::string> cli(std::vector<std::string> args) {
        std::vector<char*> argv;
        // Taken by reference because argv points into the strings of args, which live until the
        // call returns; pointers into loop copies would dangle.
        for (auto& a : args) argv.push_back(a.data());
        std::ostringstream err;
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        int rc = runCli(static_cast<int>(argv.size()), argv.data());
        // Has to happen before err is destroyed, since cerr is shared by the whole process and
        // would keep writing to a dead buffer.
        std::cerr.rdbuf(old);
        return {rc, err.str()};
    }
    fs::path root_;
};

TEST_F(CliTest, FindsTheContentOfABuildTreeOrAnInstall) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // relative to the case's folder; "@x": x's path
        const char* explicitDir;                                 // "" : none given
        const char* found;                                       // "" : none
        std::vector<std::string> looked;
    };
    const std::vector<Case> cases = {
        {"installed: ../share/ovalune beside bin/", {{"share/ovalune/build.json", "{}"}}, "", "share/ovalune",
         {"share/ovalune"}},
        {"build tree: the marker names the source content",
         {{"bin/ovalune-content.txt", "@src/content"}, {"src/content/build.json", "{}"}}, "", "src/content",
         {"src/content"}},
        {"a relative marker is read from the executable's folder",
         {{"bin/ovalune-content.txt", "../src/content"}, {"src/content/build.json", "{}"}}, "", "src/content",
         {"src/content"}},
        {"the marker's folder is gone: the install layout is next",
         {{"bin/ovalune-content.txt", "@gone"}, {"share/ovalune/build.json", "{}"}}, "", "share/ovalune",
         {"gone", "share/ovalune"}},
        {"a folder without a build list is no content", {{"share/ovalune/scenes/A.json", "{}"}}, "", "",
         {"share/ovalune"}},
        {"nothing anywhere", {}, "", "", {"share/ovalune"}},
        {"--content-dir wins over the install", {{"share/ovalune/build.json", "{}"}, {"mine/build.json", "{}"}},
         "mine/", "mine", {"mine"}},
        {"a wrong --content-dir is not replaced by the install", {{"share/ovalune/build.json", "{}"}}, "nowhere",
         "", {"nowhere"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A numbered folder per case keeps one case's build.json from satisfying the next.
        const fs::path dir = root_ / std::to_string(n++);
        fs::create_directories(dir / "bin");
        // Copied, not referenced, because the cases are const and text is rewritten below.
        for (auto [rel, text] : c.files) {
            if (text.starts_with("@")) text = (dir / text.substr(1)).string() + "\n";  // absolute, as the build writes it
            fs::create_directories((dir / rel).parent_path());
            std::ofstream(dir / rel) << text;
        }
        // An empty string stays an empty path, meaning no folder was given; joining it to dir
        // would name the case folder itself.
        fs::path explicitDir = *c.explicitDir ? dir / c.explicitDir : fs::path();
        ContentSearch s = findContentDir(explicitDir, dir / "bin", "../share/ovalune");
        // Paths compare element by element, so "mine/" has to come back as "mine", and
        // "../src/content" read from bin has to come back as src/content without the "..".
        EXPECT_EQ(s.found, *c.found ? dir / c.found : fs::path());
        std::vector<fs::path> looked;
        for (const std::string& l : c.looked) looked.push_back(dir / l);
        // Order counts: with a stale marker, "gone" comes before "share/ovalune". A wrong explicit
        // folder is the sole entry, which shows that the search stopped there.
        EXPECT_EQ(s.looked, looked);
    }
}

TEST_F(CliTest, AContentFolderThatCannotBeFoundIsOneMessageAndStatusOne) {
    // The script is a real file, so the content folder is the one thing wrong with the command.
    write("s.scn", "expect scene Start\n");
    write("empty/readme.txt", "not content");
    const std::string script = (root_ / "s.scn").string(), data = (root_ / "data").string();
    // One folder exists without a build.json and the other does not exist; both get the same
    // message.
    for (const fs::path& dir : {root_ / "empty", root_ / "missing"}) {
        SCOPED_TRACE(dir.string());
        auto [rc, err] =
            cli({"ovalune", "run", "--headless", "--script", script, "--content-dir", dir.string(), "--data-dir", data});
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(err, "ovalune: no game content in " + dir.string() +
                           " (it has no build.json); give --content-dir the folder that holds the game's build.json\n");
        EXPECT_FALSE(fs::exists(data)) << "nothing runs without content";
    }
}

}  // namespace
}  // namespace ovalune::test
