// AdsMediationBench: one interstitial request through a list of five networks of which four have
// no fill, against asking the fifth network's adapter directly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ads/AdsSequence.h"
#include "ads/StartAppint.h"
#include "bench/BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/packages/AdSandbox.h"

namespace ovalune::bench {
namespace {

// The misses ask their networks to load again (AdMob, and Facebook with a fresh ad object), so
// the sandbox's queue is drained now and then, outside the timed part.
constexpr int kDrainEvery = 256;

// StartApp goes last: it answers true to every request, so any network after it would never be
// asked. With fill it puts an ad up once its load answers.
const std::vector<std::string> kList = {"FACEBOOKINTERSTITIAL", "UNITYADS", "ADMOBINTERSTITIAL",
                                        "APPLOVININTERSTITIAL", "STARTAPPINTERSTITIAL"};

struct AdsBench {
    std::unique_ptr<Engine> engine = makeBenchEngine();
    AdsSequence* hub = nullptr;
    AdSandbox* sandbox = nullptr;

    AdsBench() {
        GameObject::create("AdsHub").addComponent<AdsSequence>();
        engine->step(kFrameDt);  // the hub's first frame creates the adapters
        hub = AdsSequence::instance;
        sandbox = AdSandbox::current();
        for (const char* n : {"audience", "unityads", "admob", "applovin", "startapp"}) {
            AdSandboxNetwork net;
            net.fills = std::string(n) == "startapp";
            net.latency = 0;  // every load answers in the next frame
            sandbox->setNetwork(n, net);
        }
        std::vector<std::string> ids;
        for (int i = 0; i < 15; ++i) ids.push_back("bench-id-" + std::to_string(i));
        hub->AdsIdsInit(ids);
        hub->InspectorInterstitialAdsInit(kList, 0);
        drain();
    }
    void drain() {
        engine->step(kFrameDt);
        Log::clear();
    }
};

void BM_InterstitialFallThrough(benchmark::State& state) {
    AdsBench b;
    if (!b.hub || !b.sandbox) {
        state.SkipWithError("no ad hub or sandbox");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        b.hub->ShowInterstitialAds(0);
        if (++n % kDrainEvery == 0) {
            state.PauseTiming();
            b.drain();
            state.ResumeTiming();
        }
    }
    // Every request has to have fallen through to StartApp, the last entry.
    if (b.hub->k != 4 || !b.hub->run) state.SkipWithError("the request did not reach the fifth network");
}
BENCHMARK(BM_InterstitialFallThrough);

void BM_InterstitialDirect(benchmark::State& state) {
    AdsBench b;
    if (!b.hub || !b.hub->startapp) {
        state.SkipWithError("no ad hub");
        return;
    }
    int n = 0;
    bool shown = true;
    for (auto _ : state) {
        shown &= b.hub->startapp->AddShowFullscreenButton();
        if (++n % kDrainEvery == 0) {
            state.PauseTiming();
            b.drain();
            state.ResumeTiming();
        }
    }
    if (!shown) state.SkipWithError("StartApp did not answer true");
}
BENCHMARK(BM_InterstitialDirect);

}  // namespace
}  // namespace ovalune::bench
