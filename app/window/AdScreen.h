// AdScreen: what the ads layer has on the screen (full-screen ads, rewarded videos, native
// panels) as plain records, which the window draws above the game. The ads sandbox implements
// the interface and registers itself; the window only reads the records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"
#include "engine/render/Texture.h"

namespace ovalune {

/// One ad as it shows.
struct AdPicture {
    /// NativeMedia: a part of a native panel the network draws itself (media, icon, badge):
    /// only `image`, fitted into screenRect.
    enum class Kind { FullScreen, RewardedVideo, NativePanel, NativeMedia };
    Kind kind = Kind::FullScreen;
    /// Pixels, origin bottom-left. Full-screen kinds cover the whole screen when it is empty.
    Rect screenRect;
    std::string network;       // a small label naming who serves it
    std::string title;
    std::string body;
    std::string callToAction;  // the button's text; no button when empty
    std::shared_ptr<Texture> image;
    /// Rewarded video: share played, 0..1; below 0 draws no bar.
    float progress = -1;
    Color background{0.09f, 0.09f, 0.12f, 1};
};

class AdScreen {
public:
    virtual ~AdScreen() = default;
    /// Appends the ads showing now, the lowest first.
    virtual void visibleAds(std::vector<AdPicture>& out) const = 0;

    /// The registered source (null: no ads layer, nothing drawn).
    static AdScreen* source() { return source_; }
    /// Registers `s` (null unregisters); the source unregisters itself before it goes.
    static void setSource(AdScreen* s) { source_ = s; }

private:
    static inline AdScreen* source_ = nullptr;
};

}  // namespace ovalune
