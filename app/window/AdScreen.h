// AdScreen: what the ads layer has on the screen (full-screen ads, rewarded videos, native
// panels) as plain records, which the window draws above the game. The ads sandbox implements
// the interface and registers itself; the window only reads the records.
#pragma once

#include <algorithm>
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

    /// One layout unit of an ad drawn into `r`.
    static float unit(const Rect& r) { return std::min(r.width, r.height) / 20.0f; }
    /// Where the button (close, skip, call to action) of an ad drawn into `r` sits: the window
    /// draws it there and takes presses there.
    Rect buttonRect(const Rect& r) const {
        const float u = unit(r);
        float bottom = r.y + u * 0.6f + (progress >= 0 ? u * 0.35f : 0);
        return Rect(r.x + r.width * 0.25f, bottom, r.width * 0.5f, u * 2);
    }
};

class AdScreen {
public:
    virtual ~AdScreen() = default;
    /// Appends the ads showing now, the lowest first.
    virtual void visibleAds(std::vector<AdPicture>& out) const = 0;
    /// A pointer press at `point` (pixels, origin bottom left) on a screen of `size`, offered
    /// before the game sees it. True when an ad took it: a full-screen ad takes every press, and
    /// one on its button closes or skips it.
    virtual bool press(glm::vec2 /*point*/, glm::ivec2 /*size*/) { return false; }
    /// The back key, offered before the game sees it; true when it closed or skipped an ad.
    virtual bool back() { return false; }

    /// The registered source (null: no ads layer, nothing drawn).
    static AdScreen* source() { return source_; }
    /// Registers `s` (null unregisters); the source unregisters itself before it goes.
    static void setSource(AdScreen* s) { source_ = s; }

private:
    static inline AdScreen* source_ = nullptr;
};

}  // namespace ovalune
