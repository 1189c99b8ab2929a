// AdSandbox: the desktop stand-in for the ad networks' SDKs - behaviour per network from a
// configuration, a main-thread callback queue drained each frame, and the ad now on screen.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace ovalune {

class GameObject;
class Texture;

/// How one sandbox network behaves. Keys in sandbox.json: "fills", "rewardedFills", "latency",
/// "showSeconds", "videoSeconds", "rewardedOutcome" ("finished", "skipped" or "failed"), and for
/// native ads "nativeFills", "nativeImages", "nativeMediaDownloads", "nativeMediaSeconds".
struct AdSandboxNetwork {
    bool fills = true;
    bool rewardedFills = true;
    float latency = 0.5f;      // seconds from a load request to its callback
    float showSeconds = 2.0f;  // an interstitial closes by itself after this long
    float videoSeconds = 3.0f;
    std::string rewardedOutcome = "finished";
    bool nativeFills = true;
    int nativeImages = 1;              // image textures a native ad carries (0: none)
    bool nativeMediaDownloads = true;  // false: a native ad loads but its media never arrives
    float nativeMediaSeconds = 0.5f;   // from a native load to its media downloaded
};

/// A part of a native ad the SDK draws itself (media, icon, ad-choices badge) into a scene
/// object's rectangle; the front end draws it while that object is active in the hierarchy.
struct AdSandboxNativeView {
    std::uint64_t owner = 0;  // the ad it belongs to
    std::string network;
    Ref<GameObject> view;
    std::shared_ptr<Texture> picture;
};

/// What the front end draws while an ad is up: a full-screen test ad with the network's name and
/// a close button, or a rewarded video with a countdown and a skip button.
struct AdSandboxScreen {
    std::string network;
    std::string kind;  // "interstitial" or "rewarded"
    float secondsLeft = 0;
    std::uint64_t id = 0;
    float totalSeconds = 0;  // how long it was set to stay up (a video's length)
};

/// A subscription list the SDK objects raise; adding keeps the handlers already there.
template <class... Args>
class AdSdkEvent {
public:
    using Fn = std::function<void(Args...)>;
    int add(Fn fn) {
        handlers_.push_back({++next_, std::move(fn)});
        return next_;
    }
    void remove(int id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    void raise(Args... args) const {
        auto copy = handlers_;
        for (auto& h : copy) h.second(args...);
    }
    int count() const { return static_cast<int>(handlers_.size()); }

private:
    std::vector<std::pair<int, Fn>> handlers_;
    int next_ = 0;
};

class AdSandbox : public EngineSystem {
public:
    AdSandbox();
    /// The running engine's sandbox; null without an engine.
    static AdSandbox* current();

    /// Behaviour of `network` ("admob", "audience", "applovin", "unityads", "startapp").
    AdSandboxNetwork network(const std::string& name);
    /// Replaces a network's behaviour at run time (tests, a desktop debug menu).
    void setNetwork(const std::string& name, AdSandboxNetwork n);

    /// Queues `fn` to run on the main thread at the first frame `delay` real seconds from now.
    /// Safe from any thread (SDK callbacks arrive wherever the network delivers them).
    void post(float delay, std::function<void()> fn);

    /// Puts an ad on screen; `onEnd(outcome)` runs when it ends: "closed" for an interstitial
    /// (by itself or the close button), the configured outcome for a video, "skipped" on skip.
    void present(const std::string& network, const std::string& kind, float seconds,
                 const std::string& outcome, std::function<void(const std::string&)> onEnd);
    const std::optional<AdSandboxScreen>& screen() const { return screen_; }
    /// A fresh owner id for native views.
    std::uint64_t newNativeOwner() { return ++nativeOwners_; }
    void showNativeView(AdSandboxNativeView v);
    /// Drops the view of `owner` drawn into `view`.
    void hideNativeView(std::uint64_t owner, const GameObject& view);
    /// Drops every view of `owner` (the ad was disposed or destroyed).
    void dropNativeViews(std::uint64_t owner);
    const std::vector<AdSandboxNativeView>& nativeViews() const { return nativeViews_; }
    /// The front end's close button (interstitial) or skip button (video).
    void dismiss();

    /// Per-engine objects an SDK keeps process-wide (shared video object, SDK settings).
    template <class T>
    std::shared_ptr<T> shared(const std::string& key) {
        auto& slot = shared_[key];
        if (!slot) slot = std::make_shared<T>();
        return std::static_pointer_cast<T>(slot);
    }

    /// Runs a load: after the network's latency, `done(true)` when it fills and `id` is not
    /// empty (an empty or missing identifier never fills), else `done(false)`.
    void simulateLoad(const std::string& network, const std::string& id, bool rewarded,
                      std::function<void(bool)> done);

    /// One load a network was asked for (main thread, as every load is). The sandbox keeps the
    /// latest kLoadLog of them, oldest first, so tests and a debug overlay can see who asked which
    /// network for what, in order.
    struct LoadRequest {
        std::string network;
        std::string id;
        bool rewarded = false;
    };
    static constexpr std::size_t kLoadLog = 256;
    const std::deque<LoadRequest>& loadRequests() const { return loadRequests_; }

    void beginFrame() override;

private:
    void loadConfig();
    void finishScreen(const std::string& outcome);

    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    std::mutex mutex_;
    std::vector<Pending> pending_;
    std::uint64_t seq_ = 0;
    double now_ = 0;
    bool loaded_ = false;
    std::map<std::string, AdSandboxNetwork> networks_;
    std::optional<AdSandboxScreen> screen_;
    std::string screenOutcome_;
    std::function<void(const std::string&)> screenEnd_;
    std::uint64_t screenIds_ = 0;
    std::vector<AdSandboxNativeView> nativeViews_;
    std::uint64_t nativeOwners_ = 0;
    std::map<std::string, std::shared_ptr<void>> shared_;
    std::deque<LoadRequest> loadRequests_;
};

}  // namespace ovalune
