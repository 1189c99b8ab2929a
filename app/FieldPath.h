// FieldPath: how scenarios name objects (PATH), components (Class, OBJECTPATH:Class) and fields
// (PATH.FIELD), resolved against the running engine through each class's fields() visitor.
//
//   /Root/Child              the object at that hierarchy path (active or not)
//   Child, Root/Child        the first active object of that name (else the first inactive one)
//   @GamePlay.pnlLevelUp     the object a reference field points at (any FIELD form after the @)
//   GamePlay                 the single live component of that class
//   /Canvas:GamePlay         the component of that class on that object
//   GamePlay.levels[0].lvlType, /Canvas:GamePlay.Stars[1], GamePlay._lvlScore (a static)
//
// Values are written as in content files: true, 2, 0.5, _2d (an enum member), "text", [1, 2, 3],
// null, "/Path/To/Object" for references.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"

namespace ovalune {

/// One step into a field's value: a field name, or an array index when `index` >= 0.
struct FieldStep {
    std::string name;
    int index = -1;
    bool operator==(const FieldStep&) const = default;
};

/// A parsed PATH.FIELD.
struct FieldTarget {
    std::string object;            // OBJECTPATH before the ':'; empty for the Class.FIELD form
    std::string className;         // the component class (or the class holding the static)
    std::vector<FieldStep> steps;  // steps[0] is the field's name
    /// The steps written back: "levels[0].lvlType".
    std::string fieldText() const;
};

/// "levels[0].lvlType" into steps; the first step must be a name. False with `error` otherwise.
bool parseFieldSteps(std::string_view text, std::vector<FieldStep>& out, std::string& error);
/// "Class.FIELD" or "OBJECTPATH:Class.FIELD".
bool parseFieldTarget(std::string_view text, FieldTarget& out, std::string& error);
/// Checks the form of an object PATH (not whether the object exists).
bool checkObjectPath(std::string_view path, std::string& error);
/// Checks the form of "Class" or "OBJECTPATH:Class".
bool checkComponentPath(std::string_view path, std::string& error);
bool isIdentifier(std::string_view s);

/// The object PATH names in the running engine, or nullptr with `error` saying what is missing.
GameObject* findObject(std::string_view path, std::string& error);
/// The component "Class" or "OBJECTPATH:Class" names, or nullptr with `error`.
Component* findComponent(std::string_view path, std::string& error);
/// Every component of the class in the loaded scenes (templates excluded), active objects or not.
std::vector<Component*> componentsOfClass(std::string_view className);

/// A field reached by PATH.FIELD: on a component, or a static of a class. Holds raw pointers
/// into the engine: use it at once, never across frames.
class FieldAccess {
  public:
    /// Resolves `target`; false with `error` naming what is missing (and what exists instead).
    bool resolve(const FieldTarget& target, std::string& error);

    /// The value as content JSON (references as paths, or as ids with Mode::Ids).
    bool get(Json& out, std::string& error, WriteContext::Mode mode = WriteContext::Mode::Paths) const;
    /// Assigns a content value. On a type mismatch or a missing reference target nothing changes.
    bool set(const Json& value, std::string& error) const;
    /// The object a reference field points at (nullptr with `error` when empty or not a reference).
    GameObject* referencedObject(std::string& error) const;

    /// "GamePlay.levels[0]" as written, and where it lives ("/Canvas:GamePlay", "static").
    std::string describe() const;

  private:
    bool navigate(Json& root, Json*& node, std::string& error) const;

    FieldTarget target_;
    Component* component_ = nullptr;  // nullptr for a static
    void* value_ = nullptr;           // the top-level field
    const FieldType* type_ = nullptr;
};

/// Reads a scenario value: JSON (numbers, true/false/null, "text", [..], {..}) or a bare word
/// (an enum member or a path), which reads as a string. False with `error` otherwise.
bool parseValue(std::string_view text, Json& out, std::string& error);
/// Whether an actual content value matches an expected one: numbers within a relative 1e-5,
/// "#RRGGBB(AA)" against a colour array, records when every expected key matches.
bool valuesMatch(const Json& actual, const Json& expected);
/// A value for messages: floats with 7 significant digits, strings quoted.
std::string showValue(const Json& v);

/// Finds reference targets for values read by the runner: paths as findObject reads them, and
/// {"template": "Name", "path": "Inner"} among the loaded scenes' templates.
Object* findRefTarget(const RefTarget& target);

}  // namespace ovalune
