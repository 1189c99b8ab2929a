// AdsSequence: slot lists from names, the rotating interstitial sequence, the rewarded
// fall-through, the completion event and the adapters' set-up.
#include "ads/AdsSequence.h"

#include <atomic>

#include "ads/AdmobInit.h"
#include "ads/AdmobrewardedInit.h"
#include "ads/ApplovinInit.h"
#include "ads/FacebookInit.h"
#include "ads/FacebookReward.h"
#include "ads/StartAppint.h"
#include "ads/UnityInit.h"
#include "ads/adAvailable.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/SettingsStore.h"
#include "engine/packages/AdSandboxStartApp.h"

namespace ovalune {

// Decides which ad network is asked for each placement slot. Awake builds the slots, Start builds
// the adapters, and the Inspector methods and AdsIdsInit then supply the network lists and
// identifiers, from the arguments or from local substitutes when offline. Showing an interstitial
// or rewarded ad walks the slot's list until an adapter answers true; interstitials also remember
// their position between calls. The completion event is static, so its subscribers do not depend
// on any one hub.
AdsSequence* AdsSequence::instance = nullptr;
bool AdsSequence::initialize = false;
RewardedCompletionSubscribers AdsSequence::completed_;

// After the statics: registering takes their initial values.
OVALUNE_REGISTER_COMPONENT(AdsSequence)

namespace {

// Position of `text` among the enum's names from value 0 up; 0 when nothing matches.
template <class E>
E fromName(const std::string& text) {
    const EnumInfo& info = enumInfo<E>();
    // Negative values are skipped, so "EMPTY" and misspelt names both end as value 0:
    // FACEBOOKINTERSTITIAL in an interstitial list, UNITYADSREWARDEDVIDEO in a rewarded one.
    for (std::size_t i = 0; i < info.names.size(); ++i)
        if (info.values[i] >= 0 && info.names[i] == text) return static_cast<E>(info.values[i]);
    return static_cast<E>(0);
}

// Keeps order, length and duplicates: as interstitials, {"UNITYADS", "x", "UNITYADS"} becomes the
// values {1, 0, 1}.
template <class E>
std::vector<E> listFrom(const std::vector<std::string>& names) {
    std::vector<E> out;
    out.reserve(names.size());
    for (const auto& n : names) out.push_back(fromName<E>(n));
    return out;
}
}  // namespace

// Defined here and not in the header, because the unique_ptr members need complete adapter types.
AdsSequence::AdsSequence() = default;

AdsSequence::~AdsSequence() {
    // The check matters for a duplicate hub, whose end must not clear the pointer to the live one.
    if (instance == this) instance = nullptr;
}

void AdsSequence::fields(Fields& f) {
    Behaviour::fields(f);
    f("scenesArray", scenesArray);
    f("Intads", Intads);
    f("AdIdList", AdIdList);
    f("NoInternet", NoInternet);
    f("run", run);
    f("runRewarded", runRewarded);
    f("sceneNumb", sceneNumb);
    f("Sub_scene", Sub_scene);
    f("Adnumb", Adnumb);
    f("admob", admob);
    f("admobrewarded", admobrewarded);
    f("unity", unity);
    f("applovin", applovin);
    f("fb", fb);
    f("fbRewarded", fbRewarded);
    f("startapp", startapp);
    f("SneAssign", SneAssign);
    f("k", k);
    f("primary", primary_);
}

void AdsSequence::statics(Fields& f) {
    f("onRewardedVideoAdCompletedEvent", completed_);
    f("initialize", initialize);
    f("instance", instance);
}

void FieldCodec<RewardedCompletionSubscribers>::write(const RewardedCompletionSubscribers& v, Json& out,
                                                      WriteContext&) {
    out = v.list.load()->size();
}

void FieldCodec<RewardedCompletionSubscribers>::read(const Json& j, RewardedCompletionSubscribers& v,
                                                     ReadContext& ctx) {
    const std::size_t now = v.list.load()->size();
    // With two subscribers, 0 and 2 are accepted, while 1, -2 and the text "2" go to failType.
    if (!j.is_number_unsigned() || (j.get<std::size_t>() != 0 && j.get<std::size_t>() != now))
        failType(j, ctx, ("0 (drops every subscriber) or " + std::to_string(now) + " (keeps them)").c_str());
    if (j.get<std::size_t>() == 0) v.list.store(std::make_shared<const RewardedCompletionSubscribers::List>());
}

void AdsSequence::Awake() {
    // A hub already marked as destroyed may still be pointed to; this one then takes its place.
    if (instance == nullptr || instance->isDestroyed()) {
        instance = this;
        primary_ = true;
        dontDestroyOnLoad(gameObject());
    } else {
        // Awake goes on after this, so a duplicate also builds its own slots.
        destroy(gameObject());
    }
    // Lists given earlier are lost here. The holders start without a list, which the show methods
    // treat as nothing to show.
    scenesArray.assign(kSlots, AdScene{});
    for (AdScene& s : scenesArray) {
        s.interstialScene = std::make_shared<InterstitialAds>();
        s.rewardedScene = std::make_shared<RewardedAds>();
        s.nativeAdScene = std::make_shared<NativeAds>();
    }
    sceneNumb.assign(kCursorSize, 0);
    Sub_scene.assign(kCursorSize, 0);
}

void AdsSequence::Start() {
    // Adapters are only constructed here; initAdapters hands them their identifiers. The other
    // methods test `admob` alone to learn whether all seven exist, so they must be created
    // together.
    admob = std::make_unique<AdmobInit>(*this);
    unity = std::make_unique<UnityInit>(*this);
    applovin = std::make_unique<ApplovinInit>(*this);
    fb = std::make_unique<FacebookInit>(*this);
    fbRewarded = std::make_unique<FacebookReward>(*this);
    startapp = std::make_unique<StartAppint>(*this);
    admobrewarded = std::make_unique<AdmobrewardedInit>(*this);
    // -1 matches no slot, so a slot's first request starts at the head of its list. Left at 0,
    // slot 0 would look as if it had been used and would start at its second entry.
    sceneNumb.assign(kCursorSize, -1);
    Sub_scene.assign(kCursorSize, -1);
    Log::write("Start");
}

void AdsSequence::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Starts one entry after the last one asked for this slot and goes on to the end of the list
// without returning to earlier entries. With three entries that each show when asked, successive
// calls use 0, 1, 2, 0. If entry 1 fails on the second call, entry 2 is tried and the call after
// that starts at 0.
void AdsSequence::ShowInterstitialAds(int S_no) {
    if (!validSlot(S_no) || !scenesArray[S_no].interstialScene) return;
    const auto& details = scenesArray[S_no].interstialScene->interstitialAndVideoDetails;
    if (!details) return;
    const std::vector<MyInterstitialAdsMediation> L = *details;  // adapters never touch the lists
    const int n = static_cast<int>(L.size());
    // Adapters exist from the hub's first frame; before that nothing can be shown.
    if (!admob) return;
    SneAssign = true;
    for (int i = 0; i < n; ++i) {
        run = false;
        if (sceneNumb[S_no] == S_no && SneAssign) {
            Sub_scene[S_no] += 1;
            // Also covers a list that was replaced by a shorter one: a cursor of 3 becomes 4,
            // which is past a list of two, so it restarts at 0.
            if (Sub_scene[S_no] >= n) Sub_scene[S_no] = 0;
            i = Sub_scene[S_no];
            k = static_cast<int>(L[i]);
            // Lets the cursor move the loop index only once per call. If it stayed true, the wrap
            // to 0 would repeat and the loop would not end while every network fails.
            SneAssign = false;
            Log::write(logStr(SneAssign));
        } else {
            k = static_cast<int>(L[i]);
            Adnumb = 0;
        }
        // Recorded before the network is asked, so the next call moves past this entry whether or
        // not it showed anything.
        sceneNumb[S_no] = S_no;
        Sub_scene[S_no] = i;
        switch (static_cast<MyInterstitialAdsMediation>(k)) {
            case MyInterstitialAdsMediation::UNITYADS: run = unity->Show(); break;
            case MyInterstitialAdsMediation::ADMOBINTERSTITIAL: run = admob->ShowAdmob(); break;
            case MyInterstitialAdsMediation::APPLOVININTERSTITIAL: run = applovin->ShowInterstitial(); break;
            case MyInterstitialAdsMediation::STARTAPPINTERSTITIAL: run = startapp->AddShowFullscreenButton(); break;
            // Chartboost has no adapter: it, EMPTY and any stray value ask Facebook.
            case MyInterstitialAdsMediation::FACEBOOKINTERSTITIAL:
            default: run = fb->ShowInterstitial(); break;
        }
        if (run) return;
    }
}

void AdsSequence::ShowRewardedAds(int i) {
    if (!validSlot(i) || !scenesArray[i].rewardedScene || !admob) return;
    const auto& details = scenesArray[i].rewardedScene->RewardedVideoDetails;
    if (!details) return;
    const std::vector<MyRewardedVideoAdsMediation> R = *details;
    // Unlike interstitials, each call starts at the head of the list, so the first entry is always
    // preferred.
    for (MyRewardedVideoAdsMediation entry : R) {
        runRewarded = false;
        switch (entry) {
            case MyRewardedVideoAdsMediation::FACEBOOKREWARDED: runRewarded = fbRewarded->ShowReward(); break;
            case MyRewardedVideoAdsMediation::ADMOBREWARDEDVIDEO: runRewarded = admobrewarded->ShowAdmob(); break;
            case MyRewardedVideoAdsMediation::UNITYADSREWARDEDVIDEO:
                runRewarded = unity->ShowRewardedAd("rewardedVideo");
                break;
            case MyRewardedVideoAdsMediation::EMPTY: break;  // no network: skipped
        }
        if (runRewarded) return;
    }
}

void AdsSequence::ShowNativeAds(int i) {
    if (!validSlot(i) || !scenesArray[i].nativeAdScene) return;
    const auto& details = scenesArray[i].nativeAdScene->NativeDetails;
    if (!details) return;
    for (std::size_t j = 0; j < details->size(); ++j) runRewarded = false;
}

bool AdsSequence::IsRewardedVideoAvailable(int) const { return false; }

void AdsSequence::LoadRewarded() {
    if (!admob) return;
    // A network is asked only while its flag is false. For AdMob, Loadreward sets the flag once a
    // video is ready, and further calls then skip it for as long as the flag stays true.
    if (!adAvailable::UnityRewardLoaded) unity->Loadreward();
    if (!adAvailable::AdmobRewardLoaded) admobrewarded->Loadreward();
    if (!adAvailable::FbRewardLoaded) fbRewarded->Loadreward();
}

// ---- completion event ----

std::shared_ptr<const AdsSequence::Callback> AdsSequence::addRewardedVideoAdCompleted(Callback fn) {
    // The pointer is the subscription's identity: std::function objects cannot be compared with
    // each other, so removal goes by token.
    auto token = std::make_shared<const Callback>(std::move(fn));
    auto seen = completed_.list.load();
    for (;;) {
        // Copied afresh on every pass, because a failed exchange puts the current list into
        // `seen`. Reusing the old copy would lose what another thread had just added or removed.
        auto next = std::make_shared<Subscribers>(*seen);
        next->push_back(token);
        if (completed_.list.compare_exchange_weak(seen, std::shared_ptr<const Subscribers>(std::move(next)))) break;
    }
    return token;
}

void AdsSequence::removeRewardedVideoAdCompleted(const std::shared_ptr<const Callback>& token) {
    auto seen = completed_.list.load();
    for (;;) {
        auto next = std::make_shared<Subscribers>(*seen);
        // The last matching subscription goes, as removing a delegate does.
        for (auto it = next->rbegin(); it != next->rend(); ++it)
            if (*it == token) {
                // A reverse iterator's base() points one element further on, hence the extra step:
                // for a match at index 1, it.base() is index 2 and std::next(it).base() is index
                // 1.
                next->erase(std::next(it).base());
                break;
            }
        if (completed_.list.compare_exchange_weak(seen, std::shared_ptr<const Subscribers>(std::move(next)))) break;
    }
}

std::shared_ptr<const AdsSequence::Subscribers> AdsSequence::onRewardedVideoAdCompletedEvent() {
    return completed_.list.load();
}

void AdsSequence::clearRewardedVideoAdCompleted() {
    completed_.list.store(std::make_shared<const Subscribers>());
}

void AdsSequence::onRewardedVideoAdCompleted() {
    // The loop runs over the list as it was at this moment, so callbacks may subscribe or
    // unsubscribe freely. Such changes count from the next event on; a subscriber removed midway
    // is still called this time.
    auto snapshot = completed_.list.load();
    if (snapshot->empty()) return;
    for (const auto& cb : *snapshot)
        if (cb && *cb) (*cb)();
}

// ---- lists ----

void AdsSequence::InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int index) {
    // Before Awake there are no slots, so every index is refused; afterwards 0 to 4 are accepted.
    if (!validSlot(index)) {
        Log::write("AdsSequence: no slot " + std::to_string(index) + " for an interstitial list");
        return;
    }
    auto& slot = scenesArray[index];
    if (!slot.interstialScene) slot.interstialScene = std::make_shared<InterstitialAds>();
    // Replaces the whole list but leaves the slot's cursor where it was. An empty adsName gives an
    // empty list, with which a show request ends without asking any network.
    slot.interstialScene->interstitialAndVideoDetails = listFrom<MyInterstitialAdsMediation>(adsName);
}

void AdsSequence::InspectorRewardAdsInit(const std::vector<std::string>& adsName, int index) {
    if (!validSlot(index)) {
        Log::write("AdsSequence: no slot " + std::to_string(index) + " for a rewarded list");
        return;
    }
    auto& slot = scenesArray[index];
    if (!slot.rewardedScene) slot.rewardedScene = std::make_shared<RewardedAds>();
    slot.rewardedScene->RewardedVideoDetails = listFrom<MyRewardedVideoAdsMediation>(adsName);
}

void AdsSequence::InspectorNativeAdsInit(const std::vector<std::string>& adsName, int index) {
    if (!validSlot(index)) {
        Log::write("AdsSequence: no slot " + std::to_string(index) + " for a native list");
        return;
    }
    auto& slot = scenesArray[index];
    if (!slot.nativeAdScene) slot.nativeAdScene = std::make_shared<NativeAds>();
    slot.nativeAdScene->NativeDetails = listFrom<MyNativeAdsMediation>(adsName);
}

void AdsSequence::InspectorInterstitialAdsInit_Withoutnet() {
    for (int s = 0; s < kSlots && validSlot(s); ++s) {
        std::vector<MyInterstitialAdsMediation> list;
        // Four independent draws from values 0 to 4, so one network may appear several times and
        // another not at all.
        for (int e = 0; e < 4; ++e) {
            // Every network but Chartboost (the upper bound is exclusive).
            auto v = static_cast<MyInterstitialAdsMediation>(
                Random::range(static_cast<int>(MyInterstitialAdsMediation::FACEBOOKINTERSTITIAL),
                              static_cast<int>(MyInterstitialAdsMediation::CHARTBOOST)));
            Log::write(enumName(v));
            list.push_back(v);
        }
        if (!scenesArray[s].interstialScene) scenesArray[s].interstialScene = std::make_shared<InterstitialAds>();
        scenesArray[s].interstialScene->interstitialAndVideoDetails = std::move(list);
    }
}

void AdsSequence::InspectorRewardAdsInit_Withoutnet() {
    // Only slot 3 gets a list, in the order in which the networks will be asked; the other slots
    // keep what they had.
    InspectorRewardAdsInit({"UNITYADSREWARDEDVIDEO", "ADMOBREWARDEDVIDEO", "FACEBOOKREWARDED"}, 3);
}

void AdsSequence::InspectorNativeAdsInit_Withoutnet() { InspectorNativeAdsInit({"FacebookNative", "AdmobNative"}, 3); }

// ---- identifiers ----

void AdsSequence::AdsIdsInit(const std::vector<std::string>& id) {
    // Every identifier that has a field is overwritten: with three ids given, those from slot 3 on
    // become empty.
    for (int slot = 0; slot < kAdIdSlotCount; ++slot)
        if (auto field = kAdIdSlots[slot].field)
            AdIdList.*field = static_cast<std::size_t>(slot) < id.size() ? id[slot] : std::string();
    SettingsStore& store = SettingsStore::current();
    // Stores all given ids, including those without a field: slot 2 is saved under "ID_2" but does
    // not reach AdIdList. Keys beyond the end of a shorter list keep their earlier values for the
    // offline path.
    for (std::size_t p = 0; p < id.size(); ++p) store.setString(adIdKey(static_cast<int>(p)), id[p]);
    Log::write("AdmobInit");
    initAdapters();
}

void AdsSequence::AdsIdsInit_withoutNet() {
    SettingsStore& store = SettingsStore::current();
    // Reads back what an online run saved, by the same table: "ID_4" fills ApplovinID.
    for (int slot = 0; slot < kAdIdSlotCount; ++slot)
        if (auto field = kAdIdSlots[slot].field) AdIdList.*field = store.getString(adIdKey(slot));
    Log::write("AdmobInit");
    initAdapters();
}

void AdsSequence::initAdapters() {
    // Identifiers have to arrive after Start. Earlier ones stay in AdIdList, but the adapters are
    // set up only when one of the AdsIdsInit methods runs again.
    if (!admob) {
        Log::write("AdsSequence: identifiers arrived before the adapters exist; adapters not initialised");
        return;
    }
    // The native ad's identifier is not handed out here: AdmobNativeAd reads it from AdIdList with
    // each request.
    admob->RequestInterstitial(AdIdList.AdmobInterstitialAdUnitID);
    admobrewarded->initialize(AdIdList.AdmobRewardedVideoAdUnitID);
    unity->initialize(AdIdList.UnityadsAppID);
    applovin->initialize(AdIdList.ApplovinID);
    fb->initialize(AdIdList.FacebookInterstitialUnitId);
    fbRewarded->initialize(AdIdList.FacebookRewardedUnitId);
    // Set before LoadInterstitial, which is given no identifier of its own.
    StartAppSdk::instance().applicationId = AdIdList.StartappApplicationId;
    startapp->LoadInterstitial();
}

}  // namespace ovalune
