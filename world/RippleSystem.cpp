// RippleSystem: touch and rain drops, then one wave step a frame with the two buffers swapping roles.
#include "world/RippleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MoreFieldCodecs.h"
#include "engine/core/Operations.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(RippleSystem)

namespace {

// The passes work in steps of the 8-bit buffers (1/255 of a full height): a texel read is a whole
// number of steps, the sums and halves of whole numbers are exact in float, and the one rounding
// (to the nearest step, halves to even) comes last. So the result does not hang on how a float
// k / 255 was rounded, and the window's GL programs, which do the same, store the same bytes.
constexpr float kSteps = 255.0f;

// Nearest whole number, halves to even, as nearbyint in the default rounding mode, for |v| < 2^22:
// adding 1.5 * 2^23 leaves no bits below the units, so the float addition itself rounds. Inline,
// where nearbyint is a library call per texel on a baseline x86-64 build.
float roundSteps(float v) {
    constexpr float kShift = 12582912.0f;
    return (v + kShift) - kShift;
}

float stepsOf(const PixelView& v, int x, int y) {
    if (x < 0 || y < 0 || x >= v.width || y >= v.height) return 0;  // the rim stays at rest
    Color c = v.at(x, y);
    return roundSteps(c.r * kSteps) - roundSteps(c.g * kSteps);
}

Color encodeSteps(float steps) {
    float k = std::clamp(roundSteps(steps), -kSteps, kSteps);
    return RippleSystem::encodeHeight(k / kSteps);
}

// Pass 0: a rounded bump of radius "_DropSize" texels at "_MousePos".xy, added to the source.
const ShaderPasses::Registrar dropPass(RippleSystem::kWaterShader, RippleSystem::kDropPass, [](PassContext& p) {
    PixelView src = p.source();
    glm::vec4 at = p.getVector("_MousePos");
    float radius = std::max(p.getFloat("_DropSize"), 0.5f);
    glm::vec2 centre{at.x * p.width(), at.y * p.height()};
    p.forEachPixel([&](int x, int y, glm::vec2) {
        float h = stepsOf(src, x, y);
        float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
        if (d < radius) h += 0.5f * kSteps * (1 + std::cos(3.14159265f * d / radius));
        return encodeSteps(h);
    });
});

// Pass 1: the wave step. "_MainTex" is the newer state, "_PrevTex" the older one (the buffer
// being written); the new height is the neighbours' mean lifted against the older height.
const ShaderPasses::Registrar stepPass(RippleSystem::kWaterShader, RippleSystem::kStepPass, [](PassContext& p) {
    PixelView cur = p.source();
    PixelView prev = p.texture("_PrevTex");
    float keep = std::clamp(p.getFloat("_Damping"), 0.0f, 1.0f);
    p.forEachPixel([&](int x, int y, glm::vec2) {
        float sides = (stepsOf(cur, x - 1, y) + stepsOf(cur, x + 1, y)) + (stepsOf(cur, x, y - 1) + stepsOf(cur, x, y + 1));
        return encodeSteps((sides * 0.5f - stepsOf(prev, x, y)) * keep);
    });
});

}  // namespace

Color RippleSystem::encodeHeight(float h) { return {std::max(h, 0.0f), std::max(-h, 0.0f), 0, 1}; }

void RippleSystem::fields(Fields& f) {
    f("rainDrops", rainDrops);
    f("dropSize", dropSize);
    f("damping", damping);
    f("targetProjector", targetProjector);
    f("waterSize", waterSize);
    f("waterShader", waterShader);
    f("_count", _count);
    f("_touchDrops", _touchDrops);
    f("_lastDrop", _lastDrop);
    f("_calmSteps", _calmSteps);
    f("_shaderMap", _shaderMap);
    f("_bufferPrev", _bufferPrev);
    f("_bufferCurrent", _bufferCurrent);
    f("_outsideSaid", _outsideSaid);
    f("_noShaderSaid", _noShaderSaid);
    f("_noBufferSaid", _noBufferSaid);
}

void RippleSystem::operations(Operations<RippleSystem>& o) { o.on("UpdateWater", &RippleSystem::UpdateWater); }

void RippleSystem::OnEnable() {
    _noBufferSaid = false;
    _touchDrops = 0;
    _lastDrop = glm::vec2(-1);
    // RenderTexture brings a side outside its range back with its own log line.
    _bufferPrev = std::make_shared<RenderTexture>(waterSize, waterSize, 0);
    _bufferCurrent = std::make_shared<RenderTexture>(waterSize, waterSize, 0);
    _bufferPrev->create();
    _bufferCurrent->create();
    if (Renderer* r = getComponent<Renderer>())
        if (std::shared_ptr<Material> m = r->material()) m->setTexture(Material::kMainTex, _bufferCurrent);
    if (Projector* p = targetProjector.get())
        if (p->material) p->material->setTexture("_ShadowTex", _bufferCurrent);
}

void RippleSystem::Start() {
    if (_bufferPrev) _bufferPrev->clear(Color::black());
    if (_bufferCurrent) _bufferCurrent->clear(Color::black());
    _calmSteps = _bufferPrev && _bufferCurrent ? 2 : 0;
}

std::shared_ptr<Material> RippleSystem::GetMaterial(const std::shared_ptr<Shader>& shader) {
    if (!shader) return nullptr;
    std::shared_ptr<Material>& m = _shaderMap[shader->name()];
    if (!m) {
        m = std::make_shared<Material>(shader);
        m->setName(shader->name());
    }
    return m;
}

void RippleSystem::Update() {
    damping = std::clamp(damping, 0.0f, 1.0f);
    std::shared_ptr<Material> m = GetMaterial(waterShader);
    if (!m) {
        if (!_noShaderSaid) Log::write("RippleSystem on '" + gameObject().name() + "' has no water shader: the water stays still");
        _noShaderSaid = true;
        return;
    }
    m->setFloat("_DropSize", dropSize);
    m->setFloat("_Damping", damping);
    if (!_bufferCurrent || !_bufferPrev) {
        if (!_noBufferSaid)
            Log::write("RippleSystem on '" + gameObject().name() +
                       "' has lost a height buffer: the water stays still until it is enabled again");
        _noBufferSaid = true;
        return;
    }
    if (RippleBackend* b = backend()) {
        b->adopt(_bufferCurrent);
        b->adopt(_bufferPrev);
    }

    if (Input::getMouseButton(0)) {
        Camera* cam = Camera::main();
        Collider* own = getComponent<Collider>();
        if (cam && own)
            if (std::optional<RaycastHit> hit = own->raycast(cam->screenPointToRay(Input::mousePosition())))
                if (std::optional<glm::vec2> uv = dropPosition(*hit)) addDrop(*uv);
    } else {
        _outsideSaid = false;
    }
    if (rainDrops) {
        m->setVector("_MousePos", glm::vec4(Random::onUnitSphere(), 0));
        runPass(_bufferCurrent, _bufferCurrent, *m, kDropPass);
    }
    UpdateWater();
}

std::optional<glm::vec2> RippleSystem::dropPosition(const RaycastHit& hit) {
    glm::vec2 uv;
    if (dynamic_cast<MeshCollider*>(hit.collider.get())) {
        uv = hit.textureCoord;
    } else {
        // Into the collider's own space: a unit square there spans the whole field.
        const Transform& t = hit.collider ? hit.collider->transform() : transform();
        glm::vec3 local = glm::vec3(t.worldToLocalMatrix() * glm::vec4(hit.point, 1));
        uv = glm::vec2(local.x, local.z) + 0.5f;
    }
    if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1 || !std::isfinite(uv.x) || !std::isfinite(uv.y)) {
        if (!_outsideSaid)
            Log::write("RippleSystem on '" + gameObject().name() + "': a touch at (" + std::to_string(uv.x) + ", " +
                       std::to_string(uv.y) + ") lies outside the water, no drop");
        _outsideSaid = true;
        return std::nullopt;
    }
    return uv;
}

void RippleSystem::addDrop(glm::vec2 uv) {
    std::shared_ptr<Material> m = GetMaterial(waterShader);
    if (!m || !_bufferCurrent) return;
    m->setFloat("_DropSize", dropSize);
    m->setVector("_MousePos", glm::vec4(uv, 0, 0));
    runPass(_bufferCurrent, _bufferCurrent, *m, kDropPass);
    ++_touchDrops;
    _lastDrop = uv;
}

void RippleSystem::UpdateWater() {
    std::shared_ptr<Material> m = GetMaterial(waterShader);
    if (!m || !_bufferCurrent || !_bufferPrev) return;
    bool even = _count % 2 == 0;
    const std::shared_ptr<RenderTexture>& source = even ? _bufferCurrent : _bufferPrev;
    const std::shared_ptr<RenderTexture>& target = even ? _bufferPrev : _bufferCurrent;
    ++_count;
    m->setTexture("_PrevTex", target);
    if (_calmSteps >= 2) return;  // calm steps to calm: the roles swap, nothing to work out
    runPass(source, target, *m, kStepPass);
}

void RippleSystem::runPass(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
                           const Material& m, int pass) {
    if (!source || !target) return;
    RippleBackend* b = backend();
    if (b && b->run(source, target, m, pass)) {
        _calmSteps = 0;
        return;
    }
    if (b) {
        // The CPU pass reads both buffers: whatever the backend drew into them comes back first.
        b->download(*source);
        b->download(*target);
    }
    Graphics::blit(source.get(), target.get(), m, pass);
    if (pass != kStepPass) {
        _calmSteps = 0;
        return;
    }
    const std::vector<Color>& px = target->pixels();
    bool calm = std::all_of(px.begin(), px.end(), [](const Color& c) { return c.r == 0 && c.g == 0; });
    _calmSteps = calm ? _calmSteps + 1 : 0;
}

float RippleSystem::heightAt(int x, int y) const {
    const std::shared_ptr<RenderTexture>& b = newest();
    if (!b || x < 0 || y < 0 || x >= b->width() || y >= b->height()) return 0;
    if (RippleBackend* gpu = backend()) gpu->download(*b);
    return decodeHeight(b->getPixel(x, y));
}

void RippleSystem::OnDestroy() {
    if (Renderer* r = getComponent<Renderer>())
        if (r->isInstance(0)) r->setSharedMaterial(nullptr);
    if (Projector* p = targetProjector.get())
        if (p->material && p->material->getTexture("_ShadowTex") == _bufferCurrent) p->material->setTexture("_ShadowTex", nullptr);
    _bufferPrev.reset();
    _bufferCurrent.reset();
    _shaderMap.clear();
}

}  // namespace ovalune
