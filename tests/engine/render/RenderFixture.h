// RenderFixture: an engine whose content folder is a fresh temporary one that tests fill with
// asset manifests and picture files, plus colour comparisons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/core/Mathf.h"
#include "support/EngineHarness.h"

namespace ovalune {

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace test {

inline bool near(Color a, Color b, float eps = 1e-4f) {
    return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
           std::abs(a.a - b.a) <= eps;
}

class RenderFixture : public EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return dataDir() / "content"; }

    /// Writes a file below the content folder (manifests go to "assets/NAME.json").
    void writeContent(const std::string& rel, const std::string& bytes) {
        std::filesystem::path p = contentDir() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    /// Log lines containing `part`.
    int logCount(const std::string& part) const {
        return static_cast<int>(std::count_if(logLines().begin(), logLines().end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

}  // namespace test
}  // namespace ovalune
