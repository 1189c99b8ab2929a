// AdSandboxUnityads: each placement reloads by itself after a show or a failed load.
#include "engine/packages/AdSandboxUnityads.h"

#include <map>

#include "engine/packages/AdSandbox.h"

namespace ovalune {

namespace {
// Simulates a network whose two built-in placements load without being asked. Initialising starts
// both loads; each answer updates the readiness map kept in the sandbox's shared state, and an
// empty answer starts the next attempt if there is a game id. A show uses up the readiness, and
// its closing starts the reload.
constexpr const char* kNet = "unityads";

struct State {
    bool initialised = false;
    std::string gameId;
    std::map<std::string, bool> ready;
};

std::shared_ptr<State> state() {
    AdSandbox* sb = AdSandbox::current();
    return sb ? sb->shared<State>("unityads") : nullptr;
}

std::string placementOf(const std::string& p) { return p.empty() ? UnityadsSdk::kDefaultPlacement : p; }

void loadPlacement(const std::shared_ptr<State>& s, const std::string& placement) {
    // The pending load holds the state weakly, so an answer that arrives after the state is gone
    // is dropped instead of keeping it alive.
    std::weak_ptr<State> weak = s;
    bool rewarded = placement == UnityadsSdk::kRewardedPlacement;
    AdSandbox::current()->simulateLoad(kNet, s->gameId, rewarded, [weak, placement](bool filled) {
        auto st = weak.lock();
        if (!st) return;
        st->ready[placement] = filled;
        // A network without fill keeps trying on its own, as the SDK does.
        if (!filled && !st->gameId.empty()) loadPlacement(st, placement);
    });
}
}  // namespace

void UnityadsSdk::initialize(const std::string& gameId) {
    auto s = state();
    if (!s || s->initialised) return;  // the SDK initialises once per run
    s->initialised = true;
    s->gameId = gameId;
    loadPlacement(s, kDefaultPlacement);
    loadPlacement(s, kRewardedPlacement);
}

bool UnityadsSdk::isInitialized() {
    auto s = state();
    return s && s->initialised;
}

bool UnityadsSdk::isReady(const std::string& placement) {
    auto s = state();
    if (!s) return false;
    auto it = s->ready.find(placementOf(placement));
    return it != s->ready.end() && it->second;
}

void UnityadsSdk::show(const std::string& placement, UnityadsShowOptions options) {
    auto s = state();
    std::string p = placementOf(placement);
    if (!s || !isReady(p)) {
        // An unready placement answers at once from inside this call, and no load is started here.
        if (options.resultCallback) options.resultCallback(UnityadsShowResult::Failed);
        return;
    }
    // Cleared before presenting, so a second show of this placement fails until a reload fills.
    s->ready[p] = false;
    AdSandbox* sb = AdSandbox::current();
    AdSandboxNetwork n = sb->network(kNet);
    bool rewarded = p == kRewardedPlacement;
    std::weak_ptr<State> weak = s;
    auto cb = options.resultCallback;
    // Only the rewarded placement takes its outcome from the network's settings; any other one
    // reports "finished".
    sb->present("UNITYADS", rewarded ? "rewarded" : "interstitial", rewarded ? n.videoSeconds : n.showSeconds,
                rewarded ? n.rewardedOutcome : "finished", [weak, p, cb](const std::string& outcome) {
                    // The reload comes before the callback check, so it also happens for callers
                    // that passed no callback.
                    if (auto st = weak.lock()) loadPlacement(st, p);
                    if (!cb) return;
                    if (outcome == "finished") cb(UnityadsShowResult::Finished);
                    else if (outcome == "failed") cb(UnityadsShowResult::Failed);
                    else cb(UnityadsShowResult::Skipped);
                });
}

}  // namespace ovalune
