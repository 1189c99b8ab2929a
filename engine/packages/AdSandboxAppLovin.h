// AdSandboxAppLovin: sandbox of the AppLovin SDK's process-wide interstitial operations.
#pragma once

#include <string>

namespace ovalune {

class AppLovinSdk {
public:
    static void setSdkKey(const std::string& key);
    static void initializeSdk();
    /// Names the scene object that receives the SDK's ad events (sent as messages by name).
    static void setAdEventReceiver(const std::string& objectName);
    static void preloadInterstitial();
    static bool hasPreloadedInterstitial();
    static void showInterstitial();
};

}  // namespace ovalune
