// AdSandboxPictures: native parts first, so that a full-screen ad covers them.
#include "app/window/AdSandboxPictures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/packages/AdSandbox.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

// Turns the current ads sandbox's state into AdPicture records for the window, and passes presses
// and the back key on to the sandbox. visibleAds goes through picturesOf, which appends native
// parts first and the picture from screenPicture last, so the full-screen ad lies on top. press
// builds that same picture again, so the button it tests has the layout of the one drawn. The
// object registers itself as the AdScreen source for its lifetime.
AdSandboxPictures::AdSandboxPictures() { AdScreen::setSource(this); }

AdSandboxPictures::~AdSandboxPictures() {
    // Another object may have registered since; the check keeps this one from clearing that
    // registration.
    if (AdScreen::source() == this) AdScreen::setSource(nullptr);
}

void AdSandboxPictures::visibleAds(std::vector<AdPicture>& out) const {
    if (AdSandbox* sb = AdSandbox::current()) picturesOf(*sb, out);
}

void AdSandboxPictures::picturesOf(const AdSandbox& sandbox, std::vector<AdPicture>& out) {
    for (const AdSandboxNativeView& v : sandbox.nativeViews()) {
        GameObject* view = v.view.get();
        if (!view || !v.picture || !view->activeInHierarchy()) continue;
        const RectTransform* rt = view->getComponent<RectTransform>();
        if (!rt || !rt->canvas()) continue;
        auto corners = rt->screenCorners();
        // Takes the upright box around the corners, so a rotated or mirrored rect still gives a
        // width and height that are not negative.
        float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
        for (const glm::vec2& c : corners) {
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x);
            y1 = std::max(y1, c.y);
        }
        AdPicture p;
        p.kind = AdPicture::Kind::NativeMedia;
        p.screenRect = Rect(x0, y0, x1 - x0, y1 - y0);
        p.network = v.network;
        p.image = v.picture;
        out.push_back(std::move(p));
    }
    if (auto p = screenPicture(sandbox)) out.push_back(std::move(*p));
}

std::optional<AdPicture> AdSandboxPictures::screenPicture(const AdSandbox& sandbox) {
    const auto& screen = sandbox.screen();
    if (!screen) return std::nullopt;
    AdPicture p;
    p.network = screen->network;
    if (screen->kind == "rewarded") {
        p.kind = AdPicture::Kind::RewardedVideo;
        p.title = "Rewarded test video";
        // Rounds up, so 4.2 seconds left reads "5 s" and 0 appears only once the time is used up.
        int left = std::max(0, static_cast<int>(std::ceil(screen->secondsLeft)));
        p.body = "Reward in " + std::to_string(left) + " s";
        p.callToAction = "Skip";
        // With 12 of 30 seconds left this gives 1 - 0.4 = 0.6. A video of no length counts as
        // fully played, which avoids dividing by zero.
        p.progress = screen->totalSeconds > 0 ? 1 - screen->secondsLeft / screen->totalSeconds : 1;
    } else {
        p.kind = AdPicture::Kind::FullScreen;
        p.title = "Test ad";
        p.body = "A full-screen test ad from the ads sandbox.";
        p.callToAction = "Close";
    }
    return p;
}

bool AdSandboxPictures::press(glm::vec2 point, glm::ivec2 size) {
    AdSandbox* sb = AdSandbox::current();
    if (!sb) return false;
    std::optional<AdPicture> p = screenPicture(*sb);
    if (!p) return false;
    Rect whole(0, 0, static_cast<float>(size.x), static_cast<float>(size.y));
    if (p->buttonRect(whole).contains(point)) sb->dismiss();
    return true;
}

bool AdSandboxPictures::back() {
    AdSandbox* sb = AdSandbox::current();
    if (!sb || !sb->screen()) return false;
    sb->dismiss();
    return true;
}

}  // namespace ovalune
