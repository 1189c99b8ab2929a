// ApplicationTest: reachability, data-directory resolution and opening URLs.
#include "engine/io/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/AppConfig.h"
#include "engine/io/IoTestDir.h"

namespace ovalune {
namespace {

using testing::IoTestDir;
using testing::readBytes;
using testing::writeBytes;

/// Sets (or unsets, with nullopt) an environment variable for one scope.
class EnvVar {
  public:
    // Copies the old value into a string before changing anything, because setenv may invalidate
    // the pointer that getenv returned. The name is kept as a bare pointer, so it must outlive
    // this object; string literals do.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Puts back what the constructor found. A variable that was unset is unset again rather than
    // left empty, which programs may treat differently.
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    // Holds nullopt if the variable did not exist, as distinct from existing with an empty value.
    std::optional<std::string> old_;
};

// Binds a config of its own for each test, so a test steers Application's static functions by
// setting keys on that member. Log, binding and headless mode are process-wide, hence the clean-up
// in TearDown.
class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        AppConfig::bind(&config);
    }
    void TearDown() override {
        // The config member is destroyed after TearDown, so it has to be unbound here while it
        // still exists.
        AppConfig::bind(nullptr);
        // The windowed test switches this off; restoring it here works even if that test stops at
        // an ASSERT.
        Application::setHeadless(true);
        Log::setEcho(true);
    }
    AppConfig config;
    IoTestDir dir;
};

TEST_F(ApplicationTest, ReachabilityFollowsTheSetting) {
    const std::pair<const char*, NetworkReachability> cases[] = {
        {"none", NetworkReachability::NotReachable},
        {"carrier", NetworkReachability::CarrierDataNetwork},
        {"lan", NetworkReachability::LocalAreaNetwork},
    };
    for (const auto& [value, expected] : cases) {
        config.set("net.reachability", value);
        EXPECT_EQ(Application::internetReachability(), expected) << value;
    }
    config.set("net.reachability", "auto");
    // The result depends on the machine running the test, so it is compared with the same two
    // steps done by hand instead of a fixed value.
    EXPECT_EQ(Application::internetReachability(),
              Application::reachabilityOf(Application::listInterfaces()));
    // None of the four valid settings may log, which leaves the count below to the unknown one.
    EXPECT_TRUE(Log::lines().empty());

    config.set("net.reachability", "wifi");  // unknown: probes, and says so once
    Application::internetReachability();
    Application::internetReachability();
    EXPECT_EQ(Log::lines().size(), 1u);
}

TEST_F(ApplicationTest, ReachabilityFromInterfaces) {
    using R = NetworkReachability;
    // After the name the flags are up, running, loopback and has an address, so this builds an
    // interface that can carry traffic.
    auto up = [](const char* name) { return NetInterface{name, true, true, false, true}; };
    NetInterface loopback{"lo", true, true, true, true};
    // This one and the next two each lack something needed for traffic: running, up, or an
    // address.
    NetInterface notRunning{"wlan0", true, false, false, true};
    NetInterface down{"eth1", false, false, false, true};
    NetInterface noAddress{"eth0", true, true, false, false};
    struct Case {
        const char* what;
        std::vector<NetInterface> interfaces;
        R expected;
    };
    // In the last row mobile data is listed first, so the expected answer cannot come from simply
    // taking the first usable interface.
    const Case cases[] = {
        {"nothing", {}, R::NotReachable},
        {"loopback only", {loopback}, R::NotReachable},
        {"unusable interfaces", {notRunning, down, noAddress}, R::NotReachable},
        {"ethernet", {loopback, up("eth0")}, R::LocalAreaNetwork},
        {"wifi", {up("wlan0")}, R::LocalAreaNetwork},
        {"mobile data", {up("rmnet_data0")}, R::CarrierDataNetwork},
        {"modem", {up("wwan0")}, R::CarrierDataNetwork},
        {"dial-up", {up("ppp0")}, R::CarrierDataNetwork},
        {"mediatek modem", {up("ccmni1")}, R::CarrierDataNetwork},
        {"wifi wins over mobile data", {up("rmnet0"), up("wlan0")}, R::LocalAreaNetwork},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::reachabilityOf(c.interfaces), c.expected) << c.what;
}

TEST_F(ApplicationTest, ListInterfacesSeesLoopbackAsLoopback) {
    auto interfaces = Application::listInterfaces();
    auto lo = std::find_if(interfaces.begin(), interfaces.end(),
                           [](const NetInterface& i) { return i.name == "lo"; });
    if (lo == interfaces.end()) GTEST_SKIP() << "this machine has no interface named lo";
    EXPECT_TRUE(lo->loopback);
    // Loopback often has both an IPv4 and an IPv6 address; it must still appear as one entry, not
    // one per address.
    EXPECT_EQ(std::count_if(interfaces.begin(), interfaces.end(),
                            [](const NetInterface& i) { return i.name == "lo"; }),
              1);
}

TEST_F(ApplicationTest, DataDirComesFromFlagThenXdgThenHome) {
    const auto home = dir / "home";
    const auto xdg = dir / "xdg";
    struct Case {
        const char* what;
        std::string cli;
        std::optional<std::string> xdgValue;
        std::filesystem::path expected;
    };
    // The rows run in order of precedence. An empty or relative XDG value counts as unset, so the
    // last three rows all end in the same directory under HOME.
    const Case cases[] = {
        {"flag wins", (dir / "chosen").string(), xdg.string(), dir / "chosen"},
        {"XDG set", "", xdg.string(), xdg / "ovalune"},
        {"XDG unset", "", std::nullopt, home / ".local" / "share" / "ovalune"},
        {"XDG empty", "", "", home / ".local" / "share" / "ovalune"},
        {"XDG relative is ignored", "", "relative/dir", home / ".local" / "share" / "ovalune"},
    };
    // Points HOME into the test directory, so the fallback rows create their folders there and not
    // in the real home.
    EnvVar homeVar("HOME", home.string());
    for (const auto& c : cases) {
        // Lives for one iteration, so each row starts from the original variable. A nullopt row
        // unsets it, while "" sets it to empty.
        EnvVar xdgVar("XDG_DATA_HOME", c.xdgValue);
        auto got = resolveDataDir(c.cli);
        EXPECT_EQ(got, c.expected) << c.what;
        // The test never creates home or xdg itself, so resolveDataDir has to make the missing
        // parents as well.
        EXPECT_TRUE(std::filesystem::is_directory(got)) << c.what;
    }
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(ApplicationTest, DataDirLosesTheTempFilesOfKilledSavesWithOneLogLine) {
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    // Process ids beyond any system's limit stand for writers that are gone.
    writeBytes(data / "settings.json", "{}");
    writeBytes(data / "settings.json.tmp-2147483647-0", "half a save");
    writeBytes(data / "LevelData.dat.tmp-2147483646-3", "half a save");
    EXPECT_EQ(resolveDataDir(data.string()), data);
    ASSERT_EQ(Log::lines().size(), 1u);
    // The names are expected in sorted order, not in the order written: 'L' comes before 's' in
    // byte order.
    EXPECT_EQ(Log::lines()[0], "Data directory " + data.string() +
                                   ": removed 2 temporary files left by interrupted saves"
                                   " (LevelData.dat.tmp-2147483646-3, settings.json.tmp-2147483647-0).")
        << Log::lines()[0];
    EXPECT_EQ(testing::listNames(data), std::vector<std::string>{"settings.json"});

    // A second run finds nothing left to remove and therefore stays silent.
    Log::clear();
    resolveDataDir(data.string());
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(ApplicationTest, UnusableDataDirIsLoggedAndStillReturned) {
    const auto locked = dir.lockedDir();
    const auto wanted = locked / "ovalune";
    // The path comes back unchanged even though it cannot be used; the log line is what tells the
    // user, naming both the path and the flag that picks another.
    EXPECT_EQ(resolveDataDir(wanted.string()), wanted);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find(wanted.string()), std::string::npos) << Log::lines()[0];
    EXPECT_NE(Log::lines()[0].find("--data-dir"), std::string::npos) << Log::lines()[0];
}

TEST_F(ApplicationTest, OpenUrlRefusesDangerousAddresses) {
    const std::string cases[] = {"",
                                 "-",
                                 "--help",
                                 "-https://x",
                                 "https://a.example/\nInjected: line",
                                 "https://a.example/\x7f",
                                 std::string("https://a\0b", 11),
                                 "\thttps://a",
                                 // Only web pages and mail: the desktop would open anything else too.
                                 "file:///etc/passwd",
                                 "FILE:/etc/passwd",
                                 "javascript:alert(document.cookie)",
                                 "data:text/html,<script>alert(1)</script>",
                                 "/etc/passwd",
                                 "etc/passwd",
                                 "~/.bashrc",
                                 "xdg-open",
                                 "ftp://files.example/x",
                                 "smb://host/share",
                                 "https:///etc/passwd",
                                 "https:etc/passwd",
                                 "http://",
                                 "mailto:"};
    for (const auto& url : cases) {
        Log::clear();
        EXPECT_FALSE(Application::openURL(url)) << url;
        ASSERT_EQ(Log::lines().size(), 1u) << url;
        EXPECT_EQ(Log::lines()[0].rfind("Open URL refused", 0), 0u) << Log::lines()[0];
        EXPECT_EQ(Log::lines()[0].find('\n'), std::string::npos);  // still one line
    }
}

TEST_F(ApplicationTest, HeadlessOpenUrlOnlyLogs) {
    // Stops the test before it could open a real browser, should headless mode be off.
    ASSERT_TRUE(Application::isHeadless());
    for (std::string url : {"https://quorvel.example/privacy?lang=en&from=menu", "HTTP://127.0.0.1:8080",
                            "mailto:support@quorvel.example?subject=bla&body=bla"}) {
        EXPECT_TRUE(Application::openURL(url)) << url;
        // The log is not cleared between rounds; the three addresses differ, so an earlier line
        // cannot satisfy a later check.
        EXPECT_TRUE(Log::contains("Open URL: " + url)) << url;
    }
}

TEST_F(ApplicationTest, WindowedOpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open that records its arguments.
    const auto bin = dir / "bin";
    const auto out = dir / "args.txt";
    std::filesystem::create_directories(bin);
    // The script writes its argument count and first argument to a .part file and then renames it,
    // so once args.txt exists its content is complete.
    writeBytes(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out.string() +
                                     ".part'\nmv '" + out.string() + ".part' '" + out.string() + "'\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    EnvVar pathVar("PATH", bin.string() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));

    // A shell would run the touch command and id, and split at the semicolon; the unquoted space
    // would also break the address into several arguments.
    const std::string url = "https://a.example/?q=$(touch " + (dir / "pwned").string() + ")&x=`id`;echo 'hi'";
    Application::setHeadless(false);
    ASSERT_TRUE(Application::openURL(url));
    // Wait for the child to finish writing (bounded; not a timing assertion).
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The leading 1 is the argument count, followed by the address byte for byte. If the file has
    // not appeared after 500 waits of 10 ms, about five seconds, this check fails.
    EXPECT_EQ(readBytes(out), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

}  // namespace
}  // namespace ovalune
