// AdSandboxStartApp: interstitial objects that load after a latency and show once.
#include "engine/packages/AdSandboxStartApp.h"

namespace ovalune {

namespace {
// Simulates an interstitial network on top of the current AdSandbox. The first interstitial
// created fixes the id in the shared settings object, loadAd requests a simulated answer under
// that id, and a filled answer lets showAd present the ad. Without a sandbox, loading and showing
// do nothing and raise no event.
constexpr const char* kNet = "startapp";
}

StartAppSdk& StartAppSdk::instance() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) {
        static StartAppSdk detached;
        return detached;
    }
    return *sb->shared<StartAppSdk>("startapp");
}

std::shared_ptr<StartAppInterstitial> StartAppInterstitial::create() {
    StartAppSdk& sdk = StartAppSdk::instance();
    // Only the first creation copies applicationId, so it must be assigned before then; later
    // changes do not reach the id that loads use.
    if (!sdk.setUp) {
        sdk.setUp = true;
        sdk.setUpWith = sdk.applicationId;
    }
    return std::make_shared<StartAppInterstitial>();
}

void StartAppInterstitial::loadAd(StartAppAdType) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) return;
    // Loads run detached: the object lives until its load has answered.
    auto self = shared_from_this();
    sb->simulateLoad(kNet, StartAppSdk::instance().setUpWith, false, [self](bool filled) {
        if (filled) {
            self->loaded_ = true;
            self->OnLoaded.raise();
        } else {
            self->OnLoadingFailed.raise("No fill");
        }
    });
}

void StartAppInterstitial::showAd(const std::string&) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || !loaded_) return;
    // Spent before presenting, so another show needs another filled load.
    loaded_ = false;
    auto self = shared_from_this();
    sb->present("StartApp", "interstitial", sb->network(kNet).showSeconds, "closed",
                [self](const std::string&) { self->OnClosed.raise(); });
    OnShown.raise();
}

}  // namespace ovalune
