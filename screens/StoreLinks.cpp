// StoreLinks: store addresses from the configuration, with URL-encoded query values.
#include "screens/StoreLinks.h"

#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/io/Url.h"

namespace ovalune {

namespace {
std::string base() {
    std::string b = AppConfig::current().get("store.base");
    while (!b.empty() && b.back() == '/') b.pop_back();
    return b;
}
}  // namespace

std::string StoreLinks::gamePage() {
    return base() + "/store/apps/details?id=" + urlEncode(Application::bundleIdentifier());
}

std::string StoreLinks::developerPage() {
    return base() + "/store/apps/developer?id=" + urlEncode(AppConfig::current().get("store.developerId"));
}

}  // namespace ovalune
