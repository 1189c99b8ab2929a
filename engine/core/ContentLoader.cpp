#include "engine/core/ContentLoader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace ovalune {

struct PendingRef {
    RefTarget target;
    std::function<bool(Object*)> assign;
    std::string context;
};

// Friend of the object classes: builds straight into their fields, without callbacks.
class ContentBuilder {
public:
    ContentBuilder(const std::string& file, Scene& scene) : file_(file), scene_(scene) {}

    GameObject& build(const Json& j, const std::string& parentPath, Transform* parent, bool isTemplate) {
        // Error prefixes are only built when needed: a big scene has thousands of objects.
        // The object has no path of its own yet: say where it sits.
        auto where = [&] { return file_ + ": " + (parentPath.empty() ? "a root object" : "a child of " + parentPath); };
        if (!j.is_object()) throw ContentError(where() + " must be a JSON object, got " + j.dump());
        std::string name = "GameObject";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) throw ContentError(where() + ": \"name\" must be a string, got " + it->dump());
            name = it->get<std::string>();
        }
        std::string path = parentPath + "/" + name;
        ReadContext ctx;
        ctx.where = joined({file_, ": ", path});
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* keys[] = {"name",  "tag",        "layer",   "active", "position",
                                         "rotation", "scale", "components", "children"};
            if (std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return it.key() == k; }) ==
                std::end(keys))
                ctx.fail("unknown key '" + it.key() +
                         "' (an object has name, tag, layer, active, position, rotation, scale, components, children)");
        }

        GameObject& g = Engine::current().newObject(name, &scene_);
        g.template_ = isTemplate;
        if (parent) g.transform().setParent(parent, false);
        read(j, "tag", g.tag_, ctx);
        read(j, "layer", g.layer_, ctx);
        read(j, "active", g.activeSelf_, ctx);
        Transform& t = g.transform();
        read(j, "position", t.localPosition_, ctx);
        read(j, "rotation", t.localRotation_, ctx);
        read(j, "scale", t.localScale_, ctx);

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) ctx.fail("\"components\" must be an array");
            for (const Json& cj : *it) buildComponent(g, cj, path);
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) ctx.fail("\"children\" must be an array");
            for (const Json& child : *it) build(child, path, &g.transform(), isTemplate);
        }
        return g;
    }

    void resolve() {
        for (PendingRef& p : pending_) {
            Object* o = nullptr;
            std::string shown = p.target.path;
            if (!p.target.templ.empty()) {
                shown = "template " + p.target.templ + (p.target.path.empty() ? "" : "/" + p.target.path);
                if (GameObject* t = scene_.findTemplate(p.target.templ))
                    if (Transform* inner = t->transform().find(p.target.path)) o = &inner->gameObject();
            } else {
                o = ContentLoader::findInScene(scene_, p.target.path);
            }
            if (!o) throw ContentError(p.context + ": no object at '" + shown + "'");
            if (!p.assign(o)) throw ContentError(p.context + ": the object at '" + shown + "' has no " + p.target.typeName);
        }
    }

private:
    // One allocation per prefix instead of one per piece.
    static std::string joined(std::initializer_list<std::string_view> parts) {
        std::size_t n = 0;
        for (std::string_view p : parts) n += p.size();
        std::string s;
        s.reserve(n);
        for (std::string_view p : parts) s += p;
        return s;
    }

    template <class T>
    void read(const Json& j, const char* key, T& value, ReadContext& ctx) {
        auto it = j.find(key);
        if (it == j.end()) return;
        ctx.fieldPath.emplace_back(key);
        FieldCodec<T>::read(*it, value, ctx);
        ctx.fieldPath.pop_back();
    }

    void buildComponent(GameObject& g, const Json& cj, const std::string& path) {
        ReadContext ctx;
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.where = joined({file_, ": ", path});
            ctx.fail("a component must be {\"type\": \"Class\", \"fields\": {...}}, got " + cj.dump());
        }
        std::string type = cj["type"].get<std::string>();
        ctx.where = joined({file_, ": ", path, ": ", type});
        if (type == "Transform") ctx.fail("set the Transform with position, rotation and scale on the object");
        std::unique_ptr<Component> c = ComponentRegistry::create(type);
        if (!c) ctx.fail("unknown component type '" + type + "'");
        for (auto it = cj.begin(); it != cj.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                ctx.fail("unknown key '" + it.key() + "' (a component has type, enabled, fields)");
        if (auto it = cj.find("enabled"); it != cj.end()) {
            if (!it->is_boolean()) ctx.fail("\"enabled\" must be true or false");
            if (!dynamic_cast<Behaviour*>(c.get())) ctx.fail("only behaviours can be disabled");
            c->enabled_ = it->get<bool>();
        }
        Component& comp = g.attach(std::move(c));
        if (auto it = cj.find("fields"); it != cj.end()) {
            if (!it->is_object()) ctx.fail("\"fields\" must be an object");
            ctx.defer = [this](RefTarget t, std::function<bool(Object*)> assign, std::string context) {
                pending_.push_back({std::move(t), std::move(assign), std::move(context)});
            };
            JsonFieldReader r(*it, ctx);
            comp.fields(r);
            r.finish();
        }
    }

    const std::string& file_;
    Scene& scene_;
    std::vector<PendingRef> pending_;
};

void ContentLoader::loadScene(std::string_view text, const std::string& file, Scene& scene) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ContentError(file + ": malformed JSON: " + e.what());
    }
    if (!doc.is_object()) throw ContentError(file + ": a scene must be a JSON object with \"objects\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "templates")
            throw ContentError(file + ": unknown key '" + it.key() + "' (a scene has objects and templates)");
    ContentBuilder b(file, scene);
    if (auto it = doc.find("objects"); it != doc.end()) {
        if (!it->is_array()) throw ContentError(file + ": \"objects\" must be an array");
        for (const Json& o : *it) b.build(o, "", nullptr, false);
    }
    if (auto it = doc.find("templates"); it != doc.end()) {
        if (!it->is_array()) throw ContentError(file + ": \"templates\" must be an array");
        for (const Json& o : *it) {
            GameObject& t = b.build(o, "", nullptr, true);
            auto& roots = scene.roots_;
            roots.erase(std::remove(roots.begin(), roots.end(), &t), roots.end());
            scene.templates_.push_back(&t);
        }
    }
    b.resolve();
}

GameObject* ContentLoader::findInScene(const Scene& scene, std::string_view path) {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : scene.rootObjects()) {
        if (r->name() != first || r->destroyed()) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace ovalune
