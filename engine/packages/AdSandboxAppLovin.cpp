// AdSandboxAppLovin: one preloaded interstitial at most, delivered after the network's latency.
#include "engine/packages/AdSandboxAppLovin.h"

#include "engine/core/GameObject.h"
#include "engine/packages/AdSandbox.h"

namespace ovalune {

namespace {
// Keeps at most one preloaded interstitial in a state shared through the current sandbox, and
// reports each step as a text message to a named scene object. Initialising must come before
// preloading, a filled load sets the flag, and showing spends it. Without a current sandbox the
// calls have no effect.
constexpr const char* kNet = "applovin";

struct State {
    std::string key;
    bool initialised = false;
    std::string receiver;
    bool preloaded = false;
    int generation = 0;
};

std::shared_ptr<State> state() {
    AdSandbox* sb = AdSandbox::current();
    return sb ? sb->shared<State>("applovin") : nullptr;
}

// Ad events go to the named object as messages; nobody listening is fine.
void notify(const std::string& receiver, const char* event) {
    if (receiver.empty()) return;
    if (GameObject* go = GameObject::find(receiver)) go->sendMessage("onAppLovinEventReceived", std::string(event));
}
}  // namespace

void AppLovinSdk::setSdkKey(const std::string& key) {
    if (auto s = state()) s->key = key;
}

void AppLovinSdk::initializeSdk() {
    if (auto s = state()) s->initialised = true;
}

void AppLovinSdk::setAdEventReceiver(const std::string& objectName) {
    if (auto s = state()) s->receiver = objectName;
}

void AppLovinSdk::preloadInterstitial() {
    auto s = state();
    if (!s || !s->initialised) return;
    // Two quick calls take numbers 1 and 2; the answer carrying 1 no longer matches the state and
    // is dropped without a message.
    int gen = ++s->generation;
    std::weak_ptr<State> weak = s;
    AdSandbox::current()->simulateLoad(kNet, s->key, false, [weak, gen](bool filled) {
        auto st = weak.lock();
        if (!st || st->generation != gen) return;
        st->preloaded = filled;
        notify(st->receiver, filled ? "LOADEDINTER" : "LOADINTERFAILED");
    });
}

bool AppLovinSdk::hasPreloadedInterstitial() {
    auto s = state();
    return s && s->preloaded;
}

void AppLovinSdk::showInterstitial() {
    auto s = state();
    if (!s || !s->preloaded) return;
    // Cleared before the messages go out, so a receiver that reacts to DISPLAYEDINTER by showing
    // again finds nothing to show.
    s->preloaded = false;
    AdSandbox* sb = AdSandbox::current();
    // Copied so that both messages of one show go to the same name, even if the receiver is
    // changed in between.
    std::string receiver = s->receiver;
    notify(receiver, "DISPLAYEDINTER");
    sb->present("AppLovin", "interstitial", sb->network(kNet).showSeconds, "closed",
                [receiver](const std::string&) { notify(receiver, "HIDDENINTER"); });
}

}  // namespace ovalune
