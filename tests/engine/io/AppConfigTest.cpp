// AppConfigTest: defaults, config.json then --set overrides, malformed files and overrides.
#include "engine/io/AppConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/IoTestDir.h"

namespace ovalune {
namespace {

using testing::IoTestDir;
using testing::writeBytes;

// Exercises the layered configuration: built-in defaults, then values from a JSON file, then
// key=value overrides, each layer replacing the one before. The tests tell refusals from successes
// by the number of log lines, so the process-wide log is shared state that SetUp empties and the
// looping tests empty again per case. has() separates a value that was given from a default that
// get() falls back to. The last test covers the process-wide bound config, which TearDown unbinds.
class AppConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        // Runs after the test body has returned, even when an ASSERT ended it early. A config
        // bound there was a local of that body and is gone by now, so the binding must not reach
        // the next test.
        AppConfig::bind(nullptr);
        Log::setEcho(true);
    }
    IoTestDir dir;
    // Must stay below dir, because members are initialised in declaration order and this path is
    // built from it. Nothing creates the file here; a test that needs it writes it first.
    std::filesystem::path file = dir / "config.json";
};

TEST_F(AppConfigTest, KnownKeysHaveTheirDefaults) {
    const std::pair<const char*, const char*> expected[] = {
        {"app.bundleId", "com.quorvel.ovalune"},
        {"ads.server", ""},
        {"ads.sandbox", ""},
        {"net.reachability", "auto"},
        {"store.base", "https://play.google.com"},
        {"store.developerId", "Quorvel Games"},
        {"links.privacy", ""},
        {"links.rate", ""},
        {"links.like", ""},
        {"support.mail", "support@quorvel.example"},
    };
    AppConfig config;
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(config.get(key), value) << key;
        // A default does not count as a value: has() stays false although get() may return text.
        EXPECT_FALSE(config.has(key)) << key;
    }
    // An unknown key reads as empty, just like a known key whose default is empty.
    EXPECT_EQ(config.get("no.such.key"), "");
    // Fails when a key is added to knownKeys() without a row in the table above.
    ASSERT_EQ(AppConfig::knownKeys().size(), std::size(expected));
    for (const auto& k : AppConfig::knownKeys()) EXPECT_FALSE(k.description.empty()) << k.key;
}

TEST_F(AppConfigTest, FileThenOverridesLaterWins) {
    // The three game.* keys are unknown and hold an integer, a fraction and a boolean, which must
    // come back as text. They also account for the three log lines counted further down.
    writeBytes(file, R"({"ads.server": "http://127.0.0.1:8080", "net.reachability": "none",
                        "links.rate": "https://rate.example", "game.retries": 3, "game.ratio": 0.5,
                        "game.music": false})");
    AppConfig config;
    config.loadFile(file);
    EXPECT_EQ(config.get("ads.server"), "http://127.0.0.1:8080");
    EXPECT_EQ(config.get("game.retries"), "3");
    EXPECT_EQ(config.get("game.ratio"), "0.5");
    EXPECT_EQ(config.get("game.music"), "false");
    EXPECT_TRUE(config.has("links.rate"));

    EXPECT_TRUE(config.applyOverride("net.reachability=lan"));
    EXPECT_TRUE(config.applyOverride("links.rate="));                         // empty is a value
    EXPECT_TRUE(config.applyOverride("ads.server=http://127.0.0.1:9/?a=b"));  // split at the first '='
    EXPECT_EQ(config.get("net.reachability"), "lan");
    EXPECT_EQ(config.get("links.rate"), "");
    // The default of links.rate is empty too, so get() alone could not show that the empty
    // override replaced the file's value.
    EXPECT_TRUE(config.has("links.rate"));
    EXPECT_EQ(config.get("ads.server"), "http://127.0.0.1:9/?a=b");

    // Unknown keys are kept but named in the log, so a misspelt key is noticed.
    EXPECT_EQ(Log::lines().size(), 3u);
    EXPECT_TRUE(config.applyOverride("ads.sever=x"));
    // Three lines from the file plus one for the misspelt key: the overrides of known keys logged
    // nothing.
    ASSERT_EQ(Log::lines().size(), 4u);
    EXPECT_NE(Log::lines().back().find("\"ads.sever\""), std::string::npos);
}

TEST_F(AppConfigTest, MalformedFileChangesNothing) {
    // The binary case passes its length, 1 + 3 + 2 = 6 bytes, because a plain literal would end at
    // the zero byte. Its literal is split so that the E of ELF is not read as another hex digit of
    // \x7f.
    const std::string cases[] = {
        R"({"ads.server": )",
        "[\"ads.server\", \"x\"]",
        std::string("\x7f"
                    "ELF\x00\x01",
                    6),
        R"({"ads.server": "http://new", "links.rate": ["a"]})",  // the good key must not apply either
        R"({"ads.server": null})",
        R"({"ads.server": {"url": "x"}})",
        R"({"ads.server": "http://new", "links.rate": )" + std::string(100000, '['),  // refused at once
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        writeBytes(file, bytes);
        Log::clear();
        AppConfig config;
        // The default is empty, so a value set beforehand shows that a bad file neither overwrites
        // nor resets it.
        config.set("ads.server", "http://kept");
        config.loadFile(file);
        EXPECT_EQ(config.get("ads.server"), "http://kept");
        EXPECT_FALSE(config.has("links.rate"));
        // An ASSERT, since the next line indexes the first entry.
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_NE(Log::lines()[0].find(file.string()), std::string::npos) << Log::lines()[0];
    }
}

TEST_F(AppConfigTest, NamedPipeIsIgnoredWithoutWaiting) {
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a loader
    // that did so would hang this test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    AppConfig config;
    config.loadFile(file);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find(file.string() + " is not a regular file"), std::string::npos)
        << Log::lines()[0];
    EXPECT_FALSE(config.has("ads.server"));
}

TEST_F(AppConfigTest, StoreBaseMustBeAPlainWebAddress) {
    struct Case {
        const char* value;
        bool accepted;
    };
    // Accepted rows cover an upper-case scheme, a port, a path and a bracketed IPv6 host. The
    // checks below expect such a value back exactly as written, with no normalising.
    const Case cases[] = {
        {"https://play.google.com", true},
        {"HTTP://127.0.0.1:8080/store/", true},
        {"https://[::1]:8443", true},
        {"", false},
        {"play.google.com", false},
        {"javascript:alert(1)//", false},
        {"file:///etc/passwd", false},
        {"ftp://store.example", false},
        {"https://", false},
        {"https://:443", false},
        {"https://store.example:port", false},
        {"https://user@store.example", false},   // reads as store.example, looks like "user"
        {"https://store.example/?id=x", false},  // the links append their own path and query
        {"https://store.example/#top", false},
        {"https://store.example/a b", false},
        {"https://store.example/\"onclick", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // From the file: a bad base costs one log line and keeps the default; the other keys apply.
        writeBytes(file, nlohmann::json{{"store.base", c.value}, {"ads.server", "http://a.example"}}.dump());
        Log::clear();
        AppConfig config;
        config.loadFile(file);
        EXPECT_EQ(config.get("store.base"), c.accepted ? c.value : "https://play.google.com");
        EXPECT_EQ(config.get("ads.server"), "http://a.example");
        EXPECT_EQ(Log::lines().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(Log::lines()[0].rfind("Config: store.base", 0), 0u) << Log::lines()[0];
        }

        // From --set: refused the same way, keeping what the file gave.
        config.set("store.base", "https://kept.example");
        Log::clear();
        // The empty row becomes "store.base=" and is refused, although "links.rate=" is accepted
        // above: emptiness is a value in general, but not for this key.
        EXPECT_EQ(config.applyOverride(std::string("store.base=") + c.value), c.accepted);
        EXPECT_EQ(config.get("store.base"), c.accepted ? c.value : "https://kept.example");
        EXPECT_EQ(Log::lines().size(), c.accepted ? 0u : 1u);
    }
}

TEST_F(AppConfigTest, MissingFileIsFine) {
    AppConfig config;
    // Absence is silent, unlike a malformed file, which costs one log line.
    config.loadFile(dir / "absent.json");
    EXPECT_FALSE(config.has("ads.server"));
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(AppConfigTest, OverrideWithoutKeyOrEqualsIsRefused) {
    // No equals sign, an empty key, and nothing at all. The has("") check below makes sure "=none"
    // was not stored under an empty key.
    for (const char* bad : {"net.reachability", "=none", ""}) {
        Log::clear();
        AppConfig config;
        EXPECT_FALSE(config.applyOverride(bad)) << bad;
        EXPECT_EQ(Log::lines().size(), 1u) << bad;
        EXPECT_FALSE(config.has("net.reachability"));
        EXPECT_FALSE(config.has(""));
    }
}

TEST_F(AppConfigTest, CurrentIsTheBoundConfigElseDefaults) {
    AppConfig config;
    config.set("app.bundleId", "com.example.other");
    AppConfig::bind(&config);
    EXPECT_EQ(AppConfig::current().get("app.bundleId"), "com.example.other");
    // Unbinding brings back the built-in default, not the value of the config bound last.
    AppConfig::bind(nullptr);
    EXPECT_EQ(AppConfig::current().get("app.bundleId"), "com.quorvel.ovalune");
}

}  // namespace
}  // namespace ovalune
