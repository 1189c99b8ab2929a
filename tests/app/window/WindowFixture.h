// WindowFixture: a fresh engine with a real window (SDL's offscreen driver on Mesa, so no display
// is needed) and the drawn frame read back as pixels, origin bottom-left.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/window/FrameCapture.h"
#include "app/window/TextureCache.h"
#include "app/window/WindowRenderSystem.h"
#include "engine/core/Geometry.h"
#include "support/EngineHarness.h"

// Colours in failure messages as (r, g, b).
namespace glm {
template <length_t N, typename T, qualifier Q>
void PrintTo(const vec<N, T, Q>& v, std::ostream* os) {
    *os << "(";
    for (length_t i = 0; i < N; ++i) *os << (i ? ", " : "") << v[i];
    *os << ")";
}
}  // namespace glm

namespace ovalune::test {

/// A screenshot as 8-bit RGBA, row 0 at the bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    /// Channel values 0..255 at (x, y).
    glm::ivec3 at(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    glm::ivec3 at(glm::vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
    /// Mean colour (0..255 per channel) over the pixels of `r` that lie in the picture.
    glm::vec3 mean(Rect r) const {
        glm::dvec3 sum(0);
        long n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.yMax())); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.xMax())); ++x) {
                sum += glm::dvec3(at(x, y));
                ++n;
            }
        return n ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0);
    }
    std::size_t distinctColours() const {
        std::set<std::uint32_t> seen;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.insert(rgba[i] | (rgba[i + 1] << 8) | (rgba[i + 2] << 16));
        return seen.size();
    }
    /// Pixels of `r` whose channels all are at least `level`.
    long brightIn(Rect r, int level) const {
        long n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.yMax())); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.xMax())); ++x) {
                glm::ivec3 c = at(x, y);
                if (c.x >= level && c.y >= level && c.z >= level) ++n;
            }
        return n;
    }
};

/// Reads a PNG written by a screenshot.
inline bool readPicture(const std::filesystem::path& file, Picture& out, std::string& error) {
    return decodePngFile(file.string(), out.rgba, out.width, out.height, error);
}

/// The engine's systems and the window's, as the game runs them.
inline SystemList gameWindowSystems() {
    SystemList s = engineSystems();
    for (SystemFactory f : windowSystems()) s.push_back(f);
    return s;
}

class WindowFixture : public EngineHarness {
protected:
    SystemList systems() const override { return gameWindowSystems(); }
    void SetUp() override {
        // Draw offscreen even where a display exists: no window pops up, and the driver is the
        // same everywhere the tests run.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        EngineHarness::SetUp();
        std::string error;
        window_ = FrameCapture::open(error);
        ASSERT_TRUE(window_) << error;
    }
    void TearDown() override {
        window_.reset();
        EngineHarness::TearDown();
    }

    /// Draws the present state and reads it back.
    Picture shoot(const std::string& name = "shot") {
        Picture p;
        std::filesystem::path file = dataDir() / (name + ".png");
        std::string error;
        EXPECT_TRUE(window_->saveScreenshot(file, error)) << error;
        EXPECT_TRUE(readPicture(file, p, error)) << error;
        return p;
    }

    std::unique_ptr<FrameCapture> window_;
};

}  // namespace ovalune::test
