// Ads test support: a hub in a built scene, sandbox networks set per test, and what went on screen.
#pragma once

#include <string>
#include <vector>

#include "ads/AdsSequence.h"
#include "engine/core/GameObject.h"
#include "engine/packages/AdSandbox.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

class AdsFixture : public EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        loadBuilt("Hub", [] { GameObject::create("AdsHub").addComponent<AdsSequence>(); });
        hub = AdsSequence::instance;
        ASSERT_NE(hub, nullptr);
        sandbox = AdSandbox::current();
        ASSERT_NE(sandbox, nullptr);
        for (const char* n : {"admob", "audience", "applovin", "unityads", "startapp"}) {
            AdSandboxNetwork net;
            net.latency = 0.2f;
            net.showSeconds = 0.5f;
            net.videoSeconds = 0.5f;
            sandbox->setNetwork(n, net);
        }
    }

    void setNetwork(const std::string& name, bool fills, bool rewardedFills = true,
                    const std::string& outcome = "finished") {
        AdSandboxNetwork n = sandbox->network(name);
        n.fills = fills;
        n.rewardedFills = rewardedFills;
        n.rewardedOutcome = outcome;
        sandbox->setNetwork(name, n);
    }

    /// Every identifier filled, adapters initialised, loads given time to answer.
    void initAdapters() {
        std::vector<std::string> ids;
        for (int i = 0; i < 15; ++i) ids.push_back("id" + std::to_string(i));
        hub->AdsIdsInit(ids);
        runFor(0.5);
    }

    /// The network on screen right after a call ("" when none), then lets the ad end.
    template <class F>
    std::string shownBy(F&& request) {
        request();
        std::string shown = sandbox->screen() ? sandbox->screen()->network : "";
        runFor(1.5);  // the ad ends by itself and the networks load again
        return shown;
    }

    AdsSequence* hub = nullptr;
    AdSandbox* sandbox = nullptr;
};

}  // namespace ovalune::test
