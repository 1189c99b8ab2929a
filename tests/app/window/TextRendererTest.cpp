// TextRenderer: installed fonts are found by family through fontconfig, and only that family counts.
#include "app/window/TextRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ovalune::test {
namespace {

TEST(TextRendererTest, SystemFontsAreFoundByFamily) {
    struct Case {
        const char* family;
        bool bold;
        const char* file;  // the file's name; "" : no font
    };
    // DejaVu comes with the set-up's packages (fonts-dejavu-core).
    const Case cases[] = {
        {"DejaVu Sans", false, "DejaVuSans.ttf"},
        {"DejaVu Sans", true, "DejaVuSans-Bold.ttf"},
        {"dejavusans", false, "DejaVuSans.ttf"},  // spaces and case do not matter
        {"No Such Family Anywhere", false, ""},  // fontconfig's nearest other family is not it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : ""));
        std::string file = TextRenderer::systemFontFile(c.family, c.bold);
        EXPECT_EQ(std::filesystem::path(file).filename().string(), c.file);
        if (!file.empty()) {
            EXPECT_TRUE(std::filesystem::is_regular_file(file));
        }
    }
}

}  // namespace
}  // namespace ovalune::test
