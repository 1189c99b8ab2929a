// StoreLinks: store addresses from the configuration, with URL-encoded query values.
#include "screens/StoreLinks.h"

#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/io/Url.h"

namespace ovalune {

namespace {
// Builds store addresses from the configuration each time one is asked for. Trailing slashes are
// stripped from the base because the page paths begin with one, so a base ending in "//" still
// joins with a single slash. The rate and like pages share one fallback.
std::string base() {
    std::string b = AppConfig::current().get("store.base");
    while (!b.empty() && b.back() == '/') b.pop_back();
    return b;
}

std::string configuredOrGamePage(const char* key) {
    std::string link = AppConfig::current().get(key);
    return link.empty() ? StoreLinks::gamePage() : link;
}
}  // namespace

std::string StoreLinks::gamePage() {
    return base() + "/store/apps/details?id=" + urlEncode(Application::bundleIdentifier());
}

std::string StoreLinks::developerPage() {
    return base() + "/store/apps/developer?id=" + urlEncode(AppConfig::current().get("store.developerId"));
}

std::string StoreLinks::ratePage() {
    return configuredOrGamePage("links.rate");
}

std::string StoreLinks::likePage() {
    return configuredOrGamePage("links.like");
}

}  // namespace ovalune
