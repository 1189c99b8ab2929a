// AdmobNativeAd: the load handler only records the ad; every view change happens in Update, on
// the main thread, whatever thread the network answers on.
#include "ads/AdmobNativeAd.h"

#include "ads/AdsSequence.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/packages/AdSandboxAdmob.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "level/GamePlay.h"

namespace ovalune {

// Runs a native ad from request to display on a panel of the scene. Awake hides picture views and
// button, and each OnEnable starts a request. An arriving ad is kept in contentAd and announced by
// the AdmobNativeLoaded flag, which Update consumes to fill and show the views. Disabling hides
// the views again but keeps the ad, which is released when a different one arrives or destroy() is
// called.
OVALUNE_REGISTER_COMPONENT(AdmobNativeAd)

Ref<AdmobNativeAd> AdmobNativeAd::Instance;

namespace {
// A null reference is skipped, so a panel may leave views unassigned.
template <class C>
void setObjectActive(const Ref<C>& r, bool on) {
    if (C* c = r.get()) c->gameObject().setActive(on);
}
}  // namespace

AdmobNativeAd::AdmobNativeAd() : active(true) {}

AdmobNativeAd::~AdmobNativeAd() = default;

void AdmobNativeAd::fields(Fields& f) {
    Behaviour::fields(f);
    f("Heading", Heading);
    f("image", image);
    f("Body", Body);
    f("Logo", Logo);
    f("CallToAction", CallToAction);
    f("icon", icon);
    f("appInstallAd", appInstallAd);
    f("contentAd", contentAd);
    f("AdmobNativeLoaded", AdmobNativeLoaded);
    f("active", active);
    f("store", store);
}

void AdmobNativeAd::statics(Fields& f) { f("Instance", Instance); }

void AdmobNativeAd::operations(Operations<AdmobNativeAd>& o) {
    o.on("RequestNativeAd", &AdmobNativeAd::RequestNativeAd);
    o.on("destroy", &AdmobNativeAd::destroy);
}

void AdmobNativeAd::Awake() {
    if (!Instance) Instance = this;
    Log::write("sdabkj");
    // Heading and Body are not touched here; they stay as the scene set them until showViews runs.
    setObjectActive(Logo, false);
    setObjectActive(image, false);
    setObjectActive(CallToAction, false);
    if (Image* backdrop = getComponent<Image>()) backdrop->setEnabled(false);
}

void AdmobNativeAd::OnEnable() {
    Log::write("on");
    RequestNativeAd();
}

bool AdmobNativeAd::RequestNativeAd() {
    AdsSequence* hub = AdsSequence::instance;
    // Without a hub there is no identifier, and an empty one never fills: the fallback follows.
    std::string unitId = hub ? hub->AdIdList.AdmobNativeAdUnitID : std::string();
    auto loader = AdmobNativeAdLoader::Builder(unitId).unifiedNativeAdsOnly().build();
    // The callbacks capture a Ref instead of a raw this, because the answer may come after the
    // panel is gone; get() then gives null.
    Ref<AdmobNativeAd> self = this;
    loader->OnNativeAdLoaded.add([self](std::shared_ptr<AdmobUnifiedNativeAd> ad) {
        if (AdmobNativeAd* panel = self.get())
            panel->HandleNativeContentAdLoaded(std::move(ad));
        else
            ad->destroy();  // the panel went while the ad was on its way
    });
    loader->OnAdFailedToLoad.add([self](const std::string& message) {
        if (AdmobNativeAd* panel = self.get()) panel->HandleNativeAdFailedToLoad(message);
    });
    loader->loadAd(AdmobRequest::Builder().build());
    Log::write("in");
    return AdmobNativeLoaded;
}

// If two different ads arrive before one Update, the first is destroyed and only the second is
// laid out. The same object delivered twice is kept.
void AdmobNativeAd::HandleNativeContentAdLoaded(std::shared_ptr<AdmobUnifiedNativeAd> ad) {
    Log::write("Admob Native ad loaded.");
    // An ad replaced before destroy() reached it would never be released.
    if (contentAd && contentAd != ad) contentAd->destroy();
    contentAd = std::move(ad);
    AdmobNativeLoaded = true;
}

// Leaves contentAd and this panel's views as they are; only the fallback panel is switched on.
void AdmobNativeAd::HandleNativeAdFailedToLoad(const std::string& message) {
    Log::write("Admob Native ad failed to load: " + message);
    GamePlay* flow = GamePlay::instance.get();
    GameObject* fallback = flow ? flow->nativePnl.get() : nullptr;
    if (fallback)
        fallback->setActive(true);
    else
        Log::write("No Audience Network native panel to fall back to");
}

void AdmobNativeAd::Update() {
    if (!AdmobNativeLoaded) return;
    // Cleared before the ad is checked, so one arrival is laid out once and a destroyed ad does
    // not bring Update back here every frame.
    AdmobNativeLoaded = false;
    // The local copy keeps the ad object alive through the whole layout.
    std::shared_ptr<AdmobUnifiedNativeAd> ad = contentAd;
    if (!ad) return;  // destroyed before it could be shown
    if (Text* t = Heading.get()) t->text = ad->headlineText();
    if (RawImage* logo = Logo.get()) logo->texture = ad->iconTexture();
    // With no images the texture is left alone, since front() on an empty list is undefined.
    if (RawImage* picture = image.get(); picture && !ad->imageTextures().empty())
        picture->texture = ad->imageTextures().front();
    if (Text* t = Body.get()) t->text = ad->bodyText();
    showViews(true);
    Button* button = CallToAction.get();
    if (button) {
        if (Text* label = button->getComponentInChildren<Text>(true)) label->text = ad->callToActionText();
    }
    // Registration follows showViews, so the button's object has been switched on by then. Without
    // a button null is passed, and a refusal is only logged: the ad stays on view.
    if (!ad->registerCallToAction(button ? &button->gameObject() : nullptr))
        Log::write("Handle failure to register ad asset");
}

void AdmobNativeAd::OnDisable() { showViews(false); }

void AdmobNativeAd::showViews(bool on) {
    // The panel's own backdrop goes with the views: without an ad it would be an empty box.
    if (Image* backdrop = getComponent<Image>()) backdrop->setEnabled(on);
    setObjectActive(Logo, on);
    setObjectActive(image, on);
    setObjectActive(CallToAction, on);
    setObjectActive(Heading, on);
    setObjectActive(Body, on);
}

// Does not touch the views or AdmobNativeLoaded. If an ad was still waiting, Update clears the
// flag and stops at the null contentAd.
void AdmobNativeAd::destroy() {
    Log::write(std::string("content ad ") + (contentAd ? AdmobUnifiedNativeAd::kTypeName : ""));
    if (!contentAd) return;
    contentAd->destroy();
    contentAd.reset();
}

}  // namespace ovalune
