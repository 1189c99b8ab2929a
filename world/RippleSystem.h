// RippleSystem: a water surface that ripples where it is touched (and, if asked, in the rain),
// kept as a height field in two square render textures advanced one wave step per frame.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace ovalune {

struct RaycastHit;

/// The work goes through Graphics::blit with pass 0 (add a drop) and pass 1 (one wave step) of
/// `waterShader`. The CPU programs of kWaterShader below are the headless path the tests read;
/// the window's GL renderer takes over those two passes under the same shader name and property
/// names, so nothing here changes when the step moves onto the graphics card.
///
/// Height is signed but the default render texture format holds 0..1 per channel, so a texel
/// keeps the height above rest in red and below rest in green: a cleared (black) buffer is calm
/// water. heightAt() reads it back.
class RippleSystem : public Behaviour {
    OVALUNE_COMPONENT(RippleSystem)
public:
    static constexpr const char* kWaterShader = "Hidden/Ripple";
    static constexpr int kDropPass = 0;
    static constexpr int kStepPass = 1;

    void fields(Fields& f) override;
    static void operations(Operations<RippleSystem>& o);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Where on the water (texture coordinates) a hit on the own collider drops: the mesh's uv
    /// on a mesh collider, else the hit's local (x, z) plus one half, so a unit-square collider
    /// maps onto the whole field. Empty (one log line per touch) when that lies outside 0..1.
    std::optional<glm::vec2> dropPosition(const RaycastHit& hit);
    /// Pass 0 at `uv` on the current buffer.
    void addDrop(glm::vec2 uv);

    /// Height of texel (x, y) of the newest buffer; 0 outside the field or before it exists.
    float heightAt(int x, int y) const;
    /// The buffer holding the newest state (the one written by the last wave step).
    const std::shared_ptr<RenderTexture>& newest() const { return _count % 2 ? _bufferPrev : _bufferCurrent; }

    /// Encodes and decodes a height as the buffers keep it.
    static Color encodeHeight(float h);
    static float decodeHeight(Color c) { return c.r - c.g; }

private:
    bool rainDrops = false;
    float dropSize = 1;   // drop radius, in texels
    float damping = 1;    // share of each wave step's height kept, 0..1
    Ref<Projector> targetProjector;
    int waterSize = 128;
    std::shared_ptr<Shader> waterShader;

    int _count = 0;
    // Keyed by shader name: Shader::find hands out one shader per name.
    std::map<std::string, std::shared_ptr<Material>> _shaderMap;
    std::shared_ptr<RenderTexture> _bufferPrev, _bufferCurrent;
    // A touch that lands outside the field is said once, not every frame it is held.
    bool _outsideSaid = false;
    bool _noShaderSaid = false;

    std::shared_ptr<Material> GetMaterial(const std::shared_ptr<Shader>& shader);
    void UpdateWater();
};

}  // namespace ovalune
