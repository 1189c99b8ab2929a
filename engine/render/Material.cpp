// Material: shader property values, from the manifests or made at run time.
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/render/Shader.h"

namespace ovalune {

// Builds materials from manifest entries and keeps their values in three tables: floats, vectors
// and textures. Precedence rests on fillFrom, which adds missing names and never overwrites, so
// values already set win over a shader's defaults. Malformed manifest values throw ContentError,
// while getters answer an unknown name with zero or null. The setters raise version_ even when the
// new value equals the old one.
OVALUNE_REGISTER_ASSET(Material)

bool MaterialProperties::has(std::string_view name) const {
    // The tables are independent: one name may hold a float and a vector at the same time, and
    // either is enough here.
    return floats.find(name) != floats.end() || vectors.find(name) != vectors.end() ||
           textures.find(name) != textures.end();
}

void MaterialProperties::fillFrom(const MaterialProperties& other) {
    for (auto& [k, v] : other.floats) floats.try_emplace(k, v);
    for (auto& [k, v] : other.vectors) vectors.try_emplace(k, v);
    for (auto& [k, v] : other.textures) textures.try_emplace(k, v);
}

MaterialProperties MaterialProperties::fromJson(const Json& j, const std::string& what) {
    if (!j.is_object()) throw ContentError(what + ": \"properties\" must be an object of name: value");
    MaterialProperties p;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        const Json& v = *it;
        if (v.is_number()) {
            p.floats[name] = v.get<float>();
        } else if (v.is_array()) {
            if (v.size() != 4 || !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); }))
                throw ContentError(what + ": property '" + name + "' must be a number, an array of 4 numbers, " +
                                   "a \"#RRGGBB(AA)\" colour or a texture name");
            p.vectors[name] = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        } else if (v.is_string() && v.get<std::string>().starts_with("#")) {
            // The leading # is tested before the texture case, so a texture whose name starts with
            // # cannot be given as a property.
            ReadContext ctx;
            ctx.where = what;
            ctx.fieldPath = {"properties", name};
            Color c;
            FieldCodec<Color>::read(v, c, ctx);
            p.vectors[name] = {c.r, c.g, c.b, c.a};
        } else if (v.is_string()) {
            // A missing texture is logged by the asset store; the property reads as no texture.
            p.textures[name] = Assets::get<Texture>(v.get<std::string>());
        } else if (v.is_null()) {
            // The null is stored, not skipped: the name then counts as set, and fillFrom will not
            // put the shader's default texture in its place.
            p.textures[name] = nullptr;
        } else {
            throw ContentError(what + ": property '" + name + "' has a value of an unknown kind: " + v.dump());
        }
    }
    return p;
}

std::shared_ptr<Asset> Material::load(const std::string& name, const Json& def, const std::filesystem::path&) {
    const std::string what = "material '" + name + "'";
    if (!def.is_object()) throw ContentError(what + " must be an object");
    // Refusing unknown keys makes a misspelt one stop the load instead of being ignored.
    for (auto it = def.begin(); it != def.end(); ++it)
        if (it.key() != "shader" && it.key() != "color" && it.key() != "mainTexture" && it.key() != "properties")
            throw ContentError(what + ": unknown key '" + it.key() +
                               "' (a material has shader, color, mainTexture, properties)");
    std::shared_ptr<Shader> shader;
    if (def.contains("shader")) {
        if (!def["shader"].is_string()) throw ContentError(what + ": \"shader\" must be a shader name");
        shader = Shader::find(def["shader"].get<std::string>());  // missing: logged, the material works without
    }
    auto m = std::make_shared<Material>(shader);
    if (def.contains("properties")) {
        // The manifest's values are the base and the shader's defaults, already in props_, only
        // fill the gaps. With a default of 0.5 and a manifest value of 0.99 under one name, p
        // keeps 0.99; filling the other way round would keep 0.5.
        MaterialProperties p = MaterialProperties::fromJson(def["properties"], what);
        p.fillFrom(m->props_);
        m->props_ = std::move(p);
    }
    // Comes after the properties, so "color" replaces a "_Color" given there; "mainTexture" does
    // the same for "_MainTex".
    if (def.contains("color")) {
        ReadContext ctx;
        ctx.where = what;
        ctx.fieldPath = {"color"};
        Color c;
        FieldCodec<Color>::read(def["color"], c, ctx);
        m->setColor(c);
    }
    if (def.contains("mainTexture")) {
        const Json& t = def["mainTexture"];
        if (!t.is_string() && !t.is_null()) throw ContentError(what + ": \"mainTexture\" must be a texture name");
        m->setMainTexture(t.is_null() ? nullptr : Assets::get<Texture>(t.get<std::string>()));
    }
    return m;
}

Material::Material(std::shared_ptr<Shader> shader) { setShader(std::move(shader)); }

void Material::setShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
    // Defaults taken from a former shader count as set values too, so they stay in force where the
    // new shader has the same names.
    if (shader_) props_.fillFrom(shader_->defaults());
    ++version_;
}

int Material::passCount() const { return shader_ ? shader_->passCount() : 0; }

void Material::setFloat(std::string_view name, float v) {
    auto it = props_.floats.find(name);
    // The lookup works on the string_view directly; a std::string is built only when the name is
    // new.
    if (it == props_.floats.end()) props_.floats.emplace(std::string(name), v);
    else it->second = v;
    ++version_;
}

float Material::getFloat(std::string_view name) const {
    auto it = props_.floats.find(name);
    return it == props_.floats.end() ? 0.0f : it->second;
}

void Material::setVector(std::string_view name, glm::vec4 v) {
    auto it = props_.vectors.find(name);
    if (it == props_.vectors.end()) props_.vectors.emplace(std::string(name), v);
    else it->second = v;
    ++version_;
}

glm::vec4 Material::getVector(std::string_view name) const {
    auto it = props_.vectors.find(name);
    return it == props_.vectors.end() ? glm::vec4(0) : it->second;
}

void Material::setColor(std::string_view name, Color c) { setVector(name, {c.r, c.g, c.b, c.a}); }

Color Material::getColor(std::string_view name) const {
    glm::vec4 v = getVector(name);
    return {v.x, v.y, v.z, v.w};
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> t) {
    auto it = props_.textures.find(name);
    if (it == props_.textures.end()) props_.textures.emplace(std::string(name), std::move(t));
    else it->second = std::move(t);
    ++version_;
}

std::shared_ptr<Texture> Material::getTexture(std::string_view name) const {
    // Null is the answer both for a name that is not set and for one stored as null; hasProperty
    // tells them apart.
    auto it = props_.textures.find(name);
    return it == props_.textures.end() ? nullptr : it->second;
}

void Material::copyPropertiesFromMaterial(const Material& other) {
    // Replaces instead of merging: names that `other` lacks disappear, this shader's defaults
    // among them. The texture pointers are shared, not cloned.
    props_ = other.props_;
    ++version_;
}

}  // namespace ovalune
