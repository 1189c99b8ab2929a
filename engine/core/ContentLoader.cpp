#include "engine/core/ContentLoader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/io/BoundedJson.h"

namespace ovalune {

namespace {

// How deeply content may nest. Objects are built recursively (and a deep file costs memory with the
// square of its depth in paths), so a file past these is a content error, not a crash.
constexpr int kMaxObjectDepth = 256;  // objects in objects, across includes and templates
constexpr int kMaxValueDepth = 64;    // arrays and objects in one field value
// Each object level takes two levels of JSON (the object and its children list), an override of a
// child two more; a document deeper than this is refused while it is parsed.
constexpr std::size_t kMaxJsonDepth = 2 * kMaxObjectDepth + kMaxValueDepth + 16;

/// One place a file's objects are built from: the scene file itself or one include of it.
struct Source {
    std::string label;          // how errors name the file, with the files that include it
    std::filesystem::path dir;  // includes are relative to it
    std::string base;           // the include point: "~/" resolves from here ("" = the roots)
    int depth = 0;              // object levels above the include point
};

struct TemplateDef {
    std::string name;
    const Json* json;
    Source source;  // where it is written: its includes and "~/" references resolve from there
};

struct PendingRef {
    RefTarget target;
    std::function<bool(Object*)> assign;
    std::string context;
    std::string written;  // the reference as the content wrote it, when that differs from the target
};

/// An instance being built: {"template": T, "path": P} inside it names its own objects.
struct InstanceFrame {
    std::string templ;
    std::string path;
};

constexpr std::size_t kMaxShownPath = 160;

/// An object path as an error shows it: its first and last steps when it is long.
std::string cutPath(const std::string& path) {
    constexpr std::size_t kKeep = 70;
    if (path.size() <= kMaxShownPath) return path;
    std::size_t head = path.find('/', kKeep), tail = path.rfind('/', path.size() - kKeep);
    if (head == std::string::npos || tail == std::string::npos || tail <= head) head = tail = kKeep;
    return path.substr(0, head) + "/..." + path.substr(tail);
}

std::string shownAt(const std::string& parentPath) {
    return parentPath.empty() ? "the roots" : cutPath(parentPath);
}

/// `j` as compact JSON text, cut after about 80 characters: errors quote content, and an element in
/// the wrong place may be a huge subtree.
void appendExcerpt(const Json& j, std::string& out, std::size_t budget) {
    if (out.size() > budget) return;
    if (j.is_array() || j.is_object()) {
        const bool array = j.is_array();
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= budget; ++it, first = false) {
            if (!first) out += ',';
            if (!array) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
            appendExcerpt(*it, out, budget);
        }
        out += array ? ']' : '}';
    } else if (j.is_string()) {
        // `replace`: the cut may split a character.
        Json cut = j.get_ref<const std::string&>().substr(0, budget);
        out += cut.dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
        out += j.dump();
    }
}

std::string excerpt(const Json& j) {
    constexpr std::size_t kMax = 80;
    std::string out;
    appendExcerpt(j, out, kMax);
    if (out.size() > kMax) out = out.substr(0, kMax - 3) + "...";
    return out;
}

/// How deeply arrays and objects nest in `j` (0 for a number or a string), counted up to `limit` + 1.
int valueDepth(const Json& j, int limit) {
    if (!j.is_structured()) return 0;
    int deepest = 0;
    if (limit > 0)
        for (const Json& e : j) {
            deepest = std::max(deepest, valueDepth(e, limit - 1));
            if (deepest >= limit) break;
        }
    return deepest + 1;
}

/// A scene document, or a ContentError naming `label`.
Json parseContent(std::string_view text, const std::string& label) {
    Json doc;
    std::string error;
    switch (parseJsonBounded(text, kMaxJsonDepth, doc, error)) {
        case JsonParse::Ok:
            return doc;
        case JsonParse::TooDeep:
            throw ContentError(label + ": " + error + " (objects nest at most " +
                               std::to_string(kMaxObjectDepth) + " levels deep, values " +
                               std::to_string(kMaxValueDepth) + ")");
        case JsonParse::Malformed:
            break;
    }
    throw ContentError(label + ": malformed JSON: " + error);
}

std::string tooDeepObjects(const std::string& label, const std::string& path) {
    return label + ": " + cutPath(path) + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) +
           " levels";
}

const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};

bool isObjectKey(const std::string& k) {
    return std::find_if(std::begin(kObjectKeys), std::end(kObjectKeys), [&](const char* o) { return k == o; }) !=
           std::end(kObjectKeys);
}

bool isInclude(const Json& j) { return j.is_object() && j.contains("include"); }

/// The name an element of an objects list will have: its own, or its template's.
std::string elementName(const Json& j) {
    if (auto it = j.find("name"); it != j.end() && it->is_string()) return it->get<std::string>();
    if (auto it = j.find("template"); it != j.end() && it->is_string()) return it->get<std::string>();
    return "GameObject";
}

}  // namespace

// Friend of the object classes: builds straight into their fields, without callbacks.
class ContentBuilder {
public:
    explicit ContentBuilder(Scene& scene) : scene_(scene) {}

    void load(std::string_view text, const std::string& file, const std::filesystem::path& includeDir) {
        Source root{file, includeDir, ""};
        std::string key = std::filesystem::path(file).lexically_normal().string();
        Json& doc = docs_[key];
        doc = parseContent(text, file);
        // First every file and template, so an object may use a template of a file included later.
        includeStack_.push_back(key);
        open(doc, root);
        includeStack_.pop_back();

        if (auto it = doc.find("objects"); it != doc.end()) buildList(*it, "", nullptr, false, root);
        for (std::size_t i = 0; i < templates_.size(); ++i) {
            const TemplateDef& def = templates_[i];
            prototype_ = def.name;
            GameObject& t = build(*def.json, "", nullptr, true, def.source);
            prototype_.clear();
            auto& roots = scene_.roots_;
            roots.erase(std::remove(roots.begin(), roots.end(), &t), roots.end());
            scene_.templates_.push_back(&t);
        }
        resolve();
    }

private:
    // ---------------------------------------------------------------- files and templates

    /// Checks a document's form, registers its templates and opens the files it includes.
    void open(const Json& doc, const Source& src) {
        if (!doc.is_object()) throw ContentError(src.label + ": a scene must be a JSON object with \"objects\"");
        // "comment": a note for the people editing the file (JSON has no comments), not read.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates" && it.key() != "comment")
                throw ContentError(src.label + ": unknown key '" + it.key() +
                                   "' (a scene has objects, templates and a comment)");
        auto objects = doc.find("objects");
        if (objects != doc.end() && !objects->is_array())
            throw ContentError(src.label + ": \"objects\" must be an array");
        auto templates = doc.find("templates");
        if (templates != doc.end()) {
            if (!templates->is_array()) throw ContentError(src.label + ": \"templates\" must be an array");
            for (const Json& t : *templates) {
                if (!t.is_object() || isInclude(t)) continue;  // the build says what is wrong with it
                std::string name = elementName(t);
                auto known = templateIndex_.find(name);
                if (known == templateIndex_.end()) {
                    templateIndex_[name] = templates_.size();
                    templates_.push_back({name, &t, src});
                } else if (templates_[known->second].json != &t) {
                    throw ContentError(src.label + ": the template '" + name + "' is also defined in " +
                                       templates_[known->second].source.label + " (give one of them another name)");
                }
            }
        }
        if (objects != doc.end()) scanList(*objects, src.base, src, src.depth + 1);
        if (templates != doc.end())
            for (const Json& t : *templates)
                if (t.is_object() && !isInclude(t)) scanObject(t, "", src, 1);
    }

    /// `depth`: the object level of the list's elements (1 for the roots). The build counts levels
    /// exactly; this bound keeps a long chain of includes from recursing without end.
    void scanList(const Json& list, const std::string& parentPath, const Source& src, int depth) {
        if (!list.is_array()) return;
        for (const Json& e : list) {
            if (isInclude(e)) {
                include(e, parentPath, src, true, depth - 1);
                includeStack_.pop_back();
            } else if (e.is_object()) {
                scanObject(e, parentPath, src, depth);
            }
        }
    }

    void scanObject(const Json& e, const std::string& parentPath, const Source& src, int depth) {
        std::string path = parentPath + "/" + elementName(e);
        if (depth > kMaxObjectDepth) throw ContentError(tooDeepObjects(src.label, path));
        if (auto c = e.find("children"); c != e.end()) scanList(*c, path, src, depth + 1);
        if (auto o = e.find("overrides"); o != e.end() && o->is_object())
            for (auto it = o->begin(); it != o->end(); ++it)
                if (it->is_object())
                    if (auto c = it->find("children"); c != it->end())
                        scanList(*c, path + "/" + it.key(), src, depth + 2);
    }

    /// The document an include element names and the Source its objects are built with. While
    /// scanning (`opening`), reads and checks the file and leaves it on the include stack.
    std::pair<const Json*, Source> include(const Json& e, const std::string& parentPath, const Source& src,
                                           bool opening, int depth = 0) {
        auto it = e.find("include");
        auto ov = e.find("overrides");
        if (!it->is_string() || e.size() != (ov == e.end() ? 1u : 2u) || (ov != e.end() && !ov->is_object()))
            throw ContentError(src.label + ": " + shownAt(parentPath) +
                               ": an include is {\"include\": \"relative/path.json\"}, optionally with "
                               "\"overrides\": {\"Object/Path\": {...}}, got " + excerpt(e));
        std::string written = it->get<std::string>();
        std::filesystem::path target = (src.dir / written).lexically_normal();
        std::string key = target.string();
        Source child{key + " (included by " + src.label + " at " + shownAt(parentPath) + ")", target.parent_path(),
                     parentPath, depth};
        auto known = docs_.find(key);
        if (!opening) {
            if (known == docs_.end()) throw ContentError(src.label + ": " + shownAt(parentPath) + ": include \"" + written + "\": " + key + " was not read");
            return {&known->second, std::move(child)};
        }

        std::string at = src.label + ": " + shownAt(parentPath) + ": include \"" + written + "\": ";
        if (std::find(includeStack_.begin(), includeStack_.end(), key) != includeStack_.end()) {
            std::string circle;
            for (auto s = std::find(includeStack_.begin(), includeStack_.end(), key); s != includeStack_.end(); ++s)
                circle += *s + " -> ";
            throw ContentError(at + "the includes go in a circle: " + circle + key);
        }
        if (known == docs_.end()) {
            std::ifstream in(target, std::ios::binary);
            if (!in) throw ContentError(at + key + " is missing or unreadable");
            std::stringstream ss;
            ss << in.rdbuf();
            known = docs_.emplace(key, parseContent(ss.str(), child.label)).first;
        }
        includeStack_.push_back(key);
        open(known->second, child);
        return {&known->second, std::move(child)};
    }

    /// A copy of the instance's template with the instance's overrides applied.
    Json expand(const Json& inst, const std::string& where) {
        const Json& tj = inst["template"];
        if (!tj.is_string()) throw ContentError(where + ": \"template\" must name a template, got " + excerpt(tj));
        std::string name = tj.get<std::string>();
        auto known = templateIndex_.find(name);
        if (known == templateIndex_.end()) {
            std::string names;
            for (const TemplateDef& d : templates_) names += (names.empty() ? "" : ", ") + d.name;
            throw ContentError(where + ": no template '" + name + "' (the scene's templates: " +
                               (names.empty() ? "none" : names) + ")");
        }
        if (std::find(expanding_.begin(), expanding_.end(), name) != expanding_.end())
            throw ContentError(where + ": the template '" + name + "' contains an instance of itself");
        const TemplateDef& def = templates_[known->second];
        Json out = *def.json;
        anchorIncludes(out, def.source.dir);
        applyOverrides(out, inst, false, where + ": instance of '" + name + "'", true);
        return out;
    }

    /// Includes in a template's body stay relative to the template's file wherever it is used.
    static void anchorIncludes(Json& node, const std::filesystem::path& dir) {
        if (!node.is_object()) return;
        if (auto c = node.find("children"); c != node.end() && c->is_array()) {
            for (Json& e : *c) {
                if (isInclude(e) && e["include"].is_string())
                    e["include"] = (dir / e["include"].get<std::string>()).lexically_normal().string();
                else
                    anchorIncludes(e, dir);
            }
        }
        if (auto o = node.find("overrides"); o != node.end() && o->is_object())
            for (Json& e : *o) anchorIncludes(e, dir);
    }

    /// Applies an instance's (or one override entry's) keys to `node`. `deferred`: the node is
    /// itself an instance or an override entry, so field values go into its "fields" map and are
    /// applied when that instance is expanded.
    void applyOverrides(Json& node, const Json& ov, bool deferred, const std::string& where, bool root = false) {
        if (!ov.is_object()) throw ContentError(where + ": an override must be an object, got " + excerpt(ov));
        // What the override lands on was written by hand too: a key of the wrong kind there is a content
        // error like any other, not a JSON library exception without a file.
        if (!node.is_null() && !node.is_object())
            throw ContentError(where + ": an override must be an object, got " + excerpt(node));
        auto mapOrNull = [&](Json& j, const std::string& what) -> Json& {
            if (!j.is_null() && !j.is_object())
                throw ContentError(where + ": " + what + " of " + elementName(node) + " must be an object, got " +
                                   excerpt(j));
            return j;
        };
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = *it;
            if (key == "template") {
                if (!root) throw ContentError(where + ": an override cannot change the template");
                continue;  // the instance's own: expand has used it
            }
            if (isObjectKey(key)) {
                node[key] = v;
            } else if (key == "fields") {
                if (!v.is_object()) throw ContentError(where + ": \"fields\" must map component types to fields");
                for (auto c = v.begin(); c != v.end(); ++c) {
                    if (!c->is_object())
                        throw ContentError(where + ": \"fields\" of " + c.key() + " must be an object");
                    Json* target = nullptr;
                    if (deferred) {
                        target = &mapOrNull(mapOrNull(node["fields"], "\"fields\"")[c.key()],
                                            "\"fields\" of " + c.key());
                    } else {
                        if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
                            for (Json& comp : *comps) {
                                if (!comp.is_object()) continue;
                                auto type = comp.find("type");
                                if (type != comp.end() && type->is_string() && *type == c.key()) {
                                    target = &mapOrNull(comp["fields"], "\"fields\" of " + c.key());
                                    break;
                                }
                            }
                        if (!target)
                            throw ContentError(where + ": " + elementName(node) + " has no " + c.key() +
                                               " whose fields could be set (add it with \"components\")");
                    }
                    for (auto f = c->begin(); f != c->end(); ++f) (*target)[f.key()] = *f;
                }
            } else if (key == "components" || key == "children") {
                if (!v.is_array()) throw ContentError(where + ": \"" + key + "\" must be an array");
                Json& list = node[key];
                if (!list.is_null() && !list.is_array())
                    throw ContentError(where + ": \"" + key + "\" of " + elementName(node) + " must be an array, got " +
                                       excerpt(list));
                if (list.is_null()) list = Json::array();
                for (const Json& e : v) list.push_back(e);
            } else if (key == "overrides") {
                if (!v.is_object()) throw ContentError(where + ": \"overrides\" must map child paths to overrides");
                for (auto o = v.begin(); o != v.end(); ++o) {
                    if (deferred) {
                        applyOverrides(mapOrNull(node["overrides"], "\"overrides\"")[o.key()], *o, true, where);
                        continue;
                    }
                    auto [child, childDeferred] = findChild(node, o.key(), where);
                    if (!child)
                        throw ContentError(where + ": no child '" + o.key() + "' to override in " + elementName(node));
                    applyOverrides(*child, *o, childDeferred, where + ": " + o.key());
                }
            } else {
                throw ContentError(where + ": unknown key '" + key +
                                   "' (an instance has template, name, tag, layer, active, position, rotation, "
                                   "scale, fields, components, children, overrides)");
            }
        }
    }

    /// The element at `path` ("A/B") below `node`; inside a nested instance, that instance's
    /// override entry for the rest of the path.
    static std::pair<Json*, bool> findChild(Json& node, std::string_view path, const std::string& where) {
        std::size_t slash = path.find('/');
        std::string first(path.substr(0, slash));
        auto children = node.find("children");
        if (children == node.end() || !children->is_array()) return {nullptr, false};
        for (Json& c : *children) {
            if (!c.is_object() || isInclude(c) || elementName(c) != first) continue;
            bool instance = c.contains("template");
            if (slash == std::string_view::npos) return {&c, instance};
            std::string rest(path.substr(slash + 1));
            if (instance) {
                Json& ov = c["overrides"];
                if (!ov.is_null() && !ov.is_object())
                    throw ContentError(where + ": \"overrides\" of " + first + " must be an object, got " + excerpt(ov));
                return {&ov[rest], true};
            }
            return findChild(c, rest, where);
        }
        return {nullptr, false};
    }

    /// A copy of an included file's objects with the include's overrides applied: each key is a
    /// path from the include point to an object written in that file ("HomeRoom",
    /// "HomeRoom/BackButton"; not into the files it includes), each value what an instance's
    /// override may say. One file can so serve several scenes, each adjusting it.
    Json overridden(const Json& objects, const Json& overrides, const std::string& where) {
        Json node = {{"children", objects}};
        for (auto o = overrides.begin(); o != overrides.end(); ++o) {
            auto [child, deferred] = findChild(node, o.key(), where);
            if (!child) throw ContentError(where + ": no object '" + o.key() + "' to override in the included file");
            applyOverrides(*child, *o, deferred, where + ": " + o.key());
        }
        return std::move(node["children"]);
    }

    // ---------------------------------------------------------------- objects

    void buildList(const Json& list, const std::string& parentPath, Transform* parent, bool isTemplate,
                   const Source& src) {
        for (const Json& e : list) {
            if (isInclude(e)) {
                auto [doc, child] = include(e, parentPath, src, false);
                auto it = doc->find("objects");
                if (it == doc->end()) continue;
                if (auto ov = e.find("overrides"); ov != e.end())
                    buildList(overridden(*it, *ov, src.label + ": " + shownAt(parentPath) + ": include \"" +
                                                      e["include"].get<std::string>() + "\""),
                              parentPath, parent, isTemplate, child);
                else
                    buildList(*it, parentPath, parent, isTemplate, child);
            } else {
                build(e, parentPath, parent, isTemplate, src);
            }
        }
    }

    GameObject& build(const Json& j, const std::string& parentPath, Transform* parent, bool isTemplate,
                      const Source& src) {
        // Error prefixes are only built when needed: a big scene has thousands of objects.
        // The object has no path of its own yet: say where it sits.
        auto where = [&] {
            return src.label + ": " + (parentPath.empty() ? "a root object" : "a child of " + cutPath(parentPath));
        };
        if (!j.is_object()) throw ContentError(where() + " must be a JSON object, got " + excerpt(j));
        if (isInclude(j)) throw ContentError(where() + ": an include stands in an \"objects\" or \"children\" list");
        if (j.contains("template")) {
            Json expanded = expand(j, where());
            std::string templ = j["template"].get<std::string>();
            frames_.push_back({templ, parentPath + "/" + elementName(expanded)});
            expanding_.push_back(templ);
            GameObject& g = build(expanded, parentPath, parent, isTemplate, src);
            expanding_.pop_back();
            frames_.pop_back();
            return g;
        }
        std::string name = "GameObject";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) throw ContentError(where() + ": \"name\" must be a string, got " + excerpt(*it));
            name = it->get<std::string>();
        }
        std::string path = parentPath + "/" + name;
        // Templates and includes add levels too: count the objects actually built inside each other.
        struct Level {
            int& depth;
            ~Level() { --depth; }
        } level{++depth_};
        if (depth_ > kMaxObjectDepth) throw ContentError(tooDeepObjects(src.label, path));
        ReadContext ctx;
        ctx.where = joined({src.label, ": ", shownPath(path)});
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!isObjectKey(it.key()) && it.key() != "components" && it.key() != "children")
                ctx.fail("unknown key '" + it.key() +
                         "' (an object has name, tag, layer, active, position, rotation, scale, components, children)");
            if (isObjectKey(it.key())) checkValueDepth(*it, it.key(), ctx);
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
            for (const Json& cj : *it) buildComponent(g, cj, path, src);
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) ctx.fail("\"children\" must be an array");
            buildList(*it, path, &g.transform(), isTemplate, src);
        }
        return g;
    }

    /// `path` as errors show it; a view of it unless it must be cut (kept in cut_ until the next call).
    std::string_view shownPath(const std::string& path) {
        if (path.size() <= kMaxShownPath) return path;
        cut_ = cutPath(path);
        return cut_;
    }

    // One allocation per prefix instead of one per piece.
    static std::string joined(std::initializer_list<std::string_view> parts) {
        std::size_t n = 0;
        for (std::string_view p : parts) n += p.size();
        std::string s;
        s.reserve(n);
        for (std::string_view p : parts) s += p;
        return s;
    }

    /// A field value nested past kMaxValueDepth fails with the field's path.
    static void checkValueDepth(const Json& v, const std::string& key, ReadContext& ctx) {
        if (valueDepth(v, kMaxValueDepth) <= kMaxValueDepth) return;
        ctx.fieldPath.emplace_back(key);
        ctx.fail("the value nests deeper than " + std::to_string(kMaxValueDepth) + " levels");
    }

    template <class T>
    void read(const Json& j, const char* key, T& value, ReadContext& ctx) {
        auto it = j.find(key);
        if (it == j.end()) return;
        ctx.fieldPath.emplace_back(key);
        FieldCodec<T>::read(*it, value, ctx);
        ctx.fieldPath.pop_back();
    }

    void buildComponent(GameObject& g, const Json& cj, const std::string& path, const Source& src) {
        ReadContext ctx;
        // A value that can be skipped (an enum member that does not exist) costs its field, not the file.
        ctx.report = [](const std::string& message) { Log::write(message); };
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.where = joined({src.label, ": ", cutPath(path)});
            ctx.fail("a component must be {\"type\": \"Class\", \"fields\": {...}}, got " + excerpt(cj));
        }
        std::string type = cj["type"].get<std::string>();
        ctx.where = joined({src.label, ": ", shownPath(path), ": ", type});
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
            for (auto f = it->begin(); f != it->end(); ++f) checkValueDepth(*f, f.key(), ctx);
            ctx.defer = [this, &src](RefTarget t, std::function<bool(Object*)> assign, std::string context) {
                PendingRef p{std::move(t), std::move(assign), std::move(context), {}};
                place(p, src);
                pending_.push_back(std::move(p));
            };
            JsonFieldReader r(*it, ctx);
            comp.fields(r);
            r.finish();
        }
    }

    /// Turns a reference as written into one the scene can look up: "~/" from the include point,
    /// a template's own parts into the instance being built.
    void place(PendingRef& p, const Source& src) {
        RefTarget& t = p.target;
        if (!t.templ.empty()) {
            for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
                if (f->templ != t.templ) continue;
                p.written = "template " + t.templ + (t.path.empty() ? "" : "/" + t.path);
                setPath(t, t.path.empty() ? f->path : f->path + "/" + t.path);
                return;
            }
        } else if (t.path == "~" || t.path.rfind("~/", 0) == 0) {
            p.written = t.path;
            if (src.base.empty() && t.path == "~")
                throw ContentError(p.context + ": '~' is the roots of the scene, not an object (write \"~/Name\")");
            setPath(t, src.base + t.path.substr(1));
        }
    }

    /// An absolute path; inside the template being built it becomes a path in that template.
    void setPath(RefTarget& t, std::string path) {
        std::string top = "/" + prototype_;
        if (!prototype_.empty() && path.rfind(top, 0) == 0 && (path.size() == top.size() || path[top.size()] == '/')) {
            t.templ = prototype_;
            t.path = path.size() == top.size() ? "" : path.substr(top.size() + 1);
        } else {
            t.templ.clear();
            t.path = std::move(path);
        }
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
            shown = "'" + shown + "'";
            if (!p.written.empty()) shown += " ('" + p.written + "')";
            if (!o) throw ContentError(p.context + ": no object at " + shown);
            if (!p.assign(o)) throw ContentError(p.context + ": the object at " + shown + " has no " + p.target.typeName);
        }
    }

    Scene& scene_;
    std::map<std::string, Json> docs_;  // every file read, by its normalised path: read once, built where included
    std::vector<std::string> includeStack_;
    std::vector<TemplateDef> templates_;  // in the order they were met: the scene file's first
    std::map<std::string, std::size_t> templateIndex_;
    std::vector<InstanceFrame> frames_;
    std::vector<std::string> expanding_;
    std::string prototype_;  // the template being built, if any
    int depth_ = 0;          // objects being built inside each other
    std::string cut_;        // the last path shownPath had to cut
    std::vector<PendingRef> pending_;
};

void ContentLoader::loadScene(std::string_view text, const std::string& file, const std::filesystem::path& includeDir,
                              Scene& scene) {
    try {
        ContentBuilder(scene).load(text, file, includeDir);
    } catch (const Json::exception& e) {
        // The builder checks what it reads; should a form slip through, the error still names the file.
        throw ContentError(file + ": " + e.what());
    }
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
