// AudienceAdChoices: the badge is one of the ad's drawn views, so it goes when the ad is disposed.
#include "engine/packages/AudienceAdChoices.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/MoreFieldCodecs.h"
#include "engine/packages/AdSandbox.h"
#include "engine/packages/AdSandboxAudience.h"
#include "engine/packages/AdSandboxNative.h"

namespace ovalune {

// Keeps at most one ad-choices badge registered with the sandbox for this object. Switching ads or
// destroying the component takes down the old badge through the owner id saved when it was shown.
OVALUNE_REGISTER_COMPONENT(AudienceAdChoices)

void AudienceAdChoices::setNativeAd(const std::shared_ptr<AudienceNativeAd>& ad) {
    AdSandbox* sb = AdSandbox::current();
    // The saved id is used because ad_ is weak and the earlier ad may already be gone.
    if (sb && shownFor_ != 0) sb->hideNativeView(shownFor_, gameObject());
    ad_ = ad;
    shownFor_ = 0;
    // The ad stays remembered even when no badge can be drawn for it.
    if (!sb || !ad || ad->isDisposed() || ad->viewOwner() == 0) return;
    sb->showNativeView({ad->viewOwner(), "Audience Network", &gameObject(), AdSandboxNative::adChoicesBadge()});
    shownFor_ = ad->viewOwner();
}

void AudienceAdChoices::fields(Fields& f) {
    f("ad", ad_);
    f("shownFor", shownFor_);
}

void AudienceAdChoices::OnDestroy() {
    AdSandbox* sb = AdSandbox::current();
    if (sb && shownFor_ != 0) sb->hideNativeView(shownFor_, gameObject());
    shownFor_ = 0;
}

}  // namespace ovalune
