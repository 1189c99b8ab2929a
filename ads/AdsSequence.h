// AdsSequence: the ad hub - placement slots, network identifiers, adapters and the mediation order.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MoreFieldCodecs.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class AdmobInit;
class AdmobrewardedInit;
class UnityInit;
class ApplovinInit;
class FacebookInit;
class FacebookReward;
class StartAppint;

// Member names are the remote list's format: keep spelling and values.
OVALUNE_ENUM(AdsPlacement, None = -1, MainMenu = 0, SelectionScene, FinalScene, OnSuccess, OnFailure,
             Gameplay, LoadingScene1, onReward)
OVALUNE_ENUM(MyInterstitialAdsMediation, EMPTY = -1, FACEBOOKINTERSTITIAL = 0, UNITYADS, ADMOBINTERSTITIAL,
             APPLOVININTERSTITIAL, STARTAPPINTERSTITIAL, CHARTBOOST)
OVALUNE_ENUM(MyRewardedVideoAdsMediation, EMPTY = -1, UNITYADSREWARDEDVIDEO = 0, ADMOBREWARDEDVIDEO,
             FACEBOOKREWARDED)
OVALUNE_ENUM(MyBannerAdsMediation, EMPTY = -1, AdmobBanner = 0, FacebookBanner, ApplovinBanner)
OVALUNE_ENUM(MyNativeAdsMediation, EMPTY = -1, FacebookNative = 0, AdmobNative)

// List records: the array stays absent (nullopt) until the lists arrive.
struct InterstitialAds {
    std::optional<std::vector<MyInterstitialAdsMediation>> interstitialAndVideoDetails;
    void fields(Fields& f) { f("interstitialAndVideoDetails", interstitialAndVideoDetails); }
};
struct RewardedAds {
    std::optional<std::vector<MyRewardedVideoAdsMediation>> RewardedVideoDetails;
    void fields(Fields& f) { f("RewardedVideoDetails", RewardedVideoDetails); }
};
struct BannerAds {
    std::optional<std::vector<MyBannerAdsMediation>> bannerDetail;
    void fields(Fields& f) { f("bannerDetail", bannerDetail); }
};
struct NativeAds {
    std::optional<std::vector<MyNativeAdsMediation>> NativeDetails;
    void fields(Fields& f) { f("NativeDetails", NativeDetails); }
};

/// One placement slot.
struct AdScene {
    AdsPlacement placeholderName = AdsPlacement::MainMenu;
    std::shared_ptr<InterstitialAds> interstialScene;
    std::shared_ptr<RewardedAds> rewardedScene;
    std::shared_ptr<BannerAds> bannerScene;  // never created
    std::shared_ptr<NativeAds> nativeAdScene;

    void fields(Fields& f) {
        f("placeholderName", placeholderName);
        f("interstialScene", interstialScene);
        f("rewardedScene", rewardedScene);
        f("bannerScene", bannerScene);
        f("nativeAdScene", nativeAdScene);
    }
};

struct AdNetworkIDs {
    std::string ChartboostAppID;
    std::string ChartboostAppSignature;
    std::string AdmobBannerAdUnitID;
    std::string AdmobInterstitialAdUnitID;
    std::string AdmobRewardedVideoAdUnitID;
    std::string AdmobNativeAdUnitID;
    std::string UnityadsAppID;
    std::string ApplovinID;
    std::string FacebookBannerId;
    std::string FacebookInterstitialUnitId;
    std::string FacebookRewardedUnitId;
    std::string FacebookNativeId;
    std::string StartappApplicationId;
    std::string KidozPubId;
    std::string KidozSecToken;

    void fields(Fields& f) {
        f("ChartboostAppID", ChartboostAppID);
        f("ChartboostAppSignature", ChartboostAppSignature);
        f("AdmobBannerAdUnitID", AdmobBannerAdUnitID);
        f("AdmobInterstitialAdUnitID", AdmobInterstitialAdUnitID);
        f("AdmobRewardedVideoAdUnitID", AdmobRewardedVideoAdUnitID);
        f("AdmobNativeAdUnitID", AdmobNativeAdUnitID);
        f("UnityadsAppID", UnityadsAppID);
        f("ApplovinID", ApplovinID);
        f("FacebookBannerId", FacebookBannerId);
        f("FacebookInterstitialUnitId", FacebookInterstitialUnitId);
        f("FacebookRewardedUnitId", FacebookRewardedUnitId);
        f("FacebookNativeId", FacebookNativeId);
        f("StartappApplicationId", StartappApplicationId);
        f("KidozPubId", KidozPubId);
        f("KidozSecToken", KidozSecToken);
    }
};

/// One identifier slot, stored under "ID_<slot>": the remote list's attribute that fills it and the
/// identifier of `AdIdList` (a network's id for one kind of ad) the hub takes from it. The online
/// path (the downloaded list) and the offline one (the stored slots) both go by this table.
struct AdIdSlot {
    const char* attribute;              // nullptr: the list has none, the slot stays empty
    std::string AdNetworkIDs::*field;   // nullptr: stored, but nothing uses it
};
inline constexpr AdIdSlot kAdIdSlots[] = {
    {"AdmobInterstitialAdUnitID", &AdNetworkIDs::AdmobInterstitialAdUnitID},
    {"AdmobRewardedVideoAdUnitID", &AdNetworkIDs::AdmobRewardedVideoAdUnitID},
    {"AdmobBannerAdUnitID", nullptr},
    {"AdmobNativeAdUnitID", &AdNetworkIDs::AdmobNativeAdUnitID},
    {"ApplovinID", &AdNetworkIDs::ApplovinID},
    {"UnityadsAppID", &AdNetworkIDs::UnityadsAppID},
    {"StartappApplicationId", &AdNetworkIDs::StartappApplicationId},
    {"FacebookInterstitialUnitId", &AdNetworkIDs::FacebookInterstitialUnitId},
    {"FacebookRewardedUnitId", &AdNetworkIDs::FacebookRewardedUnitId},
    {"FacebookNativeId", &AdNetworkIDs::FacebookNativeId},
    {"FacebookBannerId", nullptr},
    {"ChartboostAppID", nullptr},
    {"ChartboostAppSignature", nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
};
inline constexpr int kAdIdSlotCount = static_cast<int>(std::size(kAdIdSlots));
/// The settings-store key of an identifier slot.
inline std::string adIdKey(int slot) { return "ID_" + std::to_string(slot); }

/// The completion event's subscribers: a list replaced whole by compare-and-swap, so subscribing is
/// safe from any thread. As a static field it reads as how many there are (the subscribers
/// themselves are code); writing 0 drops them all, writing the current count keeps them. A copy
/// holds the list as it was, so a new engine starts with the (empty) list of program start.
struct RewardedCompletionSubscribers {
    using Callback = std::function<void()>;
    using List = std::vector<std::shared_ptr<const Callback>>;
    std::atomic<std::shared_ptr<const List>> list{std::make_shared<const List>()};

    RewardedCompletionSubscribers() = default;
    RewardedCompletionSubscribers(const RewardedCompletionSubscribers& o) : list(o.list.load()) {}
    RewardedCompletionSubscribers& operator=(const RewardedCompletionSubscribers& o) {
        list.store(o.list.load());
        return *this;
    }
};

template <>
struct FieldCodec<RewardedCompletionSubscribers> {
    static void write(const RewardedCompletionSubscribers& v, Json& out, WriteContext&);
    static void read(const Json& j, RewardedCompletionSubscribers& v, ReadContext& ctx);
    static const char* typeName() { return "subscribers"; }
};

class AdsSequence : public Behaviour {
    OVALUNE_COMPONENT(AdsSequence)
public:
    using Callback = RewardedCompletionSubscribers::Callback;
    using Subscribers = RewardedCompletionSubscribers::List;
    static constexpr int kSlots = 5;
    static constexpr int kCursorSize = 10;

    AdsSequence();
    ~AdsSequence() override;

    std::vector<AdScene> scenesArray;
    InterstitialAds Intads;  // reserved
    AdNetworkIDs AdIdList;
    static bool initialize;  // reserved
    bool NoInternet = false;
    bool run = false;
    bool runRewarded = false;
    std::vector<std::int32_t> sceneNumb = std::vector<std::int32_t>(kCursorSize, 0);
    std::vector<std::int32_t> Sub_scene = std::vector<std::int32_t>(kCursorSize, 0);
    std::int32_t Adnumb = 0;
    std::unique_ptr<AdmobInit> admob;
    std::unique_ptr<AdmobrewardedInit> admobrewarded;
    std::unique_ptr<UnityInit> unity;
    std::unique_ptr<ApplovinInit> applovin;
    std::unique_ptr<FacebookInit> fb;
    std::unique_ptr<FacebookReward> fbRewarded;
    std::unique_ptr<StartAppint> startapp;
    /// The one live hub (null when none).
    static AdsSequence* instance;
    bool SneAssign = false;
    std::int32_t k = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void fields(Fields& f) override;
    static void statics(Fields& f);

    void ShowInterstitialAds(int S_no);
    void ShowRewardedAds(int i);
    void ShowNativeAds(int i);
    bool IsRewardedVideoAvailable(int index) const;
    void LoadRewarded();
    void NativeDestroy() {}
    void onRewardedVideoAdCompleted();

    /// The rewarded-video-completed event: lock-free subscription, safe from any thread.
    /// The returned token removes exactly that subscription (a subscriber added twice runs twice).
    static std::shared_ptr<const Callback> addRewardedVideoAdCompleted(Callback fn);
    static void removeRewardedVideoAdCompleted(const std::shared_ptr<const Callback>& token);
    static std::shared_ptr<const Subscribers> onRewardedVideoAdCompletedEvent();
    /// Test and restart support: forgets every subscriber.
    static void clearRewardedVideoAdCompleted();

    void InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int index);
    void InspectorRewardAdsInit(const std::vector<std::string>& adsName, int index);
    void InspectorNativeAdsInit(const std::vector<std::string>& adsName, int index);
    void InspectorInterstitialAdsInit_Withoutnet();
    void InspectorRewardAdsInit_Withoutnet();
    void InspectorNativeAdsInit_Withoutnet();

    /// `id`: the identifier slots in slot order (see kAdIdSlots); missing slots read as empty.
    void AdsIdsInit(const std::vector<std::string>& id);
    void AdsIdsInit_withoutNet();

private:
    /// Subscribers of the rewarded-video-completed event; they outlive scenes and hubs.
    static RewardedCompletionSubscribers completed_;

    void initAdapters();
    bool validSlot(int s) const { return s >= 0 && s < static_cast<int>(scenesArray.size()); }
    bool primary_ = false;
};

}  // namespace ovalune
