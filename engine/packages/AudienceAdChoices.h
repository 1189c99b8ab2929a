// AudienceAdChoices: the Audience Network's ad-choices badge on a native panel, drawn by the SDK.
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace ovalune {

class AudienceNativeAd;

class AudienceAdChoices : public Behaviour {
    OVALUNE_COMPONENT(AudienceAdChoices)
public:
    /// Shows the badge of `ad` in this object's rectangle until the ad is disposed; null hides it.
    void setNativeAd(const std::shared_ptr<AudienceNativeAd>& ad);
    std::shared_ptr<AudienceNativeAd> nativeAd() const { return ad_.lock(); }

    void fields(Fields& f) override;
    void OnDestroy() override;

private:
    std::weak_ptr<AudienceNativeAd> ad_;
    std::uint64_t shownFor_ = 0;  // owner id of the badge on screen (0: none)
};

}  // namespace ovalune
