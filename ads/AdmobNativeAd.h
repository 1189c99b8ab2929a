// AdmobNativeAd: the AdMob native panel - requests an ad whenever it is shown, lays the ad out
// in its own views, and falls back to the Audience Network panel when the request fails.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace ovalune {

class Text;
class RawImage;
class Button;
class AdmobUnifiedNativeAd;
struct AdmobNativeAppInstallAd;

class AdmobNativeAd : public Behaviour {
    OVALUNE_COMPONENT(AdmobNativeAd)
public:
    /// The first panel created; later ones do not replace it while it lives.
    static Ref<AdmobNativeAd> Instance;
    Ref<Text> Heading;
    Ref<RawImage> image;
    Ref<Text> Body;
    Ref<RawImage> Logo;
    Ref<Button> CallToAction;
    Ref<GameObject> icon;
    std::shared_ptr<AdmobNativeAppInstallAd> appInstallAd;
    /// The last loaded ad, until destroy().
    std::shared_ptr<AdmobUnifiedNativeAd> contentAd;
    /// A loaded ad waits to be laid out in the views.
    bool AdmobNativeLoaded = false;
    bool active;
    std::string store;

    AdmobNativeAd();
    ~AdmobNativeAd() override;

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<AdmobNativeAd>& o);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    /// Starts a load; answers whether an ad already waits (the new one has not arrived yet).
    bool RequestNativeAd();
    void HandleNativeContentAdLoaded(std::shared_ptr<AdmobUnifiedNativeAd> ad);
    void HandleNativeAdFailedToLoad(const std::string& message);
    /// Destroys the last loaded ad; a second call finds nothing to destroy.
    void destroy();

private:
    void showViews(bool on);
};

}  // namespace ovalune
