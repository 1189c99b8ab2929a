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

/// Runs the water shader's two passes somewhere other than the CPU: the window's GL renderer
/// installs one, so the height field lives on the graphics card there. Buffers it has drawn
/// into keep stale CPU pixels until download() brings them back.
class RippleBackend {
public:
    virtual ~RippleBackend() = default;
    /// Pass `pass` of the water shader from `source` into `target` with `material`'s values, as
    /// the CPU program does (`_PrevTex` may be `target` itself). False when it cannot: the
    /// caller then runs the CPU pass.
    virtual bool run(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
                     const Material& material, int pass) = 0;
    /// Brings `texture`'s CPU pixels up to date with what run() drew into it (nothing to do when
    /// it drew nothing since).
    virtual void download(RenderTexture& texture) = 0;
    /// Takes `buffer` in as a ripple buffer, shown as water, also while no pass runs on it
    /// (calm water); called every frame, so it must be cheap when nothing changed.
    virtual void adopt(const std::shared_ptr<RenderTexture>& buffer) = 0;
};

/// The work goes through pass 0 (add a drop) and pass 1 (one wave step) of `waterShader`: on the
/// installed RippleBackend when there is one and it can, otherwise through Graphics::blit with
/// the CPU programs of kWaterShader below (the headless path). Both run the same arithmetic on
/// the same 8-bit buffers, so heights agree within the 1/255 rounding.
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

    /// The backend that takes over the passes (null: the CPU). Set and cleared by its owner (the
    /// window), which outlives the engines it serves; not game state, so no engine resets it.
    /// Inline, so the window's layer needs this header only, not the game's library.
    static void useBackend(RippleBackend* backend) { backend_ = backend; }
    static RippleBackend* backend() { return backend_; }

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
    int _touchDrops = 0;      // drops added by touches since enabled
    glm::vec2 _lastDrop{-1};  // where the last touch dropped, in texture coordinates; -1 before any
    // Wave steps in a row that wrote calm water on the CPU. From 2 on both buffers are calm, and
    // the step, which would write calm water again, is skipped until the next drop: a pond nobody
    // touches costs nothing headless. A step on the backend is not read back, so it resets this.
    int _calmSteps = 0;
    // Keyed by shader name: Shader::find hands out one shader per name.
    std::map<std::string, std::shared_ptr<Material>> _shaderMap;
    std::shared_ptr<RenderTexture> _bufferPrev, _bufferCurrent;
    // A touch that lands outside the field is said once, not every frame it is held.
    bool _outsideSaid = false;
    bool _noShaderSaid = false;
    bool _noBufferSaid = false;

    inline static RippleBackend* backend_ = nullptr;

    std::shared_ptr<Material> GetMaterial(const std::shared_ptr<Shader>& shader);
    void UpdateWater();
    /// One pass on the backend, else on the CPU (with the buffers' pixels brought back first).
    void runPass(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
                 const Material& m, int pass);
};

}  // namespace ovalune
