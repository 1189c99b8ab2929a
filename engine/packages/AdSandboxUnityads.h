// AdSandboxUnityads: sandbox of the UNITYADS network's SDK - placements that load themselves.
#pragma once

#include <functional>
#include <string>

namespace ovalune {

enum class UnityadsShowResult { Failed, Skipped, Finished };

struct UnityadsShowOptions {
    std::function<void(UnityadsShowResult)> resultCallback;
};

class UnityadsSdk {
public:
    /// The placement asked when none is named.
    static constexpr const char* kDefaultPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    /// Starts the SDK's own loading of every placement; an empty game id never fills.
    static void initialize(const std::string& gameId);
    static bool isInitialized();
    /// Empty `placement`: the default one.
    static bool isReady(const std::string& placement = "");
    static void show(const std::string& placement = "", UnityadsShowOptions options = {});
};

}  // namespace ovalune
