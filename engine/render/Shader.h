// Shader: a named effect with numbered passes. Each pass is a CPU program over pixel buffers,
// registered in code under the shader's name (ShaderPasses); Graphics::blit runs it.
//
// Manifest entry (section "shaders"):
//   "Hidden/Ripple": { "passes": ["AddDrop", "Advance"], "properties": { "_Damping": 0.99 } }
// "passes" may also be a count; "properties" (written as in materials) are the defaults new
// materials start from. A shader missing from the manifests but with passes registered in code
// is still found by Shader::find.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace ovalune {

class Shader : public Asset {
public:
    static constexpr const char* kAssetKind = "shaders";
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def,
                                       const std::filesystem::path& contentDir);

    /// The manifest's shader of that name, else one made from the passes registered in code under
    /// it; nullptr (one log line per name) when there is neither.
    static std::shared_ptr<Shader> find(std::string_view name);

    Shader() = default;
    Shader(std::vector<std::string> passNames, MaterialProperties defaults)
        : passNames_(std::move(passNames)), defaults_(std::move(defaults)) {}

    int passCount() const { return static_cast<int>(passNames_.size()); }
    /// "" when out of range.
    const std::string& passName(int pass) const;
    /// Index of the pass of that name, -1 when none.
    int findPass(std::string_view name) const;
    const MaterialProperties& defaults() const { return defaults_; }

private:
    std::vector<std::string> passNames_;
    MaterialProperties defaults_;
};

/// Shader fields in content name a shader as Shader::find does, so one whose passes exist only in
/// code needs no manifest entry.
template <>
struct FieldCodec<std::shared_ptr<Shader>> {
    static void write(const std::shared_ptr<Shader>& s, Json& out, WriteContext& ctx);
    static void read(const Json& j, std::shared_ptr<Shader>& s, ReadContext& ctx);
    static const char* typeName() { return Shader::kAssetKind; }
};

/// What one pass of a blit sees: the material's values, the source as "_MainTex", and the
/// destination's pixels to write. Every texture read sees the content from before the pass, so a
/// pass may read the destination (as the source or as a property) while writing it.
class PassContext {
public:
    PassContext(const Material& material, const Texture* source, int width, int height, std::vector<Color>& out)
        : material_(material), source_(source), width_(width), height_(height), out_(out) {}

    const Material& material() const { return material_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The blit's source (empty when it has none).
    PixelView source() const { return PixelView::of(source_); }
    /// A texture property's pixels; "_MainTex" is the source. Empty when unset or without pixels.
    PixelView texture(std::string_view name) const;
    float getFloat(std::string_view name) const { return material_.getFloat(name); }
    glm::vec4 getVector(std::string_view name) const { return material_.getVector(name); }
    Color getColor(std::string_view name) const { return material_.getColor(name); }

    /// Centre of destination pixel (x, y) in normalised coordinates.
    glm::vec2 uv(int x, int y) const { return {(x + 0.5f) / width_, (y + 0.5f) / height_}; }
    /// A destination pixel; it holds the destination's old content until written. (0,0) is bottom-left.
    Color& out(int x, int y) { return out_[static_cast<std::size_t>(y) * width_ + x]; }
    /// Runs `shade(x, y, uv) -> Color` for every destination pixel, as a fragment program does.
    template <class F>
    void forEachPixel(F&& shade) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) out(x, y) = shade(x, y, uv(x, y));
    }

private:
    const Material& material_;
    const Texture* source_;
    int width_, height_;
    std::vector<Color>& out_;
};

using ShaderPass = std::function<void(PassContext&)>;

/// The CPU programs of every shader's passes, by shader name and pass index. Passes are code:
/// they stay registered for the whole run (register them from a static initialiser).
class ShaderPasses {
public:
    /// Registers (or replaces) pass `index` of the shader named `shader`.
    static void add(std::string shader, int index, ShaderPass pass);
    /// Null when that pass has no program.
    static const ShaderPass* find(std::string_view shader, int index);
    /// Highest registered index + 1; 0 when the shader has none.
    static int count(std::string_view shader);

    struct Registrar {
        Registrar(const char* shader, int index, ShaderPass pass) { ShaderPasses::add(shader, index, std::move(pass)); }
    };
};

}  // namespace ovalune
