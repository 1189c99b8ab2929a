// FbNativeAd: the Audience Network native panel - a fresh ad whenever it is shown, its texts laid
// out on load, its button shown once the media is there, and the AdMob panel as the fallback.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace ovalune {

class Text;
class Button;
class AudienceAdChoices;
class AudienceNativeAd;

class FbNativeAd : public Behaviour {
    OVALUNE_COMPONENT(FbNativeAd)
public:
    /// The current ad, owned by the panel.
    std::shared_ptr<AudienceNativeAd> nativeAd;
    Ref<Text> advertiserName;
    Ref<Text> socialContext;
    Ref<Text> body;
    Ref<Text> sponsored;
    Ref<GameObject> mediaView;
    Ref<GameObject> iconImage;
    Ref<Button> callToActionButton;
    Ref<AudienceAdChoices> adChoices;
    /// The most recently created panel.
    static Ref<FbNativeAd> ins;
    /// The last load's outcome: an ad is loaded and laid out.
    bool fbnativeLoaded = false;
    bool active;

    FbNativeAd();
    ~FbNativeAd() override;

    void fields(Fields& f) override;
    static void statics(Fields& f);
    static void operations(Operations<FbNativeAd>& o);

    void Awake() override;
    void OnEnable() override;
    /// Disposes the current ad. The level flow also calls it directly when it hides the panel.
    void OnDestroy() override;

    /// Disposes the current ad and loads a new one.
    void LoadAd();
    void Log(const std::string& s);

private:
    void NativeAdDidLoad();
    void NativeAdDidDownloadMedia();
    void NativeAdDidFailWithError(const std::string& error);
    void showBackdrop(bool on);
};

}  // namespace ovalune
