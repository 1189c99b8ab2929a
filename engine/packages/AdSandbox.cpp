// AdSandbox: configuration, the main-thread callback queue and the on-screen ad record.
#include "engine/packages/AdSandbox.h"

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"

namespace ovalune {

namespace {
// Plays out ad loads and ad screens on a clock that beginFrame advances by real frame time. A load
// goes from simulateLoad through post into pending_, and beginFrame runs its callback once it is
// due; a screen goes from present to finishScreen by its countdown, by dismiss or by a newer ad.
// Timings and outcomes come from networks_, which is filled from the configuration on first use.
// mutex_ covers the clock, the sequence counter and the queue, so post may be called from other
// threads; the remaining state is used without a lock and belongs to the main thread.
constexpr std::uintmax_t kMaxConfigBytes = 256u * 1024u;

// Applies one document over `into`; a malformed one is logged and changes nothing.
void applyDocument(const std::filesystem::path& file, std::map<std::string, AdSandboxNetwork>& into) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::write("AdSandbox: no configuration file " + file.string());
        return;
    }
    // On failure file_size returns the largest uintmax_t, so a file whose size cannot be read is
    // refused here as well.
    if (std::filesystem::file_size(file, ec) > kMaxConfigBytes) {
        Log::write("AdSandbox: configuration file too large: " + file.string());
        return;
    }
    std::ifstream in(file);
    // The false argument turns parse exceptions off; a syntax error gives a discarded value, which
    // the next test catches.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("networks") || !doc["networks"].is_object()) {
        Log::write("AdSandbox: malformed configuration " + file.string() + " (kept the previous one)");
        return;
    }
    // Edits go to a copy that replaces the original only when the whole document passes. A bad
    // value in the second network therefore drops the first one's changes too.
    std::map<std::string, AdSandboxNetwork> next = into;
    try {
        for (auto& [name, j] : doc["networks"].items()) {
            AdSandboxNetwork& n = next[name];
            if (!j.is_object()) throw std::runtime_error("network " + name + " is not an object");
            // Each missing key falls back to the value already there: if the base file sets
            // latency to 1 and the override only sets "fills", latency stays 1. A key of the wrong
            // type throws and ends in the catch below.
            n.fills = j.value("fills", n.fills);
            n.rewardedFills = j.value("rewardedFills", n.rewardedFills);
            n.latency = std::max(0.0f, j.value("latency", n.latency));
            n.showSeconds = std::max(0.0f, j.value("showSeconds", n.showSeconds));
            n.videoSeconds = std::max(0.0f, j.value("videoSeconds", n.videoSeconds));
            n.rewardedOutcome = j.value("rewardedOutcome", n.rewardedOutcome);
            n.nativeFills = j.value("nativeFills", n.nativeFills);
            n.nativeImages = std::clamp(j.value("nativeImages", n.nativeImages), 0, 8);
            n.nativeMediaDownloads = j.value("nativeMediaDownloads", n.nativeMediaDownloads);
            n.nativeMediaSeconds = std::max(0.0f, j.value("nativeMediaSeconds", n.nativeMediaSeconds));
            if (n.rewardedOutcome != "finished" && n.rewardedOutcome != "skipped" && n.rewardedOutcome != "failed")
                throw std::runtime_error("unknown rewardedOutcome " + n.rewardedOutcome);
        }
    } catch (const std::exception& e) {
        Log::write("AdSandbox: malformed configuration " + file.string() + ": " + e.what() + " (kept the previous one)");
        return;
    }
    into = std::move(next);
}
}  // namespace

AdSandbox::AdSandbox() = default;

AdSandbox* AdSandbox::current() {
    Engine* e = Engine::running() ? &Engine::current() : nullptr;
    return e ? e->system<AdSandbox>() : nullptr;
}

void AdSandbox::loadConfig() {
    // Set before anything can fail, so a missing or malformed file is not read again on every
    // call.
    loaded_ = true;
    Engine* e = Engine::running() ? &Engine::current() : nullptr;
    if (!e) return;
    std::filesystem::path base = e->contentDir() / "ads" / "sandbox.json";
    std::error_code ec;
    // The base file is optional and its absence is not logged, whereas a missing override is. The
    // override is applied second so that its keys win.
    if (std::filesystem::exists(base, ec)) applyDocument(base, networks_);
    std::string over = e->config().get("ads.sandbox");
    if (!over.empty()) {
        std::filesystem::path p(over);
        if (p.is_relative()) p = std::filesystem::path(Application::persistentDataPath()) / p;
        applyDocument(p, networks_);
    }
}

AdSandboxNetwork AdSandbox::network(const std::string& name) {
    if (!loaded_) loadConfig();
    auto it = networks_.find(name);
    // An unknown name gets the default behaviour. The result is a copy, so a later setNetwork does
    // not change what a caller already holds.
    return it == networks_.end() ? AdSandboxNetwork{} : it->second;
}

void AdSandbox::setNetwork(const std::string& name, AdSandboxNetwork n) {
    // The files must be loaded first, or the next network() call would load them over the value
    // set here.
    if (!loaded_) loadConfig();
    networks_[name] = std::move(n);
}

void AdSandbox::post(float delay, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    // A negative delay counts as zero. The sequence number keeps calls with the same due time in
    // the order they were posted.
    pending_.push_back({now_ + std::max(0.0f, delay), ++seq_, std::move(fn)});
}

void AdSandbox::simulateLoad(const std::string& name, const std::string& id, bool rewarded,
                             std::function<void(bool)> done) {
    AdSandboxNetwork n = network(name);
    // The answer is fixed at request time; calling setNetwork during the latency does not alter
    // it.
    bool fills = !id.empty() && (rewarded ? n.rewardedFills : n.fills);
    if (loadRequests_.size() >= kLoadLog) loadRequests_.pop_front();
    loadRequests_.push_back({name, id, rewarded});
    post(n.latency, [fills, done = std::move(done)] { done(fills); });
}

void AdSandbox::present(const std::string& network, const std::string& kind, float seconds,
                        const std::string& outcome, std::function<void(const std::string&)> onEnd) {
    // The old ad's callback runs before the new screen is set up. A rewarded ad replaced this way
    // ends as "closed", not with its configured outcome.
    if (screen_) finishScreen("closed");  // a newer ad covers the old one
    screen_ = AdSandboxScreen{network, kind, seconds, ++screenIds_};
    screen_->totalSeconds = seconds;
    screenOutcome_ = outcome;
    screenEnd_ = std::move(onEnd);
}

void AdSandbox::showNativeView(AdSandboxNativeView v) {
    // One picture per view object and ad (a repeated registration replaces the old one); views
    // whose object has gone are dropped on the way.
    std::erase_if(nativeViews_, [&](const AdSandboxNativeView& o) {
        return !o.view || (o.owner == v.owner && o.view.get() == v.view.get());
    });
    nativeViews_.push_back(std::move(v));
}

void AdSandbox::hideNativeView(std::uint64_t owner, const GameObject& view) {
    std::erase_if(nativeViews_,
                  [&](const AdSandboxNativeView& v) { return v.owner == owner && v.view.get() == &view; });
}

void AdSandbox::dropNativeViews(std::uint64_t owner) {
    std::erase_if(nativeViews_, [owner](const AdSandboxNativeView& v) { return v.owner == owner; });
}

void AdSandbox::dismiss() {
    if (!screen_) return;
    finishScreen(screen_->kind == "rewarded" ? "skipped" : "closed");
}

void AdSandbox::finishScreen(const std::string& outcome) {
    // The callback is moved out and the screen cleared before it runs, because it may call
    // present() itself; clearing afterwards would wipe out the new ad.
    auto end = std::move(screenEnd_);
    screenEnd_ = nullptr;
    screen_.reset();
    if (end) end(outcome);
}

void AdSandbox::beginFrame() {
    // Ads run on the real clock: the game usually pauses its time scale behind them.
    float dt = Time::unscaledDeltaTime();
    {
        std::lock_guard lock(mutex_);
        now_ += dt;
    }
    if (screen_) {
        screen_->secondsLeft -= dt;
        // If the ended ad posts a callback with delay 0, its due time equals now_ and it still
        // runs in this frame.
        if (screen_->secondsLeft <= 0) finishScreen(screenOutcome_);
    }
    std::vector<Pending> due;
    {
        std::lock_guard lock(mutex_);
        // Calls not yet due stay in front in their old order; the due ones gather at the back and
        // are moved out.
        auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                           [this](const Pending& p) { return p.due > now_; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
        pending_.erase(split, pending_.end());
    }
    // When one frame reaches 1.5, calls due at 1.2 and 1.4 run in that order, whatever order they
    // were posted in.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // The lock is released by now, since a callback may call post() and would otherwise block on
    // the same mutex. What it posts waits for the next frame.
    for (auto& p : due) p.fn();
}

}  // namespace ovalune
