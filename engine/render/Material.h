// Material: a shader and the values of its named properties (floats, vectors and colours,
// textures). Renderers share materials from content; a renderer's material() is its own copy.
//
// Manifest entry (section "materials"):
//   "Water": { "shader": "Hidden/Ripple", "color": [1, 1, 1, 1], "mainTexture": "water",
//              "properties": { "_Damping": 0.99, "_MousePos": [0, 0, 0, 0], "_Tint": "#80C0FF" } }
// A property value is a float when a number, a vector when an array of 4 numbers, a colour when
// "#RRGGBB(AA)", a texture (by name) when any other string, and no texture when null.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Mathf.h"
#include "engine/render/Texture.h"

namespace ovalune {

class Shader;

/// Named property values by kind. Colours and vectors share one table, as they do on the GPU:
/// a colour set is read back as a vector and the other way round.
struct MaterialProperties {
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, glm::vec4, std::less<>> vectors;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;

    bool has(std::string_view name) const;
    /// Adds the entries of `other` that this one lacks.
    void fillFrom(const MaterialProperties& other);
    /// Reads {"name": value, ...} as described at the top; throws ContentError starting with `what`.
    static MaterialProperties fromJson(const Json& j, const std::string& what);
};

class Material : public Asset {
public:
    static constexpr const char* kAssetKind = "materials";
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def,
                                       const std::filesystem::path& contentDir);

    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTex = "_MainTex";

    Material() = default;
    /// Starts from the shader's property defaults.
    explicit Material(std::shared_ptr<Shader> shader);
    /// Same shader, same values, same name (the caller renames instances).
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    /// Keeps the values set so far and takes the new shader's defaults for the rest.
    void setShader(std::shared_ptr<Shader> shader);
    /// The shader's pass count; 0 without a shader.
    int passCount() const;

    /// True when a value of any kind is set under `name`.
    bool hasProperty(std::string_view name) const { return props_.has(name); }
    void setFloat(std::string_view name, float v);
    /// 0 when not set.
    float getFloat(std::string_view name) const;
    /// Stored as a float, as the GPU keeps it.
    void setInt(std::string_view name, int v) { setFloat(name, static_cast<float>(v)); }
    int getInt(std::string_view name) const { return static_cast<int>(getFloat(name)); }
    void setVector(std::string_view name, glm::vec4 v);
    /// Zero when not set.
    glm::vec4 getVector(std::string_view name) const;
    void setColor(std::string_view name, Color c);
    /// Transparent black when not set.
    Color getColor(std::string_view name) const;
    void setTexture(std::string_view name, std::shared_ptr<Texture> t);
    /// Null when not set.
    std::shared_ptr<Texture> getTexture(std::string_view name) const;

    /// The "_Color" property.
    Color color() const { return getColor(kColor); }
    void setColor(Color c) { setColor(kColor, c); }
    /// The "_MainTex" property.
    std::shared_ptr<Texture> mainTexture() const { return getTexture(kMainTex); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture(kMainTex, std::move(t)); }

    /// Takes every property value of `other`; the shader stays.
    void copyPropertiesFromMaterial(const Material& other);
    const MaterialProperties& properties() const { return props_; }
    /// Counts up on every change (the front end re-reads a changed material).
    std::uint64_t version() const { return version_; }

private:
    std::shared_ptr<Shader> shader_;
    MaterialProperties props_;
    std::uint64_t version_ = 0;
};

}  // namespace ovalune
