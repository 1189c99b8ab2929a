// RippleSystemTest: the water's height field: a drop spreads evenly, damping takes the waves
// down, a touch drops where it lands in the collider's own space, and a touch off the field or a
// missing shader is said once and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineHarness.h"
#include "world/RippleSystem.h"

namespace ovalune {
namespace {

constexpr int kSide = 33;  // odd, so the middle texel has a mirror image on every side
constexpr int kMid = kSide / 2;

class RippleSystemTest : public test::EngineHarness {
protected:
    /// A 4 x 4 pond lying flat at (10, 0, -3), turned 90 degrees about y, under a camera that
    /// looks straight down on it. `set` fills the ripple's fields before it is enabled.
    void build(Json set) {
        loadBuilt("Pond", [this, set] {
            GameObject& cam = GameObject::create("Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition({10, 10, -3});
            cam.transform().setRotation(glm::quat(glm::vec3(glm::radians(90.0f), 0, 0)));
            camera = &cam.addComponent<Camera>();

            GameObject& g = GameObject::create("Pond");
            g.setActive(false);
            g.transform().setPosition({10, 0, -3});
            g.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
            g.transform().setLocalScale({4, 1, 4});
            BoxCollider& box = g.addComponent<BoxCollider>();
            box.size = glm::vec3(1, 0.1f, 1);
            collider = &box;
            g.addComponent<MeshRenderer>().setSharedMaterial(std::make_shared<Material>());
            ripple = &g.addComponent<RippleSystem>();
            Json j = {{"waterSize", kSide}, {"waterShader", RippleSystem::kWaterShader}};
            if (set.is_object()) j.update(set);
            ReadContext ctx;
            JsonFieldReader r(j, ctx);
            ripple->fields(r);
            g.setActive(true);
        });
    }
    Json field(const char* name) { return fieldsToJson(*ripple)[name]; }

    glm::vec2 texelUv(int x, int y) const { return {(x + 0.5f) / kSide, (y + 0.5f) / kSide}; }
    float energy() const {
        float e = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) e += ripple->heightAt(x, y) * ripple->heightAt(x, y);
        return e;
    }
    /// A hit on the pond at a point given in the pond's own space.
    RaycastHit hitAtLocal(glm::vec3 local) const {
        RaycastHit h;
        h.collider = collider;
        h.point = glm::vec3(collider->transform().localToWorldMatrix() * glm::vec4(local, 1));
        return h;
    }
    void touch(glm::vec3 world) {
        glm::vec3 s = camera->worldToScreenPoint(world);
        InputSource::pointerMove({s.x, s.y});
        InputSource::pointerButton(0, true);
        frames(1);
        InputSource::pointerButton(0, false);
        frames(1);
    }

    Camera* camera = nullptr;
    Collider* collider = nullptr;
    RippleSystem* ripple = nullptr;
};

TEST_F(RippleSystemTest, DropSpreadsTheSameWayOnEverySide) {
    build({{"dropSize", 2.5f}});
    ripple->addDrop(texelUv(kMid, kMid));
    frames(9);
    EXPECT_GT(ripple->heightAt(kMid, kMid), -2.0f);  // moved, and not blown up
    bool reached = false;
    for (int dy = 0; dy <= kMid; ++dy)
        for (int dx = 0; dx <= kMid; ++dx) {
            float h = ripple->heightAt(kMid + dx, kMid + dy);
            if (dx >= 6 && std::abs(h) > 1e-3f) reached = true;
            for (auto [sx, sy] : {std::pair{-1, 1}, {1, -1}, {-1, -1}})
                ASSERT_FLOAT_EQ(ripple->heightAt(kMid + sx * dx, kMid + sy * dy), h) << dx << "," << dy;
            ASSERT_FLOAT_EQ(ripple->heightAt(kMid + dy, kMid + dx), h) << "transposed " << dx << "," << dy;
        }
    EXPECT_TRUE(reached) << "the ring never got 6 texels out";
}

TEST_F(RippleSystemTest, DampingTakesTheWavesDown) {
    // Energy of the field 12 steps after the same drop, for each damping.
    std::map<float, float> after;
    float first = 0;
    for (float damping : {1.0f, 0.8f, 0.0f}) {
        build({{"dropSize", 3}, {"damping", damping}});
        ripple->addDrop(texelUv(kMid, kMid));
        frames(1);
        if (damping == 1) first = energy();
        frames(12);
        after[damping] = energy();
    }
    EXPECT_GT(first, 0);
    EXPECT_GT(after[1], 0.3f * first);         // undamped, the waves keep going
    EXPECT_LT(after[0.8f], 0.2f * after[1]);   // each step keeps 0.8 of the heights
    EXPECT_EQ(after[0], 0);                    // nothing kept: calm from the first step
}

TEST_F(RippleSystemTest, DampingAboveOneIsBroughtBackOnTheFirstFrame) {
    build({{"damping", 3.5f}});
    EXPECT_EQ(field("damping"), 1.0f);
}

TEST_F(RippleSystemTest, BuffersAreTheRenderersTextureAndSwapEveryFrame) {
    build({});
    auto* r = ripple->getComponent<MeshRenderer>();
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_TRUE(r->isInstance(0));  // its own copy, the shared one untouched
    int count = field("_count").get<int>();
    // The renderer shows the current buffer, the newest one after an even number of steps.
    if (count % 2) frames(1), ++count;
    std::shared_ptr<Texture> shown = r->sharedMaterial()->getTexture(Material::kMainTex);
    EXPECT_EQ(shown, ripple->newest());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), kSide);
    ripple->addDrop(texelUv(kMid, kMid));
    std::uint64_t passes = Graphics::passesRun();
    frames(4);
    // Neither touch nor rain: the wave step alone, once a frame.
    EXPECT_EQ(Graphics::passesRun() - passes, 4u);
    EXPECT_EQ(field("_count").get<int>(), count + 4);
    EXPECT_EQ(fieldsToJson(*ripple)["_shaderMap"].size(), 1u);
}

TEST_F(RippleSystemTest, CalmWaterSkipsTheStepUntilTheNextDrop) {
    build({{"damping", 0.0f}});
    // Both buffers cleared: the roles swap every frame, but no pass runs.
    std::uint64_t passes = Graphics::passesRun();
    int count = field("_count").get<int>();
    frames(5);
    EXPECT_EQ(Graphics::passesRun(), passes);
    EXPECT_EQ(field("_count").get<int>(), count + 5);

    // A drop: steps run until two in a row have written calm water, so that both buffers are
    // calm again; with nothing kept that is the first two.
    ripple->addDrop(texelUv(kMid, kMid));
    passes = Graphics::passesRun();
    frames(6);
    EXPECT_EQ(Graphics::passesRun() - passes, 2u);
    EXPECT_EQ(energy(), 0);
    EXPECT_EQ(field("_touchDrops"), 1);
}

TEST_F(RippleSystemTest, DropLandsWhereTheTouchIsInThePondsOwnSpace) {
    build({});
    // The pond is turned and scaled: only world-to-local puts these back on the field's square.
    struct Case { glm::vec3 local; glm::vec2 uv; };
    for (Case c : {Case{{0, 0.05f, 0}, {0.5f, 0.5f}}, Case{{0.25f, 0.05f, -0.25f}, {0.75f, 0.25f}},
                   Case{{-0.5f, 0.05f, 0.4f}, {0.0f, 0.9f}}}) {
        std::optional<glm::vec2> uv = ripple->dropPosition(hitAtLocal(c.local));
        ASSERT_TRUE(uv) << c.local.x << "," << c.local.z;
        EXPECT_NEAR(uv->x, c.uv.x, 1e-4f);
        EXPECT_NEAR(uv->y, c.uv.y, 1e-4f);
    }

    // A real touch at local (0.25, -0.25): the field rises around texel (0.75, 0.25) of the side.
    touch(glm::vec3(collider->transform().localToWorldMatrix() * glm::vec4(0.25f, 0.05f, -0.25f, 1)));
    int tx = static_cast<int>(0.75f * kSide), ty = static_cast<int>(0.25f * kSide);
    float near = 0, far = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            near += std::abs(ripple->heightAt(tx + dx, ty + dy));
            far += std::abs(ripple->heightAt(kSide - 1 - tx + dx, kSide - 1 - ty + dy));
        }
    EXPECT_GT(near, 0.1f);
    EXPECT_EQ(far, 0);
}

TEST_F(RippleSystemTest, TouchOffTheFieldAddsNoDrop) {
    build({});
    std::size_t lines = logLines().size();
    // Off the collider altogether: a plain miss, nothing to say.
    touch({10, 0, 5});
    EXPECT_EQ(energy(), 0);
    EXPECT_EQ(logLines().size(), lines);

    // On the collider but outside the field's square (a collider larger than the unit square).
    EXPECT_FALSE(ripple->dropPosition(hitAtLocal({0.8f, 0.05f, 0})));
    EXPECT_FALSE(ripple->dropPosition(hitAtLocal({0.9f, 0.05f, 0})));
    ASSERT_EQ(logLines().size(), lines + 1);
    EXPECT_NE(lastLog().find("outside the water"), std::string::npos) << lastLog();
    EXPECT_EQ(energy(), 0);
}

TEST_F(RippleSystemTest, ALostBufferStillsTheWaterWithOneLogLine) {
    build({{"rainDrops", true}});
    ripple->addDrop(texelUv(kMid, kMid));
    frames(2);
    Json none = nullptr;
    ReadContext ctx;
    const Json doc{{"_bufferPrev", none}};  // the reader keeps a reference: not a temporary
    JsonFieldReader r(doc, ctx);
    ripple->fields(r);
    std::uint64_t passes = Graphics::passesRun();
    touch({10, 0, -3});
    frames(3);
    EXPECT_EQ(Graphics::passesRun(), passes);
    int said = 0;
    for (const std::string& l : logLines()) said += l.find("has lost a height buffer") != std::string::npos;
    EXPECT_EQ(said, 1);
    // Enabled again, it has a fresh pair and ripples.
    ripple->gameObject().setActive(false);
    ripple->gameObject().setActive(true);
    frames(2);
    ripple->addDrop(texelUv(kMid, kMid));
    frames(2);
    EXPECT_GT(energy(), 0);
}

TEST_F(RippleSystemTest, WithoutAShaderTheWaterStaysStillAndSaysSoOnce) {
    build({{"waterShader", nullptr}, {"rainDrops", true}});
    std::uint64_t passes = Graphics::passesRun();
    touch({10, 0, -3});
    frames(3);
    EXPECT_EQ(Graphics::passesRun(), passes);
    int said = 0;
    for (const std::string& l : logLines()) said += l.find("has no water shader") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace ovalune
