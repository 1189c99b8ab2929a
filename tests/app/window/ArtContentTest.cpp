// The shipped art and sound: every entry of content/assets/art.json loads from its file, the game
// scene's house, mother and rooms use it, and the stand-in 3D yard and 2D room built from it draw
// with no placeholder.
#include <gtest/gtest.h>

#include <fstream>

#include "WindowFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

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
        // The fade and the plain squares are one opaque colour by design; everything else is drawn.
        if (name == "fade_black" || name == "white_square") {
            EXPECT_EQ(p.distinctColours(), 1u);
            for (std::size_t i = 3; i < p.rgba.size(); i += 4) ASSERT_EQ(p.rgba[i], 255) << "not opaque";
        } else {
            EXPECT_GT(p.distinctColours(), 8u) << "an empty picture";
        }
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

// Where a world box lies on the screen through `cam`.
Rect onScreen(const Camera& cam, const Bounds& b) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        glm::vec3 c((i & 1) ? b.max().x : b.min().x, (i & 2) ? b.max().y : b.min().y, (i & 4) ? b.max().z : b.min().z);
        glm::vec2 p(cam.worldToScreenPoint(c));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

TEST_F(ArtManifestTest, GameSceneLevelsShowTheHouseTheMotherAndTheRooms) {
    Screen::setSize(1280, 720);
    engine().settings().setInt("Policy", 2);
    engine().settings().setInt("Tutorial", 1);
    const Rect screen(0, 0, 1280, 720);
    auto contains = [](const Rect& outer, const Rect& inner) {
        return outer.x <= inner.x && outer.y <= inner.y && outer.xMax() >= inner.xMax() && outer.yMax() >= inner.yMax();
    };

    // A 3D level: every piece of the house and the mother has a mesh and a material, and the
    // mother stands in the gameplay camera's view once the intro camera is done.
    engine().settings().setInt("CurrentLevel", 1);
    loadAndStart("Game");
    runFor(4);
    GameObject* house = GameObject::find("/3DScene/House");
    ASSERT_TRUE(house);
    ASSERT_GE(house->transform().children().size(), 10u);
    for (const Transform* piece : house->transform().children()) {
        SCOPED_TRACE(piece->gameObject().name());
        auto* filter = piece->gameObject().getComponent<MeshFilter>();
        auto* renderer = piece->gameObject().getComponent<MeshRenderer>();
        ASSERT_TRUE(filter && renderer);
        EXPECT_TRUE(filter->sharedMesh);
        EXPECT_TRUE(renderer->sharedMaterial());
    }
    GameObject* mother = GameObject::find("/3DScene/Mother");
    ASSERT_TRUE(mother);
    // Her body is a skinned mesh, so the chores that hide her can switch it off.
    auto* body = mother->getComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(body && body->sharedMesh && body->sharedMaterial());
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->gameObject().name(), "GameCamera");
    Rect figure = onScreen(*cam, body->bounds());
    EXPECT_TRUE(contains(screen, figure)) << figure.x << "," << figure.y << " " << figure.width << "x" << figure.height;
    EXPECT_GT(figure.height, 60.0f);  // big enough to see her

    // The 2D rooms: seen through the same main camera, the background covers the whole screen and
    // the people stand on it.
    struct Room {
        int level;
        const char* background;
        std::vector<const char*> people;
    };
    // Level 2 is a juice level: it opens in the kitchen, the mother shown as at home.
    const Room rooms[] = {{2, "/Rooms/HomeRoom/KitchenScreenBG", {"/Rooms/HomeRoom/MomInHome"}},
                          {8, "/Rooms/ClinicRoom/ClinicScreenBG", {"/Rooms/ClinicRoom/MomInClinic"}},
                          {10, "/Rooms/BabyRoom/BabyRoomBG", {"/Rooms/BabyRoom/MomInBabyRoom", "/Rooms/BabyRoom/Baby"}}};
    for (const Room& r : rooms) {
        SCOPED_TRACE(r.background);
        engine().settings().setInt("CurrentLevel", r.level);
        loadAndStart("Game");
        Camera* main = Camera::main();
        ASSERT_TRUE(main);
        GameObject* bg = GameObject::find(r.background);
        ASSERT_TRUE(bg) << "the room is not shown";
        EXPECT_TRUE(contains(onScreen(*main, bg->getComponent<SpriteRenderer>()->bounds()), screen));
        for (const char* path : r.people) {
            GameObject* g = GameObject::find(path);
            ASSERT_TRUE(g) << path;
            Rect at = onScreen(*main, g->getComponent<SpriteRenderer>()->bounds());
            EXPECT_TRUE(contains(screen, at)) << path;
        }
    }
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
