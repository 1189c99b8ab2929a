// ContentLoader: builds a scene's objects, components and templates from a content JSON document.
//
// {
//   "objects":   [ OBJECT, ... ],
//   "templates": [ OBJECT, ... ]      copied by instantiate, referenced as {"template": "Name"}
// }
// OBJECT = { "name": "Canvas", "tag": "Untagged", "layer": 0, "active": true,
//            "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//            "components": [ { "type": "GamePlay", "enabled": true, "fields": { ... } } ],
//            "children": [ OBJECT, ... ] }
// References in fields are hierarchy paths from the scene root ("/Canvas/pnlLevelUp"), null, or
// {"template": "Name"} with an optional "path" inside the template.
#pragma once

#include <string>
#include <string_view>

namespace ovalune {

class Scene;
class GameObject;

class ContentLoader {
public:
    /// Builds `text` into the staged scene. Throws ContentError naming the file, the object path
    /// and the field; the caller discards the staged scene then.
    static void loadScene(std::string_view text, const std::string& file, Scene& scene);
    /// The object at an absolute path ("/A/B") among the scene's roots, active or not.
    static GameObject* findInScene(const Scene& scene, std::string_view path);
};

}  // namespace ovalune
