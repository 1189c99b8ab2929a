// RippleGpuTest: the water ripple on the graphics card works out the heights the CPU does (each
// pass from the same state, and a run of drops and steps through RippleSystem), a program that
// does not build or a refused render target leaves the work to the CPU with one log line, and
// the drawn pond shows rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "WindowFixture.h"
#include "app/window/RippleGpu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "world/RippleSystem.h"

namespace ovalune::test {
namespace {

constexpr int kSide = 48;
constexpr float kStep = 1.0f / 255.0f;

std::vector<float> heightsOf(const RenderTexture& rt) {
    std::vector<float> h;
    for (const Color& c : rt.pixels()) h.push_back(RippleSystem::decodeHeight(c));
    return h;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float d = a.size() == b.size() ? 0.0f : 1e9f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

/// A field with waves on it: a few drops, each followed by CPU steps, so both signs and many
/// values occur.
void fillWaves(std::shared_ptr<RenderTexture>& cur, std::shared_ptr<RenderTexture>& prev) {
    cur = std::make_shared<RenderTexture>(kSide, kSide);
    prev = std::make_shared<RenderTexture>(kSide, kSide);
    cur->clear(Color::black());
    prev->clear(Color::black());
    Material m(Shader::find(RippleSystem::kWaterShader));
    m.setFloat("_DropSize", 4);
    m.setFloat("_Damping", 0.97f);
    for (glm::vec2 at : {glm::vec2(0.3f, 0.4f), glm::vec2(0.8f, 0.7f), glm::vec2(0.5f, 0.1f)}) {
        m.setVector("_MousePos", glm::vec4(at, 0, 0));
        Graphics::blit(cur.get(), cur.get(), m, RippleSystem::kDropPass);
        for (int i = 0; i < 5; ++i) {
            m.setTexture("_PrevTex", prev);
            Graphics::blit(cur.get(), prev.get(), m, RippleSystem::kStepPass);
            std::swap(cur, prev);
        }
    }
}

std::shared_ptr<RenderTexture> copyOf(const RenderTexture& rt) {
    auto c = std::make_shared<RenderTexture>(rt.width(), rt.height());
    std::vector<Color> px = rt.pixels();
    c->storePixels(px);
    return c;
}

class RippleGpuTest : public WindowFixture {
protected:
    void TearDown() override {
        RippleSystem::useBackend(window_backend_);
        WindowFixture::TearDown();
    }
    void SetUp() override {
        WindowFixture::SetUp();
        window_backend_ = RippleSystem::backend();
    }

    /// A 2 x 2 pond seen from straight above, its ripple on a kSide field.
    void build() {
        loadBuilt("Pond", [this] {
            GameObject& cam = GameObject::create("Main Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition({0, 2.4f, 0});
            cam.transform().setRotation(glm::quat(glm::vec3(glm::radians(90.0f), 0, 0)));
            cam.addComponent<Camera>().backgroundColor = {0, 0, 0, 1};

            GameObject& g = GameObject::create("Water");
            g.setActive(false);
            g.transform().setLocalScale({0.2f, 1, 0.2f});  // the 10 m plane made 2 m
            g.addComponent<MeshFilter>().sharedMesh = Mesh::plane();
            g.addComponent<MeshRenderer>().setSharedMaterial(std::make_shared<Material>());
            g.addComponent<BoxCollider>().size = glm::vec3(10, 0.1f, 10);
            ripple = &g.addComponent<RippleSystem>();
            Json j = {{"waterSize", kSide}, {"waterShader", RippleSystem::kWaterShader}, {"dropSize", 3},
                      {"damping", 0.98f}};
            ReadContext ctx;
            JsonFieldReader r(j, ctx);
            ripple->fields(r);
            g.setActive(true);
        });
    }
    /// The same drops and frames on whatever backend is installed; the newest heights after.
    std::vector<float> play() {
        build();
        ripple->addDrop({0.3f, 0.4f});
        frames(6);
        ripple->addDrop({0.7f, 0.55f});
        frames(25);
        std::vector<float> h;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) h.push_back(ripple->heightAt(x, y));
        return h;
    }
    int linesWith(const std::string& part) const {
        return static_cast<int>(std::count_if(logLines().begin(), logLines().end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    RippleSystem* ripple = nullptr;
    RippleBackend* window_backend_ = nullptr;
};

TEST_F(RippleGpuTest, EachPassWorksOutWhatTheCpuPassDoes) {
    RippleGpu gpu;
    gpu.init();
    ASSERT_TRUE(gpu.stepsHere());
    struct Case {
        const char* what;
        int pass;
        glm::vec4 mousePos;
        float dropSize, damping;
        bool changes = true;
    };
    const Case cases[] = {
        {"drop in the middle", RippleSystem::kDropPass, {0.5f, 0.5f, 0, 0}, 5, 1},
        {"drop half off the edge", RippleSystem::kDropPass, {0.02f, 0.97f, 0, 0}, 6, 1},
        {"drop below half a texel", RippleSystem::kDropPass, {0.41f, 0.63f, 0, 0}, 0.1f, 1},
        {"rain drop off the field", RippleSystem::kDropPass, {-0.6f, 0.3f, 0.7f, 0}, 3, 1, false},
        {"step, undamped", RippleSystem::kStepPass, {}, 3, 1},
        {"step, damped", RippleSystem::kStepPass, {}, 3, 0.93f},
        {"step, damping above one", RippleSystem::kStepPass, {}, 3, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<RenderTexture> cur, prev;
        fillWaves(cur, prev);
        Material m(Shader::find(RippleSystem::kWaterShader));
        m.setFloat("_DropSize", c.dropSize);
        m.setFloat("_Damping", c.damping);
        m.setVector("_MousePos", c.mousePos);
        // The pass writes onto what it reads: the drop onto its own buffer, the step onto the older state.
        std::shared_ptr<RenderTexture> target = c.pass == RippleSystem::kDropPass ? cur : prev;
        std::shared_ptr<RenderTexture> cpuCur = copyOf(*cur), cpuTarget = c.pass == RippleSystem::kDropPass ? cpuCur : copyOf(*prev);

        m.setTexture("_PrevTex", cpuTarget);
        Graphics::blit(cpuCur.get(), cpuTarget.get(), m, c.pass);
        std::uint64_t cpuPasses = Graphics::passesRun();
        m.setTexture("_PrevTex", target);
        ASSERT_TRUE(gpu.run(cur, target, m, c.pass));
        EXPECT_EQ(Graphics::passesRun(), cpuPasses) << "the CPU ran the pass";
        std::vector<float> before = heightsOf(*target);
        gpu.download(*target);
        std::vector<float> gpuHeights = heightsOf(*target), cpuHeights = heightsOf(*cpuTarget);
        EXPECT_EQ(largestDifference(before, gpuHeights) > 0, c.changes);
        // The wave step stores the very bytes; a drop's cosine may round a step the other way.
        EXPECT_LE(largestDifference(gpuHeights, cpuHeights), c.pass == RippleSystem::kStepPass ? 0 : kStep * 1.01f);
    }
}

TEST_F(RippleGpuTest, RippleOnTheCardKeepsToTheCpuHeights) {
    ASSERT_TRUE(window_backend_) << "the window installs no backend";
    std::uint64_t passes = Graphics::passesRun();
    std::vector<float> card = play();
    EXPECT_EQ(Graphics::passesRun(), passes) << "passes ran on the CPU";
    RippleSystem::useBackend(nullptr);
    std::vector<float> cpu = play();
    EXPECT_GT(Graphics::passesRun(), passes + 30);
    EXPECT_GT(*std::max_element(cpu.begin(), cpu.end()), 0.01f);
    // The card's sums may round a half the other way now and then; that must not grow.
    EXPECT_LE(largestDifference(card, cpu), kStep * 1.01f);
}

TEST_F(RippleGpuTest, WhatCannotRunOnTheCardRunsOnTheCpuWithOneLogLine) {
    RippleSystem::useBackend(nullptr);
    const std::vector<float> cpu = play();
    struct Case {
        const char* what;
        RippleGpu::Options options;
        const char* said;
    };
    const Case cases[] = {
        {"a shader that does not compile", {.dropFragment = "#version 330 core\nvoid main() { nonsense; }\n"},
         "the water ripple's shaders did not build"},
        {"no render target", {.targetFormat = GL_DEPTH_COMPONENT24}, "no render target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RippleGpu gpu(c.options);
        gpu.init();
        RippleSystem::useBackend(&gpu);
        std::uint64_t passes = Graphics::passesRun();
        std::vector<float> h = play();
        frames(10);
        EXPECT_EQ(gpu.passesRun(), 0u);
        EXPECT_GT(Graphics::passesRun(), passes + 30);
        EXPECT_EQ(largestDifference(h, cpu), 0);
        EXPECT_EQ(linesWith(c.said), 1);
        Picture p = shoot("fallback");  // still draws, with what the CPU worked out
        EXPECT_GT(p.distinctColours(), 1u);
        RippleSystem::useBackend(nullptr);
        Log::clear();
    }
}

TEST_F(RippleGpuTest, DrawnPondShowsRings) {
    build();
    frames(2);
    Rect pond = [] {
        // The pond's square on the screen, a little inside its edges.
        Camera* cam = Camera::main();
        glm::vec3 a = cam->worldToScreenPoint({-0.8f, 0, -0.8f}), b = cam->worldToScreenPoint({0.8f, 0, 0.8f});
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }();
    auto spread = [&](const Picture& p) {
        int lo = 255 * 3, hi = 0;
        for (int y = static_cast<int>(pond.y); y < static_cast<int>(pond.yMax()); y += 2)
            for (int x = static_cast<int>(pond.x); x < static_cast<int>(pond.xMax()); x += 2) {
                glm::ivec3 c = p.at(x, y);
                lo = std::min(lo, c.x + c.y + c.z);
                hi = std::max(hi, c.x + c.y + c.z);
            }
        return hi - lo;
    };
    Picture calm = shoot("calm");
    glm::vec3 water = calm.mean(pond);
    EXPECT_GT(water.z, water.x + 40) << "calm water is not blue: " << testing::PrintToString(water);
    EXPECT_LT(spread(calm), 12) << "calm water is not even";

    ripple->addDrop({0.5f, 0.5f});
    frames(14);
    Picture rings = shoot("rings");
    EXPECT_GT(spread(rings), 150) << "no light and dark bands on the water";
    // Most of the water has moved off its calm colour.
    long moved = 0, all = 0;
    for (int y = static_cast<int>(pond.y); y < static_cast<int>(pond.yMax()); y += 2)
        for (int x = static_cast<int>(pond.x); x < static_cast<int>(pond.xMax()); x += 2, ++all) {
            glm::ivec3 d = glm::abs(rings.at(x, y) - calm.at(x, y));
            moved += d.x + d.y + d.z > 30;
        }
    EXPECT_GT(moved, all / 10) << moved << " of " << all;
}

}  // namespace
}  // namespace ovalune::test
