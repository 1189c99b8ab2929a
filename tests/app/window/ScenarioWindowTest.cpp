// A scenario run with --window: from the start-up scene through the menus to a level and on to a
// 2D room, all by taps, with screenshots that must be real pictures of the right screens; and every
// screen's presses landing on what the player sees.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "WindowFixture.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/physics/PointerSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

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

// Consent given and the tutorial seen, as on a second launch; level 1 is the one to play. Every
// step a player takes is a tap, through the same routing as the mouse.
const char* kScript = R"(
pref set Policy int 2
pref set Tutorial int 1
pref set CurrentLevel int 1
screenshot startup
wait 1.5
expect scene MainMenu
screenshot main_menu
tap /Canvas/Buttons/SettingsButton
frames 2
screenshot settings
tap /Canvas/SettingWind/Panel/CloseButton
expect inactive /Canvas/SettingWind
tap /Canvas/Buttons/PlayButton
frames 2
expect scene LevelSelection
screenshot level_selection
tap /Canvas/Pages/1/Button
frames 2
expect scene Loading
wait 1
screenshot loading
wait 3
expect scene Game
wait 2
screenshot level
wait 3
screenshot level_played
tap /Canvas/pnlMain/btnPause
expect active /Canvas/pnlPause
tap /Canvas/pnlPause/btnResume
expect inactive /Canvas/pnlPause
# The 3D levels' chores are still to come: the level is completed from code.
call GamePlay ILevelUp 0
wait 3.6
tap /Canvas/pnlLevelUp/btnNext
frames 2
expect scene LevelSelection
tap /Canvas/Pages/2/Button
frames 2
wait 4
expect scene Game
expect field GamePlay.levelNo 2
wait 1
screenshot room
)";

// Where the shot's element lies on a 1280 x 720 screen once its scene is laid out (measured headless).
Rect screenRectOf(const Screenshot& s, const std::filesystem::path& dataDir) {
    Engine::Options o;
    o.systems = gameWindowSystems();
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
        else if (auto* body = t->gameObject().getComponentInChildren<SkinnedMeshRenderer>())
            b = body->bounds();  // a figure whose body is a skinned mesh below it (the mother)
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

namespace {

// Each screen as a player meets it: a press anywhere lands on something the player can see (never
// on a clear or empty graphic outside a control, never on a collider with nothing drawn), and the
// controls of its main parts take a press at their centres.
struct AtRest {
    const char* name;
    const char* scene;
    int level;
    bool seen;       // the consent given and the tutorial seen, as on a later launch
    double seconds;  // into the scene
    std::vector<const char*> controls;  // every interactable control at or under these
};
const AtRest kScreens[] = {
    {"first menu", "MainMenu", 1, false, 0.5, {"/Canvas/PrivacyPanel"}},
    {"menu", "MainMenu", 1, true, 0.5, {"/Canvas/Buttons"}},
    {"level selection", "LevelSelection", 1, true, 0.5, {"/Canvas"}},
    {"loading", "Loading", 1, true, 0.5, {}},
    {"first level", "Game", 1, false, 5, {"/Canvas/Tutorial"}},
    {"3D level", "Game", 3, true, 5, {"/Canvas/pnlMain", "/Canvas/WinControls"}},
    {"2D room", "Game", 2, true, 1, {"/Canvas/pnlMain"}},
    {"room selection", "RoomSelection", 1, true, 0.5, {}},
    {"room scene", "ClinicScene", 1, true, 0.5, {}},
    {"home room scene", "HomeScene", 1, true, 1, {}},
};

bool drawn(const GameObject& g) {
    if (!g.activeInHierarchy()) return false;
    for (const auto& c : g.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isEnabled())
            if (dynamic_cast<Renderer*>(b) || dynamic_cast<SpriteRenderer*>(b) || dynamic_cast<TextMesh*>(b))
                return true;
    for (Transform* ch : g.transform().children())
        if (drawn(ch->gameObject())) return true;
    return false;
}

bool clear(const Graphic& g) {
    if (g.color.a * g.fadeAlpha() < 0.01f) return true;
    auto* t = dynamic_cast<const Text*>(&g);
    return t && t->text.empty();
}

/// What invisible thing a press at `at` lands on, or "".
std::string invisibleUnder(glm::vec2 at) {
    EventSystem::PressTarget ui = EventSystem::current()->pressTarget(at);
    if (ui.graphic) {
        bool covers = !ui.control && !ui.drag && clear(*ui.graphic);
        return covers ? ui.graphic->transform().path() + " (a clear graphic)" : "";
    }
    GameObject* hit = PointerSystem::current()->hitTest(at);
    // A collider may be a part of a model drawn by an object above it (the walls of a shop drawn as one mesh).
    bool seen = hit && drawn(*hit);
    for (Transform* up = hit ? hit->transform().parent() : nullptr; up && !seen; up = up->parent())
        for (const auto& c : up->gameObject().components())
            if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->isEnabled()) seen = true;
    return hit && !seen ? hit->transform().path() + " (a collider with nothing drawn)" : "";
}

}  // namespace

TEST(ScreenPointerTest, PressesLandOnWhatThePlayerSees) {
    std::random_device rd;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ovalune-pointer-" + std::to_string(rd()));
    for (const AtRest& s : kScreens) {
        SCOPED_TRACE(s.name);
        Engine::Options o;
        o.systems = gameWindowSystems();
        o.dataDir = dir / s.name;
        std::filesystem::create_directories(o.dataDir);
        Engine engine(o);
        if (s.seen) {
            engine.settings().setInt("Policy", 2);
            engine.settings().setInt("Tutorial", 1);
        } else if (std::string(s.scene) == "Game") {
            engine.settings().setInt("Policy", 2);
        }
        engine.settings().setInt("CurrentLevel", s.level);
        Screen::setSize(1280, 720);
        SceneManager::loadScene(s.scene);
        for (double t = 0; t < s.seconds; t += 1.0 / 60) engine.step(1.0 / 60);
        ASSERT_EQ(SceneManager::activeSceneName(), s.scene);

        std::set<std::string> invisible;
        for (float y = 10; y < 720; y += 20)
            for (float x = 10; x < 1280; x += 20)
                if (std::string what = invisibleUnder({x, y}); !what.empty()) invisible.insert(what);
        EXPECT_TRUE(invisible.empty()) << "presses land on " << testing::PrintToString(invisible);

        int reached = 0;
        for (const char* root : s.controls) {
            GameObject* r = GameObject::find(root);
            ASSERT_NE(r, nullptr) << root;
            for (Selectable* c : findObjectsOfType<Selectable>()) {
                if (!c->isInteractable() || !c->transform().isChildOf(r->transform())) continue;
                std::optional<glm::vec2> at = EventSystem::screenPointOf(c->gameObject());
                ASSERT_TRUE(at) << c->transform().path();
                GameObject* got = EventSystem::current()->pressTarget(*at).receiver();
                EXPECT_EQ(got, &c->gameObject()) << c->transform().path() << " is covered by "
                                                 << (got ? got->transform().path() : "nothing");
                ++reached;
            }
        }
        EXPECT_EQ(reached > 0, !s.controls.empty()) << "no control to press";
    }
    Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace ovalune::test
