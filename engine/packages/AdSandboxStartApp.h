// AdSandboxStartApp: sandbox of the StartApp SDK - shared settings object and interstitial objects.
#pragma once

#include <memory>
#include <string>

#include "engine/packages/AdSandbox.h"

namespace ovalune {

class StartAppSdk {
public:
    /// The SDK's shared object.
    static StartAppSdk& instance();
    std::string applicationId;
    /// Set up with `applicationId` when the first interstitial object is created.
    bool setUp = false;
    std::string setUpWith;
};

enum class StartAppAdType { FullScreen };

class StartAppInterstitial : public std::enable_shared_from_this<StartAppInterstitial> {
public:
    static std::shared_ptr<StartAppInterstitial> create();

    AdSdkEvent<> OnLoaded;
    AdSdkEvent<std::string> OnLoadingFailed;
    AdSdkEvent<> OnShown;
    AdSdkEvent<> OnClosed;
    AdSdkEvent<> OnClicked;

    void loadAd(StartAppAdType type);
    bool isReady() const { return loaded_; }
    void showAd(const std::string& tag = "");

private:
    bool loaded_ = false;
};

}  // namespace ovalune
