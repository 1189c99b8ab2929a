// ContentLoader: builds a scene's objects, components and templates from content JSON documents.
//
// {
//   "objects":   [ OBJECT | INCLUDE | INSTANCE, ... ],
//   "templates": [ OBJECT | INSTANCE, ... ]   copied by instantiate, referenced as {"template": "Name"}
// }
// OBJECT   = { "name": "Canvas", "tag": "Untagged", "layer": 0, "active": true,
//              "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//              "components": [ { "type": "GamePlay", "enabled": true, "fields": { ... } } ],
//              "children": [ OBJECT | INCLUDE | INSTANCE, ... ] }
// INCLUDE  = { "include": "../rooms/HomeRoom.json" }
//              a file of the same form, relative to the including file's folder (in-memory scenes:
//              to the content folder). Its objects are built in its place, as roots or as children
//              of the object whose list holds the include; its templates join the scene's.
//              "overrides" (optional) adjusts objects written in that file, by path from the
//              include point, with the keys of an instance's override:
//              { "include": "../rooms/HomeRoom.json", "overrides": { "HomeRoom": { "active": true } } }
// INSTANCE = { "template": "MenuButton", "name": ..., "tag", "layer", "active", "position", "rotation",
//              "scale",                                  replace the template root's
//              "fields": { "Text": { "text": "Play" } },  field values by component type
//              "components": [ ... ], "children": [ ... ], added after the template's own
//              "overrides": { "Label": { the same keys, for the child at that path } } }
//              an object built from a template of the scene (its own file, one it includes or one
//              that includes it), with overrides.
// References in fields:
//   "/Canvas/pnlLevelUp"   hierarchy path from the scene root;
//   "~/pnlMain/Coins"      path from the include point of the file it is written in (from the roots
//                          in the scene file itself), so one file works wherever it is included;
//   {"template": "Name", "path": "Child"}   inside a template; in an instance of that template it
//                          names the instance's own object, as instantiate does for a copy;
//   null.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ovalune {

class Scene;
class GameObject;

class ContentLoader {
public:
    /// Builds `text` into the staged scene; includes are read relative to `includeDir`. Throws
    /// ContentError naming the file (and the files that include it), the object path and the
    /// field; the caller discards the staged scene then.
    static void loadScene(std::string_view text, const std::string& file, const std::filesystem::path& includeDir,
                          Scene& scene);
    /// The object at an absolute path ("/A/B") among the scene's roots, active or not.
    static GameObject* findInScene(const Scene& scene, std::string_view path);
};

}  // namespace ovalune
