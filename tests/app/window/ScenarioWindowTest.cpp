// A scenario run with --window: from the start-up scene through the menus to a level, with
// screenshots that must be real pictures of the right screens.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "WindowFixture.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"

namespace ovalune::test {
namespace {

// The screens of the tour, each with an element that must stand out from what surrounds it: a
// UI element, or an object of the world (its renderer's bounds as the main camera sees them
// `seconds` into the scene, playing `level`).
struct Screenshot {
    const char* picture;
    const char* scene;
    const char* element;
    int level = 1;
    double seconds = 0;
};
const Screenshot kTour[] = {
    {"startup", "Startup", "/Canvas/Splash/Title"},
    {"main_menu", "MainMenu", "/Canvas/Buttons/PlayButton"},
    {"settings", "MainMenu", "/Canvas/SettingWind/Panel/MusicSlider"},
    {"level_selection", "LevelSelection", "/Canvas/BackButton"},
    {"loading", "Loading", "/Canvas/BarBack"},
    {"level", "Game", "/Canvas/pnlMain/btnPause"},
    {"level_played", "Game", "/3DScene/Mother", 1, 5},  // after the intro camera: the house and the mother
    {"level_played", "Game", "/3DScene/House/Door", 1, 5},
    {"room", "Game", "/Rooms/HomeRoom/MomInHome", 2, 1},  // a 2D level: the living room with the mother
};

// Consent given and the tutorial seen, as on a second launch; level 1 is the one to play.
const char* kScript = R"(
pref set Policy int 2
pref set Tutorial int 1
pref set CurrentLevel int 1
screenshot startup
wait 1.5
expect scene MainMenu
screenshot main_menu
call GameStart SettingOpen
frames 2
screenshot settings
scene LevelSelection
frames 2
screenshot level_selection
scene Loading
wait 1
screenshot loading
wait 3
expect scene Game
wait 2
screenshot level
wait 3
screenshot level_played
pref set CurrentLevel int 2
scene Game
wait 1
screenshot room
)";

// Where the shot's element lies on a 1280 x 720 screen once its scene is laid out (measured headless).
Rect screenRectOf(const Screenshot& s, const std::filesystem::path& dataDir) {
    Engine::Options o;
    o.dataDir = dataDir / ("layout-" + std::to_string(s.level));
    std::filesystem::create_directories(o.dataDir);
    Engine engine(o);
    engine.settings().setInt("Policy", 2);
    engine.settings().setInt("CurrentLevel", s.level);
    engine.settings().setInt("Tutorial", 1);
    Screen::setSize(1280, 720);
    SceneManager::loadScene(s.scene);
    engine.step(1.0 / 60);
    engine.step(1.0 / 60);
    for (double t = 0; t < s.seconds; t += 1.0 / 60) engine.step(1.0 / 60);
    // The root by name, the rest through the hierarchy (hidden windows are laid out too).
    const std::string path = s.element;
    std::size_t slash = path.find('/', 1);
    GameObject* root = GameObject::find(path.substr(0, slash));
    Transform* t = root ? root->transform().find(path.substr(slash + 1)) : nullptr;
    if (!t) return {};
    glm::vec2 lo(1e9f), hi(-1e9f);
    if (RectTransform* rt = t->gameObject().getComponent<RectTransform>()) {
        for (glm::vec2 c : rt->screenCorners()) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    } else {
        Camera* cam = Camera::main();
        Bounds b;
        if (auto* mr = t->gameObject().getComponent<MeshRenderer>())
            b = mr->bounds();
        else if (auto* sr = t->gameObject().getComponent<SpriteRenderer>())
            b = sr->bounds();
        else
            return {};
        if (!cam) return {};
        for (int i = 0; i < 8; ++i) {
            glm::vec3 corner((i & 1) ? b.max().x : b.min().x, (i & 2) ? b.max().y : b.min().y,
                             (i & 4) ? b.max().z : b.min().z);
            glm::vec2 p(cam->worldToScreenPoint(corner));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // The box around a figure holds some of what is behind it: its middle half is the figure.
        glm::vec2 quarter = (hi - lo) * 0.25f;
        lo += quarter;
        hi -= quarter;
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// Mean colour of the band `margin` pixels wide around `r`.
glm::vec3 surroundings(const Picture& p, Rect r, float margin) {
    Rect bands[] = {Rect(r.x - margin, r.y - margin, r.width + 2 * margin, margin), Rect(r.x - margin, r.yMax(), r.width + 2 * margin, margin),
                    Rect(r.x - margin, r.y, margin, r.height), Rect(r.xMax(), r.y, margin, r.height)};
    glm::vec3 sum(0);
    float weight = 0;
    for (const Rect& b : bands) {
        float w = b.width * b.height;
        sum += p.mean(b) * w;
        weight += w;
    }
    return sum / weight;
}

}  // namespace

TEST(ScenarioWindowTest, TourFromStartUpToALevelTakesRealPicturesOfEachScreen) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::random_device rd;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ovalune-window-" + std::to_string(rd()));
    ScenarioRunner::Options o;
    o.dataDir = dir.string();
    o.freshData = true;
    o.window = true;
    o.seed = 1;
    std::ostringstream out;
    ScenarioRunner runner(o, out);
    ASSERT_EQ(runner.run(kScript), 0) << out.str();

    for (const Screenshot& s : kTour) {
        SCOPED_TRACE(s.picture);
        Picture p;
        std::string error;
        ASSERT_TRUE(readPicture(dir / (std::string(s.picture) + ".png"), p, error)) << error;
        EXPECT_EQ(p.width, 1280);
        EXPECT_EQ(p.height, 720);
        EXPECT_GE(p.distinctColours(), 32u) << "a flat picture: nothing but a clear";
        Rect r = screenRectOf(s, dir);
        ASSERT_GT(r.width * r.height, 100.0f) << s.element << " is not on the screen";
        glm::vec3 inside = p.mean(r), around = surroundings(p, r, 10);
        float diff = std::abs(inside.x - around.x) + std::abs(inside.y - around.y) + std::abs(inside.z - around.z);
        EXPECT_GT(diff, 24.0f) << s.element << " does not show: inside " << inside.x << "," << inside.y << ","
                               << inside.z << " around " << around.x << "," << around.y << "," << around.z;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(ScenarioWindowTest, ScreenshotIsIgnoredHeadlessAndRefusesPaths) {
    std::random_device rd;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ovalune-window-" + std::to_string(rd()));
    ScenarioRunner::Options o;
    o.dataDir = dir.string();
    o.freshData = true;
    std::ostringstream out;
    ScenarioRunner headless(o, out);
    EXPECT_EQ(headless.run("screenshot first\nframes 1\n"), 0) << out.str();
    EXPECT_FALSE(std::filesystem::exists(dir / "first.png"));

    ScenarioCommand c;
    std::string error;
    EXPECT_EQ(ScenarioRunner::parseLine("screenshot ../outside", 1, c, error), ScenarioRunner::LineKind::Error);
    EXPECT_NE(error.find("plain file name"), std::string::npos) << error;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace ovalune::test
