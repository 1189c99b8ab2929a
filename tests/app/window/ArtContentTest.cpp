// The shipped art and sound: every entry of content/assets/art.json loads from its file, and the
// stand-in 3D yard and 2D room built from it draw with no placeholder.
#include <gtest/gtest.h>

#include <fstream>

#include "WindowFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace ovalune::test {

class ArtManifestTest : public EngineHarness {
protected:
    std::filesystem::path contentDir() const override { return OVALUNE_CONTENT_DIR; }
};

TEST_F(ArtManifestTest, EveryEntryLoadsFromItsFile) {
    std::ifstream in(std::filesystem::path(OVALUNE_CONTENT_DIR) / "assets" / "art.json");
    Json doc = Json::parse(in);
    ASSERT_GT(doc["sprites"].size(), 100u);
    for (auto& [name, def] : doc["sprites"].items()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Assets::get<Sprite>(name));
        // The file itself: a manifest later in name order may stand in for the entry (a flat
        // placeholder of the same name), so the picture is read from this entry's path.
        auto own = std::dynamic_pointer_cast<Sprite>(Sprite::load(name, def, OVALUNE_CONTENT_DIR));
        Picture p;
        std::string error;
        ASSERT_TRUE(readPicture(std::filesystem::path(OVALUNE_CONTENT_DIR) / own->texture, p, error)) << error;
        EXPECT_EQ(p.width, static_cast<int>(own->rect.width));
        EXPECT_GT(p.distinctColours(), 8u) << "an empty picture";
    }
    for (auto& [name, def] : doc["audio"].items()) {
        SCOPED_TRACE(name);
        auto clip = Assets::get<AudioClip>(name);
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length(), 0.04f);
        float peak = 0;
        for (float v : clip->samples()) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f) << "silent";
        EXPECT_LE(peak, 1.0f);
    }
    for (auto& [name, def] : doc["meshes"].items()) {
        SCOPED_TRACE(name);
        auto m = Assets::get<Mesh>(name);
        ASSERT_TRUE(m);
        EXPECT_GE(m->triangles().size(), 36u);
        EXPECT_EQ(m->colors.size(), m->vertices.size());
        EXPECT_GT(m->bounds().size().y, 0.1f);
    }
    for (auto& [name, def] : doc["materials"].items()) EXPECT_TRUE(Assets::get<Material>(name)) << name;
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("Missing"), std::string::npos) << line;
}

class StandInScenesTest : public WindowFixture {
protected:
    std::filesystem::path contentDir() const override {
        return std::filesystem::path(OVALUNE_CONTENT_DIR).parent_path() / "tests" / "app" / "window" / "content";
    }
};

TEST_F(StandInScenesTest, YardAndRoomDrawWithTheirArt) {
    for (const char* scene : {"Yard", "Room"}) {
        SCOPED_TRACE(scene);
        loadAndStart(scene);
        Picture p = shoot(scene);
        EXPECT_GT(p.distinctColours(), 100u);  // shaded meshes and pictures, not flat stand-ins
    }
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find("placeholder"), std::string::npos) << line;
        EXPECT_EQ(line.find("Missing"), std::string::npos) << line;
    }
}

}  // namespace ovalune::test
