// StoreLinksTest: the store pages from the configuration, and the rate and like links that fall back
// to the game's page.
#include "screens/StoreLinks.h"

#include <gtest/gtest.h>

#include "engine/io/AppConfig.h"

namespace ovalune {
namespace {

class StoreLinksTest : public ::testing::Test {
  protected:
    void SetUp() override { AppConfig::bind(&config); }
    void TearDown() override { AppConfig::bind(nullptr); }
    AppConfig config;
};

TEST_F(StoreLinksTest, RateAndLikeOpenTheirLinksElseTheGamesPage) {
    const std::string game = "https://play.google.com/store/apps/details?id=com.quorvel.ovalune";
    EXPECT_EQ(StoreLinks::gamePage(), game);
    EXPECT_EQ(StoreLinks::ratePage(), game);
    EXPECT_EQ(StoreLinks::likePage(), game);

    config.set("links.rate", "https://rate.example/ovalune");
    config.set("links.like", "https://like.example/quorvel");
    EXPECT_EQ(StoreLinks::ratePage(), "https://rate.example/ovalune");
    EXPECT_EQ(StoreLinks::likePage(), "https://like.example/quorvel");

    config.set("links.rate", "");  // set but empty: the store page again
    config.set("store.base", "http://127.0.0.1:8080/");
    config.set("app.bundleId", "com.example.a&b");
    EXPECT_EQ(StoreLinks::ratePage(), "http://127.0.0.1:8080/store/apps/details?id=com.example.a%26b");
    EXPECT_EQ(StoreLinks::developerPage(), "http://127.0.0.1:8080/store/apps/developer?id=Quorvel%20Games");
}

}  // namespace
}  // namespace ovalune
