// AdSandboxNative: the sandbox's native creatives - texts in rotation and generated pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/render/Texture.h"

namespace ovalune {

class AdSandbox;

/// One native ad's parts, as a network serves them.
struct AdSandboxCreative {
    std::string headline;
    std::string body;
    std::string advertiser;
    std::string socialContext;
    std::string callToAction;
    std::shared_ptr<Texture2D> icon;
    std::vector<std::shared_ptr<Texture2D>> images;
};

class AdSandboxNative {
public:
    /// The next creative of the rotation (shared by every network of the engine's sandbox), with
    /// fresh pictures: the icon from the game's art (a flat `tint` square when it cannot be read)
    /// and `images` banners in `tint` with the product on them.
    static AdSandboxCreative nextCreative(AdSandbox& sandbox, Color tint, int images);
    /// The small ad-choices badge the Audience Network draws in the corner of its panels.
    static std::shared_ptr<Texture2D> adChoicesBadge();
};

}  // namespace ovalune
