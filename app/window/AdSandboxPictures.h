// AdSandboxPictures: hands the ads sandbox's on-screen ads to the window as pictures - the
// full-screen ad or video, and the native parts the networks draw into the game's panels.
#pragma once

#include <optional>
#include <vector>

#include "app/window/AdScreen.h"
#include "engine/core/Engine.h"

namespace ovalune {

class AdSandbox;

/// One per engine; it is the window's ad source while it lives.
class AdSandboxPictures : public EngineSystem, public AdScreen {
public:
    AdSandboxPictures();
    ~AdSandboxPictures() override;
    void visibleAds(std::vector<AdPicture>& out) const override;
    /// While a full-screen ad or video is up it takes every press; its button closes or skips it.
    bool press(glm::vec2 point, glm::ivec2 size) override;
    bool back() override;
    /// The pictures of a given sandbox, the lowest first.
    static void picturesOf(const AdSandbox& sandbox, std::vector<AdPicture>& out);
    /// The full-screen ad or video the sandbox shows, if any.
    static std::optional<AdPicture> screenPicture(const AdSandbox& sandbox);
};

}  // namespace ovalune
