// Shader: named shaders from the manifests, and the registry of their CPU passes.
#include "engine/render/Shader.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace ovalune {

// Builds shaders from manifest entries and keeps a registry of their CPU passes, by shader name
// and then index. load checks an entry and takes its pass count from the manifest or, if none is
// declared, from the registry, so those passes must be registered before the shader loads.
// Shader::find also serves names known only to the registry, and the field codec resolves names
// through it.
OVALUNE_REGISTER_ASSET(Shader)

namespace {
// The static is built on first use, so passes can be registered during static initialisation in
// any order. std::less<> lets a string_view be looked up without making a string.
std::map<std::string, std::map<int, ShaderPass>, std::less<>>& passes() {
    static std::map<std::string, std::map<int, ShaderPass>, std::less<>> p;
    return p;
}
// passName returns a reference, so its fallback needs an object that outlives the call.
const std::string kNoName;
}  // namespace

std::shared_ptr<Asset> Shader::load(const std::string& name, const Json& def, const std::filesystem::path&) {
    const std::string what = "shader '" + name + "'";
    if (!def.is_object()) throw ContentError(what + " must be an object");
    for (auto it = def.begin(); it != def.end(); ++it)
        if (it.key() != "passes" && it.key() != "properties")
            throw ContentError(what + ": unknown key '" + it.key() + "' (a shader has passes, properties)");
    std::vector<std::string> names;
    if (def.contains("passes")) {
        const Json& p = def["passes"];
        if (p.is_number_integer() && p.get<long long>() >= 0 && p.get<long long>() <= 64) {
            // A bare count gives passes without names: 3 makes three blank entries, reachable by
            // index.
            names.resize(static_cast<std::size_t>(p.get<long long>()));
        } else if (p.is_array() && std::all_of(p.begin(), p.end(), [](const Json& e) { return e.is_string(); })) {
            for (const Json& e : p) names.push_back(e.get<std::string>());
        } else {
            throw ContentError(what + ": \"passes\" must be a count (0..64) or an array of pass names");
        }
    } else {
        // Not declared: as many as the code registered.
        names.resize(static_cast<std::size_t>(ShaderPasses::count(name)));
    }
    MaterialProperties defaults;
    if (def.contains("properties")) defaults = MaterialProperties::fromJson(def["properties"], what);
    return std::make_shared<Shader>(std::move(names), std::move(defaults));
}

std::shared_ptr<Shader> Shader::find(std::string_view name) {
    // A manifest entry takes precedence; a shader is built here only for a name that has none but
    // does have registered passes.
    if (!Assets::defined(kAssetKind, name) && ShaderPasses::count(name) > 0) {
        auto s = std::make_shared<Shader>(std::vector<std::string>(static_cast<std::size_t>(ShaderPasses::count(name))),
                                          MaterialProperties{});
        s->setName(std::string(name));
        Assets::add(s);
        return s;
    }
    return Assets::get<Shader>(name);
}

void FieldCodec<std::shared_ptr<Shader>>::write(const std::shared_ptr<Shader>& s, Json& out, WriteContext& ctx) {
    // As for every asset: copies of an object keep the very shader.
    if (s && ctx.mode == WriteContext::Mode::Ids) out = Json{{"live", Assets::liveHandle(s)}};
    else out = s ? Json(s->name()) : Json(nullptr);
}

void FieldCodec<std::shared_ptr<Shader>>::read(const Json& j, std::shared_ptr<Shader>& s, ReadContext& ctx) {
    // Null and an empty string both mean that no shader is set, so neither is looked up.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        s = nullptr;
    } else if (j.is_string()) {
        s = Shader::find(j.get<std::string>());  // missing: logged once, the object works without it
    } else if (j.is_object() && j.contains("live") && j["live"].is_number_unsigned()) {
        // The cast yields null when the handle belongs to an asset of another type.
        s = std::dynamic_pointer_cast<Shader>(Assets::fromLiveHandle(j["live"].get<std::uint64_t>()));
    } else {
        failType(j, ctx, "the name of a shader");
    }
}

const std::string& Shader::passName(int pass) const {
    return pass >= 0 && pass < passCount() ? passNames_[static_cast<std::size_t>(pass)] : kNoName;
}

int Shader::findPass(std::string_view name) const {
    for (int i = 0; i < passCount(); ++i)
        if (passNames_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

PixelView PassContext::texture(std::string_view name) const {
    // The main texture comes from the pass's source, even if the material has a texture of that
    // name.
    if (name == Material::kMainTex) return source();
    return PixelView::of(material_.getTexture(name).get());
}

void ShaderPasses::add(std::string shader, int index, ShaderPass pass) {
    if (index < 0) {
        Log::write("ShaderPasses: pass " + std::to_string(index) + " of '" + shader + "' refused: passes count from 0");
        return;
    }
    // Registering the same shader and index again replaces the earlier pass.
    passes()[std::move(shader)][index] = std::move(pass);
}

const ShaderPass* ShaderPasses::find(std::string_view shader, int index) {
    auto s = passes().find(shader);
    if (s == passes().end()) return nullptr;
    auto p = s->second.find(index);
    // An empty pass is reported as missing here, though count() still includes its index.
    return p == s->second.end() || !p->second ? nullptr : &p->second;
}

int ShaderPasses::count(std::string_view shader) {
    auto s = passes().find(shader);
    // The map is sorted, so the last key is the highest index. Passes 0 and 3 give a count of 4,
    // and find returns null for the gaps at 1 and 2.
    return s == passes().end() || s->second.empty() ? 0 : s->second.rbegin()->first + 1;
}

}  // namespace ovalune
