// FbNativeAd: its callbacks change views, so the network delivers them on the main thread, and
// only while the panel and its ad live.
#include "ads/FbNativeAd.h"

#include "ads/AdsSequence.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/packages/AdSandboxAudience.h"
#include "engine/packages/AudienceAdChoices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/GamePlay.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(FbNativeAd)

Ref<FbNativeAd> FbNativeAd::ins;

namespace {
void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* label = t.get()) label->text = s;
}
}  // namespace

void FbNativeAd::showBackdrop(bool on) {
    // Until an ad has loaded the panel has nothing to frame: no empty box on the screen.
    if (Image* backdrop = getComponent<Image>()) backdrop->setEnabled(on);
}

FbNativeAd::FbNativeAd() : active(true) {}

FbNativeAd::~FbNativeAd() = default;

void FbNativeAd::fields(Fields& f) {
    Behaviour::fields(f);
    f("nativeAd", nativeAd);
    f("advertiserName", advertiserName);
    f("socialContext", socialContext);
    f("body", body);
    f("sponsored", sponsored);
    f("mediaView", mediaView);
    f("iconImage", iconImage);
    f("callToActionButton", callToActionButton);
    f("adChoices", adChoices);
    f("fbnativeLoaded", fbnativeLoaded);
    f("active", active);
}

void FbNativeAd::statics(Fields& f) { f("ins", ins); }

void FbNativeAd::operations(Operations<FbNativeAd>& o) {
    o.on("LoadAd", &FbNativeAd::LoadAd);
}

void FbNativeAd::Awake() {
    ins = this;
    if (Button* b = callToActionButton.get()) b->gameObject().setActive(false);
    showBackdrop(false);
}

void FbNativeAd::OnEnable() {
    Log("on");
    LoadAd();
}

void FbNativeAd::LoadAd() {
    if (nativeAd) nativeAd->dispose();
    // Nothing of an earlier ad stays up, released here or by the level flow: least of all its
    // button, which would otherwise show before this ad's media is there.
    if (Button* b = callToActionButton.get()) b->gameObject().setActive(false);
    showBackdrop(false);
    for (const Ref<Text>* t : {&advertiserName, &socialContext, &body, &sponsored}) setText(*t, "");
    AdsSequence* hub = AdsSequence::instance;
    // Without a hub there is no placement, and an empty one never fills: the fallback follows.
    nativeAd = AudienceNativeAd::create(hub ? hub->AdIdList.FacebookNativeId : std::string());
    nativeAd->registerOwner(&gameObject());
    Ref<FbNativeAd> self = this;
    nativeAd->nativeAdDidLoad = [self] {
        if (FbNativeAd* p = self.get()) p->NativeAdDidLoad();
    };
    nativeAd->nativeAdDidDownloadMedia = [self] {
        if (FbNativeAd* p = self.get()) p->NativeAdDidDownloadMedia();
    };
    nativeAd->nativeAdDidFailWithError = [self](const std::string& error) {
        if (FbNativeAd* p = self.get()) p->NativeAdDidFailWithError(error);
    };
    nativeAd->nativeAdWillLogImpression = [self] {
        if (FbNativeAd* p = self.get()) p->Log("Native ad logged impression.");
    };
    nativeAd->nativeAdDidClick = [self] {
        if (FbNativeAd* p = self.get()) p->Log("Native ad clicked.");
    };
    nativeAd->loadAd();
    Log("Native ad loading...");
}

void FbNativeAd::NativeAdDidLoad() {
    if (!nativeAd) return;
    Button* button = callToActionButton.get();
    nativeAd->registerViewsForInteraction(mediaView.get(), button ? &button->gameObject() : nullptr, iconImage.get());
    Log("Native ad loaded.");
    fbnativeLoaded = true;
    showBackdrop(true);
    if (AudienceAdChoices* choices = adChoices.get()) choices->setNativeAd(nativeAd);
    setText(advertiserName, nativeAd->advertiserName());
    setText(socialContext, nativeAd->socialContext());
    setText(body, nativeAd->body());
    setText(sponsored, nativeAd->sponsoredLabel());
    // The button is still hidden here: look for its label among inactive children too.
    if (button)
        if (Text* label = button->getComponentInChildren<Text>(true)) label->text = nativeAd->callToAction();
}

void FbNativeAd::NativeAdDidDownloadMedia() {
    Log("Native ad media downloaded");
    if (Button* b = callToActionButton.get()) b->gameObject().setActive(true);
}

void FbNativeAd::NativeAdDidFailWithError(const std::string& error) {
    Log("Native ad failed to load with error: " + error);
    GamePlay* flow = GamePlay::instance.get();
    GameObject* fallback = flow ? flow->AdmobNativepnl.get() : nullptr;
    if (fallback)
        fallback->setActive(true);
    else
        Log("No AdMob native panel to fall back to");
    fbnativeLoaded = false;
}

void FbNativeAd::OnDestroy() {
    Log(std::string("FbnativeAd ") + (nativeAd ? AudienceNativeAd::kTypeName : ""));
    if (nativeAd) {
        nativeAd->dispose();
        nativeAd.reset();
    }
    Log("NativeAdTest was destroyed!");
}

void FbNativeAd::Log(const std::string& s) { ::ovalune::Log::write(s); }

}  // namespace ovalune
