// AdSandboxNative: creatives rotate through a short catalogue so that consecutive loads differ.
#include "engine/packages/AdSandboxNative.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/packages/AdSandbox.h"

namespace ovalune {

namespace {

// Makes up native ad content without a network: texts from a fixed catalogue, a product picture
// from the game's art, and banners painted pixel by pixel. Each creative takes the next catalogue
// entry from a counter kept in the sandbox, so ads loading through the same sandbox share one
// sequence. The icon is made first because the banners are painted from it, and a flat square
// replaces a picture that cannot be used.
struct Product {
    const char* name;
    const char* body;
    const char* advertiser;
    const char* callToAction;
    const char* art;  // under content/art
};

constexpr std::array<Product, 4> kCatalogue = {{
    {"Soft Teddy", "A cuddly friend for every nap.", "Little Bear Toys", "Install", "teddy_bear.png"},
    {"Bottle Warmer", "Warm milk in two minutes, day or night.", "Nursery Goods", "Shop now", "baby_bottle.png"},
    {"Gift Box Club", "A surprise for the family every month.", "Gift Box Club", "Learn more", "gift.png"},
    {"Bath Duck", "Bath time the little one looks forward to.", "Splash & Co", "Install", "toy_duck.png"},
}};

// 1,048,576 bytes. A larger picture is not read at all and gives the flat icon without a log line.
constexpr std::uintmax_t kMaxArtBytes = 1u << 20;

struct Rotation {
    std::size_t next = 0;
};

std::shared_ptr<Texture2D> flat(int w, int h, Color c) { return std::make_shared<Texture2D>(w, h, c); }

// The product picture from the game's art, or a flat square when it is missing or damaged.
std::shared_ptr<Texture2D> iconFor(const Product& p, Color tint) {
    auto icon = std::make_shared<Texture2D>();
    std::filesystem::path file;
    // Without a running engine the path stays empty and the flat icon is used.
    if (Engine::running()) file = Engine::current().contentDir() / "art" / p.art;
    // With an error code these calls do not throw. A failing file_size returns the largest
    // possible value, which fails the size test and leads to the flat icon.
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec) &&
        std::filesystem::file_size(file, ec) <= kMaxArtBytes) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        if (icon->loadImage(bytes, &error)) return icon;
        Log::write("AdSandbox: native icon " + file.string() + " unreadable (" + error + "): a flat one instead");
    }
    return flat(64, 64, tint);
}

Color mix(Color a, Color b, float t) {
    return {Mathf::lerp(a.r, b.r, t), Mathf::lerp(a.g, b.g, t), Mathf::lerp(a.b, b.b, t), Mathf::lerp(a.a, b.a, t)};
}

// A 320 x 180 banner: a gradient of the network's colour with the product picture in the middle,
// shifted per image so that the images of one ad differ.
std::shared_ptr<Texture2D> banner(const Texture2D& icon, Color tint, int index) {
    constexpr int kW = 320, kH = 180, kPicture = 128;
    auto t = std::make_shared<Texture2D>(kW, kH);
    Color dark = mix(tint, Color::black(), 0.55f), light = mix(tint, Color::white(), 0.35f);
    constexpr int kShift[] = {0, -80, 80};
    // The picture starts at x 96, 16 or 176 for index 0, 1 or 2, and at y 26. The rightmost ends
    // at 304, inside the 320 width; index 3 repeats the first position.
    const int x0 = (kW - kPicture) / 2 + kShift[index % 3], y0 = (kH - kPicture) / 2;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Row 0 is fully dark and row 179 fully light. The cast keeps the division from being
            // done in integers, which would give 0 for all rows but the last.
            Color c = mix(dark, light, static_cast<float>(y) / (kH - 1));
            int px = x - x0, py = y - y0;
            if (px >= 0 && py >= 0 && px < kPicture && py < kPicture) {
                // Sampling at pixel centres, from 0.5/128 to 127.5/128, scales an icon of any size
                // to the 128 square. Its alpha then weighs the blend, so clear parts let the
                // gradient through.
                Color s = icon.getPixelBilinear((px + 0.5f) / kPicture, (py + 0.5f) / kPicture);
                c = mix(c, Color{s.r, s.g, s.b, 1}, s.a);
            }
            t->setPixel(x, y, c);
        }
    t->apply();
    return t;
}

}  // namespace

AdSandboxCreative AdSandboxNative::nextCreative(AdSandbox& sandbox, Color tint, int images) {
    auto rotation = sandbox.shared<Rotation>("native.rotation");
    // The first creative takes entry 0 and the fifth wraps round to it, as 4 % 4 is 0.
    const Product& p = kCatalogue[rotation->next++ % kCatalogue.size()];
    AdSandboxCreative c;
    c.headline = std::string("Test ad: ") + p.name;
    c.body = p.body;
    c.advertiser = p.advertiser;
    c.socialContext = "Loved by 2,400 families";
    c.callToAction = p.callToAction;
    c.icon = iconFor(p, tint);
    // A count of zero leaves the list empty, so a caller that reads the first image must ask for
    // at least one.
    for (int i = 0; i < images; ++i) c.images.push_back(banner(*c.icon, tint, i));
    return c;
}

std::shared_ptr<Texture2D> AdSandboxNative::adChoicesBadge() {
    // A blue disc with a white "i".
    constexpr int kSide = 24;
    auto t = std::make_shared<Texture2D>(kSide, kSide);
    const Color blue{0.16f, 0.45f, 0.85f, 1};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Measured from pixel centres to the middle at 12. Corner pixel (0, 0) gives 132.25 +
            // 132.25 = 264.5, above the squared radius of 144, and stays clear.
            float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            bool disc = dx * dx + dy * dy <= (kSide / 2.0f) * (kSide / 2.0f);
            // The stem covers rows 4 to 13 and the dot rows 16 to 19, so the letter stands upright
            // when y grows upwards.
            bool stem = x >= 10 && x < 14 && y >= 4 && y < 14;
            bool dot = x >= 10 && x < 14 && y >= 16 && y < 20;
            t->setPixel(x, y, !disc ? Color::clear() : (stem || dot) ? Color::white() : blue);
        }
    t->apply();
    return t;
}

}  // namespace ovalune
