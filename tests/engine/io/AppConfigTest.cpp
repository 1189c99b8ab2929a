// AppConfigTest: defaults, config.json then --set overrides, malformed files and overrides.
#include "engine/io/AppConfig.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/IoTestDir.h"

namespace ovalune {
namespace {

using testing::IoTestDir;
using testing::writeBytes;

class AppConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        AppConfig::bind(nullptr);
        Log::setEcho(true);
    }
    IoTestDir dir;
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
        EXPECT_FALSE(config.has(key)) << key;
    }
    EXPECT_EQ(config.get("no.such.key"), "");
    ASSERT_EQ(AppConfig::knownKeys().size(), std::size(expected));
    for (const auto& k : AppConfig::knownKeys()) EXPECT_FALSE(k.description.empty()) << k.key;
}

TEST_F(AppConfigTest, FileThenOverridesLaterWins) {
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
    EXPECT_TRUE(config.has("links.rate"));
    EXPECT_EQ(config.get("ads.server"), "http://127.0.0.1:9/?a=b");

    // Unknown keys are kept but named in the log, so a misspelt key is noticed.
    EXPECT_EQ(Log::lines().size(), 3u);
    EXPECT_TRUE(config.applyOverride("ads.sever=x"));
    ASSERT_EQ(Log::lines().size(), 4u);
    EXPECT_NE(Log::lines().back().find("\"ads.sever\""), std::string::npos);
}

TEST_F(AppConfigTest, MalformedFileChangesNothing) {
    const std::string cases[] = {
        R"({"ads.server": )",
        "[\"ads.server\", \"x\"]",
        std::string("\x7f"
                    "ELF\x00\x01",
                    6),
        R"({"ads.server": "http://new", "links.rate": ["a"]})",  // the good key must not apply either
        R"({"ads.server": null})",
        R"({"ads.server": {"url": "x"}})",
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        writeBytes(file, bytes);
        Log::clear();
        AppConfig config;
        config.set("ads.server", "http://kept");
        config.loadFile(file);
        EXPECT_EQ(config.get("ads.server"), "http://kept");
        EXPECT_FALSE(config.has("links.rate"));
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_NE(Log::lines()[0].find(file.string()), std::string::npos) << Log::lines()[0];
    }
}

TEST_F(AppConfigTest, MissingFileIsFine) {
    AppConfig config;
    config.loadFile(dir / "absent.json");
    EXPECT_FALSE(config.has("ads.server"));
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(AppConfigTest, OverrideWithoutKeyOrEqualsIsRefused) {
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
    AppConfig::bind(nullptr);
    EXPECT_EQ(AppConfig::current().get("app.bundleId"), "com.quorvel.ovalune");
}

}  // namespace
}  // namespace ovalune
